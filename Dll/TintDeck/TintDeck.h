/* TintDeck's C interface: the colouring remote "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ". The host opens it once with its
   window and request message; on each request key ("gradation", "tile", "stripe",
   "density_pattern", "image_mapping") it pulls the matching record back, filled from the page and
   the palette as they are at that moment. Every function but Open does nothing while no window
   exists (GetShow: -1; the records stay as the caller made them). */
#pragma once

#include "CWnd.h"

class FZEffectGradation;
class FZEffectTile;
class FZEffectStripe;
class FZEffectDensityPattern;
class FZMapping;

#define TINTDECK_API extern "C" __attribute__((visibility("default")))

TINTDECK_API BOOL DDColor_Open(CWnd* host, UINT message);
TINTDECK_API void DDColor_Close();
TINTDECK_API void DDColor_ShowWindow(int command);
TINTDECK_API int DDColor_GetShow();
TINTDECK_API void DDColor_SetTitle(const char* text);
TINTDECK_API void DDColor_GetGradation(FZEffectGradation& record);
TINTDECK_API void DDColor_GetTile(FZEffectTile& record);
TINTDECK_API void DDColor_GetStripe(FZEffectStripe& record);
TINTDECK_API void DDColor_GetDensityPattern(FZEffectDensityPattern& record);
TINTDECK_API void DDColor_GetMapping(FZMapping& record, float& stretchX, float& stretchY);
