#include "FZPartList.h"

#include <cstddef>
#include <new>
#include <utility>

#include "FZPart.h"

FZPartList::~FZPartList() { Free(); }

void FZPartList::Free()
{
    for (int i = 0; i < count; ++i) delete items[i];
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}

int FZPartList::Reserve(int extra)
{
    if (extra <= 0) return 0;
    const long long need = static_cast<long long>(count) + extra - capacity;
    if (need < 1) return 0;
    const long long grown = static_cast<long long>(capacity) + (need > 10 ? need : 10);
    if (grown > 0x7fffffff) return -2;
    FZPart** slots = new (std::nothrow) FZPart*[static_cast<std::size_t>(grown)];
    if (!slots) return -2;
    for (int i = 0; i < count; ++i) slots[i] = items[i];
    for (long long i = count; i < grown; ++i) slots[i] = nullptr;
    delete[] items;
    items = slots;
    capacity = static_cast<int>(grown);
    return 0;
}

int FZPartList::InsertAfter(FZPart* part, int index)
{
    if (!part || index < -1 || index >= count) {
        delete part;
        return -4;
    }
    if (count >= capacity && Reserve(1) != 0) {
        delete part;
        return -2;
    }
    for (int i = count; i > index + 1; --i) items[i] = items[i - 1];
    items[index + 1] = part;
    ++count;
    return 0;
}

int FZPartList::InsertCopyAfter(const FZPart& part, int index)
{
    if (index < -1 || index >= count) return -4;
    FZPart* copy = new (std::nothrow) FZPart;
    if (!copy) return -2;
    *copy = part;
    return InsertAfter(copy, index);
}

int FZPartList::DuplicateAt(int index)
{
    if (!IsValid(index)) return -4;
    return InsertCopyAfter(*items[index], index);
}

void FZPartList::DeleteAt(int index)
{
    if (!IsValid(index)) return;
    delete items[index];
    for (int i = index; i < count - 1; ++i) items[i] = items[i + 1];
    items[--count] = nullptr;
}

FZPart* FZPartList::GetAt(int index) const { return IsValid(index) ? items[index] : nullptr; }

void FZPartList::Move(int from, int to)
{
    if (!IsValid(from) || !IsValid(to)) return;
    for (int i = from; i < to; ++i) std::swap(items[i], items[i + 1]);
    for (int i = from; i > to; --i) std::swap(items[i], items[i - 1]);
}

void FZPartList::Swap(int a, int b)
{
    if (!IsValid(a) || !IsValid(b)) return;
    std::swap(items[a], items[b]);
}
