// FRandomTable: a block of pre-drawn random values, so that inner loops (blurs per pixel) read a
// table instead of calling the generator. A table holds floats or ints, never both; readers take
// values[cursor] (or intValues[cursor]) and advance the cursor themselves, wrapping to 0 at count.
// The table owns its array and copies it deeply. Every fill reseeds the shared generator.
#pragma once

#include "FRandom.h"

class FRandomTable {
public:
    int count = 0;
    float* values = nullptr;    // filled by FillFloats / FillFloatsSeeded; null otherwise
    int* intValues = nullptr;   // filled by FillInts / FillIntsSeeded; null otherwise
    int cursor = 0;
    FRandom random;             // constructing the table reseeds the shared state from the clock

    FRandomTable() = default;
    FRandomTable(const FRandomTable& other);
    FRandomTable& operator=(const FRandomTable& other);
    ~FRandomTable();

    void Free();
    // n values uniform in [lo, hi] after a clock reseed; cursor 0. n <= 0 leaves the table empty,
    // and so does a failed allocation.
    void FillFloats(int n, float lo, float hi);
    void FillFloatsSeeded(int n, float lo, float hi, int seed);
    void FillInts(int n, int lo, int hi);
    void FillIntsSeeded(int n, int lo, int hi, int seed);
    // A random cursor in 0..count-1; 0 for an empty table.
    int RandomizeCursor();

private:
    void FillFloatsFromState(int n, float lo, float hi);
    void FillIntsFromState(int n, int lo, int hi);
};
