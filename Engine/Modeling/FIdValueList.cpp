/*
 * Stores ids and values in two parallel arrays that grow together, so one index addresses both
 * halves of a pair. Push reallocates only once count has reached capacity, while assignment frees
 * the target first and then builds arrays at the source's capacity.
 */
#include "FIdValueList.h"

#include <algorithm>
#include <new>

void FIdValueList::Free()
{
    ids.reset();
    values.reset();
    count = 0;
    capacity = 0;
}

int FIdValueList::Push(int id, float value)
{
    if (count >= capacity) {
        // With capacity 10 and count 10 the shortfall is 1, so 10 wins and the arrays grow to 20.
        const int grown = capacity + std::max(10, count - capacity + 1);
        std::unique_ptr<int[]> newIds(new (std::nothrow) int[grown]);
        std::unique_ptr<float[]> newValues(new (std::nothrow) float[grown]);
        // Both arrays must exist before either member is replaced, or their lengths would differ.
        if (!newIds || !newValues) return -2;
        std::copy(ids.get(), ids.get() + count, newIds.get());
        std::copy(values.get(), values.get() + count, newValues.get());
        ids = std::move(newIds);
        values = std::move(newValues);
        capacity = grown;
    }
    ids[count] = id;
    values[count] = value;
    ++count;
    return 0;
}

FIdValueList& FIdValueList::operator=(const FIdValueList& other)
{
    // Without this test Free would destroy the source before it is copied.
    if (this == &other) return *this;
    Free();
    if (other.capacity == 0) return *this;
    std::unique_ptr<int[]> newIds;
    std::unique_ptr<float[]> newValues;
    if (other.ids) newIds.reset(new (std::nothrow) int[other.capacity]);
    if (other.values) newValues.reset(new (std::nothrow) float[other.capacity]);
    if ((other.ids && !newIds) || (other.values && !newValues)) return *this;
    if (newIds) std::copy(other.ids.get(), other.ids.get() + other.count, newIds.get());
    if (newValues) std::copy(other.values.get(), other.values.get() + other.count, newValues.get());
    ids = std::move(newIds);
    values = std::move(newValues);
    count = other.count;
    capacity = other.capacity;
    return *this;
}
