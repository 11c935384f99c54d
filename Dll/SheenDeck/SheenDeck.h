/* SheenDeck's C interface: the texture remote control "質感 ﾘﾓｺﾝ". Open once with the host window
   and the request message; the remote then sends (message, 0, 0) when the user asks to apply the
   texture, and the host pulls the record and the colour bind with the getters. The host pushes a
   part's texture and colour bind with the setters. Every function but Open does nothing without a
   window (GetShow -1, GetColorBind 0, GetAttribute leaves the record as it was). */
#pragma once

#include "WinDef.h"

#define SHEENDECK_API extern "C" __attribute__((visibility("default")))

class CWnd;
class FZAttributeEx;

SHEENDECK_API BOOL DDAttribute_Open(CWnd* host, UINT message);
SHEENDECK_API void DDAttribute_Close();
SHEENDECK_API void DDAttribute_ShowWindow(int command);
SHEENDECK_API int DDAttribute_GetShow();
SHEENDECK_API void DDAttribute_SetTitle(const char* text);
SHEENDECK_API void DDAttribute_GetAttribute(FZAttributeEx& attribute);
SHEENDECK_API void DDAttribute_SetAttribute(FZAttributeEx& attribute);
SHEENDECK_API int DDAttribute_GetColorBind();
SHEENDECK_API void DDAttribute_SetColorBind(int bind);
