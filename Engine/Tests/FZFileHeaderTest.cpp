/*
 * Checks the fixed-size block that opens a saved file, and the texture and part files built on it.
 * Block lays out the expected bytes by hand, so the header code is compared with an independent
 * layout and not with its own output. The texture and part tests treat a file as that block
 * followed by the record's own bytes, which they produce in memory with the record's Write.
 * Failing cases look at the return code and also at what must stay as it was: the caller's version
 * variable, the record being loaded, or the file already on disk.
 */
#include "FZFileHeader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZAttributeEx.h"
#include "FZPart.h"
#include "FileTestHelpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes exactly four characters from digits, so the string must hold at least four; no terminator
// is copied.
Bytes Block(const std::string& magic, const char* digits, size_t blockSize)
{
    Bytes b(magic.begin(), magic.end());
    b.insert(b.end(), digits, digits + 4);
    // The block only grows here. A magic of 22 characters plus 4 digits already fills a 26-byte
    // block and gets no padding, while "<Korvelaine>" fills 16 of its 64 bytes and is followed by
    // 48 zeros.
    if (b.size() < blockSize) b.resize(blockSize, 0);
    return b;
}

TEST(FZFileHeaderTest, WritesTheThreeBlocks)
{
    struct Case {
        FZFileHeader header;
        std::string magic;
        size_t size;
    } cases[] = {{FZFileHeader::Document(), "<Korvelaine>", 64},
                 {FZFileHeader::PartFile(), "<Korvelaine Part>", 64},
                 {FZFileHeader::TextureFile(), "<Korvelaine Attribute>", 26}};
    for (const Case& c : cases) {
        Bytes b;
        FByteWriter w(b);
        ASSERT_EQ(c.header.Write(w), 0);
        EXPECT_EQ(b, Block(c.magic, "0010", c.size)) << c.magic;
        EXPECT_EQ(c.header.GetVersion(), 10);
    }
}

TEST(FZFileHeaderTest, EmptyHeaderOnlyKnowsItsVersion)
{
    // A header without a magic has nothing that could identify a file, so Write has to refuse with
    // -7 before it puts a single byte into the buffer.
    const FZFileHeader empty = FZFileHeader::FZFileHeaderEmpty();
    EXPECT_EQ(empty.GetVersion(), 10);
    EXPECT_EQ(empty.GetMagic(), nullptr);
    Bytes b;
    FByteWriter w(b);
    EXPECT_EQ(empty.Write(w), -7);
    EXPECT_TRUE(b.empty());
}

TEST(FZFileHeaderTest, ReadsEveryVersionAndSkipsToTheRecord)
{
    const FZFileHeader headers[] = {FZFileHeader::Document(), FZFileHeader::PartFile(),
                                    FZFileHeader::TextureFile()};
    for (const FZFileHeader& h : headers) {
        for (int v = 1; v <= 10; ++v) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%04d", v);
            // Files of versions 1 to 3 carry a 512-byte block whatever their kind; from version 4
            // on the block has the header's own size. A reader using one size for both would start
            // the record at the wrong place.
            const size_t block = v <= 3 ? 512 : static_cast<size_t>(h.GetBlockSize());
            Bytes b = Block(std::string(h.GetMagic(), h.GetMagicLength()), digits, block);
            // One byte beyond the block stands in for the record. Without it, a Read that
            // swallowed the whole input would end at the same position as one that stops at the
            // block's end.
            b.push_back(0xAB);
            FByteReader in(b);
            int version = -1;
            ASSERT_EQ(h.Read(in, version), 0) << h.GetMagic() << " " << v;
            EXPECT_EQ(version, v);
            EXPECT_EQ(in.Position(), block);
            // The version found goes to the caller's variable only. The header object keeps 10,
            // the version it writes, so one object can read many files.
            EXPECT_EQ(h.GetVersion(), 10);
        }
    }
}

// The four version characters must each be a digit. A lenient number parser would accept "  10" as
// 10 and "-001" as -1, yet both have to give -8, as version 0 does. Well-formed numbers above 10
// get -9 instead, which lets a caller tell a newer file from a foreign one.
TEST(FZFileHeaderTest, RefusesOtherFilesAndVersions)
{
    const FZFileHeader doc = FZFileHeader::Document();
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"newer version", Block("<Korvelaine>", "0011", 64), -9},
        {"far newer version", Block("<Korvelaine>", "9999", 64), -9},
        {"part file", Block("<Korvelaine Part>", "0010", 64), -8},
        {"letters for digits", Block("<Korvelaine>", "00a1", 64), -8},
        {"signed version", Block("<Korvelaine>", "-001", 64), -8},
        {"spaces for digits", Block("<Korvelaine>", "  10", 64), -8},
        {"version 0", Block("<Korvelaine>", "0000", 64), -8},
        // Too short to hold a magic and a version, whatever they hold.
        {"empty", Bytes(), -8},
        {"not a doc", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c'}, -8},
    };
    for (const Case& c : cases) {
        FByteReader in(c.bytes);
        // 77 is no version that Read could deliver, so finding it afterwards shows that a refused
        // header leaves the variable alone.
        int version = 77;
        EXPECT_EQ(doc.Read(in, version), c.expected) << c.what;
        EXPECT_EQ(version, 77) << c.what;
    }
}

// A block cut before its magic and version are whole is too short to be a file of the kind (-8,
// as another file's magic is); cut after them, in the rest of the block, it names itself a file
// of the kind and is one cut short (-6).
TEST(FZFileHeaderTest, EveryTruncationIsRefused)
{
    for (const char* digits : {"0002", "0010"}) {
        // The last digit picks the block size: "0002" gets the 512-byte block of the early
        // versions, "0010" the 64-byte one.
        const Bytes full = Block("<Korvelaine>", digits, digits[3] == '2' ? 512 : 64);
        // The loop stops one short of the full size, so each input is a true prefix. With a
        // 12-character magic, 15 bytes give -8 and 16 bytes give -6.
        for (size_t n = 0; n < full.size(); ++n) {
            FByteReader in(full.data(), n);
            int version = 77;
            ASSERT_EQ(FZFileHeader::Document().Read(in, version), n < 12 + 4 ? -8 : -6)
                << digits << " " << n;
            ASSERT_EQ(version, 77);
        }
    }
}

// The header of a file named by its path alone: what its kind's loader would say of it before
// the contents, and nothing opened that is not a regular file.
TEST(FZFileHeaderTest, CheckFileHeaderReadsOnlyTheBlock)
{
    TempDir dir;
    auto write = [&dir](const char* name, const Bytes& bytes) {
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before its path is handed back to be read.
        std::ofstream(dir.Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return dir.Path(name);
    };
    Bytes damaged = Block("<Korvelaine Part>", "0010", 64);
    // Eight bytes of 0xff follow a valid block. The expected result of 0 shows that nothing after
    // the block is judged.
    damaged.resize(damaged.size() + 8, 0xff);
    // The files are written while this array is initialised, so they exist before the loop runs.
    // The third case reuses the doc.kv written by the second and asks for the wrong kind.
    const struct {
        const char* what;
        std::string path;
        FZFileHeader header;
        int expected;
    } cases[] = {
        {"a part file's block before damage", write("damaged.kvp", damaged),
         FZFileHeader::PartFile(), 0},
        {"a document", write("doc.kv", Block("<Korvelaine>", "0007", 64)),
         FZFileHeader::Document(), 0},
        {"a document as a part file", dir.Path("doc.kv"), FZFileHeader::PartFile(), -8},
        {"not a doc", write("bad.kv", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c'}),
         FZFileHeader::Document(), -8},
        {"a newer texture file", write("new.kva", Block("<Korvelaine Attribute>", "0011", 26)),
         FZFileHeader::TextureFile(), -9},
        {"a block cut short", write("cut.kv", Block("<Korvelaine>", "0010", 20)),
         FZFileHeader::Document(), -6},
        {"no file", dir.Path("none.kv"), FZFileHeader::Document(), -5},
        {"a folder", dir.Path(""), FZFileHeader::Document(), -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFileHeader(c.path.c_str(), c.header), c.expected) << c.what;
    EXPECT_EQ(CheckFileHeader(nullptr, FZFileHeader::Document()), -5);
}

TEST(FZFileHeaderTest, CopiesOwnTheirMagic)
{
    FZFileHeader a = FZFileHeader::PartFile();
    FZFileHeader b = FZFileHeader::Document();
    b = a;
    // Changing the source after the assignment is the point of the test: if b only shared a's
    // magic, it would now show the texture magic or point to released memory.
    a = FZFileHeader::TextureFile();
    EXPECT_STREQ(b.GetMagic(), "<Korvelaine Part>");
    EXPECT_EQ(b.GetMagicLength(), 17);
    EXPECT_EQ(b.GetBlockSize(), 64);
    FZFileHeader c(b);
    EXPECT_STREQ(c.GetMagic(), "<Korvelaine Part>");
}

// Besides diffuse, which the base record has too, this sets emission, anisotropic and
// rainbowInterval. A version 3 file lacks those three, so the old-file test can see them go back
// to their defaults.
FZAttributeEx SampleAttribute()
{
    FZAttributeEx a;
    a.diffuse = 0.1f;
    a.color[0] = 12;
    a.anisotropic = 1;
    a.anisotropy.type = 3;
    a.anisotropy.spiralRotation = 0.5f;
    a.emission = 0.25f;
    a.rainbowHighlight = 1;
    a.rainbowInterval = 77.0f;
    a.attenuation = 0.5f;
    return a;
}

// Records are compared by their version 10 bytes, so two of them count as equal when a file would
// store them alike.
Bytes AttributeBytes(const FZAttributeEx& a)
{
    Bytes b;
    FByteWriter w(b);
    a.Write(w, 10);
    return b;
}

TEST(TextureFileTest, SavesAndLoadsThroughAPath)
{
    TempDir dir;
    const std::string path = dir.Path("sample.kva");
    const FZAttributeEx a = SampleAttribute();
    ASSERT_EQ(SaveTextureFile(path.c_str(), a), 0);
    const Bytes bytes = ReadFileBytes(path);
    // Must stop the test on failure, because the iterators at begin() + 26 below would run past
    // the end of a shorter file.
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 26), Block("<Korvelaine Attribute>", "0010", 26));
    EXPECT_EQ(Bytes(bytes.begin() + 26, bytes.end()), AttributeBytes(a));
    FZAttributeEx back;
    ASSERT_EQ(LoadTextureFile(path.c_str(), back), 0);
    EXPECT_EQ(AttributeBytes(back), AttributeBytes(a));
    EXPECT_EQ(dir.Entries(), 1u);  // no temporary file stays behind
}

TEST(TextureFileTest, OldFileGivesDefaultsForWhatItLacks)
{
    // A version-3 file: a 512-byte block and the 36-byte base image.
    Bytes file = Block("<Korvelaine Attribute>", "0003", 512);
    FZAttribute base;
    base.diffuse = 0.0625f;
    // The writer has to append behind the 512 bytes already in the vector, so that block and
    // record form one file image.
    FByteWriter w(file);
    base.Write(w, 3);
    FByteReader in(file);
    // The target starts with sample values, not defaults. A loader that only filled in what the
    // old file holds would leave the sample's emission behind.
    FZAttributeEx target = SampleAttribute();
    ASSERT_EQ(ReadTextureFile(in, target), 0);
    EXPECT_EQ(target.diffuse, 0.0625f);
    const FZAttributeEx defaults;
    EXPECT_EQ(target.emission, defaults.emission);
    EXPECT_EQ(target.anisotropic, defaults.anisotropic);
    EXPECT_EQ(target.rainbowInterval, defaults.rainbowInterval);
}

TEST(TextureFileTest, FailedLoadLeavesTheRecord)
{
    Bytes good;
    FByteWriter w(good);
    ASSERT_EQ(WriteTextureFile(w, FZAttributeEx()), 0);
    const FZAttributeEx before = SampleAttribute();
    // The block is exactly 26 bytes, so 25 bytes give -8, and from 26 on the header is whole and
    // the -6 comes from the missing part of the record.
    for (size_t n = 0; n < good.size(); ++n) {
        // A fresh copy for each length keeps the rounds independent, so a changed record is
        // reported at the length that caused it.
        FZAttributeEx target = before;
        FByteReader in(good.data(), n);
        // Cut before its magic and version are whole, it is no texture file.
        ASSERT_EQ(ReadTextureFile(in, target), n < 22 + 4 ? -8 : -6) << n;
        ASSERT_EQ(AttributeBytes(target), AttributeBytes(before));
    }
    TempDir dir;
    FZAttributeEx target = before;
    EXPECT_EQ(LoadTextureFile(dir.Path("missing.kva").c_str(), target), -5);
    EXPECT_EQ(LoadTextureFile(nullptr, target), -5);
    EXPECT_EQ(AttributeBytes(target), AttributeBytes(before));
}

TEST(TextureFileTest, FailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Path("kept.kva");
    ASSERT_EQ(SaveTextureFile(path.c_str(), FZAttributeEx()), 0);
    const Bytes old = ReadFileBytes(path);
    {
        // 40 bytes leave room for the 26-byte block and 14 bytes of the record, so the save fails
        // part way. The braces confine the limit to this one save.
        FileSizeLimit limit(40);
        EXPECT_EQ(SaveTextureFile(path.c_str(), SampleAttribute()), -7);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(dir.Entries(), 1u);
    EXPECT_EQ(SaveTextureFile(dir.Path("no/such/dir.kva").c_str(), FZAttributeEx()), -5);
    // A directory in the way cannot be replaced.
    std::filesystem::create_directory(dir.Path("folder.kva"));
    EXPECT_EQ(SaveTextureFile(dir.Path("folder.kva").c_str(), FZAttributeEx()), -7);
    // The two entries are kept.kva and folder.kva; a third would be a temporary file left by one
    // of the failed saves.
    EXPECT_EQ(dir.Entries(), 2u);
}

TEST(PartFileTest, RoundTripKeepsThePart)
{
    FZPart part;
    ASSERT_EQ(part.Create(30, 40, 5, 3, 10.0f), 0);
    // One value is changed in each of three planes, so a plane that was dropped or swapped on the
    // way through the file would show.
    part.GetRateRows()[1][2] = 200;
    part.GetZRows()[1][2] = 4.5f;
    part.GetColorRows()[2][0] = 99;
    part.SetName("star");
    TempDir dir;
    const std::string path = dir.Path("star.kvp");
    ASSERT_EQ(SavePartFile(path.c_str(), part), 0);
    const Bytes bytes = ReadFileBytes(path);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 64), Block("<Korvelaine Part>", "0010", 64));
    // Four bytes lie between the block and the part's record, the first of them 1, so the record
    // starts at 64 + 4 = 68.
    EXPECT_EQ(bytes[64], 1);
    Bytes record;
    FByteWriter w(record);
    ASSERT_EQ(part.Write(w, 10), 0);
    EXPECT_EQ(Bytes(bytes.begin() + 68, bytes.end()), record);

    FZPart back;
    ASSERT_EQ(LoadPartFile(path.c_str(), back), 0);
    int x, y;
    back.GetPos(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(back.GetRateRows()[1][2], 200);
    EXPECT_EQ(back.GetZRows()[1][2], 4.5f);
    EXPECT_EQ(back.GetColorRows()[2][0], 99);
    EXPECT_STREQ(back.GetName(), "star");
}

TEST(PartFileTest, FailuresLeaveThePartAndTheOldFile)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    part.GetImage().FillRateValue(255);
    Bytes good;
    FByteWriter w(good);
    ASSERT_EQ(WritePartFile(w, part), 0);
    FZPart target;
    target.SetName("mine");
    // One target serves all rounds, so a change made by a failed load can still be seen by the
    // checks after the loop. The magic has 17 characters: 20 bytes give -8, 21 give -6.
    for (size_t n = 0; n < good.size(); ++n) {
        FByteReader in(good.data(), n);
        // Cut before its magic and version are whole, it is no part file.
        ASSERT_EQ(ReadPartFile(in, target), n < 17 + 4 ? -8 : -6) << n;
    }
    EXPECT_STREQ(target.GetName(), "mine");
    // The target never had an image, and a load that failed after creating one must not leave it
    // behind.
    EXPECT_EQ(target.GetRateRows(), nullptr);

    // A document is not a part file.
    Bytes doc = Block("<Korvelaine>", "0010", 64);
    FByteReader in(doc);
    EXPECT_EQ(ReadPartFile(in, target), -8);

    TempDir dir;
    const std::string path = dir.Path("old.kvp");
    ASSERT_EQ(SavePartFile(path.c_str(), target), 0);
    const Bytes old = ReadFileBytes(path);
    {
        // 100 bytes hold the block, the 4 bytes after it and 32 bytes of the record, so the write
        // breaks off inside the record.
        FileSizeLimit limit(100);
        EXPECT_EQ(SavePartFile(path.c_str(), part), -7);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(dir.Entries(), 1u);
}

}  // namespace
