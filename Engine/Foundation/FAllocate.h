// Allocation helpers for work tables: out of memory becomes a false result that the caller turns
// into -2, never an exception leaving the engine.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

// data = count value-initialised elements; false (data unchanged or empty) when memory runs out.
template <typename T>
bool AllocateTable(std::vector<T>& data, std::size_t count)
{
    try {
        data.assign(count, T());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
