/* PicDeck's C interface: the modal picker "画像ﾘｽﾄ" of the BMP files of one folder. Open once, set
   the folder before each run, DoModal (1 OK, 2 Cancel), then GetSelectedImage into a 260-byte
   buffer; Close at the end. Without Open every function does nothing (DoModal 2, the getter 0). */
#pragma once

#define PICDECK_API extern "C" __attribute__((visibility("default")))

PICDECK_API void* DDImagePanel_Open();
PICDECK_API void DDImagePanel_Close();
PICDECK_API void DDImagePanel_SetDirectory(char* folder);
PICDECK_API int DDImagePanel_DoModal();
PICDECK_API int DDImagePanel_GetSelectedImage(char* buffer);
PICDECK_API void DDImagePanel_SetTitle(const char* text);
