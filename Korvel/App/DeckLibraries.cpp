/*
 * Fills a table of function pointers from seven dialog libraries, looked up by name in one
 * directory, and hands out the single table the process shares. A load works in two stages: each
 * library is first bound into a new private table, then the non-null pointers are copied into the
 * table the caller loads. A library that fails to load or bind therefore leaves the caller's
 * earlier entries as they were. The private tables and the loaders are kept in file-level storage,
 * because a loader goes on referring to the slots it was given. The shared table starts out all
 * null, so it has to be loaded before its entries lead anywhere.
 */
#include "DeckLibraries.h"

#include "LibraryLoader.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// A loader writes its fallbacks back into the slots it bound when it is destroyed, so the tables it
// bound into must outlive it: each Load binds into a table of its own that is kept for the life of
// the process (declared before the loaders, so destroyed after them).
std::vector<std::unique_ptr<DeckLibraries>> boundTables;

// The loaders stay for the life of the process: windows the libraries made may outlive a call.
std::unique_ptr<LibraryLoader> loaders[7];

// Fn is deduced from the slot, so the pointer type comes from the struct's declaration. Nothing
// compares that type with the library's real function: the name is plain text, and a wrong
// signature in the struct would compile and go wrong only when called.
template <typename Fn>
void Ask(LibraryLoader& loader, const char* name, Fn*& slot)
{
    // The fallback is a null of the slot's own pointer type, so a slot that is given its fallback
    // reads as not bound, which is what Take tests for. The slot goes in by reference and must
    // stay at the same address for as long as the loader lives.
    loader.Add(name, slot, static_cast<Fn*>(nullptr));
}

// Binds one library's functions into fresh, then copies them into table when all were there.
template <typename AskAll>
bool BindLibrary(int index, const char* name, const std::string& directory, AskAll askAll)
{
    // Held locally until everything has succeeded, so both early returns destroy the loader and
    // leave the one already at this index in place.
    std::unique_ptr<LibraryLoader> loader(new LibraryLoader);
    // Nothing has been asked for yet at this point, so a library that does not load leaves its
    // slots in fresh at their initial null.
    if (!loader->Load(name, directory.c_str())) return false;
    // The names must all be registered before BindAll, which works on what has been added so far.
    askAll(*loader);
    // The library counts as a whole: when this fails, the loader is destroyed on return and its
    // slots go back to null, so no half-bound library reaches the copying step.
    if (!loader->BindAll()) return false;
    // On a repeated load this destroys the earlier loader for the same library. Its fallbacks go
    // into the older private table it was bound to, not into fresh and not into the caller's
    // table, which holds copies. Each library needs an index of its own, 0 to 6: if two shared
    // one, the second would destroy the first one's loader and null its slots in fresh before they
    // were copied.
    loaders[index] = std::move(loader);
    return true;
}

// Both arguments must have the same function type, so pairing entries of different signatures does
// not compile. Entries with equal signatures, such as DDScene_Open and DDColor_Open, could still
// be swapped unnoticed.
template <typename Fn>
void Take(Fn*& into, Fn* from)
{
    // A null means that this load did not bind the entry, so what an earlier load or a test put
    // there stays.
    if (from) into = from;
}

}  // namespace

// Can be called again, for instance with another directory: libraries found there replace their
// entries and the others keep theirs. Every call that gets its memory adds one private table to
// boundTables, even when no library is found.
int DeckLibraries::Load(const std::string& directory)
{
    std::unique_ptr<DeckLibraries> table(new (std::nothrow) DeckLibraries);
    // Without memory the result is the same as when no library was found: 0, with this table
    // unchanged.
    if (!table) return 0;
    // Taken before the move below, which empties the local pointer. The reference stays good when
    // the vector grows, since only the owning pointers move and the table itself stays where it is
    // on the heap.
    DeckLibraries& fresh = *table;
    boundTables.push_back(std::move(table));
    int found = 0;
    // The bool result adds 1 or 0 to the count. The lambda runs inside BindLibrary, so capturing
    // fresh by reference is enough; what has to last is the table behind it, which boundTables
    // already owns.
    found += BindLibrary(0, "StageDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDScene_Open", fresh.DDScene_Open);
        Ask(l, "DDScene_Close", fresh.DDScene_Close);
        Ask(l, "DDScene_ShowWindow", fresh.DDScene_ShowWindow);
        Ask(l, "DDScene_GetShow", fresh.DDScene_GetShow);
        Ask(l, "DDScene_SetLight", fresh.DDScene_SetLight);
        Ask(l, "DDScene_SetShadow", fresh.DDScene_SetShadow);
        Ask(l, "DDScene_SetPartBaseZ", fresh.DDScene_SetPartBaseZ);
        Ask(l, "DDScene_SetBackground", fresh.DDScene_SetBackground);
        Ask(l, "DDScene_SetGlare", fresh.DDScene_SetGlare);
        Ask(l, "DDScene_GetLight", fresh.DDScene_GetLight);
        Ask(l, "DDScene_GetShadow", fresh.DDScene_GetShadow);
        Ask(l, "DDScene_GetPartBaseZ", fresh.DDScene_GetPartBaseZ);
        Ask(l, "DDScene_GetBackground", fresh.DDScene_GetBackground);
        Ask(l, "DDScene_GetGlare", fresh.DDScene_GetGlare);
    });
    found += BindLibrary(1, "SheenDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDAttribute_Open", fresh.DDAttribute_Open);
        Ask(l, "DDAttribute_Close", fresh.DDAttribute_Close);
        Ask(l, "DDAttribute_ShowWindow", fresh.DDAttribute_ShowWindow);
        Ask(l, "DDAttribute_GetShow", fresh.DDAttribute_GetShow);
        Ask(l, "DDAttribute_SetAttribute", fresh.DDAttribute_SetAttribute);
        Ask(l, "DDAttribute_SetColorBind", fresh.DDAttribute_SetColorBind);
        Ask(l, "DDAttribute_GetAttribute", fresh.DDAttribute_GetAttribute);
        Ask(l, "DDAttribute_GetColorBind", fresh.DDAttribute_GetColorBind);
    });
    // The longest list, 34 names, still stands or falls together: if BindAll fails over one of
    // them, none of the 34 entries is replaced.
    found += BindLibrary(2, "ShapeDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDEffect_Open", fresh.DDEffect_Open);
        Ask(l, "DDEffect_Close", fresh.DDEffect_Close);
        Ask(l, "DDEffect_ShowWindow", fresh.DDEffect_ShowWindow);
        Ask(l, "DDEffect_GetShow", fresh.DDEffect_GetShow);
        Ask(l, "DDEffect_GetEffectAffin", fresh.DDEffect_GetEffectAffin);
        Ask(l, "DDEffect_GetEffectBaloon", fresh.DDEffect_GetEffectBaloon);
        Ask(l, "DDEffect_GetEffectBar", fresh.DDEffect_GetEffectBar);
        Ask(l, "DDEffect_GetEffectCellPattern", fresh.DDEffect_GetEffectCellPattern);
        Ask(l, "DDEffect_GetEffectColor2Rate", fresh.DDEffect_GetEffectColor2Rate);
        Ask(l, "DDEffect_GetEffectColor2Z", fresh.DDEffect_GetEffectColor2Z);
        Ask(l, "DDEffect_GetEffectConvex", fresh.DDEffect_GetEffectConvex);
        // The text has to match the library's exported name letter for letter, even where the
        // record is named differently: this one fills an FZEffectNamerakaAndDekoboko, and
        // DDEffect_GetEffectFitCurve below fills an FZEffectBend.
        Ask(l, "DDEffect_GetEffectDekoboko", fresh.DDEffect_GetEffectDekoboko);
        Ask(l, "DDEffect_GetEffectFitCurve", fresh.DDEffect_GetEffectFitCurve);
        Ask(l, "DDEffect_GetEffectHole", fresh.DDEffect_GetEffectHole);
        Ask(l, "DDEffect_GetEffectMetaball", fresh.DDEffect_GetEffectMetaball);
        Ask(l, "DDEffect_GetEffectMotionBlur", fresh.DDEffect_GetEffectMotionBlur);
        Ask(l, "DDEffect_GetEffectNet", fresh.DDEffect_GetEffectNet);
        Ask(l, "DDEffect_GetEffectOutline3D", fresh.DDEffect_GetEffectOutline3D);
        Ask(l, "DDEffect_GetEffectOutlineBokasi", fresh.DDEffect_GetEffectOutlineBokasi);
        Ask(l, "DDEffect_GetEffectOutlineExtract", fresh.DDEffect_GetEffectOutlineExtract);
        Ask(l, "DDEffect_GetEffectOutlineRound", fresh.DDEffect_GetEffectOutlineRound);
        Ask(l, "DDEffect_GetEffectPerspective", fresh.DDEffect_GetEffectPerspective);
        Ask(l, "DDEffect_GetEffectPolygon", fresh.DDEffect_GetEffectPolygon);
        Ask(l, "DDEffect_GetEffectProjection", fresh.DDEffect_GetEffectProjection);
        Ask(l, "DDEffect_GetEffectPutOn", fresh.DDEffect_GetEffectPutOn);
        Ask(l, "DDEffect_GetEffectSandSlide", fresh.DDEffect_GetEffectSandSlide);
        Ask(l, "DDEffect_GetEffectSphereBlock", fresh.DDEffect_GetEffectSphereBlock);
        Ask(l, "DDEffect_GetEffectSuji", fresh.DDEffect_GetEffectSuji);
        Ask(l, "DDEffect_GetEffectTwist", fresh.DDEffect_GetEffectTwist);
        Ask(l, "DDEffect_GetEffectZarazara", fresh.DDEffect_GetEffectZarazara);
        // From here to the end of the list the getters write plain numbers through references
        // instead of filling a record.
        Ask(l, "DDEffect_GetEffectCut", fresh.DDEffect_GetEffectCut);
        Ask(l, "DDEffect_GetEffectOutlineFatten", fresh.DDEffect_GetEffectOutlineFatten);
        Ask(l, "DDEffect_GetEffectOutlineThin", fresh.DDEffect_GetEffectOutlineThin);
        Ask(l, "DDEffect_GetEffectOutlineJag", fresh.DDEffect_GetEffectOutlineJag);
    });
    found += BindLibrary(3, "TintDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDColor_Open", fresh.DDColor_Open);
        Ask(l, "DDColor_Close", fresh.DDColor_Close);
        Ask(l, "DDColor_ShowWindow", fresh.DDColor_ShowWindow);
        Ask(l, "DDColor_GetShow", fresh.DDColor_GetShow);
        Ask(l, "DDColor_GetGradation", fresh.DDColor_GetGradation);
        Ask(l, "DDColor_GetTile", fresh.DDColor_GetTile);
        Ask(l, "DDColor_GetStripe", fresh.DDColor_GetStripe);
        Ask(l, "DDColor_GetDensityPattern", fresh.DDColor_GetDensityPattern);
        Ask(l, "DDColor_GetMapping", fresh.DDColor_GetMapping);
    });
    // This library and the two after it are run through DoModal and have no ShowWindow or GetShow
    // entry. Their Open takes no host window or message and returns a pointer instead of a BOOL.
    found += BindLibrary(4, "GlyphDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDText_Open", fresh.DDText_Open);
        Ask(l, "DDText_Close", fresh.DDText_Close);
        Ask(l, "DDText_DoModal", fresh.DDText_DoModal);
        Ask(l, "DDText_GetText", fresh.DDText_GetText);
        Ask(l, "DDText_GetLogFont", fresh.DDText_GetLogFont);
        Ask(l, "DDText_GetTextColor", fresh.DDText_GetTextColor);
        Ask(l, "DDText_GetBackgroundColor", fresh.DDText_GetBackgroundColor);
    });
    found += BindLibrary(5, "SheetDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDNewZImage_Open", fresh.DDNewZImage_Open);
        Ask(l, "DDNewZImage_Close", fresh.DDNewZImage_Close);
        Ask(l, "DDNewZImage_DoModal", fresh.DDNewZImage_DoModal);
        Ask(l, "DDNewZImage_GetSize", fresh.DDNewZImage_GetSize);
    });
    found += BindLibrary(6, "RimDeck", directory, [&](LibraryLoader& l) {
        Ask(l, "DDFrame_Open", fresh.DDFrame_Open);
        Ask(l, "DDFrame_Close", fresh.DDFrame_Close);
        Ask(l, "DDFrame_DoModal", fresh.DDFrame_DoModal);
        Ask(l, "DDFrame_Get", fresh.DDFrame_Get);
        Ask(l, "DDFrame_Set", fresh.DDFrame_Set);
    });

    // Unqualified names are the caller's entries, those with fresh the newly bound ones. Each
    // entry asked for above needs its line here; without it the function would be bound but never
    // reach the callers. For example, if only RimDeck fails to bind, found is 6, its five DDFrame
    // entries in fresh are null, and the caller's DDFrame entries stay as they were.
    Take(DDScene_Open, fresh.DDScene_Open);
    Take(DDScene_Close, fresh.DDScene_Close);
    Take(DDScene_ShowWindow, fresh.DDScene_ShowWindow);
    Take(DDScene_GetShow, fresh.DDScene_GetShow);
    Take(DDScene_SetLight, fresh.DDScene_SetLight);
    Take(DDScene_SetShadow, fresh.DDScene_SetShadow);
    Take(DDScene_SetPartBaseZ, fresh.DDScene_SetPartBaseZ);
    Take(DDScene_SetBackground, fresh.DDScene_SetBackground);
    Take(DDScene_SetGlare, fresh.DDScene_SetGlare);
    Take(DDScene_GetLight, fresh.DDScene_GetLight);
    Take(DDScene_GetShadow, fresh.DDScene_GetShadow);
    Take(DDScene_GetPartBaseZ, fresh.DDScene_GetPartBaseZ);
    Take(DDScene_GetBackground, fresh.DDScene_GetBackground);
    Take(DDScene_GetGlare, fresh.DDScene_GetGlare);
    Take(DDAttribute_Open, fresh.DDAttribute_Open);
    Take(DDAttribute_Close, fresh.DDAttribute_Close);
    Take(DDAttribute_ShowWindow, fresh.DDAttribute_ShowWindow);
    Take(DDAttribute_GetShow, fresh.DDAttribute_GetShow);
    Take(DDAttribute_SetAttribute, fresh.DDAttribute_SetAttribute);
    Take(DDAttribute_SetColorBind, fresh.DDAttribute_SetColorBind);
    Take(DDAttribute_GetAttribute, fresh.DDAttribute_GetAttribute);
    Take(DDAttribute_GetColorBind, fresh.DDAttribute_GetColorBind);
    Take(DDEffect_Open, fresh.DDEffect_Open);
    Take(DDEffect_Close, fresh.DDEffect_Close);
    Take(DDEffect_ShowWindow, fresh.DDEffect_ShowWindow);
    Take(DDEffect_GetShow, fresh.DDEffect_GetShow);
    Take(DDEffect_GetEffectAffin, fresh.DDEffect_GetEffectAffin);
    Take(DDEffect_GetEffectBaloon, fresh.DDEffect_GetEffectBaloon);
    Take(DDEffect_GetEffectBar, fresh.DDEffect_GetEffectBar);
    Take(DDEffect_GetEffectCellPattern, fresh.DDEffect_GetEffectCellPattern);
    Take(DDEffect_GetEffectColor2Rate, fresh.DDEffect_GetEffectColor2Rate);
    Take(DDEffect_GetEffectColor2Z, fresh.DDEffect_GetEffectColor2Z);
    Take(DDEffect_GetEffectConvex, fresh.DDEffect_GetEffectConvex);
    Take(DDEffect_GetEffectDekoboko, fresh.DDEffect_GetEffectDekoboko);
    Take(DDEffect_GetEffectFitCurve, fresh.DDEffect_GetEffectFitCurve);
    Take(DDEffect_GetEffectHole, fresh.DDEffect_GetEffectHole);
    Take(DDEffect_GetEffectMetaball, fresh.DDEffect_GetEffectMetaball);
    Take(DDEffect_GetEffectMotionBlur, fresh.DDEffect_GetEffectMotionBlur);
    Take(DDEffect_GetEffectNet, fresh.DDEffect_GetEffectNet);
    Take(DDEffect_GetEffectOutline3D, fresh.DDEffect_GetEffectOutline3D);
    Take(DDEffect_GetEffectOutlineBokasi, fresh.DDEffect_GetEffectOutlineBokasi);
    Take(DDEffect_GetEffectOutlineExtract, fresh.DDEffect_GetEffectOutlineExtract);
    Take(DDEffect_GetEffectOutlineRound, fresh.DDEffect_GetEffectOutlineRound);
    Take(DDEffect_GetEffectPerspective, fresh.DDEffect_GetEffectPerspective);
    Take(DDEffect_GetEffectPolygon, fresh.DDEffect_GetEffectPolygon);
    Take(DDEffect_GetEffectProjection, fresh.DDEffect_GetEffectProjection);
    Take(DDEffect_GetEffectPutOn, fresh.DDEffect_GetEffectPutOn);
    Take(DDEffect_GetEffectSandSlide, fresh.DDEffect_GetEffectSandSlide);
    Take(DDEffect_GetEffectSphereBlock, fresh.DDEffect_GetEffectSphereBlock);
    Take(DDEffect_GetEffectSuji, fresh.DDEffect_GetEffectSuji);
    Take(DDEffect_GetEffectTwist, fresh.DDEffect_GetEffectTwist);
    Take(DDEffect_GetEffectZarazara, fresh.DDEffect_GetEffectZarazara);
    Take(DDEffect_GetEffectCut, fresh.DDEffect_GetEffectCut);
    Take(DDEffect_GetEffectOutlineFatten, fresh.DDEffect_GetEffectOutlineFatten);
    Take(DDEffect_GetEffectOutlineThin, fresh.DDEffect_GetEffectOutlineThin);
    Take(DDEffect_GetEffectOutlineJag, fresh.DDEffect_GetEffectOutlineJag);
    Take(DDColor_Open, fresh.DDColor_Open);
    Take(DDColor_Close, fresh.DDColor_Close);
    Take(DDColor_ShowWindow, fresh.DDColor_ShowWindow);
    Take(DDColor_GetShow, fresh.DDColor_GetShow);
    Take(DDColor_GetGradation, fresh.DDColor_GetGradation);
    Take(DDColor_GetTile, fresh.DDColor_GetTile);
    Take(DDColor_GetStripe, fresh.DDColor_GetStripe);
    Take(DDColor_GetDensityPattern, fresh.DDColor_GetDensityPattern);
    Take(DDColor_GetMapping, fresh.DDColor_GetMapping);
    Take(DDText_Open, fresh.DDText_Open);
    Take(DDText_Close, fresh.DDText_Close);
    Take(DDNewZImage_Open, fresh.DDNewZImage_Open);
    Take(DDNewZImage_Close, fresh.DDNewZImage_Close);
    Take(DDNewZImage_DoModal, fresh.DDNewZImage_DoModal);
    Take(DDNewZImage_GetSize, fresh.DDNewZImage_GetSize);
    Take(DDFrame_Open, fresh.DDFrame_Open);
    Take(DDFrame_Close, fresh.DDFrame_Close);
    // The remaining GlyphDeck and RimDeck entries. The order of these copies does not matter,
    // since each touches one entry only.
    Take(DDText_DoModal, fresh.DDText_DoModal);
    Take(DDText_GetText, fresh.DDText_GetText);
    Take(DDText_GetLogFont, fresh.DDText_GetLogFont);
    Take(DDText_GetTextColor, fresh.DDText_GetTextColor);
    Take(DDText_GetBackgroundColor, fresh.DDText_GetBackgroundColor);
    Take(DDFrame_DoModal, fresh.DDFrame_DoModal);
    Take(DDFrame_Get, fresh.DDFrame_Get);
    Take(DDFrame_Set, fresh.DDFrame_Set);
    // Counts the libraries bound by this call, 0 to 7, not the entries that are usable: after a
    // second load that finds nothing it is 0 although earlier entries may still be set.
    return found;
}

// Returns a reference, so a load, a Clear or a function put in by a test is seen by everyone who
// calls through it. A caller that keeps a copy of the table would miss later changes.
DeckLibraries& Decks()
{
    // Built on the first call, so it can also be used from the initialisers of other files' static
    // objects, whatever order those run in.
    static DeckLibraries table;
    return table;
}
