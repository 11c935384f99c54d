/*
 * Checks a surface attribute record from two sides: the arithmetic that changes its values and the
 * 36-byte image it is stored as. The small helpers build a record, compare two of them and pick
 * single floats out of the bytes, so the tests can state their numbers directly. Reading and
 * writing go through the byte reader and writer on an in-memory vector. A refused read must leave
 * the target as it was before the call.
 */
#include "FZAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"

namespace {

// The colours are not parameters, so a record made here keeps the default 255 in both triples
// until a test overwrites them. Reflection comes last, as it does in the stored image.
FZAttribute Make(float d, float s, float sp, float a, float t, float r, float refl)
{
    FZAttribute x;
    x.diffuse = d;
    x.specular = s;
    x.spread = sp;
    x.ambient = a;
    x.transparency = t;
    x.refraction = r;
    x.reflection = refl;
    return x;
}

// Compares floats exactly, which suits records that were copied or stored and should not have been
// recalculated.
void ExpectSame(const FZAttribute& a, const FZAttribute& b)
{
    EXPECT_EQ(a.diffuse, b.diffuse);
    EXPECT_EQ(a.specular, b.specular);
    EXPECT_EQ(a.spread, b.spread);
    EXPECT_EQ(a.ambient, b.ambient);
    EXPECT_EQ(a.transparency, b.transparency);
    EXPECT_EQ(a.refraction, b.refraction);
    EXPECT_EQ(0, std::memcmp(a.color, b.color, 3));
    EXPECT_EQ(0, std::memcmp(a.highlightColor, b.highlightColor, 3));
    EXPECT_EQ(a.reflection, b.reflection);
}

// The offset is not checked against the vector, so the caller must make sure that four bytes exist
// from there on.
float FloatAt(const std::vector<uint8_t>& b, size_t at)
{
    FByteReader in(b.data() + at, 4);
    float f = 0;
    EXPECT_EQ(in.ReadFloat(f), 0);
    return f;
}

TEST(FZAttributeTest, Defaults)
{
    FZAttribute a;
    EXPECT_EQ(a.diffuse, 0.8f);
    EXPECT_EQ(a.specular, 0.5f);
    EXPECT_EQ(a.spread, 1.0f);
    EXPECT_EQ(a.ambient, 0.3f);
    EXPECT_EQ(a.transparency, 0.0f);
    EXPECT_EQ(a.refraction, 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.color[i], 255);
        EXPECT_EQ(a.highlightColor[i], 255);
    }
    EXPECT_EQ(a.reflection, 0.0f);
}

TEST(FZAttributeTest, AddClampedClampsReflectancesNotRefractionOrColours)
{
    // The deltas push sums past both ends: 0.9 + 0.5 = 1.4 is held to 1, and 0.1 - 0.5 = -0.4 is
    // held to 0. Spread gives 0.75, which lies inside the range and stays as it is.
    FZAttribute a = Make(0.9f, 0.1f, 0.5f, 0.3f, 0.2f, 1.5f, 0.4f);
    a.color[0] = 10;
    a.highlightColor[2] = 20;
    FZAttribute delta = Make(0.5f, -0.5f, 0.25f, 0.0f, 2.0f, 10.0f, -1.0f);
    delta.color[0] = 200;
    delta.highlightColor[2] = 200;
    a.AddClamped(delta);
    EXPECT_EQ(a.diffuse, 1.0f);
    EXPECT_EQ(a.specular, 0.0f);
    EXPECT_EQ(a.spread, 0.75f);
    EXPECT_EQ(a.ambient, 0.3f);
    EXPECT_EQ(a.transparency, 1.0f);
    EXPECT_EQ(a.refraction, 11.5f);  // no upper bound
    EXPECT_EQ(a.reflection, 0.0f);
    EXPECT_EQ(a.color[0], 10);
    EXPECT_EQ(a.highlightColor[2], 20);

    // Refraction still has a lower bound: 11.5 - 20 = -8.5 becomes 0.
    a.AddClamped(Make(0, 0, 0, 0, 0, -20.0f, 0));
    EXPECT_EQ(a.refraction, 0.0f);
}

struct ScaleCase {
    bool down;
    float bound;
    float expectedFactor;  // 1: unchanged
};

TEST(FZAttributeTest, ScaleToSumOnlyActsBeyondTheBound)
{
    // The five summed values below add up to exactly 2.0.
    const ScaleCase cases[] = {
        {true, 1.0f, 0.5f},  {true, 2.0f, 1.0f},  {true, 3.0f, 1.0f},
        {false, 4.0f, 2.0f}, {false, 2.0f, 1.0f}, {false, 1.0f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        // Diffuse, specular, ambient, transparency and reflection form the sum; spread and
        // refraction stay out of it. The five are binary fractions, so scaling by 0.5 or 2 is
        // exact and can be compared without a tolerance. With bound 1 the factor is 1 / 2 = 0.5.
        FZAttribute a = Make(0.5f, 0.25f, 0.7f, 0.75f, 0.25f, 1.3f, 0.25f);
        if (c.down)
            a.ScaleDownToSum(c.bound);
        else
            a.ScaleUpToSum(c.bound);
        SCOPED_TRACE(c.bound);
        EXPECT_EQ(a.diffuse, 0.5f * c.expectedFactor);
        EXPECT_EQ(a.specular, 0.25f * c.expectedFactor);
        EXPECT_EQ(a.ambient, 0.75f * c.expectedFactor);
        EXPECT_EQ(a.transparency, 0.25f * c.expectedFactor);
        EXPECT_EQ(a.reflection, 0.25f * c.expectedFactor);
        EXPECT_EQ(a.spread, 0.7f);
        EXPECT_EQ(a.refraction, 1.3f);
    }
}

TEST(FZAttributeTest, ScaleToSumOfZeroStaysFinite)
{
    // With a sum of 0, a plain bound / sum would be infinite, and 0 times infinity is not a
    // number. The bound of -1 makes even a zero sum exceed it, so the downward branch is covered
    // too.
    FZAttribute a = Make(0, 0, 1, 0, 0, 1, 0);
    a.ScaleUpToSum(1.0f);
    a.ScaleDownToSum(-1.0f);
    for (float v : {a.diffuse, a.specular, a.ambient, a.transparency, a.reflection})
        EXPECT_EQ(v, 0.0f);
}

TEST(FZAttributeTest, SetUnlitKeepsSpreadRefractionAndColours)
{
    FZAttribute a = Make(0.6f, 0.7f, 0.2f, 0.1f, 0.5f, 1.7f, 0.3f);
    a.color[1] = 33;
    a.SetUnlit();
    EXPECT_EQ(a.diffuse, 0.0f);
    EXPECT_EQ(a.specular, 0.0f);
    EXPECT_EQ(a.ambient, 1.0f);
    EXPECT_EQ(a.transparency, 0.0f);
    EXPECT_EQ(a.reflection, 0.0f);
    EXPECT_EQ(a.spread, 0.2f);
    EXPECT_EQ(a.refraction, 1.7f);
    EXPECT_EQ(a.color[1], 33);
}

TEST(FZAttributeTest, ImageHasTheDocumentedOffsets)
{
    // The floats all differ, so two fields swapped in the image would show up.
    FZAttribute a = Make(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.6f, 0.7f);
    const uint8_t color[3] = {1, 2, 3}, high[3] = {4, 5, 6};
    std::memcpy(a.color, color, 3);
    std::memcpy(a.highlightColor, high, 3);
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    ASSERT_EQ(a.Write(out, -1), 0);
    // Six floats take 24 bytes, the two colours 6, the padding 2 and reflection 4.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(FloatAt(bytes, 0), 0.1f);
    EXPECT_EQ(FloatAt(bytes, 4), 0.2f);
    EXPECT_EQ(FloatAt(bytes, 8), 0.3f);
    EXPECT_EQ(FloatAt(bytes, 12), 0.4f);
    EXPECT_EQ(FloatAt(bytes, 16), 0.5f);
    EXPECT_EQ(FloatAt(bytes, 20), 1.6f);
    const std::vector<uint8_t> middle(bytes.begin() + 24, bytes.begin() + 32);
    EXPECT_EQ(middle, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(FloatAt(bytes, 32), 0.7f);

    // Padding is ignored on reading.
    bytes[30] = 0xAA;
    bytes[31] = 0x55;
    FZAttribute back;
    FByteReader in(bytes);
    ASSERT_EQ(back.Read(in, 10), 0);
    ExpectSame(back, a);
}

TEST(FZAttributeTest, FailedReadLeavesTheRecordAsItWas)
{
    FZAttribute source = Make(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.6f, 0.7f);
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    ASSERT_EQ(source.Write(out, 10), 0);
    const FZAttribute before;
    // Tries each length from 0 to 35, so the data runs out inside and between fields. Fields that
    // were read before the end must not reach the target.
    for (size_t n = 0; n < bytes.size(); ++n) {
        FZAttribute a;
        FByteReader in(bytes.data(), n);
        EXPECT_EQ(a.Read(in, 10), -6) << n;
        ExpectSame(a, before);
    }
    // A value that is not a number in any float slot is refused.
    for (size_t at : {0u, 4u, 8u, 12u, 16u, 20u, 32u}) {
        std::vector<uint8_t> bad = bytes;
        // This is 0x7FC00000 with the low byte first, a quiet NaN.
        const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
        std::memcpy(&bad[at], nan, 4);
        FZAttribute a;
        FByteReader in(bad);
        // Bad content gives -8, distinct from the -6 for missing bytes. Slot 32 is the hardest
        // case, since the rest of the record has been valid up to there.
        EXPECT_EQ(a.Read(in, 10), -8) << at;
        ExpectSame(a, before);
    }
}

}  // namespace
