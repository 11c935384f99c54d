// Hooks through which headless tests see and answer what would otherwise wait for a person: the
// next message box is recorded and answered by the hook instead of being shown.
#pragma once

#include "WinDef.h"

#include <functional>
#include <string>

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;  // empty: the default caption
    bool defaultCaption;
    UINT type;
};

// While a hook is set, message boxes call it and return its answer instead of showing a box.
using MessageBoxHook = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHook(MessageBoxHook hook);

class CDialog;
// While a hook is set, each modal run (DoModal) shows its dialog and calls the hook, which may drive
// the dialog; unless the dialog has ended meanwhile, the returned id is then pressed as a button
// (IDOK runs OnOK, IDCANCEL OnCancel) and the run ends with it.
using ModalDialogHook = std::function<int(CDialog&)>;
void SetModalDialogHook(ModalDialogHook hook);

// Makes the executable's path (GetModuleFileNameA with no module, GetExecutableDirectory) read as
// path, so that tests can point the settings files and libraries at a folder of their own; empty or
// null: the real path.
void SetExecutablePathOverride(const char* path);

// Moves the millisecond clocks (timeGetTime, GetTickCount) forward by milliseconds for the rest of
// the process, as if that much time had passed: a test stands for a person who leaves a box open
// for minutes.
void AdvanceClockForTesting(DWORD milliseconds);

// The moments of a settings write (WritePrivateProfileStringA, WritePrivateProfileSectionA) at
// which a test may act as another program would: the file the name leads to has been found, and
// the settings lock has been found held by another and is about to be waited for. The hook is
// called on the writing thread with the name the write was given; null: none.
enum class ProfileWriteMoment { kFileFound, kLockBusy };
using ProfileWriteHook = void (*)(ProfileWriteMoment moment, const char* name);
void SetProfileWriteHook(ProfileWriteHook hook);

// What the clipboard's picture coder has done since the process began: decodes of another
// program's picture begun and read to their end, and the program's own pictures encoded for
// other programs as PNG and as BMP. A test sees by them that a picture refused for its size was
// never decoded, that a stopped decode gave up on the way, that a picture readied beforehand is
// handed over as it was encoded and that a BMP file is made only when another program asks.
struct ClipboardCodings {
    long decodesBegun = 0;
    long decodesEnded = 0;
    long pngEncodes = 0;
    long bmpEncodes = 0;
};
ClipboardCodings GetClipboardCodings();
// Called on the decoding thread before each read the decoder makes of another program's picture
// bytes, with the bytes read so far and their count: a test holds the decode there while it
// stops the work. Null: none.
using ClipboardDecodeReadHook = void (*)(long long read, long long size);
void SetClipboardDecodeReadHook(ClipboardDecodeReadHook hook);
