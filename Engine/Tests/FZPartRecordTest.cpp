#include "FZPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZPartRecordWeight.h"
#include "WorkCount.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record(const FZPart& part, int version = 10)
{
    Bytes b;
    FByteWriter w(b);
    EXPECT_EQ(part.Write(w, version), 0);
    return b;
}

Bytes AttributeBytes(const FZAttributeEx& a)
{
    Bytes b;
    FByteWriter w(b);
    a.Write(w, 10);
    return b;
}

// A part with a bit of everything: covered and uncovered pixels, heights outside the coverage,
// black pixels inside colour spans, a negative zero height, a name with bytes above 127.
void MakeSample(FZPart& part)
{
    ASSERT_EQ(part.Create(-7, 12, 6, 4, 2.5f), 0);
    uchar** r = part.GetRateRows();
    float** z = part.GetZRows();
    uchar** c = part.GetColorRows();
    r[0][1] = 255;
    r[0][4] = 17;
    z[0][0] = 1.25f;
    z[0][3] = -3.0f;
    r[1][5] = 9;
    z[1][2] = -0.0f;
    c[1][0] = 1;
    c[1][3 * 5 + 2] = 200;  // black pixels 1..4 lie inside the span
    r[3][0] = 128;
    z[3][5] = 1e-30f;
    c[3][3 * 2 + 1] = 77;
    part.SetName("Logo \xe3\x83\xad\xff");
    part.SetSpareFlag(3);
    part.SetColorBind(0);
    part.SetVisible(0);
    part.SetReceiveShadow(1);
    part.SetCastShadow(0);
    part.SetSpareValue(-12.5f);
    part.attribute.diffuse = 0.25f;
    part.attribute.color[1] = 9;
    part.attribute.emission = 0.5f;
    part.attribute.anisotropic = 1;
    part.attribute.anisotropy.type = 2;
    part.attribute.rainbowHighlight = 1;
    part.attribute.attenuation = 0.125f;
}

// Compares everything that a record stores.
void ExpectSameStored(const FZPart& a, const FZPart& b)
{
    int aw, ah, bw, bh, ax, ay, bx, by;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    a.GetPos(ax, ay);
    b.GetPos(bx, by);
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    EXPECT_EQ(ax, bx);
    EXPECT_EQ(ay, by);
    EXPECT_EQ(a.GetImage().GetBaseZ(), b.GetImage().GetBaseZ());
    for (int y = 0; y < ah; ++y) {
        EXPECT_EQ(std::memcmp(a.GetRateRows()[y], b.GetRateRows()[y], aw), 0) << "row " << y;
        for (int x = 0; x < aw; ++x)
            EXPECT_EQ(a.GetZRows()[y][x], b.GetZRows()[y][x]) << x << "," << y;
        EXPECT_EQ(std::memcmp(a.GetColorRows()[y], b.GetColorRows()[y], 3 * aw), 0) << "row " << y;
    }
    EXPECT_EQ(AttributeBytes(a.attribute), AttributeBytes(b.attribute));
    EXPECT_EQ(a.GetSpareFlag(), b.GetSpareFlag());
    EXPECT_EQ(a.GetColorBind(), b.GetColorBind());
    EXPECT_EQ(a.GetVisible(), b.GetVisible());
    EXPECT_EQ(a.GetReceiveShadow(), b.GetReceiveShadow());
    EXPECT_EQ(a.GetCastShadow(), b.GetCastShadow());
    EXPECT_EQ(a.GetSpareValue(), b.GetSpareValue());
    if (a.GetName() && b.GetName())
        EXPECT_STREQ(a.GetName(), b.GetName());
    else
        EXPECT_EQ(a.GetName() == nullptr, b.GetName() == nullptr);
}

int32_t I32At(const Bytes& b, size_t at)
{
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// The full-row record of the first format version, encoded straight from the layout table.
Bytes VersionOneRecord(const FZPart& p)
{
    Bytes b;
    FByteWriter w(b);
    int width, height, left, top;
    p.GetSize(width, height);
    p.GetPos(left, top);
    w.WriteFloat(p.GetImage().GetBaseZ());
    w.WriteI32(left);
    w.WriteI32(top);
    w.WriteI32(width);
    w.WriteI32(height);
    for (int y = 0; y < height && width > 0; ++y) {
        w.WriteBytes(p.GetRateRows()[y], width);
        for (int x = 0; x < width; ++x) w.WriteFloat(p.GetZRows()[y][x]);
    }
    p.attribute.WriteImage(w);
    w.WriteI16(p.spareFlag);
    w.WriteI16(p.colorBind);
    w.WriteI16(p.visible);
    w.WriteI16(p.receiveShadow);
    w.WriteI16(p.castShadow);
    w.WriteFloat(p.spareValue);
    const int32_t n = p.GetName() ? static_cast<int32_t>(std::strlen(p.GetName())) : 0;
    w.WriteI32(n);
    w.WriteBytes(p.GetName(), n);
    for (int y = 0; y < height && width > 0; ++y) w.WriteBytes(p.GetColorRows()[y], 3 * width);
    return b;
}

TEST(FZPartRecordTest, EmptyPartWritesEmptySpans)
{
    FZPart part;
    ASSERT_EQ(part.Create(3, 4, 5, 7, 1.0f), 0);
    const Bytes b = Record(part);
    // 20 header bytes, 3 x 7 empty rows, the 72-byte texture record, flags, spare value, L = 0.
    ASSERT_EQ(b.size(), 20u + 3 * 7 * 4 + 72 + 10 + 4 + 4);
    for (size_t at = 20; at < 20 + 84; at += 4) EXPECT_EQ(I32At(b, at), 0) << at;
    EXPECT_EQ(I32At(b, b.size() - 4), 0);
}

TEST(FZPartRecordTest, SpanOfALastColumnPixel)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 9, 1, 0.0f), 0);
    part.GetRateRows()[0][8] = 42;
    const Bytes b = Record(part);
    EXPECT_EQ(I32At(b, 20), 1);
    EXPECT_EQ(I32At(b, 24), 8);
    EXPECT_EQ(b[28], 42);
    EXPECT_EQ(I32At(b, 29), 0);  // the height section's only row is empty
}

TEST(FZPartRecordTest, ColourSpanKeepsInnerBlackAndDropsOuterBlack)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 1, 0.0f), 0);
    uchar* c = part.GetColorRows()[0];
    c[3 * 1] = 5;
    c[3 * 4 + 2] = 6;
    const Bytes b = Record(part);
    // Coverage and height rows are empty (4 bytes each); then the colour span of columns 1..4.
    EXPECT_EQ(I32At(b, 28), 4);
    EXPECT_EQ(I32At(b, 32), 1);
    const uint8_t expected[12] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
    EXPECT_EQ(std::memcmp(&b[36], expected, 12), 0);
}

TEST(FZPartRecordTest, HeightSpanIgnoresNegativeZeroAndCoverage)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 1, 0.0f), 0);
    float* z = part.GetZRows()[0];
    z[0] = -0.0f;
    z[2] = 7.0f;  // not covered, but still stored
    z[4] = -0.0f;
    const Bytes b = Record(part);
    EXPECT_EQ(I32At(b, 24), 1);
    EXPECT_EQ(I32At(b, 28), 2);
    float f;
    std::memcpy(&f, &b[32], 4);
    EXPECT_EQ(f, 7.0f);
}

TEST(FZPartRecordTest, RoundTripKeepsEveryStoredField)
{
    FZPart part;
    MakeSample(part);
    const Bytes b = Record(part);
    EXPECT_EQ(Record(part, 2), b);
    EXPECT_EQ(Record(part, -1), b);

    FZPart back;
    back.SetId(41);
    FByteReader in(b);
    ASSERT_EQ(back.Read(in, 10), 0);
    EXPECT_EQ(in.Remaining(), 0u);
    ExpectSameStored(part, back);
    EXPECT_EQ(back.GetId(), 41);  // reading leaves the id to the caller
    ASSERT_NE(back.GetImage().GetNormalRows(), nullptr);
    EXPECT_EQ(Record(back), b);
    EXPECT_TRUE(std::signbit(part.GetZRows()[1][2]));
    EXPECT_EQ(back.GetZRows()[1][2], 0.0f);
}

TEST(FZPartRecordTest, NamesAreRawBytesAndAbsentNamesWriteZero)
{
    FZPart a, b;
    ASSERT_EQ(a.Create(0, 0, 1, 1, 0.0f), 0);
    ASSERT_EQ(b.Create(0, 0, 1, 1, 0.0f), 0);
    b.SetName("");
    EXPECT_EQ(Record(a), Record(b));
    FZPart back;
    back.SetName("old");
    Bytes bytes = Record(b);
    FByteReader in(bytes);
    ASSERT_EQ(back.Read(in, 10), 0);
    EXPECT_EQ(back.GetName(), nullptr);

    const char raw[] = "\x80\x81\xfe\xff\x01 \x8e\xa0";
    a.SetName(raw);
    bytes = Record(a);
    FByteReader in2(bytes);
    ASSERT_EQ(back.Read(in2, 10), 0);
    ASSERT_NE(back.GetName(), nullptr);
    EXPECT_EQ(std::memcmp(back.GetName(), raw, sizeof raw), 0);
}

TEST(FZPartRecordTest, VersionOneRecordReadsLikeTheSpanRecord)
{
    FZPart part;
    MakeSample(part);
    // The full-row layout stores the whole anisotropy block; make the part's values those that
    // the span record would also carry.
    part.GetZRows()[1][2] = 0.0f;
    const Bytes v1 = VersionOneRecord(part);
    FZPart fromOld, fromSpans;
    FByteReader in(v1);
    ASSERT_EQ(fromOld.Read(in, 1), 0);
    EXPECT_EQ(in.Remaining(), 0u);
    const Bytes spans = Record(part);
    FByteReader in2(spans);
    ASSERT_EQ(fromSpans.Read(in2, 10), 0);
    ExpectSameStored(fromOld, fromSpans);
    ExpectSameStored(part, fromOld);
    EXPECT_EQ(fromOld.attribute.thickness, part.attribute.thickness);
}

TEST(FZPartRecordTest, OlderTextureRecordKeepsThePartsOtherTextureFields)
{
    FZPart part;
    ASSERT_EQ(part.Create(1, 2, 2, 1, 0.0f), 0);
    part.GetRateRows()[0][0] = 255;
    Bytes b;
    {
        FByteWriter w(b);
        w.WriteFloat(0.0f);
        w.WriteI32(1);
        w.WriteI32(2);
        w.WriteI32(2);
        w.WriteI32(1);
        w.WriteI32(1);  // coverage span: one byte at column 0
        w.WriteI32(0);
        w.WriteU8(255);
        w.WriteI32(0);
        w.WriteI32(0);
        FZAttribute base;
        base.diffuse = 0.5f;
        base.Write(w, 3);  // a version-3 texture record is the base image alone
        for (int i = 0; i < 5; ++i) w.WriteI16(1);
        w.WriteFloat(50.0f);
        w.WriteI32(0);
    }
    FZPart target;
    target.attribute.emission = 0.75f;
    target.attribute.rainbowInterval = 12.0f;
    FByteReader in(b);
    ASSERT_EQ(target.Read(in, 3), 0);
    EXPECT_EQ(target.attribute.diffuse, 0.5f);
    EXPECT_EQ(target.attribute.emission, 0.75f);
    EXPECT_EQ(target.attribute.rainbowInterval, 12.0f);
    EXPECT_EQ(target.GetRateRows()[0][0], 255);
}

TEST(FZPartRecordTest, EveryTruncationFailsAndLeavesThePart)
{
    FZPart sample;
    MakeSample(sample);
    for (int version : {1, 10}) {
        const Bytes full = version == 1 ? VersionOneRecord(sample) : Record(sample);
        FZPart target;
        ASSERT_EQ(target.Create(1, 1, 2, 2, 9.0f), 0);
        target.GetRateRows()[1][1] = 3;
        target.SetName("kept");
        const Bytes before = Record(target);
        for (size_t n = 0; n < full.size(); ++n) {
            FByteReader in(full.data(), n);
            ASSERT_EQ(target.Read(in, version), -6) << "version " << version << " length " << n;
        }
        EXPECT_EQ(Record(target), before);
        FByteReader in(full);
        EXPECT_EQ(target.Read(in, version), 0);
    }
}

// Byte offsets in a record of a 6 x 4 part with an empty first coverage row.
struct DamageCase {
    const char* what;
    size_t at;
    int32_t value;
    int expected;
};

TEST(FZPartRecordTest, DamagedValuesAreRefused)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 4, 0.0f), 0);
    part.GetRateRows()[1][2] = 5;
    const Bytes good = Record(part);
    // Header at 0; coverage row 0 (n = 0) at 20; row 1 span: n at 24, first at 28, byte at 32.
    const size_t nameAt = good.size() - 4;
    const DamageCase cases[] = {
        {"negative width", 12, -1, -8},
        {"negative height", 16, -3, -8},
        {"width over the limit", 12, FZPart::kMaxRecordSide + 1, -10},
        // The most pixels and more, declared over four rows: read on as rows, the bytes after
        // them are damaged spans (a record held whole is refused as too large, -10).
        {"pixels over the limit", 12, (1 << 14) + 1, -8},
        {"left far off the sheet", 4, INT32_MIN, -8},
        {"top far off the sheet", 8, FZPart::kMaxRecordPosition + 1, -8},
        {"height beyond the bytes left", 16, 5000, -6},
        {"negative span", 24, -1, -8},
        {"span longer than the row", 24, 7, -8},
        {"span starting before the row", 28, -1, -8},
        {"span ending after the row", 28, 6, -8},
        {"span start that overflows", 28, INT32_MAX, -8},
        {"negative name length", nameAt, -5, -8},
        {"name beyond the bytes left", nameAt, 100, -6},
        {"name over the limit", nameAt, INT32_MAX, -10},
    };
    for (const DamageCase& c : cases) {
        Bytes bad = good;
        for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        if (std::strcmp(c.what, "pixels over the limit") == 0) {
            bad[16] = 0;
            bad[17] = 0x40;  // height 16384: 2^28 + 16384 pixels
            bad[18] = bad[19] = 0;
        }
        FZPart target;
        target.SetName("kept");
        FByteReader in(bad);
        EXPECT_EQ(target.Read(in, 10), c.expected) << c.what;
        EXPECT_STREQ(target.GetName(), "kept") << c.what;
        EXPECT_EQ(target.GetRateRows(), nullptr) << c.what;
    }
}

TEST(FZPartRecordTest, RefusesVersionsItDoesNotKnow)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 1, 1, 0.0f), 0);
    const Bytes b = Record(part);
    FZPart target;
    FByteReader a(b), c(b);
    EXPECT_EQ(target.Read(a, 11), -9);
    EXPECT_EQ(target.Read(c, 0), -8);
}

TEST(FZPartRecordTest, NonFiniteHeightsReadAsFlat)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 3, 1, 0.0f), 0);
    part.GetZRows()[0][0] = std::numeric_limits<float>::quiet_NaN();
    part.GetZRows()[0][1] = 4.0f;
    part.GetZRows()[0][2] = -std::numeric_limits<float>::infinity();
    part.GetImage().SetBaseZ(std::numeric_limits<float>::infinity());
    const Bytes b = Record(part);
    FZPart back;
    FByteReader in(b);
    ASSERT_EQ(back.Read(in, 10), 0);
    EXPECT_EQ(back.GetZRows()[0][0], 0.0f);
    EXPECT_EQ(back.GetZRows()[0][1], 4.0f);
    EXPECT_EQ(back.GetZRows()[0][2], 0.0f);
    EXPECT_EQ(back.GetImage().GetBaseZ(), 0.0f);
}

// A command asks before it shows and records what it made whether the part's record is read
// back. A record must bring a byte for every 512 pixels after its position and size (beyond
// 2^24 pixels, when alone), and an empty row brings 12: only a canvas wider than 6144 whose rows
// are nearly empty falls short. The refusal is checked against what the reader makes of the
// record written alone, and is stricter where a record alone passes on the free allowance, as a
// document's parts together are weighed without it.
TEST(FZPartRecordTest, ARecordThatWouldNotBeReadBackIsRefusedBeforeItIsMade)
{
    enum Content { kTwoDots, kADotEveryRow };
    const struct {
        const char* what;
        int width, height;
        Content content;
        int refusal, readAlone;
    } cases[] = {
        {"wide, two dots in opposite corners", 8000, 2200, kTwoDots, -10, -10},
        {"as wide as passes whatever its rows", 6144, 2800, kTwoDots, 0, 0},
        {"wide, one pixel in every row", 8000, 2200, kADotEveryRow, 0, 0},
        {"small but very wide, two dots", 32768, 100, kTwoDots, -10, 0},
    };
    const uchar rgb[3] = {200, 30, 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FZPart part;
        ASSERT_EQ(part.Create(-7, 9, c.width, c.height, 0.0f), 0);
        if (c.content == kTwoDots) {
            part.SetPixel(1, 1, 2.0f, 255, rgb);
            part.SetPixel(c.width - 2, c.height - 2, 2.0f, 255, rgb);
        } else {
            for (int y = 0; y < c.height; ++y) part.SetPixel(y % c.width, y, 2.0f, 255, rgb);
        }
        EXPECT_EQ(RecordRefusal(part), c.refusal);
        const Bytes record = Record(part);
        FZPart back;
        FByteReader in(record);
        EXPECT_EQ(back.Read(in, 10), c.readAlone);
        if (c.readAlone == 0) EXPECT_EQ(Record(back), record);
    }
}

TEST(FZPartRecordTest, ARecordBeyondWhatARecordHoldsIsRefused)
{
    FZPart far;
    ASSERT_EQ(far.Create(0, 0, 4, 4, 0.0f), 0);
    far.SetPos(FZPart::kMaxRecordPosition + 1, 0);
    EXPECT_EQ(RecordRefusal(far), -10);
    FZPart large;
    ASSERT_EQ(large.Create(0, 0, 2000, 2000, 0.0f), 0);
    EXPECT_EQ(RecordRefusal(large), 0);
}

// A record of a width x height canvas whose rows hold nothing, written straight from the layout
// of its version: the span layout stores three empty spans for each of its first rowsWritten rows
// (a record of more rows is cut there), the full-row layout nothing for a canvas without a column
// or a row. Then the texture record, the flags, the spare value and an empty name.
Bytes EmptyCanvasRecord(int version, int32_t width, int32_t height, int32_t rowsWritten)
{
    Bytes b;
    FByteWriter w(b);
    w.WriteFloat(0.0f);
    w.WriteI32(3);
    w.WriteI32(4);
    w.WriteI32(width);
    w.WriteI32(height);
    if (version == 1) {
        FZAttributeEx().WriteImage(w);
    } else {
        for (int section = 0; section < 3; ++section)
            for (int32_t y = 0; y < std::min(height, rowsWritten); ++y) w.WriteI32(0);
        FZAttributeEx().Write(w, version);
    }
    for (int i = 0; i < 5; ++i) w.WriteI16(1);
    w.WriteFloat(50.0f);
    w.WriteI32(0);
    return b;
}

// A part without a column or a row has nothing to shade or show (its shading refuses it), and no
// writer of the program leaves one: a record of one is refused at once, as a record cut short is
// (-6), by the reader and by the look over a record, before anything is allocated and before a
// byte after its position and size is read. The part being read keeps what it held.
TEST(FZPartRecordTest, APartWithoutAColumnOrARowIsRefusedAsACutRecordIs)
{
    const struct {
        const char* what;
        int32_t width, height;
    } sizes[] = {
        {"0 x 0", 0, 0},
        {"0 x 16777216", 0, 1 << 24},
        {"16777216 x 0", 1 << 24, 0},
        {"0 x 3", 0, 3},
        {"5 x 0", 5, 0},
    };
    for (const auto& size : sizes) {
        for (int version : {1, 10}) {
            SCOPED_TRACE(std::string(size.what) + " in version " + std::to_string(version));
            // Whole for a few rows; the rows of the largest stop after a thousand.
            const Bytes record = EmptyCanvasRecord(version, size.width, size.height, 1000);
            FZPart part;
            part.SetName("kept");
            {
                AllocationProbe probe;
                FByteReader in(record);
                EXPECT_EQ(part.Read(in, version), -6);
                EXPECT_EQ(probe.Requests(), 0);
                EXPECT_EQ(in.Position(), 20u);
            }
            EXPECT_STREQ(part.GetName(), "kept");
            EXPECT_EQ(part.GetWidth(), 0);
            for (bool weighContent : {false, true}) {
                AllocationProbe probe;
                FByteReader in(record);
                PartRecordShape shape;
                EXPECT_EQ(ScanPartRecord(in, version, FZPart::kMaxRecordPixels, weighContent, shape), -6);
                EXPECT_EQ(probe.Requests(), 0);
                EXPECT_EQ(in.Position(), 20u);
            }
        }
    }
    // The same layouts of a canvas of one pixel read.
    FZPart one;
    ASSERT_EQ(one.Create(3, 4, 1, 1, 0.0f), 0);
    for (int version : {1, 10}) {
        SCOPED_TRACE(version);
        const Bytes record = version == 1 ? VersionOneRecord(one) : Record(one);
        FZPart back;
        FByteReader in(record);
        ASSERT_EQ(back.Read(in, version), 0);
        EXPECT_EQ(back.GetWidth(), 1);
        EXPECT_EQ(back.GetHeight(), 1);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// Whether a record carries its pixels is asked of a large part before anything is shown: the
// rows are looked at a counted band at a time, so that the program has its turns (and the user
// can stop the look), and the answer is the one given outside any work.
TEST(FZPartRecordTest, TheRefusalGivesTheWorkItsTurnsAndKeepsItsAnswer)
{
    const uchar rgb[3] = {200, 30, 10};
    FZPart refused, kept;
    // 7000 x 600 with two dots needs 8203 bytes and brings 7200 of empty rows and some 90 more;
    // with a dot in every row it brings 600 x 24 more.
    ASSERT_EQ(refused.Create(0, 0, 7000, 600, 0.0f), 0);
    refused.SetPixel(1, 1, 2.0f, 255, rgb);
    refused.SetPixel(6998, 598, 2.0f, 255, rgb);
    ASSERT_EQ(kept.Create(0, 0, 7000, 600, 0.0f), 0);
    for (int y = 0; y < 600; ++y) kept.SetPixel(6999 - y, y, 2.0f, 255, rgb);
    ASSERT_EQ(RecordRefusal(refused), -10);
    ASSERT_EQ(RecordRefusal(kept), 0);

    struct Turns {
        int calls = 0;
        bool go = true;
        static bool Answer(void* context)
        {
            auto* turns = static_cast<Turns*>(context);
            ++turns->calls;
            return turns->go;
        }
    };
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    for (const FZPart* part : {&refused, &kept}) {
        Turns turns;
        SetWorkHook(&Turns::Answer, &turns);
        {
            FBoundedWork scope;
            EXPECT_EQ(RecordRefusal(*part), part == &refused ? -10 : 0);
        }
        EXPECT_GE(turns.calls, 1);
        Turns stop;
        stop.go = false;
        SetWorkHook(&Turns::Answer, &stop);
        {
            FBoundedWork scope;
            EXPECT_EQ(RecordRefusal(*part), kWorkBoundCode);
        }
        EXPECT_EQ(stop.calls, 1);
    }
    SetWorkHook(nullptr, nullptr);
    SetWorkHookPeriodNsForTests(period);
}

// A record is looked over without building anything, and what the look tells of the part it
// holds is what RecordRefusal says of that part once read: the stored values at a span's ends
// that the writer would leave out (coverage 0, a height of 0 or no number, black) and a name's
// bytes after a zero do not count, whatever the stored record's own length.
TEST(FZPartRecordTest, ALookOverARecordTellsWhatTheRefusalWouldSayOfItsPart)
{
    constexpr int kW = 8192, kH = 64;  // needs 1024 bytes; its empty rows bring 768 and 54
    enum Padding { kNone, kZeroCoverage, kFlatHeights, kNotANumber, kBlack, kNameAfterZero, kName,
                   kCoverage };
    const struct {
        const char* what;
        Padding padding;
        int refusal;
    } cases[] = {
        {"empty rows", kNone, -10},
        {"coverage spans of zeros", kZeroCoverage, -10},
        {"height spans of zeros", kFlatHeights, -10},
        {"height spans that are no number", kNotANumber, -10},
        {"colour spans of black", kBlack, -10},
        {"a long name after a zero byte", kNameAfterZero, -10},
        {"a long name", kName, 0},
        {"covered pixels", kCoverage, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b;
        FByteWriter w(b);
        w.WriteFloat(0.0f);
        w.WriteI32(0);
        w.WriteI32(0);
        w.WriteI32(kW);
        w.WriteI32(kH);
        for (int section = 0; section < 3; ++section) {
            for (int y = 0; y < kH; ++y) {
                const bool padded = (c.padding == kZeroCoverage && section == 0) ||
                                    (c.padding == kCoverage && section == 0) ||
                                    ((c.padding == kFlatHeights || c.padding == kNotANumber) &&
                                     section == 1) ||
                                    (c.padding == kBlack && section == 2);
                if (!padded) {
                    w.WriteI32(0);
                    continue;
                }
                w.WriteI32(8);
                w.WriteI32(100);
                for (int i = 0; i < 8; ++i) {
                    if (section == 0) w.WriteU8(c.padding == kCoverage && i == 3 ? 255 : 0);
                    if (section == 1)
                        w.WriteFloat(c.padding == kNotANumber ? std::numeric_limits<float>::quiet_NaN()
                                                              : 0.0f);
                    if (section == 2) w.WriteBytes("\0\0\0", 3);
                }
            }
        }
        FZAttributeEx().Write(w, 10);
        for (int i = 0; i < 5; ++i) w.WriteI16(1);
        w.WriteFloat(50.0f);
        const bool named = c.padding == kName || c.padding == kNameAfterZero;
        const std::string name = named ? std::string(300, 'n') : std::string();
        w.WriteI32(static_cast<int32_t>(name.size()));
        w.WriteBytes(name.data(), name.size());
        if (c.padding == kNameAfterZero) b[b.size() - name.size()] = 0;

        PartRecordShape shape;
        {
            AllocationProbe probe;
            FByteReader in(b);
            ASSERT_EQ(ScanPartRecord(in, 10, FZPart::kMaxRecordPixels, true, shape), 0);
            EXPECT_EQ(in.Remaining(), 0u);
            EXPECT_EQ(probe.Requests(), 0);
        }
        EXPECT_EQ(shape.width, kW);
        EXPECT_EQ(shape.height, kH);
        EXPECT_EQ(shape.refusal, c.refusal);
        FZPart part;
        FByteReader in(b);
        ASSERT_EQ(part.Read(in, 10), 0);
        EXPECT_EQ(RecordRefusal(part), c.refusal);
    }
}

// A look over a record gives the codes that reading it gives, for the same bytes: cut anywhere,
// or damaged as the reader refuses it.
TEST(FZPartRecordTest, ALookOverARecordRefusesWhatTheReaderRefuses)
{
    FZPart sample;
    MakeSample(sample);
    for (int version : {1, 10}) {
        const Bytes full = version == 1 ? VersionOneRecord(sample) : Record(sample);
        for (size_t n = 0; n < full.size(); ++n) {
            FByteReader in(full.data(), n);
            PartRecordShape shape;
            ASSERT_EQ(ScanPartRecord(in, version, FZPart::kMaxRecordPixels, true, shape), -6)
                << "version " << version << " length " << n;
        }
        FByteReader in(full);
        PartRecordShape shape;
        ASSERT_EQ(ScanPartRecord(in, version, FZPart::kMaxRecordPixels, true, shape), 0);
        EXPECT_EQ(shape.width, 6);
        EXPECT_EQ(shape.height, 4);
        EXPECT_EQ(in.Remaining(), 0u);
    }
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 4, 0.0f), 0);
    part.GetRateRows()[1][2] = 5;
    const Bytes good = Record(part);
    const DamageCase cases[] = {
        {"negative width", 12, -1, -8},
        {"width over the limit", 12, FZPart::kMaxRecordSide + 1, -10},
        {"height beyond the bytes left", 16, 5000, -6},
        {"span longer than the row", 24, 7, -8},
        {"span ending after the row", 28, 6, -8},
        {"negative name length", good.size() - 4, -5, -8},
        {"name over the limit", good.size() - 4, INT32_MAX, -10},
    };
    for (const DamageCase& c : cases) {
        Bytes bad = good;
        for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        FByteReader a(bad), b(bad);
        PartRecordShape shape;
        EXPECT_EQ(ScanPartRecord(a, 10, FZPart::kMaxRecordPixels, false, shape), c.expected) << c.what;
        FZPart target;
        EXPECT_EQ(target.Read(b, 10), c.expected) << c.what;
    }
    // The pixels a caller has left.
    FByteReader in(good);
    PartRecordShape shape;
    EXPECT_EQ(ScanPartRecord(in, 10, 23, false, shape), -10);
}

TEST(FZPartRecordTest, SectionsRoundTripAndClearTheirLayer)
{
    FZPart sample;
    MakeSample(sample);
    Bytes rate, z, color;
    {
        FByteWriter a(rate), b(z), c(color);
        ASSERT_EQ(sample.WriteRateSpans(a), 0);
        ASSERT_EQ(sample.WriteZSpans(b), 0);
        ASSERT_EQ(sample.WriteColorSpans(c), 0);
    }
    const Bytes record = Record(sample);
    // The sections are the record's own, in order, right after the 20 header bytes.
    Bytes joined(record.begin() + 20, record.begin() + 20 + rate.size() + z.size() + color.size());
    Bytes concat = rate;
    concat.insert(concat.end(), z.begin(), z.end());
    concat.insert(concat.end(), color.begin(), color.end());
    EXPECT_EQ(joined, concat);

    FZPart target;
    ASSERT_EQ(target.Create(-7, 12, 6, 4, 2.5f), 0);
    // Values the sections do not hold must go.
    target.GetImage().FillRateValue(9);
    target.GetImage().FillSolid(3.0f);
    std::memset(target.colorData.get(), 4, 6 * 4 * 3);
    FByteReader a(rate), b(z), c(color);
    ASSERT_EQ(target.ReadRateSpans(a), 0);
    ASSERT_EQ(target.ReadZSpans(b), 0);
    ASSERT_EQ(target.ReadColorSpans(c), 0);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(std::memcmp(target.GetRateRows()[y], sample.GetRateRows()[y], 6), 0);
        EXPECT_EQ(std::memcmp(target.GetColorRows()[y], sample.GetColorRows()[y], 18), 0);
        for (int x = 0; x < 6; ++x) EXPECT_EQ(target.GetZRows()[y][x], sample.GetZRows()[y][x]);
    }
}

TEST(FZPartRecordTest, FailedSectionLeavesTheLayer)
{
    FZPart sample;
    MakeSample(sample);
    Bytes z;
    FByteWriter w(z);
    ASSERT_EQ(sample.WriteZSpans(w), 0);
    FZPart target;
    ASSERT_EQ(target.Create(0, 0, 6, 4, 0.0f), 0);
    target.GetImage().FillSolid(3.0f);
    for (size_t n = 0; n < z.size(); ++n) {
        FByteReader in(z.data(), n);
        ASSERT_EQ(target.ReadZSpans(in), -6) << n;
    }
    // A section of a wider canvas does not fit a narrower one.
    FZPart narrow;
    ASSERT_EQ(narrow.Create(0, 0, 2, 4, 0.0f), 0);
    FByteReader in(z);
    EXPECT_EQ(narrow.ReadZSpans(in), -8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(target.GetZRows()[y][x], 3.0f);
}

TEST(FZPartRecordTest, FileRoundTripAndFailedWrite)
{
    FZPart sample;
    MakeSample(sample);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(sample.Write(f, 10), 0);
    ASSERT_EQ(sample.WriteColorSpans(f), 0);
    std::rewind(f);
    FZPart back;
    ASSERT_EQ(back.Read(f, 10), 0);
    ExpectSameStored(sample, back);
    back.ClearColors();
    ASSERT_EQ(back.ReadColorSpans(f), 0);
    ExpectSameStored(sample, back);
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);

    // A stream opened for reading only refuses every write.
    FILE* ro = std::fopen("/proc/self/exe", "rb");
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(sample.Write(ro, 10), -7);
    EXPECT_EQ(sample.WriteRateSpans(ro), -7);
    std::fclose(ro);
}

}  // namespace
