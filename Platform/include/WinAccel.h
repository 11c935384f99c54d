// Accelerator tables: keys with Shift, Ctrl and Alt that stand for commands. Tables are registered
// by resource id; a frame translates key-down messages through its table before they are
// dispatched.
#pragma once

#include "WinMessages.h"

#include <cstddef>

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY and the modifiers that must be held (and no others)
    WORD key;    // virtual key
    WORD cmd;
};

struct HACCEL__;
typedef HACCEL__* HACCEL;

// The table must outlive every use.
void RegisterAcceleratorTable(UINT id, const ACCEL* entries, size_t count);
HACCEL LoadAcceleratorsA(void* instance, UINT id);
// The command of a key-down message (WM_KEYDOWN or WM_SYSKEYDOWN) under the keys held now, or 0.
UINT FindAcceleratorCommand(HACCEL table, const MSG* msg);
// Sends WM_COMMAND (high word 1) for the message's accelerator to the window; nonzero when the
// message was an accelerator.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg);
