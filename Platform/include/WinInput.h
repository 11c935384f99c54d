// Cursors and the keyboard state: the standard cursor shapes, the cursor shown while the mouse is
// captured or over a window, the wait cursor that a long command shows from its start to its end
// (nested starts need as many ends), and whether Shift, Ctrl or Alt are held.
#pragma once

#include "WinDef.h"

struct HCURSOR__;
typedef HCURSOR__* HCURSOR;

// The standard cursors, named as resource ids.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(32515);
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(32516);
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(32642);
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(32643);
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(32644);
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(32645);
inline const LPCSTR IDC_SIZEALL = reinterpret_cast<LPCSTR>(32646);
inline const LPCSTR IDC_NO = reinterpret_cast<LPCSTR>(32648);
inline const LPCSTR IDC_HAND = reinterpret_cast<LPCSTR>(32649);

// A standard cursor (instance must be null); null for an unknown name.
HCURSOR LoadCursorA(void* instance, LPCSTR name);
// Shows the cursor over the window that has the mouse (captured, or under the pointer) and returns
// the previous one. Null hides nothing here and only clears the record.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The wait cursor: 1 starts one, -1 ends one, 0 shows it again after something replaced it.
void DoWaitCursor(int code);
void BeginWaitCursor();
void EndWaitCursor();
void RestoreWaitCursor();
// How many starts are not yet ended.
int GetWaitCursorDepth();

// Shows the wait cursor for its own lifetime.
class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { RestoreWaitCursor(); }
};

// The state of a virtual key as the last input event left it: the high bit (negative result) while
// it is held. Shift, Ctrl and Alt (either side) and the three mouse buttons are known.
short GetKeyState(int virtualKey);
