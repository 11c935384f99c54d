// FIdValueList: a growable list of (id, value) pairs, e.g. the candidate cells of one pixel with
// their distances. Both arrays share one capacity and grow by the larger of 10 and the shortfall.
// The list owns its arrays and copies deeply.
#pragma once

#include <memory>

class FIdValueList {
public:
    FIdValueList() = default;
    FIdValueList(const FIdValueList&) = delete;
    // Deep copy; on out of memory the list is left empty.
    FIdValueList& operator=(const FIdValueList& other);
    ~FIdValueList() = default;

    void Free();
    // 0, or -2 when the arrays cannot grow (the list is then unchanged).
    int Push(int id, float value);
    int Push(int id) { return Push(id, 1.0f); }
    int GetCount() const { return count; }
    int GetId(int i) const { return ids[i]; }
    float GetValue(int i) const { return values[i]; }

private:
    std::unique_ptr<int[]> ids;
    int count = 0;
    int capacity = 0;
    std::unique_ptr<float[]> values;
};
