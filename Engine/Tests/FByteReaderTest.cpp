/*
 * Drives the byte reader over memory, temporary files and pipes. A read decodes a little-endian
 * value and moves the position on, and one that asks for more than is left returns -6. Memory and
 * seekable files know their size from the start, while a pipe reports SIZE_MAX until
 * BufferUnknownSize takes its remaining bytes into a vector supplied by the caller. Going back
 * with ReturnTo depends on the same knowledge, so a pipe gains it only by being buffered.
 */
#include "FByteReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "FByteWriter.h"

namespace {

TEST(FByteReaderTest, DecodesLittleEndianWhateverTheMachine)
{
    // The fields lie end to end without padding, 2 + 4 + 4 + 8 + 4 = 22 bytes, so the reads below
    // must keep this order and must use the buffer up exactly.
    const std::vector<uint8_t> bytes = {0xFE, 0xFF,                          // int16 -2
                                        0x78, 0x56, 0x34, 0x12,              // uint32
                                        0x00, 0x00, 0x80, 0x3F,              // float 1.0
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF,  // -1.0
                                        0xFF, 0xFF, 0xFF, 0x7F};             // INT32_MAX
    FByteReader in(bytes);
    int16_t s = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    int32_t i = 0;
    ASSERT_EQ(in.ReadI16(s), 0);
    ASSERT_EQ(in.ReadU32(u), 0);
    ASSERT_EQ(in.ReadFloat(f), 0);
    ASSERT_EQ(in.ReadDouble(d), 0);
    ASSERT_EQ(in.ReadI32(i), 0);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(i, 0x7FFFFFFF);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.Position(), bytes.size());
}

TEST(FByteReaderTest, ShortReadFailsWithoutConsumingOrAssigning)
{
    const std::vector<uint8_t> bytes = {1, 2, 3};
    FByteReader in(bytes);
    // 77 is a marker: three bytes cannot fill an int32, and the failed read must neither store a
    // partial value nor use up the bytes it did find.
    int32_t v = 77;
    EXPECT_EQ(in.ReadI32(v), -6);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(in.Remaining(), 3u);
    // A skip is all or nothing too: 4 of 3 moves nothing, so the skip of 3 after it still
    // succeeds.
    EXPECT_EQ(in.Skip(4), -6);
    EXPECT_EQ(in.Skip(3), 0);
    uint8_t b = 9;
    EXPECT_EQ(in.ReadU8(b), -6);
    EXPECT_EQ(b, 9);
}

TEST(FByteReaderTest, EmptyAndNullBuffersHaveNothingToRead)
{
    // A null pointer overrides the stated size of 100, so the reader counts as empty.
    FByteReader in(nullptr, 100);
    EXPECT_EQ(in.Remaining(), 0u);
    uint8_t b = 0;
    EXPECT_EQ(in.ReadU8(b), -6);
    // Asking for zero bytes succeeds even with nothing left, in step with Has(0).
    EXPECT_EQ(in.ReadBytes(&b, 0), 0);
    EXPECT_TRUE(in.Has(0));
    EXPECT_FALSE(in.Has(1));
}

TEST(FByteReaderTest, FileKnowsWhatIsLeftFromItsPosition)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        FByteWriter out(file);
        out.WriteU32(0xAABBCCDD);
        out.WriteFloat(2.5f);
        out.WriteI16(-300);
        ASSERT_EQ(out.Status(), 0);
    }
    // C requires a positioning call between writing and reading one stream. This one also steps
    // over the first integer, leaving 10 - 4 = 6 bytes, the float and the int16.
    std::fseek(file, 4, SEEK_SET);
    FByteReader in(file);
    EXPECT_EQ(in.Remaining(), 6u);
    EXPECT_TRUE(in.Has(6));
    EXPECT_FALSE(in.Has(7));
    float f = 0;
    int16_t s = 0;
    ASSERT_EQ(in.ReadFloat(f), 0);
    ASSERT_EQ(in.ReadI16(s), 0);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(s, -300);
    int16_t more = 5;
    EXPECT_EQ(in.ReadI16(more), -6);
    EXPECT_EQ(more, 5);
    std::fclose(file);
}

// A reader of known size goes back to a position it had, so that a reader of records may look
// them over first and read them afterwards: in memory, and in a file that starts anywhere, after
// a long stretch sought past. Positions it never had are refused.
TEST(FByteReaderTest, AReaderOfKnownSizeReturnsToAPositionItHad)
{
    std::vector<uint8_t> bytes(200000);
    // 251 is prime, so the pattern does not line up with power-of-two block sizes, and a read from
    // the wrong block shows a different value.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fseek(file, 100, SEEK_SET), 0);
    // Both readers begin at byte 100 of the same data and count positions from there: position p
    // holds (100 + p) % 251.
    FByteReader inMemory(bytes.data() + 100, bytes.size() - 100), inFile(file);
    for (FByteReader* in : {&inMemory, &inFile}) {
        SCOPED_TRACE(in == &inFile ? "file" : "memory");
        ASSERT_TRUE(in->CanReturn());
        ASSERT_EQ(in->Skip(5), 0);
        // Far past the least stretch that a file seeks over.
        ASSERT_EQ(in->Skip(150000), 0);
        uint8_t b = 0;
        ASSERT_EQ(in->ReadU8(b), 0);
        // The skips add up to position 150005, which is byte 150105 of the data, with value 7.
        EXPECT_EQ(b, (100 + 150005) % 251);
        // The reader now stands at 150006. The next position lies inside the data but was never
        // reached, so it is refused.
        EXPECT_EQ(in->ReturnTo(in->Position() + 1), -6);
        ASSERT_EQ(in->ReturnTo(5), 0);
        EXPECT_EQ(in->Position(), 5u);
        EXPECT_EQ(in->Remaining(), bytes.size() - 105);
        ASSERT_EQ(in->ReadU8(b), 0);
        EXPECT_EQ(b, 105 % 251);
        ASSERT_EQ(in->ReturnTo(0), 0);
        ASSERT_EQ(in->ReadU8(b), 0);
        EXPECT_EQ(b, 100);
        // A skip past the end fails as a read would, and leaves the position.
        EXPECT_EQ(in->Skip(bytes.size()), -6);
        EXPECT_EQ(in->Position(), 1u);
    }
    std::fclose(file);
}

TEST(FByteReaderTest, APipeNotBufferedCannotReturn)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "abcd", 4), 4);
    // With the write end closed, buffering the pipe meets an end of data instead of waiting for
    // more.
    close(fds[1]);
    FILE* file = fdopen(fds[0], "rb");
    ASSERT_NE(file, nullptr);
    {
        FByteReader in(file);
        EXPECT_FALSE(in.CanReturn());
        uint8_t b = 0;
        ASSERT_EQ(in.ReadU8(b), 0);
        EXPECT_EQ(in.ReturnTo(0), -6);
        std::vector<uint8_t> store;
        // One byte, 'a', was read before this call, so the store starts at position 1. Position 0
        // stays out of reach, and going back to 1 gives 'b' again.
        ASSERT_EQ(in.BufferUnknownSize(store, 16), 0);
        // Buffered, it returns within what it buffered.
        EXPECT_TRUE(in.CanReturn());
        ASSERT_EQ(in.ReadU8(b), 0);
        EXPECT_EQ(in.ReturnTo(0), -6);
        ASSERT_EQ(in.ReturnTo(1), 0);
        ASSERT_EQ(in.ReadU8(b), 0);
        EXPECT_EQ(b, 'b');
    }
    std::fclose(file);
}

TEST(FByteReaderTest, NullFileReadsNothing)
{
    // The cast picks the FILE constructor, since a bare nullptr does not say which kind of source
    // is meant.
    FByteReader in(static_cast<FILE*>(nullptr));
    uint8_t b = 0;
    EXPECT_EQ(in.ReadU8(b), -6);
    EXPECT_EQ(in.Skip(1), -6);
}

}  // namespace

namespace {

// Reads of a pipe, which cannot tell its size, after its bytes were taken into memory.
TEST(FByteReaderTest, PipeIsBufferedSoThatItsSizeIsKnown)
{
    // skipFirst bytes are read before the rest is buffered, and rc is what BufferUnknownSize must
    // return. Data of exactly the limit still passes; 5000 bytes against 4096 give -10.
    struct Case {
        const char* name;
        size_t bytes, limit, skipFirst;
        int rc;
    } cases[] = {
        {"within the limit", 100000, 1 << 20, 0, 0},
        {"exactly the limit", 4096, 4096, 0, 0},
        {"after a first read", 300, 1000, 8, 0},
        {"beyond the limit", 5000, 4096, 0, -10},
        {"empty", 0, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::vector<uint8_t> sent(c.bytes);
        for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
        // A thread does the writing because a pipe holds a limited amount: a large case would
        // block in write before this thread began to read.
        std::thread writer([&] {
            size_t done = 0;
            while (done < sent.size()) {
                // One write may take only part of the data, so the loop goes on from what was
                // accepted.
                const ssize_t n = write(fds[1], sent.data() + done, sent.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // Closing marks the end of the data, without which the reader would wait for more.
            close(fds[1]);
        });
        FILE* file = fdopen(fds[0], "rb");
        ASSERT_NE(file, nullptr);
        {
            FByteReader in(file);
            EXPECT_EQ(in.Remaining(), SIZE_MAX);
            std::vector<uint8_t> first(c.skipFirst);
            if (c.skipFirst) {
                ASSERT_EQ(in.ReadBytes(first.data(), c.skipFirst), 0);
            }
            std::vector<uint8_t> store;
            EXPECT_EQ(in.BufferUnknownSize(store, c.limit), c.rc);
            if (c.rc == 0) {
                ASSERT_EQ(in.Remaining(), c.bytes - c.skipFirst);
                std::vector<uint8_t> rest(in.Remaining());
                EXPECT_EQ(in.ReadBytes(rest.data(), rest.size()), 0);
                // The bytes read before and after buffering, joined, must equal what was sent, so
                // none is lost or repeated at the change.
                first.insert(first.end(), rest.begin(), rest.end());
                EXPECT_EQ(first, sent);
                uint8_t extra;
                EXPECT_EQ(in.ReadU8(extra), -6);
                // The position counts from the first byte of the pipe, including those read before
                // buffering.
                EXPECT_EQ(in.Position(), c.bytes);
            } else {
                // After a refused buffering the reader has nothing left to give, rather than the
                // part already taken.
                EXPECT_EQ(in.Remaining(), 0u);
                uint8_t extra;
                EXPECT_EQ(in.ReadU8(extra), -6);
            }
        }
        // The writer may still be blocked on a pipe nobody reads any more.
        std::fclose(file);
        writer.join();
    }
}

}  // namespace
