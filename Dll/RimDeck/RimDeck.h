/* RimDeck's C interface: the modal dialog "枠の作成" that edits a frame-generator record. Open
   once, run DoModal as often as needed (1 OK, 2 Cancel; the record is taken from the controls after
   either), copy the record out with Get after OK, Close at the end. The preview shows the frame
   built for the sheet size the record holds: a caller that builds on another sheet hands its size
   in before DoModal (Get, SetSize, Set). Without Open every function does nothing (DoModal: 2).
   The caller owns the records it passes. */
#pragma once

#define RIMDECK_API extern "C" __attribute__((visibility("default")))

class FZCreateFrame;

RIMDECK_API void* DDFrame_Open();
RIMDECK_API int DDFrame_DoModal();
RIMDECK_API void DDFrame_Close();
RIMDECK_API void DDFrame_Get(FZCreateFrame& out);
RIMDECK_API void DDFrame_Set(FZCreateFrame& in);
RIMDECK_API void DDFrame_SetTitle(const char* text);
