/* GlyphDeck's C interface: the modal dialog "ﾃｷｽﾄの作成" for a line of text and its font. Open once
   (which resets the values), run DoModal as often as needed (1 OK, 2 Cancel; every edit is kept
   either way), read the values with the getters, Close at the end. Without Open every function does
   nothing and leaves its outputs alone (DoModal: 2). */
#pragma once

#include "CString.h"
#include "WinDef.h"

#define GLYPHDECK_API extern "C" __attribute__((visibility("default")))

GLYPHDECK_API void* DDText_Open();
GLYPHDECK_API int DDText_DoModal();
GLYPHDECK_API void DDText_Close();
GLYPHDECK_API void DDText_GetText(CString& out);
GLYPHDECK_API void DDText_GetLogFont(LOGFONTA& out, int& vertical, int& spacing);
GLYPHDECK_API void DDText_GetTextColor(COLORREF& out);
GLYPHDECK_API void DDText_GetBackgroundColor(COLORREF& out);
GLYPHDECK_API void DDText_SetTitle(const char* text);
