// DeckLibraries: the C functions of the dialog libraries that the main program calls, bound by name
// through the platform's library loader from the libraries beside the executable (lib<Name>.so). A library that is missing, or that lacks
// a function, leaves that entry null, and the program treats it as a library without a dialog
// object: the call does nothing, a getter leaves the caller's record alone, GetShow answers -1.
// One table serves the process; tests may put functions of their own into it.
#pragma once

#include "WinDef.h"

#include <string>

class CString;
class CWnd;
class FZCreateFrame;
class FZAttributeEx;
class FZBackgroundEx;
class FZGlare;
class FZEffectAffin;
class FZEffectBaloon;
class FZEffectBar;
class FZEffectBend;
class FZEffectCellPattern;
class FZEffectColor2Rate;
class FZEffectColor2Z;
class FZEffectConvex;
class FZEffectDensityPattern;
class FZEffectGradation;
class FZEffectHole;
class FZEffectMetaball;
class FZEffectMotionBlur;
class FZEffectNamerakaAndDekoboko;
class FZEffectNet;
class FZEffectOutline3D;
class FZEffectOutlineBokashi;
class FZEffectOutlineExtract;
class FZEffectOutlineRound;
class FZEffectPerspective;
class FZEffectPolygon;
class FZEffectProjection;
class FZEffectPutOn;
class FZEffectSandSlide;
class FZEffectSphereBlock;
class FZEffectStripe;
class FZEffectSuji;
class FZEffectTile;
class FZEffectTwist;
class FZEffectZarazara;
class FZLight;
class FZMapping;
class FZShadowEx;

struct DeckLibraries {
    // StageDeck
    BOOL (*DDScene_Open)(CWnd* host, UINT message) = nullptr;
    void (*DDScene_Close)() = nullptr;
    void (*DDScene_ShowWindow)(int show) = nullptr;
    int (*DDScene_GetShow)() = nullptr;
    void (*DDScene_SetLight)(int index, FZLight& light) = nullptr;
    void (*DDScene_SetShadow)(FZShadowEx& shadow) = nullptr;
    void (*DDScene_SetPartBaseZ)(float z) = nullptr;
    void (*DDScene_SetBackground)(FZBackgroundEx& background) = nullptr;
    void (*DDScene_SetGlare)(FZGlare& glare) = nullptr;
    void (*DDScene_GetLight)(int index, FZLight& light) = nullptr;
    void (*DDScene_GetShadow)(FZShadowEx& shadow) = nullptr;
    void (*DDScene_GetPartBaseZ)(float& z) = nullptr;
    void (*DDScene_GetBackground)(FZBackgroundEx& background) = nullptr;
    void (*DDScene_GetGlare)(FZGlare& glare) = nullptr;
    // SheenDeck
    BOOL (*DDAttribute_Open)(CWnd* host, UINT message) = nullptr;
    void (*DDAttribute_Close)() = nullptr;
    void (*DDAttribute_ShowWindow)(int show) = nullptr;
    int (*DDAttribute_GetShow)() = nullptr;
    void (*DDAttribute_SetAttribute)(FZAttributeEx& attribute) = nullptr;
    void (*DDAttribute_SetColorBind)(int bind) = nullptr;
    void (*DDAttribute_GetAttribute)(FZAttributeEx& attribute) = nullptr;
    int (*DDAttribute_GetColorBind)() = nullptr;
    // ShapeDeck
    BOOL (*DDEffect_Open)(CWnd* host, UINT message) = nullptr;
    void (*DDEffect_Close)() = nullptr;
    void (*DDEffect_ShowWindow)(int show) = nullptr;
    int (*DDEffect_GetShow)() = nullptr;
    // The getters fill the host's record from the page's controls of that moment.
    void (*DDEffect_GetEffectAffin)(FZEffectAffin& record) = nullptr;
    void (*DDEffect_GetEffectBaloon)(FZEffectBaloon& record) = nullptr;
    void (*DDEffect_GetEffectBar)(FZEffectBar& record) = nullptr;
    void (*DDEffect_GetEffectCellPattern)(FZEffectCellPattern& record) = nullptr;
    void (*DDEffect_GetEffectColor2Rate)(FZEffectColor2Rate& record) = nullptr;
    void (*DDEffect_GetEffectColor2Z)(FZEffectColor2Z& record) = nullptr;
    void (*DDEffect_GetEffectConvex)(FZEffectConvex& record) = nullptr;
    void (*DDEffect_GetEffectDekoboko)(FZEffectNamerakaAndDekoboko& record) = nullptr;
    void (*DDEffect_GetEffectFitCurve)(FZEffectBend& record) = nullptr;
    void (*DDEffect_GetEffectHole)(FZEffectHole& record) = nullptr;
    void (*DDEffect_GetEffectMetaball)(FZEffectMetaball& record) = nullptr;
    void (*DDEffect_GetEffectMotionBlur)(FZEffectMotionBlur& record) = nullptr;
    void (*DDEffect_GetEffectNet)(FZEffectNet& record) = nullptr;
    void (*DDEffect_GetEffectOutline3D)(FZEffectOutline3D& record) = nullptr;
    void (*DDEffect_GetEffectOutlineBokasi)(FZEffectOutlineBokashi& record) = nullptr;
    void (*DDEffect_GetEffectOutlineExtract)(FZEffectOutlineExtract& record) = nullptr;
    void (*DDEffect_GetEffectOutlineRound)(FZEffectOutlineRound& record) = nullptr;
    void (*DDEffect_GetEffectPerspective)(FZEffectPerspective& record) = nullptr;
    void (*DDEffect_GetEffectPolygon)(FZEffectPolygon& record) = nullptr;
    void (*DDEffect_GetEffectProjection)(FZEffectProjection& record) = nullptr;
    void (*DDEffect_GetEffectPutOn)(FZEffectPutOn& record) = nullptr;
    void (*DDEffect_GetEffectSandSlide)(FZEffectSandSlide& record) = nullptr;
    void (*DDEffect_GetEffectSphereBlock)(FZEffectSphereBlock& record) = nullptr;
    void (*DDEffect_GetEffectSuji)(FZEffectSuji& record) = nullptr;
    void (*DDEffect_GetEffectTwist)(FZEffectTwist& record) = nullptr;
    void (*DDEffect_GetEffectZarazara)(FZEffectZarazara& record) = nullptr;
    void (*DDEffect_GetEffectCut)(float& depth, float& direction, float& tilt) = nullptr;
    void (*DDEffect_GetEffectOutlineFatten)(int& width) = nullptr;
    void (*DDEffect_GetEffectOutlineThin)(int& width) = nullptr;
    void (*DDEffect_GetEffectOutlineJag)(int& size, float& strength) = nullptr;
    // TintDeck
    BOOL (*DDColor_Open)(CWnd* host, UINT message) = nullptr;
    void (*DDColor_Close)() = nullptr;
    void (*DDColor_ShowWindow)(int show) = nullptr;
    int (*DDColor_GetShow)() = nullptr;
    void (*DDColor_GetGradation)(FZEffectGradation& record) = nullptr;
    void (*DDColor_GetTile)(FZEffectTile& record) = nullptr;
    void (*DDColor_GetStripe)(FZEffectStripe& record) = nullptr;
    void (*DDColor_GetDensityPattern)(FZEffectDensityPattern& record) = nullptr;
    // Writes nothing while the remote holds no picture.
    void (*DDColor_GetMapping)(FZMapping& record, float& stretchX, float& stretchY) = nullptr;
    // GlyphDeck, SheetDeck, RimDeck
    void* (*DDText_Open)() = nullptr;
    void (*DDText_Close)() = nullptr;
    void* (*DDNewZImage_Open)() = nullptr;
    void (*DDNewZImage_Close)() = nullptr;
    int (*DDNewZImage_DoModal)() = nullptr;
    void (*DDNewZImage_GetSize)(int& width, int& height) = nullptr;
    void* (*DDFrame_Open)() = nullptr;
    void (*DDFrame_Close)() = nullptr;
    // GlyphDeck's and RimDeck's runs and results for the new-part commands
    int (*DDText_DoModal)() = nullptr;
    void (*DDText_GetText)(CString& out) = nullptr;
    void (*DDText_GetLogFont)(LOGFONTA& out, int& vertical, int& spacing) = nullptr;
    void (*DDText_GetTextColor)(COLORREF& out) = nullptr;
    void (*DDText_GetBackgroundColor)(COLORREF& out) = nullptr;
    int (*DDFrame_DoModal)() = nullptr;
    void (*DDFrame_Get)(FZCreateFrame& out) = nullptr;
    void (*DDFrame_Set)(FZCreateFrame& in) = nullptr;

    // Binds every library found in directory; entries that it does not bind (a library missing
    // there, or lacking a function) keep what they held. Returns the number of libraries bound.
    int Load(const std::string& directory);
    // Back to an empty table (the libraries stay loaded: windows they made may still exist).
    void Clear() { *this = DeckLibraries(); }
};

// The process's table.
DeckLibraries& Decks();
