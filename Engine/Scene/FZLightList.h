// FZLightList: the scene's growable list of lights. It owns every light in it; shading walks it
// in order, and its first light is the one the shadow maps are built for. Fields are public as in
// the other plain records: the application replaces the first light's settings in place.
#pragma once

class FZLight;

class FZLightList {
public:
    FZLightList() {}
    FZLightList(const FZLightList&) = delete;
    FZLightList& operator=(const FZLightList&) = delete;
    ~FZLightList();

    // Destroys every light and the slot array.
    void Free();
    // Appends the light; the list owns it from then on. 0; -2 when the slots cannot grow (the
    // light is then destroyed, the list keeps its items); -4 for a null light.
    int Add(FZLight* light);
    // Makes room for extra more lights. 0, or -2 with the list unchanged.
    int Reserve(int extra);
    int GetCount() const { return count; }
    // The light for a valid index, else null.
    FZLight* GetAt(int index) const;

    int count = 0;
    int capacity = 0;
    FZLight** items = nullptr;
};
