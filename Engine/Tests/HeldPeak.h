// The most the test program held at once through operator new while a HeldPeak lives, above what
// it held when the watch began: the peak a piece of work takes, to set against the bytes it
// weighed before it began. Every block is counted by the size the C library gives it
// (malloc_usable_size), when it is taken and when it is given back, on every thread.
#pragma once

#include <cstdint>

class HeldPeak {
public:
    HeldPeak();
    ~HeldPeak();
    HeldPeak(const HeldPeak&) = delete;
    HeldPeak& operator=(const HeldPeak&) = delete;

    // Bytes at the peak since the watch began (0 when nothing more was held).
    uint64_t Peak() const;
};
