// The upper halves of the processor's 256-bit vector registers, left in use by code outside the
// engine. The window system's libraries run wide vector code of their own (text drawing, picture
// conversion) and do not always clear the upper halves when they are done; on many processors
// every call between the engine's own arithmetic and the maths library's routines (sin, cos,
// acos, exp, pow, which use the newer encoding) then pays a state change of tens of
// nanoseconds, so that an effect that calls them per pixel runs up to ten times slower. A thread
// started meanwhile inherits the state. The engine clears it where long work starts: a request,
// a loop of the render team, a team thread.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace vector_state {

#if defined(__x86_64__) || defined(__i386__)
// Whether the processor has the 256-bit registers and the system keeps their state.
inline bool HasWideRegisters()
{
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
        unsigned low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (low & 6u) == 6u;
    }();
    return has;
}

__attribute__((target("avx"))) inline void ZeroUpperHalves() { _mm256_zeroupper(); }
#endif

}  // namespace vector_state

// Clears the upper halves of the vector registers, where the processor has them. The calling
// convention keeps nothing in them across a call, so any point between two calls is safe.
inline void ClearUpperVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    if (vector_state::HasWideRegisters()) vector_state::ZeroUpperHalves();
#endif
}
