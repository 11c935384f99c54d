/* ShapeDeck's C interface: the modeling remote "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ". The host opens it once with its
   window and request message; on each request key it pulls the requested function's parameters into
   a record of its own with the matching getter, which reads the page's controls at that moment
   (shown or not) and only calls the record's setters. Every function but Open does nothing while
   no window exists: a getter leaves the record as it was, GetShow answers -1. */
#pragma once

#include "CWnd.h"
#include "ShapeDeckRecords.h"

#define SHAPEDECK_API extern "C" __attribute__((visibility("default")))

SHAPEDECK_API BOOL DDEffect_Open(CWnd* host, UINT message);
SHAPEDECK_API void DDEffect_Close();
SHAPEDECK_API void DDEffect_ShowWindow(int command);
SHAPEDECK_API int DDEffect_GetShow();
SHAPEDECK_API void DDEffect_SetTitle(const char* text);
SHAPEDECK_API void DDEffect_GetEffectAffin(FZEffectAffin& record);
SHAPEDECK_API void DDEffect_GetEffectBaloon(FZEffectBaloon& record);
SHAPEDECK_API void DDEffect_GetEffectBar(FZEffectBar& record);
SHAPEDECK_API void DDEffect_GetEffectBeads(FZEffectBeads& record);
SHAPEDECK_API void DDEffect_GetEffectCellPattern(FZEffectCellPattern& record);
SHAPEDECK_API void DDEffect_GetEffectColor2Rate(FZEffectColor2Rate& record);
SHAPEDECK_API void DDEffect_GetEffectColor2Z(FZEffectColor2Z& record);
SHAPEDECK_API void DDEffect_GetEffectConvex(FZEffectConvex& record);
SHAPEDECK_API void DDEffect_GetEffectCut(float& depth, float& direction, float& tilt);
SHAPEDECK_API void DDEffect_GetEffectDekoboko(FZEffectNamerakaAndDekoboko& record);
SHAPEDECK_API void DDEffect_GetEffectFitCurve(FZEffectBend& record);
SHAPEDECK_API void DDEffect_GetEffectHole(FZEffectHole& record);
SHAPEDECK_API void DDEffect_GetEffectMetaball(FZEffectMetaball& record);
SHAPEDECK_API void DDEffect_GetEffectMotionBlur(FZEffectMotionBlur& record);
SHAPEDECK_API void DDEffect_GetEffectNet(FZEffectNet& record);
SHAPEDECK_API void DDEffect_GetEffectOutline3D(FZEffectOutline3D& record);
SHAPEDECK_API void DDEffect_GetEffectOutlineBokasi(FZEffectOutlineBokashi& record);
SHAPEDECK_API void DDEffect_GetEffectOutlineExtract(FZEffectOutlineExtract& record);
SHAPEDECK_API void DDEffect_GetEffectOutlineFatten(int& width);
SHAPEDECK_API void DDEffect_GetEffectOutlineJag(int& size, float& strength);
SHAPEDECK_API void DDEffect_GetEffectOutlineRound(FZEffectOutlineRound& record);
SHAPEDECK_API void DDEffect_GetEffectOutlineThin(int& width);
SHAPEDECK_API void DDEffect_GetEffectPerspective(FZEffectPerspective& record);
SHAPEDECK_API void DDEffect_GetEffectPolygon(FZEffectPolygon& record);
SHAPEDECK_API void DDEffect_GetEffectProjection(FZEffectProjection& record);
SHAPEDECK_API void DDEffect_GetEffectPutOn(FZEffectPutOn& record);
SHAPEDECK_API void DDEffect_GetEffectSandSlide(FZEffectSandSlide& record);
SHAPEDECK_API void DDEffect_GetEffectSphereBlock(FZEffectSphereBlock& record);
SHAPEDECK_API void DDEffect_GetEffectSuji(FZEffectSuji& record);
SHAPEDECK_API void DDEffect_GetEffectTwist(FZEffectTwist& record);
SHAPEDECK_API void DDEffect_GetEffectZarazara(FZEffectZarazara& record);
