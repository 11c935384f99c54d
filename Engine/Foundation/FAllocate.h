// Allocation helpers for work tables and records: out of memory becomes a null or false result
// that the caller turns into -2, never an exception leaving the engine. Every request also passes
// an optional process-wide hook, which tests use to count what a reader asks for and to make a
// chosen allocation fail. A large table that is zeroed is zeroed band by band, each band counted as
// the fresh memory it is (WorkCount.h): stopped by the count, the helper answers as if memory had
// run out, with WorkPastBound() true, so that the callers' checks turn it into kWorkBoundCode.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "CountedRows.h"
#include "WorkCount.h"

// Called with the byte count of each request; returning false makes that request fail as if
// memory had run out. Null (the default) lets everything through.
using FAllocationHook = bool (*)(std::size_t bytes);

inline std::atomic<FAllocationHook>& AllocationHookSlot()
{
    static std::atomic<FAllocationHook> slot{nullptr};
    return slot;
}

// Installs hook (null removes it) and returns the one it replaces.
inline FAllocationHook SetAllocationHook(FAllocationHook hook)
{
    return AllocationHookSlot().exchange(hook);
}

inline bool AllocationAllowed(std::size_t bytes)
{
    const FAllocationHook hook = AllocationHookSlot().load(std::memory_order_relaxed);
    return !hook || hook(bytes);
}

// From this size on a zeroed table's first touch is counted as work, band by band; below it, a
// table takes a millisecond or so at most.
constexpr std::size_t kCountedTableBytes = std::size_t(4) << 20;

// count value-initialised elements, or null when memory runs out (or the hook refuses, or the
// work count stops the zeroing of a large table).
template <typename T>
std::unique_ptr<T[]> NewTable(std::size_t count)
{
    if (count > SIZE_MAX / sizeof(T) || !AllocationAllowed(count * sizeof(T))) return nullptr;
    const std::size_t bytes = count * sizeof(T);
    if constexpr (std::is_trivial_v<T>) {
        if (bytes >= kCountedTableBytes) {
            // A trivial element value-initialised is all zero bytes.
            std::unique_ptr<T[]> table(new (std::nothrow) T[count]);
            if (!table || !CountedFill(table.get(), 0, bytes, FillNsPerByte(true, bytes)))
                return nullptr;
            return table;
        }
    }
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// count elements left uninitialised (for tables that are filled at once), or null.
template <typename T>
std::unique_ptr<T[]> NewTableForOverwrite(std::size_t count)
{
    if (count > SIZE_MAX / sizeof(T) || !AllocationAllowed(count * sizeof(T))) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// One object, or null.
template <typename T>
T* NewObject()
{
    if (!AllocationAllowed(sizeof(T))) return nullptr;
    return new (std::nothrow) T;
}

// data = count value-initialised elements; false (data unchanged or empty) when memory runs out
// or the work count stops the zeroing of a large table.
template <typename T>
bool AllocateTable(std::vector<T>& data, std::size_t count)
{
    if (count > SIZE_MAX / sizeof(T) || !AllocationAllowed(count * sizeof(T))) return false;
    try {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= kCountedTableBytes) {
            // Grown band by band inside memory taken at once, each band's first touch counted:
            // elements made by a constructor of their own (a plane, a colour) as well, or a
            // table of them for every cell of a fine lattice is one long stretch.
            std::vector<T> made;
            made.reserve(count);
            if (!ForCountedItems(count, sizeof(T), FillNsPerByte(true, bytes),
                                 [&](std::size_t first, std::size_t n) { made.resize(first + n); }))
                return false;
            data.swap(made);
            return true;
        }
        data.assign(count, T());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
