#include "DeckLibraries.h"

#include <dlfcn.h>

namespace {

template <typename F>
void Bind(void* library, const char* name, F& entry)
{
    if (void* symbol = dlsym(library, name)) entry = reinterpret_cast<F>(symbol);
}

// The library's file beside the executable; null when it is missing or cannot be loaded. Only the
// program's own folder is searched, never the loader's search path.
void* OpenLibrary(const std::string& directory, const char* name)
{
    const std::string path = directory + "/lib" + name + ".so";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int DeckLibraries::Load(const std::string& directory)
{
    int found = 0;
    if (void* l = OpenLibrary(directory, "StageDeck")) {
        ++found;
        Bind(l, "DDScene_Open", DDScene_Open);
        Bind(l, "DDScene_Close", DDScene_Close);
        Bind(l, "DDScene_ShowWindow", DDScene_ShowWindow);
        Bind(l, "DDScene_GetShow", DDScene_GetShow);
        Bind(l, "DDScene_SetLight", DDScene_SetLight);
        Bind(l, "DDScene_SetShadow", DDScene_SetShadow);
        Bind(l, "DDScene_SetPartBaseZ", DDScene_SetPartBaseZ);
        Bind(l, "DDScene_SetBackground", DDScene_SetBackground);
        Bind(l, "DDScene_SetGlare", DDScene_SetGlare);
    }
    if (void* l = OpenLibrary(directory, "SheenDeck")) {
        ++found;
        Bind(l, "DDAttribute_Open", DDAttribute_Open);
        Bind(l, "DDAttribute_Close", DDAttribute_Close);
        Bind(l, "DDAttribute_ShowWindow", DDAttribute_ShowWindow);
        Bind(l, "DDAttribute_GetShow", DDAttribute_GetShow);
        Bind(l, "DDAttribute_SetAttribute", DDAttribute_SetAttribute);
        Bind(l, "DDAttribute_SetColorBind", DDAttribute_SetColorBind);
    }
    if (void* l = OpenLibrary(directory, "ShapeDeck")) {
        ++found;
        Bind(l, "DDEffect_Open", DDEffect_Open);
        Bind(l, "DDEffect_Close", DDEffect_Close);
        Bind(l, "DDEffect_ShowWindow", DDEffect_ShowWindow);
        Bind(l, "DDEffect_GetShow", DDEffect_GetShow);
    }
    if (void* l = OpenLibrary(directory, "TintDeck")) {
        ++found;
        Bind(l, "DDColor_Open", DDColor_Open);
        Bind(l, "DDColor_Close", DDColor_Close);
        Bind(l, "DDColor_ShowWindow", DDColor_ShowWindow);
        Bind(l, "DDColor_GetShow", DDColor_GetShow);
    }
    if (void* l = OpenLibrary(directory, "GlyphDeck")) {
        ++found;
        Bind(l, "DDText_Open", DDText_Open);
        Bind(l, "DDText_Close", DDText_Close);
    }
    if (void* l = OpenLibrary(directory, "SheetDeck")) {
        ++found;
        Bind(l, "DDNewZImage_Open", DDNewZImage_Open);
        Bind(l, "DDNewZImage_Close", DDNewZImage_Close);
        Bind(l, "DDNewZImage_DoModal", DDNewZImage_DoModal);
        Bind(l, "DDNewZImage_GetSize", DDNewZImage_GetSize);
    }
    if (void* l = OpenLibrary(directory, "RimDeck")) {
        ++found;
        Bind(l, "DDFrame_Open", DDFrame_Open);
        Bind(l, "DDFrame_Close", DDFrame_Close);
    }
    return found;
}

DeckLibraries& Decks()
{
    static DeckLibraries table;
    return table;
}
