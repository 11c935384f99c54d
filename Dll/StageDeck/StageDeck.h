/* StageDeck's C interface: the scene remote "ｼｰﾝ ﾘﾓｺﾝ". The host opens it once with its window and
   request message, pushes the scene's records after each new or opened document and, on each
   request key ("light", "shadow", "background", "glare"), pulls the named page's record back.
   Every function but Open does nothing while no window exists (GetShow: -1). */
#pragma once

#include "CWnd.h"

class FZLight;
class FZShadowEx;
class FZBackgroundEx;
class FZGlare;

#define STAGEDECK_API extern "C" __attribute__((visibility("default")))

STAGEDECK_API BOOL DDScene_Open(CWnd* host, UINT message);
STAGEDECK_API void DDScene_Close();
STAGEDECK_API void DDScene_ShowWindow(int command);
STAGEDECK_API int DDScene_GetShow();
STAGEDECK_API void DDScene_SetTitle(const char* text);
STAGEDECK_API void DDScene_GetLight(int index, FZLight& light);
STAGEDECK_API void DDScene_SetLight(int index, FZLight& light);
STAGEDECK_API void DDScene_GetShadow(FZShadowEx& shadow);
STAGEDECK_API void DDScene_SetShadow(FZShadowEx& shadow);
STAGEDECK_API void DDScene_GetPartBaseZ(float& z);
STAGEDECK_API void DDScene_SetPartBaseZ(float z);
STAGEDECK_API void DDScene_GetBackground(FZBackgroundEx& background);
STAGEDECK_API void DDScene_SetBackground(FZBackgroundEx& background);
STAGEDECK_API void DDScene_GetGlare(FZGlare& glare);
STAGEDECK_API void DDScene_SetGlare(FZGlare& glare);
