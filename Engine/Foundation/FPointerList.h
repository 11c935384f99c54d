// FPointerList: a growable list of owned pointers kept as count, capacity and items, growing by the
// largest of 10, the shortfall and its own capacity (a list of n items built one at a time moves
// fewer than 2n slots in all). It deletes its items when freed; the scene's part and light lists
// build on it. Items are deleted through DeleteItem, which each list defines beside its item type
// (declared in its header), so that code seeing only a forward declaration may free a list.
#pragma once

#include <cstddef>
#include <new>

template <typename T>
class FPointerList {
public:
    FPointerList() {}
    FPointerList(const FPointerList&) = delete;
    FPointerList& operator=(const FPointerList&) = delete;
    ~FPointerList() { Free(); }

    // Destroys every item and the slot array.
    void Free()
    {
        for (int i = 0; i < count; ++i) DeleteItem(items[i]);
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    // Makes room for extra more items. 0, or -2 with the list unchanged.
    int Reserve(int extra)
    {
        if (extra <= 0) return 0;
        const long long need = static_cast<long long>(count) + extra - capacity;
        if (need < 1) return 0;
        long long step = need > 10 ? need : 10;
        if (step < capacity) step = capacity;
        long long grown = static_cast<long long>(capacity) + step;
        // Doubling past the largest count stops at it; a shortfall beyond it is refused.
        if (grown > 0x7fffffff && static_cast<long long>(count) + extra <= 0x7fffffffLL)
            grown = 0x7fffffff;
        if (grown > 0x7fffffff) return -2;
        T** slots = new (std::nothrow) T*[static_cast<std::size_t>(grown)];
        if (!slots) return -2;
        for (int i = 0; i < count; ++i) slots[i] = items[i];
        for (long long i = count; i < grown; ++i) slots[i] = nullptr;
        delete[] items;
        items = slots;
        capacity = static_cast<int>(grown);
        return 0;
    }

    int GetCount() const { return count; }
    bool IsValid(int index) const { return index >= 0 && index < count; }
    // The item for a valid index, else null.
    T* GetAt(int index) const { return IsValid(index) ? items[index] : nullptr; }

    // Deletes one item; defined for each item type where the type is complete.
    static void DeleteItem(T* item);

    int count = 0;
    int capacity = 0;
    T** items = nullptr;
};
