#include "FIdValueList.h"

#include <algorithm>
#include <new>

FIdValueList::FIdValueList(const FIdValueList& other) { *this = other; }

FIdValueList& FIdValueList::operator=(const FIdValueList& other)
{
    if (this == &other) return *this;
    Free();
    std::unique_ptr<int[]> newIds;
    std::unique_ptr<float[]> newValues;
    if (other.ids) {
        newIds.reset(new (std::nothrow) int[other.capacity > 0 ? other.capacity : 1]);
        if (!newIds) return *this;
    }
    if (other.values) {
        newValues.reset(new (std::nothrow) float[other.capacity > 0 ? other.capacity : 1]);
        if (!newValues) return *this;
    }
    // Out of memory ends with an empty list above: never a count that promises entries which
    // were not copied.
    if (newIds) std::copy(other.ids.get(), other.ids.get() + other.count, newIds.get());
    if (newValues) std::copy(other.values.get(), other.values.get() + other.count, newValues.get());
    ids = std::move(newIds);
    values = std::move(newValues);
    count = other.count;
    capacity = other.capacity;
    return *this;
}

void FIdValueList::Free()
{
    ids.reset();
    values.reset();
    count = 0;
    capacity = 0;
}

int FIdValueList::Grow(int newCapacity)
{
    std::unique_ptr<int[]> newIds(new (std::nothrow) int[newCapacity]);
    std::unique_ptr<float[]> newValues(new (std::nothrow) float[newCapacity]);
    if (!newIds || !newValues) return -2;
    if (count > 0) {
        std::copy(ids.get(), ids.get() + count, newIds.get());
        std::copy(values.get(), values.get() + count, newValues.get());
    }
    ids = std::move(newIds);
    values = std::move(newValues);
    capacity = newCapacity;
    return 0;
}

int FIdValueList::Push(int id, float value)
{
    if (count >= capacity) {
        const int r = Grow(capacity + std::max(10, count - capacity + 1));
        if (r != 0) return r;
    }
    ids[count] = id;
    values[count] = value;
    ++count;
    return 0;
}

int FIdValueList::Reserve(int n)
{
    if (n <= capacity) return 0;
    return Grow(n);
}
