// The program's operator new and delete for the test program, which count what is held while a
// HeldPeak watches. Blocks come from malloc and go back to free, watched or not, so a block taken
// before a watch and given back during one (or the other way) is never handed to the wrong
// allocator; the count only follows.
#include "HeldPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

void Took(void* block)
{
    if (!block || !watching.load(std::memory_order_relaxed)) return;
    const int64_t bytes = static_cast<int64_t>(malloc_usable_size(block));
    const int64_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

void GaveBack(void* block)
{
    if (!block) return;
    if (watching.load(std::memory_order_relaxed))
        held.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

void* Take(std::size_t bytes)
{
    void* block = std::malloc(bytes ? bytes : 1);
    Took(block);
    return block;
}

}  // namespace

HeldPeak::HeldPeak()
{
    held = 0;
    peak = 0;
    watching = true;
}

HeldPeak::~HeldPeak() { watching = false; }

uint64_t HeldPeak::Peak() const
{
    const int64_t most = peak.load();
    return most > 0 ? static_cast<uint64_t>(most) : 0;
}

void* operator new(std::size_t bytes)
{
    void* block = Take(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t bytes)
{
    void* block = Take(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Take(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Take(bytes); }
void operator delete(void* block) noexcept { GaveBack(block); }
void operator delete[](void* block) noexcept { GaveBack(block); }
void operator delete(void* block, std::size_t) noexcept { GaveBack(block); }
void operator delete[](void* block, std::size_t) noexcept { GaveBack(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { GaveBack(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { GaveBack(block); }
