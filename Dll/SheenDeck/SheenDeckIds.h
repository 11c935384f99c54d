// Dialog and control ids of SheenDeck's templates.
#pragma once

#include "WinDef.h"

// Numbers that tie the dialog templates to the code that looks up their controls and pictures.
// Dialogs, controls and pictures are counted separately, and a control id has to be unique only
// inside its own template, so values recur: 4022 is this dialog, the remote's rainbow check box
// and the groove dialog's spiral button. A few template items, such as 4003 to 4009, are written
// there as plain numbers, so look there too before taking a free value.
constexpr UINT IDD_ATTRIBUTE = 4000;
constexpr UINT IDD_ANISOTROPIC = 4022;
constexpr UINT IDD_RAINBOW_HIGHLIGHT = 4026;
constexpr UINT IDD_TRANSPARENCY = 4027;

// Every dialog's sample picture.
constexpr int IDC_SAMPLE = 4000;

// The remote control's bars.
constexpr int IDC_BAR_DIFFUSE = 1010;
constexpr int IDC_BAR_AMBIENT = 1011;
constexpr int IDC_BAR_SPECULAR = 1012;
constexpr int IDC_BAR_SPREAD = 1013;
constexpr int IDC_BAR_TRANSPARENCY = 1014;
constexpr int IDC_BAR_REFRACTION = 1015;
constexpr int IDC_BAR_RED = 1020;
constexpr int IDC_BAR_GREEN = 1021;
constexpr int IDC_BAR_BLUE = 1022;
constexpr int IDC_LABEL_RED = 1023;
constexpr int IDC_LABEL_GREEN = 1024;
constexpr int IDC_LABEL_BLUE = 1025;
constexpr int IDC_BAR_REFLECTION = 1026;
constexpr int IDC_BAR_EMISSION = 1027;
constexpr int IDC_UPDATE = 1017;
// Its buttons and check boxes.
constexpr int IDC_COLOR = 4002;
constexpr int IDC_HIGHLIGHT_COLOR = 4013;
constexpr int IDC_RANDOM = 4014;
constexpr int IDC_SAVE = 4015;
constexpr int IDC_ANISOTROPIC = 4016;
constexpr int IDC_LOAD = 4017;
constexpr int IDC_SMOOTH = 4020;
constexpr int IDC_RANDOM_TYPE = 4021;
constexpr int IDC_RAINBOW = 4022;
constexpr int IDC_SHAPE_NEXT = 4023;
constexpr int IDC_SHAPE_PREVIOUS = 4024;
// The range 4027 to 4033 spans the three hidden edits with their spin controls, 4027 to 4032, and
// IDC_HTML at 4033. A new control of the remote must stay out of it.
constexpr int IDC_HIDDEN_EDIT_FIRST = 4027;
constexpr int IDC_HIDDEN_EDIT_LAST = 4033;
constexpr int IDC_HTML = 4033;
constexpr int IDC_COLOR_TRANSPARENCY = 4034;
constexpr int IDC_ANISOTROPIC_PARAMETER = 4035;
constexpr int IDC_RAINBOW_PARAMETER = 4036;
constexpr int IDC_TRANSPARENCY_PARAMETER = 4037;
constexpr int IDC_ICON_RED = 4010;
constexpr int IDC_ICON_BLUE = 4012;

// The pictures beside the bars.
constexpr int IDB_AMBIENT = 4004;
// Picture ids are repeated as text in the remote's template, "4005" for this one, where the
// compiler can't notice a mismatch.
constexpr int IDB_DIFFUSE = 4005;
constexpr int IDB_TRANSPARENCY = 4007;
constexpr int IDB_REFRACTION = 4009;
constexpr int IDB_EMISSION = 4010;
constexpr int IDB_REFLECTION = 4012;
constexpr int IDB_STRENGTH = 4013;
constexpr int IDB_RED = 4015;
constexpr int IDB_GREEN = 4016;
constexpr int IDB_BLUE = 4017;
constexpr int IDB_SPREAD = 4025;

// Command of a random-type menu item: this plus the type.
constexpr UINT ID_RANDOM_TYPE_BASE = 42768;

// The groove dialog.
constexpr int IDC_ANI_WAVE_EDIT = 1027;
constexpr int IDC_ANI_WAVE_SPIN = 1028;
constexpr int IDC_ANI_WIDTH_EDIT = 1029;
constexpr int IDC_ANI_WIDTH_SPIN = 1030;
constexpr int IDC_ANI_CONCENTRIC = 4019;
constexpr int IDC_ANI_WAVY = 4021;
constexpr int IDC_ANI_SPIRAL = 4022;
// A hidden second depth bar with a value of its own; the visible one is IDC_ANI_DEPTH.
constexpr int IDC_ANI_HIDDEN_DEPTH = 4023;
constexpr int IDC_ANI_AMPLITUDE = 4024;
constexpr int IDC_ANI_WAVE_LABEL = 4025;
constexpr int IDC_ANI_AMPLITUDE_LABEL = 4026;
constexpr int IDC_ANI_ROTATION = 4027;
constexpr int IDC_ANI_ROTATION_LABEL = 4028;
// The shape buttons can't reuse 4023 and 4024 from the other dialogs, since this template already
// gives those to the hidden depth bar and the amplitude bar.
constexpr int IDC_ANI_SHAPE_NEXT = 4029;
constexpr int IDC_ANI_SHAPE_PREVIOUS = 4030;
constexpr int IDC_ANI_DEPTH = 4031;
constexpr int IDC_ANI_STRAIGHT = 4032;
constexpr int IDC_ANI_WAVE = 4033;
constexpr int IDC_ANI_WAVE_AMPLITUDE = 4034;
constexpr int IDC_ANI_STRAIGHT_ANGLE = 4035;
constexpr int IDC_ANI_STRAIGHT_ANGLE_LABEL = 4036;
constexpr int IDC_ANI_WAVE_ANGLE = 4037;
constexpr int IDC_ANI_PREVIEW = 4038;
constexpr int IDC_ANI_WAVE_AMPLITUDE_LABEL = 4039;
constexpr int IDC_ANI_WAVE_ANGLE_LABEL = 4040;
constexpr int IDC_ANI_WIDTH_LABEL = 4042;

// The rainbow and transparency dialogs.
constexpr int IDC_PAGE_SHAPE_NEXT = 4023;
// Same values as the remote's IDC_SHAPE_NEXT and IDC_SHAPE_PREVIOUS.
constexpr int IDC_PAGE_SHAPE_PREVIOUS = 4024;
constexpr int IDC_RAINBOW_INTERVAL = 4036;
constexpr int IDC_INCIDENCE = 4037;
constexpr int IDC_ATTENUATION = 4038;
// The number after this one, 4044, is taken by the thickness label in the template.
constexpr int IDC_THIN_GLASS = 4043;
constexpr int IDC_THICKNESS_EDIT = 4045;
constexpr int IDC_THICKNESS_SPIN = 4046;
