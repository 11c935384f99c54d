/*
 * Holds a block of random floats or integers drawn in advance, together with a cursor into it.
 * Each fill discards the old contents and draws through the shared generator state, either after a
 * clock or explicit seed or from wherever the state stands. Filling and moving the cursor
 * therefore affect other users of that generator.
 */
#include "FRandomTable.h"

#include <algorithm>
#include <new>

// Copying the handle avoids default construction, which for an FRandom would reseed the shared
// state.
FRandomTable::FRandomTable(const FRandomTable& other) : random(other.random)
{
    *this = other;
}

FRandomTable& FRandomTable::operator=(const FRandomTable& other)
{
    if (this == &other) return *this;
    // Both copies are allocated before Free, so running out of memory leaves this table as it was.
    float* newValues = nullptr;
    int* newInts = nullptr;
    if (other.count > 0 && other.values) {
        newValues = new (std::nothrow) float[other.count];
        if (!newValues) return *this;
        std::copy(other.values, other.values + other.count, newValues);
    }
    if (other.count > 0 && other.intValues) {
        newInts = new (std::nothrow) int[other.count];
        if (!newInts) {
            delete[] newValues;
            return *this;
        }
        std::copy(other.intValues, other.intValues + other.count, newInts);
    }
    Free();
    values = newValues;
    intValues = newInts;
    count = (newValues || newInts) ? other.count : 0;
    cursor = other.cursor;
    return *this;
}

FRandomTable::~FRandomTable() { Free(); }

void FRandomTable::Free()
{
    delete[] values;
    delete[] intValues;
    values = nullptr;
    intValues = nullptr;
    count = 0;
}

void FRandomTable::FillFloatsFromState(int n, float lo, float hi)
{
    // Clearing first means a non-positive n or a failed allocation leaves an empty table with
    // cursor 0.
    Free();
    cursor = 0;
    if (n <= 0) return;
    values = new (std::nothrow) float[n];
    if (!values) return;
    count = n;
    for (int i = 0; i < n; ++i) values[i] = random.GetFloat(lo, hi);
}

void FRandomTable::FillIntsFromState(int n, int lo, int hi)
{
    Free();
    cursor = 0;
    if (n <= 0) return;
    intValues = new (std::nothrow) int[n];
    if (!intValues) return;
    count = n;
    for (int i = 0; i < n; ++i) intValues[i] = random.GetInt(lo, hi);
}

void FRandomTable::FillFloats(int n, float lo, float hi)
{
    // Constructed only for its reseeding, which must precede the fill. With the calendar clock,
    // equal fills within one second give equal values.
    FRandom clockSeeded;
    FillFloatsFromState(n, lo, hi);
}

void FRandomTable::FillFloatsSeeded(int n, float lo, float hi, int seed)
{
    FRandom seeded(seed);
    FillFloatsFromState(n, lo, hi);
}

void FRandomTable::FillInts(int n, int lo, int hi)
{
    FRandom clockSeeded;
    FillIntsFromState(n, lo, hi);
}

void FRandomTable::FillIntsSeeded(int n, int lo, int hi, int seed)
{
    // The same seed, n and range reproduce the same table.
    FRandom seeded(seed);
    FillIntsFromState(n, lo, hi);
}

int FRandomTable::RandomizeCursor()
{
    // The draw happens even for an empty table so that the sequence stays the same; an empty
    // table has no valid index, and 0 keeps a reader that checks count safe.
    const int drawn = random.GetInt(0, count - 1);
    cursor = count > 0 ? drawn : 0;
    return cursor;
}
