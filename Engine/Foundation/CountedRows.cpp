#include "CountedRows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FAllocate.h"

namespace {

bool Fill(void* to, int value, size_t bytes, double nsPerByte, bool whole)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    return ForCountedItems(
        bytes, 1, nsPerByte,
        [&](size_t at, size_t length) { std::memset(out + at, value, length); }, whole);
}

bool Copy(void* to, const void* from, size_t bytes, double nsPerByte, bool whole)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    const unsigned char* in = static_cast<const unsigned char*>(from);
    return ForCountedItems(
        bytes, 1, nsPerByte,
        [&](size_t at, size_t length) { std::memcpy(out + at, in + at, length); }, whole);
}

}  // namespace

bool CountedFill(void* to, int value, size_t bytes, double nsPerByte)
{
    return Fill(to, value, bytes, nsPerByte, false);
}

bool CountedCopy(void* to, const void* from, size_t bytes, double nsPerByte)
{
    return Copy(to, from, bytes, nsPerByte, false);
}

bool CountedFillAll(void* to, int value, size_t bytes, double nsPerByte)
{
    return Fill(to, value, bytes, nsPerByte, true);
}

bool CountedCopyAll(void* to, const void* from, size_t bytes, double nsPerByte)
{
    return Copy(to, from, bytes, nsPerByte, true);
}

namespace {

// The whole pages inside bytes at block handed back a band at a time; each band counted (after a
// stop as well) or uncounted, the hook given its turn (GiveHookTurn) wherever the count does not.
void ReleasePages(void* block, size_t bytes, bool counted)
{
    if (!block || bytes < kCountedTableBytes) return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const uintptr_t page = pageSize > 0 ? static_cast<uintptr_t>(pageSize) : 4096;
    // Only pages wholly inside the block: the allocator's own words before and after it stay.
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + bytes) / page * page;
    if (end <= first) return;
    const size_t pages = (end - first) / page;
    const double bandBytes =
        std::clamp(kCountedBandNs / kReleaseNsPerByte, kLeastBandBytes, kMostBandBytes);
    const size_t band = std::max<size_t>(1, static_cast<size_t>(bandBytes) / page);
    for (size_t at = 0; at < pages; at += band) {
        const size_t n = std::min(band, pages - at);
        if (!counted || !CountWork(n * page, kReleaseNsPerByte)) GiveHookTurn();
        madvise(reinterpret_cast<void*>(first + at * page), n * page, MADV_DONTNEED);
    }
}

}  // namespace

void CountedRelease(void* block, size_t bytes) { ReleasePages(block, bytes, true); }

void ReleaseInTurns(void* block, size_t bytes) { ReleasePages(block, bytes, false); }
