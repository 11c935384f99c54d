/*
 * Appends and destroys the lights a list owns; FZLight.h is included because delete needs the
 * complete type.
 */
#include "FZLightList.h"

#include <cstddef>
#include <new>

#include "FZLight.h"

template <>
void FPointerList<FZLight>::DeleteItem(FZLight* item)
{
    delete item;
}

FZLightList::~FZLightList() { Free(); }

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

