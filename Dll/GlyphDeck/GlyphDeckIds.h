// Dialog and control ids of GlyphDeck's template.
#pragma once

#include "WinDef.h"

// Gives the template and the tests one set of numbers for the text dialog and its controls. The
// dialog and its text field can both be 5000, since templates and controls are looked up
// separately.
constexpr UINT IDD_TEXT = 5000;

constexpr int IDC_TEXT_COLOR = 3;
constexpr int IDC_EDIT_TEXT = 5000;
constexpr int IDC_CHECK_BOLD = 5001;
constexpr int IDC_CHECK_ITALIC = 5002;
constexpr int IDC_CHECK_UNDERLINE = 5003;
constexpr int IDC_PREVIEW = 5004;
constexpr int IDC_COMBO_FONT_SIZE = 5005;
constexpr int IDC_EDIT_SPACE = 5006;
constexpr int IDC_COMBO_FONT_FAMILIES = 5008;
constexpr int IDC_RADIO_CHARSET_SHIFTJIS = 5009;
constexpr int IDC_RADIO_CHARSET_ANSI = 5010;
constexpr int IDC_RADIO_CHARSET_SYMBOL = 5011;
constexpr int IDC_CHECK_FONT_LIST = 5014;
constexpr int IDC_CHECK_ANTIALIAS = 5015;
constexpr int IDC_CHECK_TATE = 5016;
constexpr int IDC_SPIN_SPACE = 5019;
