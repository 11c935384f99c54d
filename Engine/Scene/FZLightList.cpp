#include "FZLightList.h"

#include <cstddef>
#include <new>

#include "FZLight.h"

FZLightList::~FZLightList() { Free(); }

void FZLightList::Free()
{
    for (int i = 0; i < count; ++i) delete items[i];
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}

int FZLightList::Reserve(int extra)
{
    if (extra <= 0) return 0;
    const long long need = static_cast<long long>(count) + extra - capacity;
    if (need < 1) return 0;
    const long long grown = static_cast<long long>(capacity) + (need > 10 ? need : 10);
    if (grown > 0x7fffffff) return -2;
    FZLight** slots = new (std::nothrow) FZLight*[static_cast<std::size_t>(grown)];
    if (!slots) return -2;
    for (int i = 0; i < count; ++i) slots[i] = items[i];
    for (long long i = count; i < grown; ++i) slots[i] = nullptr;
    delete[] items;
    items = slots;
    capacity = static_cast<int>(grown);
    return 0;
}

int FZLightList::Add(FZLight* light)
{
    if (!light) return -4;
    if (count >= capacity && Reserve(1) != 0) {
        delete light;
        return -2;
    }
    items[count++] = light;
    return 0;
}

FZLight* FZLightList::GetAt(int index) const
{
    return index >= 0 && index < count ? items[index] : nullptr;
}
