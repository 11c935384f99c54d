// Dialog and control ids of RimDeck's templates. The pages reuse numbers among themselves (each
// page is a dialog of its own), so each page's ids carry the page's name.
#pragma once

#include "WinDef.h"

// Template ids and control ids are looked up separately, so 3000 can name both this template and
// the width field.
constexpr UINT IDD_FRAME = 3000;
constexpr UINT IDD_TYPE_TUBE = 3001;
constexpr UINT IDD_TYPE_FRAME = 3002;
constexpr UINT IDD_TYPE_BAR = 3003;
constexpr UINT IDD_TYPE_TWIST = 3004;
constexpr UINT IDD_TYPE_TEST = 3005;

// The frame dialog.
constexpr int IDC_EDIT_WIDTH = 3000;
constexpr int IDC_SPIN_WIDTH = 3001;
// The type buttons' numbers follow neither their order in the template nor their order on screen,
// so use the names and no arithmetic.
constexpr int IDC_RADIO_TYPE_FRAME = 3002;
constexpr int IDC_RADIO_TYPE_TUBE = 3003;
constexpr int IDC_RADIO_TYPE_TWIST = 3004;
constexpr int IDC_RADIO_TYPE_BAR = 3005;
constexpr int IDC_RADIO_TYPE_TEST = 3006;
constexpr int IDC_CHECK_MOUNT_IN_FRAME = 3007;
constexpr int IDC_SAMPLE = 3008;
constexpr int IDC_BUTTON_DRAW_SAMPLE = 3009;
constexpr int IDC_CHECK_REALTIME = 3010;
constexpr int IDC_PAGE_CONTAINER = 3011;
constexpr int IDC_EDIT_SUBPIXELS = 3012;
constexpr int IDC_SPIN_SUBPIXELS = 3013;
// The bar page uses 3146 and 3147 too, for its margin spinner and a radio button. Which control is
// found depends on the dialog that is asked.
constexpr int IDC_LABEL_WIDTH = 3146;
constexpr int IDC_LABEL_SUBPIXELS = 3147;

// The tube page.
constexpr int IDC_TUBE_SHAPE_GROUP = 3106;
constexpr int IDC_TUBE_CIRCLE = 3107;
// Lies outside the 3107 to 3112 run of the other shapes, so a first-to-last id range would miss
// it; list the ids one by one, as CheckOneOf takes them.
constexpr int IDC_TUBE_WAVY_CIRCLE = 3167;
constexpr int IDC_TUBE_TRIANGLE = 3108;
constexpr int IDC_TUBE_TRAPEZOID = 3109;
constexpr int IDC_TUBE_WAVE = 3110;
constexpr int IDC_TUBE_FLAT = 3112;
constexpr int IDC_TUBE_OUTLINE_GROUP = 3121;
constexpr int IDC_TUBE_STRAIGHT = 3122;
constexpr int IDC_TUBE_ZIGZAG = 3123;
constexpr int IDC_TUBE_WAVY = 3124;
constexpr int IDC_TUBE_ARC = 3125;
constexpr int IDC_TUBE_WAVELENGTH_LABEL = 3127;
constexpr int IDC_TUBE_WAVELENGTH = 3128;
// The label numbers cross: 3126 belongs to the bar 3129, and 3127 to the bar 3128.
constexpr int IDC_TUBE_AMPLITUDE_LABEL = 3126;
constexpr int IDC_TUBE_AMPLITUDE = 3129;
constexpr int IDC_TUBE_CORNER_ROUND = 3130;
constexpr int IDC_TUBE_ROWS = 3132;
constexpr int IDC_TUBE_ROWS_SPIN = 3116;
constexpr int IDC_TUBE_INNER_GROUP = 3115;
constexpr int IDC_TUBE_INNER_NORMAL = 3117;
constexpr int IDC_TUBE_INNER_FLAT = 3118;
constexpr int IDC_TUBE_INNER_REVERSED = 3119;
constexpr int IDC_TUBE_INNER_EMPTY = 3120;

// The twist page.
constexpr int IDC_TWIST_ROUNDED_SQUARE = 3142;
constexpr int IDC_TWIST_ELLIPSE = 3143;
constexpr int IDC_TWIST_TWO_CIRCLES = 3144;
constexpr int IDC_TWIST_WAVY_CIRCLE = 3167;
// Same number as the tube page's wavelength bar but another scale: 22 here means 2.2, while 5
// there means 2.5.
constexpr int IDC_TWIST_WAVELENGTH = 3128;
constexpr int IDC_TWIST_CORNER_ROUND = 3130;

// The bar page.
constexpr int IDC_BAR_SAME = 3154;
constexpr int IDC_BAR_EDIT_VERTICAL = 3147;
constexpr int IDC_BAR_EDIT_HORIZONTAL = 3153;
constexpr int IDC_BAR_WIDTH = 3151;
constexpr int IDC_BAR_WIDTH_SPIN = 3152;
constexpr int IDC_BAR_COUNT = 3143;
// On the twist page 3144 is a radio button. SetSpinner given that page would fail its cast and
// silently do nothing.
constexpr int IDC_BAR_COUNT_SPIN = 3144;
constexpr int IDC_BAR_TYPE_CYLINDER = 3168;
constexpr int IDC_BAR_TYPE_SQUARE = 3169;
constexpr int IDC_BAR_TYPE_STRIPE = 3170;
constexpr int IDC_BAR_TYPE_BELLOWS = 3171;
constexpr int IDC_BAR_TYPE_WAISTED = 3172;
constexpr int IDC_BAR_TIP_ELLIPSE = 3148;
constexpr int IDC_BAR_TIP_CONE = 3149;
constexpr int IDC_BAR_TIP_SLOPE = 3150;
constexpr int IDC_BAR_TIP_LENGTH = 3174;
constexpr int IDC_BAR_MARGIN = 3145;
constexpr int IDC_BAR_MARGIN_SPIN = 3146;
constexpr int IDC_BAR_WAIST_LABEL = 3173;
constexpr int IDC_BAR_WAIST_DEPTH = 3136;
constexpr int IDC_BAR_VERTICAL_FRONT = 3163;
constexpr int IDC_BAR_HORIZONTAL_FRONT = 3164;
constexpr int IDC_BAR_SAME_LEVEL = 3165;

// The picture-frame page.
constexpr int IDC_FRAME_INWARD = 3133;
constexpr int IDC_FRAME_OUTWARD = 3134;
// An edit field here, but a scroll bar on the tube and twist pages, so BarPosition returns 0 for
// it on this page.
constexpr int IDC_FRAME_TILT = 3130;
constexpr int IDC_FRAME_TILT_SPIN = 3131;
