// The private messages a library's pages exchange with their container, sent with SendMessage.
#pragma once

#include "WinDef.h"

// A page's Space key, sent to its container (the page's grandparent): wParam 0, lParam 32.
constexpr UINT WM_SUBDIALOG_KEYDOWN = 0x83E8;
constexpr UINT WM_CHANGE_SUBMENU = 0x83E9;
constexpr UINT WM_CHANGE_TO_COLOR_PANEL = 0x83EA;
constexpr UINT WM_CHANGE_TO_IMAGE_PANEL = 0x83EB;
constexpr UINT WM_QUERY_IS_IMAGE_SET = 0x83EC;
constexpr UINT WM_OPERATE_COLOR_PANEL = 0x83ED;
constexpr UINT WM_PALLETE_SETCOLOR = 0x83E8;
constexpr UINT WM_PALLETE_GETCOLOR = 0x83E9;
constexpr UINT WM_FROM_SUBDIALOG = 0x8064;
