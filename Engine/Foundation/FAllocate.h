// Allocation helpers for work tables and records: out of memory becomes a null or false result
// that the caller turns into -2, never an exception leaving the engine. Every request also passes
// an optional process-wide hook, which tests use to count what a reader asks for and to make a
// chosen allocation fail.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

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

// count value-initialised elements, or null when memory runs out (or the hook refuses).
template <typename T>
std::unique_ptr<T[]> NewTable(std::size_t count)
{
    if (count > SIZE_MAX / sizeof(T) || !AllocationAllowed(count * sizeof(T))) return nullptr;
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

// data = count value-initialised elements; false (data unchanged or empty) when memory runs out.
template <typename T>
bool AllocateTable(std::vector<T>& data, std::size_t count)
{
    if (count > SIZE_MAX / sizeof(T) || !AllocationAllowed(count * sizeof(T))) return false;
    try {
        data.assign(count, T());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
