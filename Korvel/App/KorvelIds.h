// The main program's resource ids, command ids and private window messages. The numbers are part of
// the program's interface: the dialog libraries send the remote messages, and the menus, the
// accelerators and the tool bar name the commands.
#pragma once

#include "StandardIds.h"
#include "WinDef.h"

// Resources: the document template (menu, accelerators, tool bar, strings) and the about box.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_HOMEPAGE = 1005;

// The combine window "合成" and its controls.
constexpr UINT IDD_COMBINE_PARTS = 137;
constexpr UINT IDC_COMBINE_START = 1065;
constexpr UINT IDC_COMBINE_CLOSE = 1066;
constexpr UINT IDC_COMBINE_JOIN = 1067;
constexpr UINT IDC_COMBINE_INSERT = 1068;
constexpr UINT IDC_COMBINE_PASSES = 1069;
constexpr UINT IDC_COMBINE_PASSES_SPIN = 1070;
constexpr UINT IDC_COMBINE_CUT_OUT = 1071;
constexpr UINT IDC_COMBINE_STACK = 1072;
constexpr UINT IDC_COMBINE_ENGRAVE = 1073;
constexpr UINT IDC_COMBINE_PASSES_LABEL = 1074;
constexpr UINT IDC_COMBINE_KEEP = 1075;
constexpr UINT IDC_COMBINE_SMOOTH = 1076;

// The box that shows a long command's work: its name, the seconds passed, and 中止 (IDCANCEL).
constexpr UINT IDD_PROGRESS = 150;
constexpr UINT IDC_PROGRESS_NAME = 1080;
constexpr UINT IDC_PROGRESS_TIME = 1081;

// Private window messages.
constexpr UINT WM_STATUS_TEXT = 0x81F5;
constexpr UINT WM_OPEN_DOCUMENT = 0x81F6;
constexpr UINT WM_REMOTE_SCENE = 0x81F7;
constexpr UINT WM_REMOTE_ATTRIBUTE = 0x81F8;
constexpr UINT WM_REMOTE_EFFECT = 0x81F9;
constexpr UINT WM_REMOTE_COLOR = 0x81FA;
constexpr UINT WM_CAN_CLOSE = 0x81FB;
constexpr UINT WM_COMBINE_PARTS = 0x81FC;

// ﾌｧｲﾙ
constexpr UINT ID_FILE_NEW_FROM_IMAGE = 32771;
constexpr UINT ID_FILE_NEW_FROM_CLIPBOARD = 32808;
constexpr UINT ID_FILE_SAVE_IMAGE = 32772;
constexpr UINT ID_FILE_SAVE_IMAGE_ALPHA = 32820;
constexpr UINT ID_FILE_COPY_IMAGE = 32801;
// 編集
constexpr UINT ID_PART_COPY = 32795;
constexpr UINT ID_PART_PASTE = 32796;
constexpr UINT ID_ATTRIBUTE_COPY = 32797;
constexpr UINT ID_ATTRIBUTE_PASTE = 32798;
constexpr UINT ID_ATTRIBUTE_PASTE_NO_COLOR = 32822;
constexpr UINT ID_COLOR_PASTE = 32823;
constexpr UINT ID_SELECT_UPPER = 32809;
constexpr UINT ID_SELECT_LOWER = 32810;
constexpr UINT ID_COMBINE_PARTS = 32824;
constexpr UINT ID_CENTERING = 32821;
constexpr UINT ID_RESIZE_SHEET = 32802;
constexpr UINT ID_PASTE_RENDERING = 32816;
// ﾊﾟｰﾂ
constexpr UINT ID_PART_NEW_TEXT = 32773;
constexpr UINT ID_PART_NEW_FRAME = 32817;
constexpr UINT ID_PART_NEW_FROM_IMAGE = 32774;
constexpr UINT ID_PART_NEW_FROM_CLIPBOARD = 32807;
constexpr UINT ID_PART_OPEN = 32803;
constexpr UINT ID_PART_SAVE_AS = 32804;
constexpr UINT ID_PART_SAVE_IMAGE = 32818;
constexpr UINT ID_PART_DELETE = 32775;
constexpr UINT ID_PART_TOP = 32777;
constexpr UINT ID_PART_UP = 32778;
constexpr UINT ID_PART_DOWN = 32779;
constexpr UINT ID_PART_BOTTOM = 32780;
constexpr UINT ID_PART_UNBLUR = 32805;
constexpr UINT ID_PART_SINGLE_COLOR = 32800;
constexpr UINT ID_PART_CAST_SHADOW = 32783;
// ｼｰﾝ
constexpr UINT ID_SCENE_REDRAW = 32784;
constexpr UINT ID_SCENE_SHADOW = 32785;
// 表示
constexpr UINT ID_VIEW_ACTUAL = 32789;
constexpr UINT ID_VIEW_ZOOM_IN = 32786;
constexpr UINT ID_VIEW_ZOOM_OUT = 32787;
constexpr UINT ID_VIEW_FIT = 32788;
constexpr UINT ID_VIEW_PART_FRAME = 32814;
constexpr UINT ID_VIEW_SCENE_REMOTE = 32790;
constexpr UINT ID_VIEW_ATTRIBUTE_REMOTE = 32791;
constexpr UINT ID_VIEW_EFFECT_REMOTE = 32792;
constexpr UINT ID_VIEW_COLOR_REMOTE = 32799;
// ﾍﾙﾌﾟ
constexpr UINT ID_HELP_MANUAL = 32806;

// The clipboard commands of the platform that only the accelerators name.
constexpr UINT ID_EDIT_COPY_ACCEL = 57634;
constexpr UINT ID_EDIT_CUT_ACCEL = 57635;
constexpr UINT ID_EDIT_PASTE_ACCEL = 57637;

// The view's context menu of the selected part; its items run the commands of the menus.
constexpr UINT ID_CONTEXT_DELETE = 42768;
constexpr UINT ID_CONTEXT_TOP = 42769;
constexpr UINT ID_CONTEXT_UP = 42770;
constexpr UINT ID_CONTEXT_DOWN = 42771;
constexpr UINT ID_CONTEXT_BOTTOM = 42772;
constexpr UINT ID_CONTEXT_UNBLUR = 42773;
constexpr UINT ID_CONTEXT_SINGLE_COLOR = 42774;
constexpr UINT ID_CONTEXT_CAST_SHADOW = 42775;
constexpr UINT ID_CONTEXT_PART_COPY = 42776;
constexpr UINT ID_CONTEXT_PART_PASTE = 42777;
constexpr UINT ID_CONTEXT_ATTRIBUTE_COPY = 42778;
constexpr UINT ID_CONTEXT_ATTRIBUTE_PASTE = 42779;
constexpr UINT ID_CONTEXT_ATTRIBUTE_PASTE_NO_COLOR = 42780;
constexpr UINT ID_CONTEXT_COLOR_PASTE = 42781;
constexpr UINT ID_CONTEXT_SELECT_UPPER = 42782;
constexpr UINT ID_CONTEXT_SELECT_LOWER = 42783;
