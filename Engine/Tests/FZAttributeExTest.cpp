/*
 * Checks how a texture attribute record is written and read back, both as a versioned record of
 * varying length and as a fixed 136-byte image. Write puts out only the version 10 layout, so
 * EncodeVersion builds the older ones, and ExpectedAfterRead predicts what a fresh record then
 * holds. Read either takes over a complete record or returns a negative code and changes nothing:
 * -6 for input that ends early, -8 for values that are not finite or versions below 1, -9 for
 * versions above 10.
 */
#include "FZAttributeEx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "BuildPaths.h"

namespace {

// Encodes a texture record of any version straight from the stored-field tables, independently
// of the engine's writer, which only ever writes the newest layout.
std::vector<uint8_t> EncodeVersion(const FZAttributeEx& a, int version)
{
    std::vector<uint8_t> b;
    FByteWriter w(b);
    w.WriteFloat(a.diffuse);
    w.WriteFloat(a.specular);
    w.WriteFloat(a.spread);
    w.WriteFloat(a.ambient);
    w.WriteFloat(a.transparency);
    w.WriteFloat(a.refraction);
    w.WriteBytes(a.color, 3);
    w.WriteBytes(a.highlightColor, 3);
    // Two filler bytes after the six colour bytes put the next float at offset 32 and bring the
    // base part to 36 bytes, which is the whole record up to version 3.
    w.WriteZeros(2);
    w.WriteFloat(a.reflection);
    if (version >= 4) {
        w.WriteI32(a.anisotropic);
        // The flag itself is stored either way, but a cleared flag drops the rest of the block,
        // even the type. A reader therefore has to look at both flag and type before it knows how
        // long the record is.
        if (a.anisotropic) {
            const FZAnisotropy& n = a.anisotropy;
            w.WriteI32(n.type);
            // Types 1 to 3 store 22 bytes of shared fields: strength, three centre floats and
            // three 16-bit direction parts. Type 2 adds 8 bytes and type 3 adds 4; other types,
            // such as 4 or 21, store none of these.
            if (n.type >= 1 && n.type <= 3) {
                w.WriteFloat(n.strength);
                for (float c : n.center) w.WriteFloat(c);
                w.WriteI16(n.direction.x);
                w.WriteI16(n.direction.y);
                w.WriteI16(n.direction.z);
                if (n.type == 2) {
                    w.WriteI32(n.waveCount);
                    w.WriteFloat(n.amplitude);
                }
                if (n.type == 3) w.WriteFloat(n.spiralRotation);
            }
            // The depth follows the type's own fields and does not depend on the type, but it is
            // stored only while the flag is set.
            if (version >= 10) w.WriteFloat(n.grooveDepth);
        }
    }
    // Versions 5 to 8 each append 8 bytes, 32 in total. Version 9 is laid out like version 8.
    if (version >= 5) {
        w.WriteI32(a.colorTransparency);
        w.WriteFloat(a.emission);
    }
    if (version >= 6) {
        w.WriteI32(a.highlightSmooth);
        w.WriteFloat(a.smoothSize);
    }
    if (version >= 7) {
        w.WriteI32(a.rainbowHighlight);
        w.WriteFloat(a.rainbowInterval);
    }
    if (version >= 8) {
        w.WriteFloat(a.incidenceDependency);
        w.WriteFloat(a.attenuation);
    }
    EXPECT_EQ(w.Status(), 0);
    return b;
}

// A record whose every field differs from the defaults.
FZAttributeEx Sample(int type)
{
    FZAttributeEx a;
    a.diffuse = 0.11f;
    a.specular = 0.22f;
    a.spread = 0.33f;
    a.ambient = 0.44f;
    a.transparency = 0.55f;
    a.refraction = 1.66f;
    a.color[0] = 1, a.color[1] = 2, a.color[2] = 3;
    a.highlightColor[0] = 4, a.highlightColor[1] = 5, a.highlightColor[2] = 6;
    a.reflection = 0.77f;
    a.anisotropic = 1;
    a.anisotropy.type = type;
    a.anisotropy.strength = 0.25f;
    a.anisotropy.center[0] = 0.1f, a.anisotropy.center[1] = 0.9f, a.anisotropy.center[2] = 3.0f;
    a.anisotropy.direction = {18000, -24000, 0};
    a.anisotropy.amplitude = 0.3f;
    a.anisotropy.waveCount = 7;
    a.anisotropy.spiralRotation = 0.05f;
    a.anisotropy.wavePeriod = 12.0f;
    a.anisotropy.grooveDepth = 0.6f;
    a.anisotropy.angle = 33.0f;
    a.anisotropy.grooveWidth = 2.5f;
    a.colorTransparency = 1;
    a.emission = 0.12f;
    // Zero here because this flag defaults to 1; the other flags default to 0 and are set to 1.
    a.highlightSmooth = 0;
    a.smoothSize = 3.5f;
    a.rainbowHighlight = 1;
    a.rainbowInterval = 500.0f;
    a.incidenceDependency = 0.45f;
    a.attenuation = 0.65f;
    a.thinGlass = 1;
    a.thickness = 9.0f;
    return a;
}

void ExpectBase(const FZAttribute& a, const FZAttribute& b)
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

void ExpectAnisotropy(const FZAnisotropy& a, const FZAnisotropy& b)
{
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.strength, b.strength);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.center[i], b.center[i]);
    EXPECT_EQ(a.direction.x, b.direction.x);
    EXPECT_EQ(a.direction.y, b.direction.y);
    EXPECT_EQ(a.direction.z, b.direction.z);
    EXPECT_EQ(a.amplitude, b.amplitude);
    EXPECT_EQ(a.waveCount, b.waveCount);
    EXPECT_EQ(a.spiralRotation, b.spiralRotation);
    EXPECT_EQ(a.wavePeriod, b.wavePeriod);
    EXPECT_EQ(a.grooveDepth, b.grooveDepth);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.grooveWidth, b.grooveWidth);
}

void ExpectAll(const FZAttributeEx& a, const FZAttributeEx& b)
{
    ExpectBase(a, b);
    EXPECT_EQ(a.anisotropic, b.anisotropic);
    ExpectAnisotropy(a.anisotropy, b.anisotropy);
    EXPECT_EQ(a.colorTransparency, b.colorTransparency);
    EXPECT_EQ(a.emission, b.emission);
    EXPECT_EQ(a.highlightSmooth, b.highlightSmooth);
    EXPECT_EQ(a.smoothSize, b.smoothSize);
    EXPECT_EQ(a.rainbowHighlight, b.rainbowHighlight);
    EXPECT_EQ(a.rainbowInterval, b.rainbowInterval);
    EXPECT_EQ(a.incidenceDependency, b.incidenceDependency);
    EXPECT_EQ(a.attenuation, b.attenuation);
    EXPECT_EQ(a.thinGlass, b.thinGlass);
    EXPECT_EQ(a.thickness, b.thickness);
}

// What a fresh record holds after reading `written` stored with `version`: the stored fields of
// that version (and of the written anisotropy type) taken over, everything else left at its default.
FZAttributeEx ExpectedAfterRead(const FZAttributeEx& written, int version)
{
    FZAttributeEx e;
    // The cast limits the assignment to the base part; the extended fields keep their defaults
    // until a version check below copies them.
    static_cast<FZAttribute&>(e) = written;
    if (version >= 4) {
        e.anisotropic = written.anisotropic;
        // With the flag cleared the rest of the block was not stored, so even the type stays at
        // its default of 1.
        if (written.anisotropic) {
            const FZAnisotropy& w = written.anisotropy;
            e.anisotropy.type = w.type;
            if (w.type >= 1 && w.type <= 3) {
                e.anisotropy.strength = w.strength;
                std::memcpy(e.anisotropy.center, w.center, sizeof w.center);
                e.anisotropy.direction = w.direction;
            }
            if (w.type == 2) {
                e.anisotropy.waveCount = w.waveCount;
                e.anisotropy.amplitude = w.amplitude;
            }
            if (w.type == 3) e.anisotropy.spiralRotation = w.spiralRotation;
            if (version >= 10) e.anisotropy.grooveDepth = w.grooveDepth;
        }
    }
    if (version >= 5) e.colorTransparency = written.colorTransparency, e.emission = written.emission;
    if (version >= 6)
        e.highlightSmooth = written.highlightSmooth, e.smoothSize = written.smoothSize;
    if (version >= 7)
        e.rainbowHighlight = written.rainbowHighlight, e.rainbowInterval = written.rainbowInterval;
    if (version >= 8)
        e.incidenceDependency = written.incidenceDependency, e.attenuation = written.attenuation;
    return e;
}

std::vector<uint8_t> Written(const FZAttributeEx& a, int version = 10)
{
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    EXPECT_EQ(a.Write(out, version), 0);
    return bytes;
}

TEST(FZAttributeExTest, Defaults)
{
    FZAttributeEx a;
    ExpectBase(a, FZAttribute());
    EXPECT_EQ(a.anisotropic, 0);
    EXPECT_EQ(a.colorTransparency, 0);
    EXPECT_EQ(a.emission, 0.0f);
    EXPECT_EQ(a.highlightSmooth, 1);
    EXPECT_EQ(a.smoothSize, 2.0f);
    EXPECT_EQ(a.rainbowHighlight, 0);
    EXPECT_EQ(a.rainbowInterval, 1000.0f);
    EXPECT_EQ(a.incidenceDependency, 0.0f);
    EXPECT_EQ(a.attenuation, 0.0f);
    EXPECT_EQ(a.thinGlass, 0);
    EXPECT_EQ(a.thickness, 4.0f);
    const FZAnisotropy& n = a.anisotropy;
    EXPECT_EQ(n.type, 1);
    EXPECT_EQ(n.strength, 0.15f);
    EXPECT_EQ(n.center[0], 0.5f);
    EXPECT_EQ(n.center[1], 0.5f);
    EXPECT_EQ(n.center[2], 0.0f);
    EXPECT_EQ(n.direction.x, 0);
    EXPECT_EQ(n.direction.y, 0);
    EXPECT_EQ(n.direction.z, 30000);
    EXPECT_EQ(n.amplitude, 0.1f);
    EXPECT_EQ(n.waveCount, 4);
    EXPECT_EQ(n.spiralRotation, 0.01f);
    EXPECT_EQ(n.wavePeriod, 30.0f);
    EXPECT_EQ(n.grooveDepth, 0.0f);
    EXPECT_EQ(n.angle, 0.0f);
    EXPECT_EQ(n.grooveWidth, 1.0f);
}

TEST(FZAttributeExTest, CopyTakesEveryFieldIncludingUnstoredOnes)
{
    const FZAttributeEx source = Sample(4);
    FZAttributeEx copy;
    copy = source;
    ExpectAll(copy, source);
    // Assigning through a reference to the same object: self-assignment must leave the fields
    // intact.
    FZAttributeEx& self = copy;
    copy = self;
    ExpectAll(copy, source);
}

TEST(FZAttributeExTest, RecordSizeFollowsFlagAndType)
{
    struct Case {
        int anisotropic;
        int type;
        size_t size;
    };
    // The 72 bytes are 36 for the base, 4 for the flag and 32 for the blocks of versions 5 to 8. A
    // set flag adds 8 for type and groove depth, plus 22 for type 1, 30 for type 2 or 26 for type
    // 3. An unknown type such as -3 adds just the 8.
    const Case cases[] = {{0, 1, 72},     {1, 1, 72 + 30}, {1, 2, 72 + 38}, {1, 3, 72 + 34},
                          {1, 4, 72 + 8}, {1, 5, 72 + 8},  {1, 11, 72 + 8}, {1, 21, 72 + 8},
                          {1, -3, 72 + 8}};
    for (const Case& c : cases) {
        FZAttributeEx a = Sample(c.type);
        a.anisotropic = c.anisotropic;
        EXPECT_EQ(Written(a).size(), c.size) << c.anisotropic << " " << c.type;
        // Comparing with the independent encoder catches fields stored in the wrong order, which
        // the size alone would not show.
        EXPECT_EQ(Written(a), EncodeVersion(a, 10)) << c.type;
    }
}

TEST(FZAttributeExTest, WriteIgnoresTheVersionArgument)
{
    const FZAttributeEx a = Sample(2);
    const std::vector<uint8_t> reference = Written(a, 10);
    // The bytes follow the version 10 layout whatever is asked for, so reading them back needs
    // version 10, not the number passed here.
    for (int version : {-1, 0, 1, 3, 4, 9, 11, 9999}) EXPECT_EQ(Written(a, version), reference);
}

TEST(FZAttributeExTest, Version10LayoutOfAWavyRecordByOffset)
{
    const FZAttributeEx a = Sample(2);
    const std::vector<uint8_t> b = Written(a);
    ASSERT_EQ(b.size(), 110u);
    // Starts behind the 36 base bytes, with 110 - 36 = 74 left. Each helper below takes the next
    // value in turn, so the checks must stay in storage order.
    FByteReader in(b.data() + 36, b.size() - 36);
    // The start value -99 does not occur in Sample, so a read that failed could not pass for a
    // correct one.
    auto i32 = [&] { int32_t v = -99; EXPECT_EQ(in.ReadI32(v), 0); return v; };
    auto f32 = [&] { float v = -99; EXPECT_EQ(in.ReadFloat(v), 0); return v; };
    auto i16 = [&] { int16_t v = -99; EXPECT_EQ(in.ReadI16(v), 0); return v; };
    EXPECT_EQ(i32(), 1);  // flag
    EXPECT_EQ(i32(), 2);  // type
    EXPECT_EQ(f32(), 0.25f);
    EXPECT_EQ(f32(), 0.1f);
    EXPECT_EQ(f32(), 0.9f);
    EXPECT_EQ(f32(), 3.0f);
    EXPECT_EQ(i16(), 18000);
    EXPECT_EQ(i16(), -24000);
    EXPECT_EQ(i16(), 0);
    EXPECT_EQ(i32(), 7);  // wave count before amplitude
    EXPECT_EQ(f32(), 0.3f);
    EXPECT_EQ(f32(), 0.6f);  // groove depth
    EXPECT_EQ(i32(), 1);
    EXPECT_EQ(f32(), 0.12f);
    EXPECT_EQ(i32(), 0);
    EXPECT_EQ(f32(), 3.5f);
    EXPECT_EQ(i32(), 1);
    EXPECT_EQ(f32(), 500.0f);
    EXPECT_EQ(f32(), 0.45f);
    EXPECT_EQ(f32(), 0.65f);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(FZAttributeExTest, RoundTripsInEveryVersionAndType)
{
    for (int version = 1; version <= 10; ++version) {
        for (int type : {1, 2, 3, 4, 5, 11, 20, 21}) {
            for (int flag : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "version " << version << " type " << type
                                                << " flag " << flag);
                FZAttributeEx written = Sample(type);
                written.anisotropic = flag;
                // Only version 10 can come from the engine's writer; the older layouts need the
                // encoder.
                const std::vector<uint8_t> bytes =
                    version == 10 ? Written(written) : EncodeVersion(written, version);
                FZAttributeEx read;
                FByteReader in(bytes);
                ASSERT_EQ(read.Read(in, version), 0);
                // A reader that skipped a block, or followed the layout of another version, could
                // still return 0; leftover bytes give it away.
                EXPECT_EQ(in.Remaining(), 0u);
                ExpectAll(read, ExpectedAfterRead(written, version));
            }
        }
    }
}

TEST(FZAttributeExTest, UnstoredFieldsKeepWhatTheReaderHeld)
{
    // Type 4 stores only its type and groove depth: angle and groove width stay the reader's.
    FZAttributeEx written = Sample(4);
    FZAttributeEx reader = Sample(1);
    reader.anisotropy.angle = -12.0f;
    reader.anisotropy.grooveWidth = 7.0f;
    reader.thinGlass = 0;
    reader.thickness = 1.5f;
    written.anisotropy.grooveDepth = 0.9f;
    const std::vector<uint8_t> bytes = Written(written);
    FByteReader in(bytes);
    ASSERT_EQ(reader.Read(in, 10), 0);
    EXPECT_EQ(reader.anisotropy.type, 4);
    EXPECT_EQ(reader.anisotropy.grooveDepth, 0.9f);
    EXPECT_EQ(reader.anisotropy.angle, -12.0f);
    EXPECT_EQ(reader.anisotropy.grooveWidth, 7.0f);
    EXPECT_EQ(reader.anisotropy.strength, 0.25f);  // Sample(1)'s own, not stored for type 4
    EXPECT_EQ(reader.thinGlass, 0);
    EXPECT_EQ(reader.thickness, 1.5f);

    // A version-3 record fills only the base.
    FZAttributeEx old = Sample(2);
    const FZAttributeEx before = old;
    FZAttributeEx base;
    const std::vector<uint8_t> v3 = EncodeVersion(base, 3);
    FByteReader in3(v3);
    ASSERT_EQ(old.Read(in3, 3), 0);
    // Built from the earlier contents with just the base replaced, so the comparison also shows
    // that the reader did not reset the extended fields to their defaults.
    FZAttributeEx expected = before;
    static_cast<FZAttribute&>(expected) = base;
    ExpectAll(old, expected);
}

TEST(FZAttributeExTest, Version9LacksOnlyTheGrooveDepth)
{
    FZAttributeEx a = Sample(3);
    const std::vector<uint8_t> v9 = EncodeVersion(a, 9), v10 = Written(a);
    ASSERT_EQ(v10.size(), v9.size() + 4);
    // The groove depth sits at the end of the anisotropy block: 36 + 4 + 34 - 4.
    std::vector<uint8_t> without = v10;
    // With the flag at 36, the block of type 3 fills bytes 40 to 73, and its last four are the
    // depth. Once they are cut out, the fields behind move up to where version 9 has them.
    without.erase(without.begin() + 70, without.begin() + 74);
    EXPECT_EQ(without, v9);
}

TEST(FZAttributeExTest, EveryShortRecordFailsAndChangesNothing)
{
    for (int version : {3, 4, 5, 6, 7, 8, 9, 10}) {
        for (int type : {2, 4}) {
            const std::vector<uint8_t> bytes = EncodeVersion(Sample(type), version);
            // Tries each cut from no bytes at all to one byte short, including cuts in the middle
            // of a number. A version 10 record of type 2 has 110 bytes, so n runs from 0 to 109.
            for (size_t n = 0; n < bytes.size(); ++n) {
                FZAttributeEx a;
                FByteReader in(bytes.data(), n);
                ASSERT_EQ(a.Read(in, version), -6) << version << " " << n;
                // A reader that filled the record as it went would fail here: after a cut at byte
                // 30, diffuse would already be 0.11.
                ExpectAll(a, FZAttributeEx());
            }
        }
    }
}

TEST(FZAttributeExTest, VersionsOutsideTheKnownRangeAreRefused)
{
    const std::vector<uint8_t> bytes = Written(Sample(1));
    const struct {
        int version;
        int code;
    } cases[] = {{0, -8}, {-1, -8}, {-100, -8}, {11, -9}, {9999, -9}};
    for (const auto& c : cases) {
        FZAttributeEx a;
        FByteReader in(bytes);
        EXPECT_EQ(a.Read(in, c.version), c.code) << c.version;
        // The version has to be checked before a byte is consumed, so that the reader still stands
        // at the start of the record.
        EXPECT_EQ(in.Position(), 0u);
        ExpectAll(a, FZAttributeEx());
    }
}

TEST(FZAttributeExTest, ValuesThatAreNotNumbersAreRefused)
{
    const std::vector<uint8_t> bytes = Written(Sample(3));
    // Type 3 takes 72 + 34 = 106 bytes, and the offsets below rest on that layout: strength at 44,
    // centre from 48, spiral at 66, depth at 70. The flags at 74, 82 and 90 are left out, being
    // integers, for which there is no infinity or NaN.
    ASSERT_EQ(bytes.size(), 106u);
    // Every float of the record: base, strength, centre, spiral, groove depth, trailing fields.
    for (size_t at : {0u, 20u, 32u, 44u, 48u, 52u, 56u, 66u, 70u, 78u, 86u, 94u, 98u, 102u}) {
        // Each pair holds the two high bytes of a little-endian float whose low bytes are 0:
        // 0x7F800000 is plus infinity, 0xFF800000 minus infinity and 0x7FC00000 NaN.
        const uint8_t patterns[3][2] = {{0x80, 0x7F}, {0x80, 0xFF}, {0xC0, 0x7F}};  // +-inf, NaN
        for (const auto& p : patterns) {
            std::vector<uint8_t> bad = bytes;
            bad[at] = 0, bad[at + 1] = 0, bad[at + 2] = p[0], bad[at + 3] = p[1];
            FZAttributeEx a;
            FByteReader in(bad);
            EXPECT_EQ(a.Read(in, 10), -8) << at;
            ExpectAll(a, FZAttributeEx());
        }
    }
}

TEST(FZAttributeExTest, WaveCountBelowOneReadsAsOne)
{
    // The smallest int is spelt as a subtraction because 2147483648 does not fit an int. Counts of
    // 0 or less become 1 instead of making the read fail, so a record that was read has at least
    // one wave.
    for (int count : {0, -5, -2147483647 - 1}) {
        FZAttributeEx a = Sample(2);
        a.anisotropy.waveCount = count;
        const std::vector<uint8_t> bytes = Written(a);
        FZAttributeEx b;
        FByteReader in(bytes);
        ASSERT_EQ(b.Read(in, 10), 0);
        EXPECT_EQ(b.anisotropy.waveCount, 1);
    }
}

TEST(FZAttributeExTest, FileRoundTripAndWriteFailure)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const FZAttributeEx a = Sample(2);
    ASSERT_EQ(a.Write(file, -1), 0);
    ASSERT_EQ(std::fputc('x', file), 'x');  // whatever follows the record is not touched
    // A C stream open for both needs a reposition between writing and reading; rewind does that
    // and goes back to the start of the record.
    std::rewind(file);
    FZAttributeEx b;
    ASSERT_EQ(b.Read(file, 10), 0);
    EXPECT_EQ(std::fgetc(file), 'x');
    ExpectAll(b, ExpectedAfterRead(a, 10));
    std::rewind(file);
    FZAttributeEx c;
    EXPECT_EQ(c.Read(file, 10), 0);
    // A file that ends inside the record.
    std::rewind(file);
    FZAttributeEx longer;
    EXPECT_EQ(longer.Read(file, 10), 0);
    // Only the x is left after the first record, one byte where a record needs at least 72, so the
    // second read reports -6 and the values from the first must stay.
    EXPECT_EQ(longer.Read(file, 10), -6);
    ExpectAll(longer, ExpectedAfterRead(a, 10));
    std::fclose(file);

    char path[] = "/tmp/korvel_texture_XXXXXX";
    // mkstemp writes the chosen name into the array, so a string literal would not do. fdopen then
    // takes over the descriptor, and the fclose below closes both.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* readOnly = fdopen(fd, "r");
    ASSERT_NE(readOnly, nullptr);
    // The stream is open for reading only, so the bytes cannot be stored and Write has to report
    // -7.
    EXPECT_EQ(a.Write(readOnly, 10), -7);
    std::fclose(readOnly);
    std::remove(path);

    EXPECT_EQ(a.Write(static_cast<FILE*>(nullptr), 10), -4);
    EXPECT_EQ(b.Read(static_cast<FILE*>(nullptr), 10), -4);
}

TEST(FZAttributeExTest, FixedImageHoldsEveryFieldAtItsOffset)
{
    const FZAttributeEx a = Sample(5);
    std::vector<uint8_t> b;
    FByteWriter out(b);
    ASSERT_EQ(a.WriteImage(out), 0);
    // The image stores the fields whatever the type or flag, so its size is fixed: 36 for the
    // base, 4 for the flag, 56 for the anisotropy fields and 40 for the rest.
    ASSERT_EQ(b.size(), 136u);
    auto floatAt = [&](size_t at) {
        FByteReader in(b.data() + at, 4);
        float f = 0;
        EXPECT_EQ(in.ReadFloat(f), 0);
        return f;
    };
    auto intAt = [&](size_t at) {
        FByteReader in(b.data() + at, 4);
        int32_t i = 0;
        EXPECT_EQ(in.ReadI32(i), 0);
        return i;
    };
    EXPECT_EQ(floatAt(32), 0.77f);
    EXPECT_EQ(intAt(36), 1);
    EXPECT_EQ(intAt(40), 5);
    EXPECT_EQ(floatAt(44), 0.25f);
    EXPECT_EQ(floatAt(56), 3.0f);
    // Low byte first: 18000 is 0x4650, stored as 0x50, 0x46.
    EXPECT_EQ(b[60] | (b[61] << 8), 18000);
    // The three 16-bit direction parts end at byte 65, and two zero bytes fill the gap before the
    // amplitude at 68.
    EXPECT_EQ(b[66], 0);
    EXPECT_EQ(b[67], 0);
    // Amplitude comes before the wave count here, the reverse of the versioned record.
    EXPECT_EQ(floatAt(68), 0.3f);
    EXPECT_EQ(intAt(72), 7);
    EXPECT_EQ(floatAt(76), 0.05f);
    EXPECT_EQ(floatAt(80), 12.0f);
    EXPECT_EQ(floatAt(84), 0.6f);
    EXPECT_EQ(floatAt(88), 33.0f);
    EXPECT_EQ(floatAt(92), 2.5f);
    EXPECT_EQ(intAt(96), 1);
    EXPECT_EQ(floatAt(100), 0.12f);
    EXPECT_EQ(intAt(104), 0);
    EXPECT_EQ(floatAt(108), 3.5f);
    EXPECT_EQ(intAt(112), 1);
    EXPECT_EQ(floatAt(116), 500.0f);
    EXPECT_EQ(floatAt(120), 0.45f);
    EXPECT_EQ(floatAt(124), 0.65f);
    // The image also keeps thinGlass and thickness, as well as wavePeriod, angle and grooveWidth
    // above, which the versioned record leaves out.
    EXPECT_EQ(intAt(128), 1);
    EXPECT_EQ(floatAt(132), 9.0f);

    b[30] = b[31] = b[66] = b[67] = 0xEE;  // padding is ignored
    FZAttributeEx back;
    FByteReader in(b);
    ASSERT_EQ(back.ReadImage(in), 0);
    ExpectAll(back, a);

    // The image has no version and no optional blocks, so a length below 136 is too short whatever
    // the bytes say.
    for (size_t n = 0; n < b.size(); ++n) {
        FZAttributeEx c;
        FByteReader shortIn(b.data(), n);
        ASSERT_EQ(c.ReadImage(shortIn), -6) << n;
        ExpectAll(c, FZAttributeEx());
    }
}

// Inputs that once troubled the texture reader; each must be read or refused cleanly. The first
// byte picks the version, as in the fuzz target.
TEST(FZAttributeExTest, RegressionInputsAreHandled)
{
    const std::filesystem::path dir = std::filesystem::path(kTestData) / "texture";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream stream(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(stream)),
                                        std::istreambuf_iterator<char>());
        // An empty file has no byte to pick the version from, and data[0] below would read past
        // the end.
        if (data.empty()) continue;
        ++files;
        // A remainder of 0 to 12 less one gives versions -1 to 11, which reaches the refused
        // numbers on both sides: a first byte of 11 means version 10, while 12 means 11 and is too
        // new.
        const int version = data[0] % 13 - 1;
        FZAttributeEx a;
        FByteReader in(data.data() + 1, data.size() - 1);
        const int rc = a.Read(in, version);
        EXPECT_TRUE(rc == 0 || rc == -6 || rc == -8 || rc == -9) << entry.path() << " " << rc;
        const float centre[2] = {0.5f, 0.5f}, pos[3] = {13.5f, -2.5f, 1.0f};
        const FPackedNormal tilted = {18000, 0, 24000};
        FPackedNormal out[2];
        if (rc == 0) {
            EXPECT_GE(a.anisotropy.waveCount, 1);
            // The facets are not compared; the point is that values accepted by the reader can be
            // worked with and the call returns.
            a.anisotropy.GetFacetNormals(pos, tilted, centre, out);
        }
        FZAttributeEx b;
        // The same bytes now go to the image reader. It takes no version, so -9 is not among the
        // answers accepted below.
        FByteReader image(data.data() + 1, data.size() - 1);
        const int rcImage = b.ReadImage(image);
        EXPECT_TRUE(rcImage == 0 || rcImage == -6 || rcImage == -8) << entry.path();
        if (rcImage == 0) b.anisotropy.GetFacetNormals(pos, tilted, centre, out);
    }
    // Without this check an empty folder would let the test pass with nothing tried.
    EXPECT_GT(files, 0);
}

}  // namespace
