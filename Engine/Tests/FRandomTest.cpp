/*
 * Exercises the Mersenne Twister functions and the FRandom handles on top of them. They share one
 * generator state: seeding through a function or a handle restarts the sequence for everyone, and
 * a draw from one moves it on for all. Many tests therefore seed, draw, seed again with the same
 * number and compare the two runs. Default handles seed from a replaceable clock source, which
 * tests swap and then put back.
 */
#include "FRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SysApi.h"
#include "BuildPaths.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    // getline drops the line breaks, and a final break adds no empty line. Texts that differ only
    // in that last break split alike, which is why the self-test also compares them whole.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which the caller's line count check
    // then catches.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Fixes the clock reading for one test and restores the calendar clock afterwards.
class FixedClock {
public:
    explicit FixedClock(uint32_t seconds)
    {
        // Stored before the source is installed, so the first reading is already the fixed one.
        sSeconds = seconds;
        previous_ = SetRandomClockSource(&Read);
    }
    ~FixedClock() { SetRandomClockSource(previous_); }

private:
    static uint32_t Read() { return sSeconds; }
    // Static because the source is called without an object. A second FixedClock alive at the same
    // time would overwrite the first one's reading.
    static inline uint32_t sSeconds = 0;
    RandomClockSource previous_;
};

TEST(FRandomTest, SelfTestPrintsTheReferenceTable)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(MtSelfTest(), 0);
    const std::string printedText = testing::internal::GetCapturedStdout();
    const std::string expectedText =
        ReadFile(std::string(kTestData) + "/mt19937ar_reference.txt");
    const std::vector<std::string> printed = SplitLines(printedText);
    const std::vector<std::string> expected = SplitLines(expectedText);

    // Known lines of the published table guard the reference file itself.
    ASSERT_EQ(expected.size(), 403u);
    // Five numbers per line make 200 lines per table: heading 0, numbers 1 to 200, blank 201,
    // heading 202 and numbers 203 to 402, so 403 lines in all.
    EXPECT_EQ(expected[0], "1000 outputs of genrand_int32()");
    EXPECT_EQ(expected[1], "1067595299  955945823  477289528 4107218783 4228976476 ");
    EXPECT_EQ(expected[200], "2643151863 3896204135 2416995901 1397735321 3460025646 ");
    EXPECT_EQ(expected[201], "");
    EXPECT_EQ(expected[202], "1000 outputs of genrand_real2()");
    EXPECT_EQ(expected[203], "0.76275443 0.99000644 0.98670464 0.10143112 0.27933125 ");

    // Must stop the test on a mismatch, since the loop below indexes both vectors up to the
    // expected size.
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i;
    // The final line break too.
    EXPECT_EQ(printedText, expectedText);
}

TEST(FRandomTest, SingleSeedMatchesTheStandardLibraryEngine)
{
    // std::mt19937 is an independent implementation of the same seeding, twist and tempering.
    for (uint32_t seed : {5489u, 0u, 1u, 20020222u, 0xffffffffu}) {
        std::mt19937 reference(seed);
        MtSeed(seed);
        // The state holds 624 words, so 2000 outputs pass through several refills and check the
        // twist beyond the first block.
        for (int i = 0; i < 2000; ++i) {
            const uint32_t expected = static_cast<uint32_t>(reference());
            const uint32_t actual = genrand_int32();
            if (actual != expected) {
                ADD_FAILURE() << "seed " << seed << " output " << i;
                // Once the sequences part, nearly all later outputs differ too, so one failure per
                // seed is enough.
                break;
            }
        }
    }
    MtSeed(5489);
    EXPECT_EQ(genrand_int32(), 3499211612u);
}

TEST(FRandomTest, TenThousandthOutputOfTheDefaultSeed)
{
    MtSeed(5489);
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i) last = genrand_int32();
    // The C++ standard requires this same value from a default-constructed std::mt19937.
    EXPECT_EQ(last, 4123659995u);
}

TEST(FRandomTest, ConversionsAreTakenFromTheTemperedWords)
{
    const uint32_t seed = 123456789u;
    MtSeed(seed);
    std::vector<uint32_t> words(8);
    for (uint32_t& w : words) w = genrand_int32();

    MtSeed(seed);
    // The calls below consume the recorded words in order, one each except MtNextRes53, which
    // takes two. Reordering them would pair each with the wrong word.
    EXPECT_EQ(MtNextInt31(), static_cast<int>(words[0] >> 1));
    // The divisor decides which ends can occur: 2^32 - 1 lets the largest word reach 1.0, 2^32
    // keeps it below 1, and adding 0.5 also keeps a zero word above 0.
    EXPECT_EQ(MtNextClosed01(), words[1] / 4294967295.0);
    EXPECT_EQ(genrand_real2(), words[2] / 4294967296.0);
    EXPECT_EQ(MtNextOpen01(), (words[3] + 0.5) / 4294967296.0);
    // The top 27 bits of one word and the top 26 of the next are joined as a * 2^26 + b and
    // divided by 2^53.
    EXPECT_EQ(MtNextRes53(),
              ((words[4] >> 5) * 67108864.0 + (words[5] >> 6)) / 9007199254740992.0);
}

TEST(FRandomTest, ConversionRangesHold)
{
    MtSeed(99);
    for (int i = 0; i < 5000; ++i) {
        const double closed = MtNextClosed01();
        ASSERT_GE(closed, 0.0);
        ASSERT_LE(closed, 1.0);
        const double half = genrand_real2();
        ASSERT_GE(half, 0.0);
        ASSERT_LT(half, 1.0);
        const double open = MtNextOpen01();
        ASSERT_GT(open, 0.0);
        ASSERT_LT(open, 1.0);
        const double res53 = MtNextRes53();
        ASSERT_GE(res53, 0.0);
        ASSERT_LT(res53, 1.0);
        ASSERT_GE(MtNextInt31(), 0);
    }
}

TEST(FRandomTest, SeedByArrayStartsAsTheReferenceTable)
{
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    MtSeedByArray(key, 4);
    for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u})
        EXPECT_EQ(genrand_int32(), expected);
}

TEST(FRandomTest, SeedByEmptyArrayIsDeterministic)
{
    // With length 0 the pointer must not matter: null and a valid address have to lead to the same
    // state.
    MtSeedByArray(nullptr, 0);
    const uint32_t first = genrand_int32();
    const uint32_t zero = 0;
    MtSeedByArray(&zero, 0);
    EXPECT_EQ(genrand_int32(), first);
}

TEST(FRandomTest, SeededHandlesRepeatUntilSomethingReseeds)
{
    FixedClock clock(1111);
    // Each call creates a handle that reseeds from the fixed clock, so two calls must return equal
    // vectors.
    auto draw = [] {
        FRandom r;
        std::vector<float> v;
        for (int i = 0; i < 5; ++i) v.push_back(r.GetFloat(-3.0f, 7.0f));
        for (int i = 0; i < 5; ++i) v.push_back(static_cast<float>(r.GetInt(0, 100)));
        return v;
    };
    FRandom a(20020222);
    std::vector<float> va;
    for (int i = 0; i < 10; ++i) va.push_back(a.GetFloat(0.0f, 1.0f));
    FRandom b(20020222);
    std::vector<float> vb;
    for (int i = 0; i < 5; ++i) vb.push_back(b.GetFloat(0.0f, 1.0f));
    FRandom interloper;  // reseeds from the clock in between
    (void)interloper;
    // b has no state of its own, so these draws continue the interloper's sequence, seeded with
    // 1111, and no longer match the second half of va.
    for (int i = 5; i < 10; ++i) vb.push_back(b.GetFloat(0.0f, 1.0f));
    EXPECT_EQ(std::vector<float>(va.begin(), va.begin() + 5),
              std::vector<float>(vb.begin(), vb.begin() + 5));
    EXPECT_NE(std::vector<float>(va.begin() + 5, va.end()),
              std::vector<float>(vb.begin() + 5, vb.end()));

    // SetSeed and the seeded constructor are the same reseed.
    FRandom c(42);
    const float fromCtor = c.GetFloat(0.0f, 1.0f);
    c.SetSeed(42);
    EXPECT_EQ(c.GetFloat(0.0f, 1.0f), fromCtor);

    // Two clock seedings within the same second give the same sequence.
    EXPECT_EQ(draw(), draw());
}

TEST(FRandomTest, DefaultHandleSeedsFromTheClockSource)
{
    {
        FixedClock clock(0xdeadbeefu);
        EXPECT_EQ(GetRandomClockSeed(), 0xdeadbeefu);
        FRandom r;
        (void)r;
        const uint32_t drawn = genrand_int32();
        MtSeed(0xdeadbeefu);
        EXPECT_EQ(genrand_int32(), drawn);
    }
    // Restored: the calendar time in whole seconds again.
    const uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    const uint32_t seed = GetRandomClockSeed();
    // The second may change between the two readings, which gives 1. A seed earlier than now would
    // wrap to a huge unsigned number and fail.
    EXPECT_LE(seed - now, 1u);
}

uint32_t TickAt777() { return 777u; }

TEST(FRandomTest, TickSeedsComeFromTheSettableTickSource)
{
    const RandomTickSource previous = SetRandomTickSource(&TickAt777);
    EXPECT_EQ(GetRandomTickSeed(), 777u);
    // The setter returns the source it replaces, so putting the old one back also shows that
    // TickAt777 was installed.
    EXPECT_EQ(SetRandomTickSource(previous), &TickAt777);
    // Restored: the platform's millisecond tick count again.
    const uint32_t before = GetTickCount();
    const uint32_t seed = GetRandomTickSeed();
    // Unsigned subtraction stays right even if the tick count wraps between the readings: from
    // 0xffffffff to 5 is 6.
    EXPECT_LE(seed - before, 1000u);
}

TEST(FRandomTest, NegativeSeedUsesItsBits)
{
    FRandom r(-1);
    (void)r;
    const uint32_t drawn = genrand_int32();
    MtSeed(0xffffffffu);
    EXPECT_EQ(genrand_int32(), drawn);
}

TEST(FRandomTest, GetFloatStaysInItsInterval)
{
    struct Case {
        float a, b;
    } cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {2.0f, -3.0f}, {1.0f, 1.0f}, {0.0f, 0.9f}};
    FRandom r(7);
    for (const Case& c : cases) {
        // The bounds may come in reverse, as in 2 to -3, and both ends count as inside.
        const float lo = std::min(c.a, c.b);
        const float hi = std::max(c.a, c.b);
        for (int i = 0; i < 2000; ++i) {
            const float v = r.GetFloat(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    EXPECT_EQ(r.GetFloat(1.0f, 1.0f), 1.0f);
}

TEST(FRandomTest, GetFloatScalesTheClosedUnitDraw)
{
    MtSeed(31);
    const double u = MtNextClosed01();
    FRandom r(31);
    // The span is formed in float, 3.75 here, while the scaling runs in double and is rounded to
    // float once at the end.
    const float span = 2.5f - (-1.25f);
    EXPECT_EQ(r.GetFloat(-1.25f, 2.5f), static_cast<float>(u * span + -1.25));
}

TEST(FRandomTest, GetIntDegenerateRanges)
{
    FRandom r(5);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(r.GetInt(3, 3), 3);
        // A reversed range is not swapped as in GetFloat; it yields the second argument every
        // time.
        ASSERT_EQ(r.GetInt(5, 2), 2);
        ASSERT_EQ(r.GetInt(-4, -4), -4);
    }
}

TEST(FRandomTest, GetIntIsUniformAcrossZero)
{
    // Rounding half away from zero must not give 0 a double-width interval.
    FRandom r(20020222);
    int counts[5] = {};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) {
        const int v = r.GetInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        ++counts[v + 2];
    }
    for (int c : counts) {
        // Each value expects 10000 draws with a standard deviation near 89, so 500 leaves ample
        // room for chance, while a double-width interval would miss by thousands.
        EXPECT_GT(c, draws / 5 - 500);
        EXPECT_LT(c, draws / 5 + 500);
    }
}

TEST(FRandomTest, GetIntRoundsTheScaledDrawHalfAwayFromZero)
{
    // Each draw u maps to the integer whose unit interval around it holds
    // (a - 0.5) + u (b - a + 1).
    struct Case {
        int a, b;
    } cases[] = {{0, 9}, {-7, 3}, {-20, -10}, {1, 2}};
    for (const Case& c : cases) {
        MtSeed(2024);
        std::vector<double> us;
        for (int i = 0; i < 3000; ++i) us.push_back(MtNextClosed01());
        // Restarts the sequence, so the n-th GetInt uses the n-th recorded u. The draws had to be
        // gathered beforehand because both sides advance the same state.
        FRandom r(2024);
        for (double u : us) {
            // For 0 to 9 and u = 0.42, e = -0.5 + 4.2 = 3.7, which rounds to 4. For -7 to 3 and u
            // = 0.1, e = -7.5 + 1.1 = -6.4, which rounds to -6.
            const double e = (c.a - 0.5) + u * (c.b - c.a + 1.0);
            const double frac = e - std::floor(e);
            // Drawn before the boundary check, because a skipped case must still use up its draw
            // to stay in step with us.
            const int v = r.GetInt(c.a, c.b);
            if (std::abs(frac - 0.5) < 1e-4) continue;  // float rounding decides at the boundary
            const int expected =
                std::min(c.b, std::max(c.a, static_cast<int>(e < 0 ? e - 0.5 : e + 0.5)));
            ASSERT_EQ(v, expected) << c.a << ".." << c.b << " u " << u;
        }
    }
}

TEST(FRandomTest, GetIntClampsWideRanges)
{
    FRandom r(3);
    for (int i = 0; i < 2000; ++i) {
        // The range holds 2^31 integers, a count that does not fit in an int, so a wrapped result
        // would show up as a negative number.
        const int v = r.GetInt(0, INT_MAX);
        ASSERT_GE(v, 0);
        // Every int is valid here, so the call only has to return.
        const int w = r.GetInt(INT_MIN, INT_MAX);
        (void)w;
        const int x = r.GetInt(-100000000, 100000000);
        ASSERT_GE(x, -100000000);
        ASSERT_LE(x, 100000000);
    }
}

TEST(FRandomTest, GlobalHandleIsOneObject)
{
    EXPECT_EQ(&InitGlobalRandom(), &InitGlobalRandom());
}

}  // namespace
