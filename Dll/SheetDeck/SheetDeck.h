/* SheetDeck's C interface: the modal dialog "新規作成" asking for a new sheet's size. Open once,
   run DoModal as often as needed (1 OK, 2 Cancel; the size is stored after either), read the size
   with GetSize after OK, Close at the end. Every function is a no-op (DoModal: 2) without Open. */
#pragma once

#define SHEETDECK_API extern "C" __attribute__((visibility("default")))

SHEETDECK_API void* DDNewZImage_Open();
SHEETDECK_API int DDNewZImage_DoModal();
SHEETDECK_API void DDNewZImage_Close();
SHEETDECK_API void DDNewZImage_GetSize(int& width, int& height);
SHEETDECK_API void DDNewZImage_SetSize(int width, int height);
SHEETDECK_API void DDNewZImage_SetTitle(const char* text);
