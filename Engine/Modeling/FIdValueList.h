// FIdValueList: a growable list of (id, value) pairs, as the bump and cell-pattern effects keep
// per pixel the cells near it and their distances. The list owns its two arrays, which always
// have the same capacity; assignment copies deeply. Indices given to the getters are not checked.
#pragma once

#include <memory>

class FIdValueList {
public:
    FIdValueList() = default;
    FIdValueList(const FIdValueList& other);
    FIdValueList& operator=(const FIdValueList& other);
    ~FIdValueList() = default;

    // Frees both arrays; the list is empty with no capacity.
    void Free();
    // Appends (id, value), growing both arrays by the larger of 10 and the shortfall when full.
    // 0, or -2 with the list unchanged when an array cannot be had.
    int Push(int id, float value);
    int Push(int id) { return Push(id, 1.0f); }
    // Makes the capacity at least n, keeping the entries, so that a caller who counted first
    // fills the list without regrowing it. 0, or -2 with the list unchanged.
    int Reserve(int n);

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    int GetId(int i) const { return ids[i]; }
    float GetValue(int i) const { return values[i]; }

    std::unique_ptr<int[]> ids;
    int count = 0;
    int capacity = 0;
    std::unique_ptr<float[]> values;

private:
    int Grow(int newCapacity);
};
