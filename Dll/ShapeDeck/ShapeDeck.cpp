// ShapeDeck's C interface over its one remote object.
#include "ShapeDeck.h"

#include "CDlgEffect.h"
#include "DialogModule.h"

namespace {

// Every exported function goes through this one object, so there is a single remote at a time.
// Open reaches the new object with Object(), while the getters ask Live(), whose null result makes
// them skip the call.
DialogModule<CDlgEffect> g_module;

}  // namespace

// The result is that of Create. The new object is already in the module by then, also when Create
// reports failure.
BOOL DDEffect_Open(CWnd* host, UINT message)
{
    // Replace has to come first, because Object() on the next line must answer the new remote. The
    // raw pointer is handed over here and neither kept nor deleted by this function.
    g_module.Replace(new CDlgEffect(host, message));
    return g_module.Object()->Create();
}

void DDEffect_Close() { g_module.Close(); }

void DDEffect_ShowWindow(int command) { g_module.ShowWindow(command); }

int DDEffect_GetShow() { return g_module.GetShow(); }

void DDEffect_SetTitle(const char* text) { g_module.SetTitle(text); }

// The record's type picks the GetEffect overload. The exports have C linkage and cannot be
// overloaded themselves, so each record type needs a name of its own here.
void DDEffect_GetEffectAffin(FZEffectAffin& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectBaloon(FZEffectBaloon& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectBar(FZEffectBar& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectBeads(FZEffectBeads& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectCellPattern(FZEffectCellPattern& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectColor2Rate(FZEffectColor2Rate& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectColor2Z(FZEffectColor2Z& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectConvex(FZEffectConvex& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

// Three plain floats offer no record type to choose an overload by, hence the named method.
// Without a live remote they keep their incoming values, so the caller should initialise them.
void DDEffect_GetEffectCut(float& depth, float& direction, float& tilt)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffectCut(depth, direction, tilt);
}

void DDEffect_GetEffectDekoboko(FZEffectNamerakaAndDekoboko& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

// The exported name and the record type differ: FitCurve fills an FZEffectBend. The overload
// follows the type, not the name.
void DDEffect_GetEffectFitCurve(FZEffectBend& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectHole(FZEffectHole& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectMetaball(FZEffectMetaball& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectMotionBlur(FZEffectMotionBlur& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectNet(FZEffectNet& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectOutline3D(FZEffectOutline3D& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

// The export is spelled Bokasi and the record Bokashi. With C linkage the function's name is the
// symbol itself, so respelling it would break whoever looks it up by name.
void DDEffect_GetEffectOutlineBokasi(FZEffectOutlineBokashi& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectOutlineExtract(FZEffectOutlineExtract& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

// Fatten and Thin both take a single int&, which overloading could not tell apart; each therefore
// calls a method with its own name.
void DDEffect_GetEffectOutlineFatten(int& width)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffectOutlineFatten(width);
}

void DDEffect_GetEffectOutlineJag(int& size, float& strength)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffectOutlineJag(size, strength);
}

void DDEffect_GetEffectOutlineRound(FZEffectOutlineRound& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectOutlineThin(int& width)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffectOutlineThin(width);
}

void DDEffect_GetEffectPerspective(FZEffectPerspective& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectPolygon(FZEffectPolygon& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectProjection(FZEffectProjection& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectPutOn(FZEffectPutOn& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectSandSlide(FZEffectSandSlide& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectSphereBlock(FZEffectSphereBlock& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

// Unlike the other record getters, this one calls a method named for its effect instead of the
// GetEffect overload set.
void DDEffect_GetEffectSuji(FZEffectSuji& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffectSuji(record);
}

void DDEffect_GetEffectTwist(FZEffectTwist& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}

void DDEffect_GetEffectZarazara(FZEffectZarazara& record)
{
    if (CDlgEffect* remote = g_module.Live()) remote->GetEffect(record);
}
