// Files dropped on a window that accepts them: the window gets WM_DROPFILES with a drop handle
// whose files it reads with DragQueryFileA and then releases with DragFinish. Only local files
// take part, each with its whole path.
#pragma once

#include "WinMessages.h"

// With index 0xFFFFFFFF: the number of files. With a null buffer: the length of file index's
// path. Otherwise copies the path, cut to size - 1 bytes, and returns the bytes copied; 0 for an
// unknown drop or index.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The client point where the files were dropped; TRUE on success.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
// Lets the window accept dropped files (or stop accepting them).
void DragAcceptFiles(HWND window, BOOL accept);
