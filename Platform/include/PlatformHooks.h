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
