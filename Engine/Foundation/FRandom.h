// FRandom: a handle on the one MT19937 generator state of this deliverable. The engine is linked
// statically with hidden symbols, so each program and library keeps its own state. A handle holds
// nothing: constructing one reseeds the shared state (from the clock in whole seconds, or from a
// given value), and its draws advance that state. The Mt* functions and the genrand_* functions are
// the generator itself, with the published seeding, twist, tempering and output conversions.
// The state is unguarded: use it from the user-interface thread only.
#pragma once

#include <cstdint>

// Seeds with one 32-bit value (the reference generator's own seeding).
void MtSeed(uint32_t s);
// Seeds with an array of keys (the reference generator's array seeding).
void MtSeedByArray(const uint32_t* key, int length);
// Regenerates all 624 state words; seeds with 5489 first when nothing has seeded yet.
void MtRefill();

// The next tempered 32-bit output.
uint32_t genrand_int32();
// The next output >> 1: 0..2^31-1.
int MtNextInt31();
// [0, 1], both ends reachable.
double MtNextClosed01();
// [0, 1).
double genrand_real2();
// (0, 1).
double MtNextOpen01();
// [0, 1) with 53-bit resolution, from two outputs.
double MtNextRes53();

// Seeds with the keys 0x123, 0x234, 0x345, 0x456 and prints the reference check table (1000
// integer and 1000 [0, 1) outputs) to standard output; returns 0.
int MtSelfTest();

// Every reseed "from the clock" takes its value here: the low 32 bits of the calendar time in
// whole seconds, unless a source has been set. Tests set a source to make clock-seeded draws
// repeatable; a null source restores the calendar time. Returns the previous source.
using RandomClockSource = uint32_t (*)();
uint32_t GetRandomClockSeed();
RandomClockSource SetRandomClockSource(RandomClockSource source);

// Every seed "from the tick count" takes its value here: the platform's millisecond tick count,
// unless a source has been set (for tests, as the clock source). Returns the previous source.
using RandomTickSource = uint32_t (*)();
uint32_t GetRandomTickSeed();
RandomTickSource SetRandomTickSource(RandomTickSource source);

class FRandom {
public:
    // Reseeds the shared state with GetRandomClockSeed().
    FRandom();
    // Reseeds the shared state with the seed's bits.
    explicit FRandom(int seed);

    void SetSeed(int seed);
    // Uniform in [a, b] (in [b, a] when a > b), both ends reachable.
    float GetFloat(float a, float b);
    // Each integer of a..b equally likely; b when a > b.
    int GetInt(int a, int b);
};

// The deliverable's global handle, constructed (and so clock-seeded) during static initialisation;
// the random colours draw through it without reseeding.
FRandom& InitGlobalRandom();
