/*
 * Checks the byte writer's encoding into a vector, its round trip through the byte reader, and how
 * it keeps a file failure as its status.
 */
#include "FByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "FByteReader.h"

namespace {

TEST(FByteWriterTest, EncodesLittleEndianAndAppends)
{
    // The byte already present must survive, since the writer appends.
    std::vector<uint8_t> bytes = {0x55};
    FByteWriter out(bytes);
    out.WriteI16(-2);
    out.WriteU32(0x12345678);
    out.WriteFloat(1.0f);
    out.WriteDouble(-1.0);
    out.WriteZeros(3);
    out.WriteI8(-1);
    ASSERT_EQ(out.Status(), 0);
    // Position counts the 22 bytes written here, not the one that was there before, so the vector
    // ends with 23.
    EXPECT_EQ(out.Position(), 2u + 4 + 4 + 8 + 3 + 1);
    const std::vector<uint8_t> expected = {0x55, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00,
                                           0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0xF0, 0xBF, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(FByteWriterTest, RoundTripsThroughTheReaderBitForBit)
{
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    out.WriteFloat(-0.0f);
    out.WriteFloat(nan);
    out.WriteI32(std::numeric_limits<int32_t>::min());
    out.WriteU16(0xFFFF);
    FByteReader in(bytes);
    float a = 1, b = 1;
    int32_t c = 0;
    uint16_t d = 0;
    ASSERT_EQ(in.ReadFloat(a) | in.ReadFloat(b) | in.ReadI32(c) | in.ReadU16(d), 0);
    // -0.0f compares equal to 0.0f and NaN equals nothing, so these two are checked by sign and
    // kind rather than by value.
    EXPECT_TRUE(std::signbit(a));
    EXPECT_TRUE(std::isnan(b));
    EXPECT_EQ(c, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(d, 0xFFFF);
}

TEST(FByteWriterTest, FirstFileFailureSticksAndStopsWriting)
{
    // A stream opened for reading refuses every write.
    char path[] = "/tmp/korvel_writer_XXXXXX";
    // mkstemp writes the chosen name into path, which must therefore be a writable array; the same
    // name is removed at the end.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "r");
    ASSERT_NE(file, nullptr);
    FByteWriter out(file);
    EXPECT_EQ(out.WriteU32(1), -7);
    EXPECT_EQ(out.Status(), -7);
    EXPECT_EQ(out.WriteU8(1), -7);
    // Refused bytes do not count towards the position.
    EXPECT_EQ(out.Position(), 0u);
    std::fclose(file);
    std::remove(path);

    FByteWriter none(static_cast<FILE*>(nullptr));
    EXPECT_EQ(none.WriteU8(0), -7);
}

}  // namespace
