// FZLightList: the scene's growable list of lights. It owns every light in it; shading walks it
// in order, and its first light is the one the shadow maps are built for. Fields are public as in
// the other plain records: the application replaces the first light's settings in place.
#pragma once

#include "FPointerList.h"

class FZLight;

template <>
void FPointerList<FZLight>::DeleteItem(FZLight* item);

class FZLightList : public FPointerList<FZLight> {
public:
    FZLightList() {}
    ~FZLightList();

    // Appends the light; the list owns it from then on. 0; -2 when the slots cannot grow (the
    // light is then destroyed, the list keeps its items); -4 for a null light.
    int Add(FZLight* light);
};
