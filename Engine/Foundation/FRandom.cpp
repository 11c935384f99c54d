/*
 * Keeps one Mersenne Twister state for everything in the program that draws, and turns its 32-bit
 * words into floats, doubles and integers. Seeding only writes the state words and marks them as
 * used up; the next draw then regenerates the whole block and hands it out one tempered word at a
 * time. FRandom objects hold no state, so seeding through one changes what every other one draws
 * next. Clock and tick seeds pass through replaceable function pointers, which makes them
 * repeatable.
 */
#include "FRandom.h"

#include <cstdio>
#include <ctime>

#include "SysApi.h"

namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;

// The shared generator state. File-level, so each deliverable that links the engine has its own.
uint32_t gWords[kN];
// Unread words plus one. Starting at 1 makes the first draw call MtRefill, which also sets gNext.
int gLeft = 1;
uint32_t* gNext = gWords;
int gSeeded = 0;

RandomClockSource gClockSource = nullptr;
RandomTickSource gTickSource = nullptr;

// Joins the top bit of u to the low 31 bits of v, shifts right by one, and mixes in the matrix
// constant when v is odd.
inline uint32_t Twist(uint32_t u, uint32_t v)
{
    return (((u & kUpperMask) | (v & kLowerMask)) >> 1) ^ ((v & 1u) ? kMatrixA : 0u);
}

}  // namespace

void MtSeed(uint32_t s)
{
    gWords[0] = s;
    for (int i = 1; i < kN; ++i) {
        const uint32_t prev = gWords[i - 1];
        // Adding i keeps a zero seed from giving an all-zero state: with s = 0, word 1 becomes 1.
        gWords[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    gLeft = 1;
    gSeeded = 1;
}

void MtSeedByArray(const uint32_t* key, int length)
{
    // Without keys the mixing adds nothing instead of reading past an empty array.
    const bool haveKey = key != nullptr && length > 0;
    MtSeed(19650218u);
    int i = 1;
    int j = 0;
    // Runs max(624, length) rounds, so a long key is used in full and a short one repeats until
    // every word is mixed.
    for (int k = (kN > length ? kN : length); k > 0; --k) {
        const uint32_t prev = gWords[i - 1];
        const uint32_t add = haveKey ? key[j] + static_cast<uint32_t>(j) : 0u;
        gWords[i] = (gWords[i] ^ ((prev ^ (prev >> 30)) * 1664525u)) + add;
        ++i;
        ++j;
        if (i >= kN) {
            // Word 0 takes the last word's value so that gWords[i - 1] continues the chain when i
            // restarts at 1.
            gWords[0] = gWords[kN - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = kN - 1; k > 0; --k) {
        const uint32_t prev = gWords[i - 1];
        gWords[i] = (gWords[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= kN) {
            gWords[0] = gWords[kN - 1];
            i = 1;
        }
    }
    // A set top bit guarantees a nonzero state; an all-zero one would yield zeros forever.
    gWords[0] = 0x80000000u;
    gLeft = 1;
    gSeeded = 1;
}

void MtRefill()
{
    if (!gSeeded) MtSeed(5489u);
    gLeft = kN;
    gNext = gWords;
    uint32_t* p = gWords;
    // Works in place in 227 steps, then 396, then one. The split keeps p[kM] inside the array;
    // later words read already regenerated ones, and the last pairs with the new word 0.
    for (int j = kN - kM + 1; --j; ++p) *p = p[kM] ^ Twist(p[0], p[1]);
    for (int j = kM; --j; ++p) *p = p[kM - kN] ^ Twist(p[0], p[1]);
    *p = p[kM - kN] ^ Twist(p[0], gWords[0]);
}

uint32_t genrand_int32()
{
    // A refill sets gLeft to 624, so the 625th draw after it triggers the next.
    if (--gLeft == 0) MtRefill();
    uint32_t y = *gNext++;
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= (y >> 18);
    return y;
}

int MtNextInt31() { return static_cast<int>(genrand_int32() >> 1); }

double MtNextClosed01() { return genrand_int32() * (1.0 / 4294967295.0); }

double genrand_real2() { return genrand_int32() * (1.0 / 4294967296.0); }

double MtNextOpen01()
{
    // The half step keeps results between 0.5 / 2^32 and 1 - 0.5 / 2^32.
    return (static_cast<double>(genrand_int32()) + 0.5) * (1.0 / 4294967296.0);
}

double MtNextRes53()
{
    // 27 high bits and 26 low bits make one 53-bit integer; separate statements fix the order of
    // the two draws.
    const uint32_t a = genrand_int32() >> 5;
    const uint32_t b = genrand_int32() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

int MtSelfTest()
{
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    // Reseeds the shared state, so later draws continue from this key's sequence.
    MtSeedByArray(key, 4);
    std::printf("1000 outputs of genrand_int32()\n");
    for (int i = 0; i < 1000; ++i) {
        std::printf("%10lu ", static_cast<unsigned long>(genrand_int32()));
        if (i % 5 == 4) std::printf("\n");
    }
    std::printf("\n1000 outputs of genrand_real2()\n");
    for (int i = 0; i < 1000; ++i) {
        std::printf("%10.8f ", genrand_real2());
        if (i % 5 == 4) std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}

uint32_t GetRandomClockSeed()
{
    if (gClockSource) return gClockSource();
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

RandomClockSource SetRandomClockSource(RandomClockSource source)
{
    RandomClockSource previous = gClockSource;
    gClockSource = source;
    return previous;
}

uint32_t GetRandomTickSeed()
{
    if (gTickSource) return gTickSource();
    return static_cast<uint32_t>(GetTickCount());
}

RandomTickSource SetRandomTickSource(RandomTickSource source)
{
    RandomTickSource previous = gTickSource;
    gTickSource = source;
    return previous;
}

FRandom::FRandom() { MtSeed(GetRandomClockSeed()); }

FRandom::FRandom(int seed) { MtSeed(static_cast<uint32_t>(seed)); }

void FRandom::SetSeed(int seed) { MtSeed(static_cast<uint32_t>(seed)); }

float FRandom::GetFloat(float a, float b)
{
    const double u = MtNextClosed01();
    const float span = b - a;
    return static_cast<float>(u * static_cast<double>(span) + static_cast<double>(a));
}

int FRandom::GetInt(int a, int b)
{
    const float lo = static_cast<float>(a - 0.5);
    const float hi = static_cast<float>(b + 0.5);
    const double u = MtNextClosed01();
    const float span = hi - lo;
    float e = static_cast<float>(u * static_cast<double>(span) + static_cast<double>(lo));
    // Round half away from zero, then clamp: each integer of a..b owns an interval of width 1.
    if (e < 0)
        e = static_cast<float>(e - 0.5);
    else if (e > 0)
        e = static_cast<float>(e + 0.5);
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    // With a > b the upper clamp runs last, so b wins. For 1..3, u = 1 gives 3.5, rounds to 4 and
    // is clamped to 3.
    if (e < fa) e = fa;
    if (e > fb) e = fb;
    // float(b) rounds up past the int range for b near INT_MAX; b is then the integer meant.
    if (e >= 2147483648.0f) return b;
    return static_cast<int>(e);
}

FRandom& InitGlobalRandom()
{
    // Constructed on the first call only, so later calls do not reseed.
    static FRandom global;
    return global;
}

namespace {

// Seeds the state from the clock before any code that draws runs.
[[maybe_unused]] FRandom& gGlobalRandom = InitGlobalRandom();

}  // namespace
