// The dialog and control ids of the scene remote and its four pages.
#pragma once

// Dialog ids and control ids are separate number spaces that overlap: 6002 is the shadow page as a
// dialog but the dome radio as a control. Passing a radio's id where a page id is expected would
// pick the wrong page.
constexpr unsigned IDD_SCENE = 6000;
constexpr unsigned IDD_SCENE_LIGHT = 6001;
constexpr unsigned IDD_SCENE_SHADOW = 6002;
constexpr unsigned IDD_SCENE_BACKGROUND = 6003;
constexpr unsigned IDD_SCENE_GLARE = 6004;

// Container.
constexpr int IDC_RADIO_LIGHT = 6000;
constexpr int IDC_RADIO_SHADOW = 6001;
constexpr int IDC_RADIO_BACKGROUND = 6002;
constexpr int IDC_RADIO_GLARE = 6004;
// Lies between the radio ids, so the four radios cannot be handled as one id range from 6000 to
// 6004.
constexpr int IDC_BUTTON_UPDATE = 6003;
constexpr int IDC_PAGE_FRAME = 6013;

// Light page.
constexpr int IDC_LIGHT_BRIGHTNESS = 6006;
constexpr int IDC_LIGHT_PREVIEW = 6009;

// Shadow page.
constexpr int IDC_SHADOW_DENSITY = 6004;
constexpr int IDC_SHADOW_SOFTNESS = 6005;
constexpr int IDC_SHADOW_COLOR = 6028;
constexpr int IDC_SHADOW_DISTANCE = 6032;
constexpr int IDC_SHADOW_DISTANCE_SPIN = 6034;

// Background page.
constexpr int IDC_BG_PREVIEW = 6009;
constexpr int IDC_BG_GRADATION = 6014;
constexpr int IDC_BG_IMAGE = 6015;
constexpr int IDC_BG_DISTANCE = 6016;
constexpr int IDC_BG_AXIS_X = 6017;
constexpr int IDC_BG_AXIS_Y = 6018;
constexpr int IDC_BG_AXIS_Z = 6019;
constexpr int IDC_BG_BOUNDARY = 6020;
constexpr int IDC_BG_BLEND = 6021;
constexpr int IDC_BG_COLOR1 = 6022;
constexpr int IDC_BG_COLOR2 = 6023;
constexpr int IDC_BG_BLUR = 6024;
constexpr int IDC_BG_FILE = 6025;
constexpr int IDC_BG_SCALE = 6026;
constexpr int IDC_BG_CLIPBOARD = 6027;
// 6028 is also the colour button of the shadow page and of the glare page.
constexpr int IDC_BG_PICKER = 6028;

// Glare page.
constexpr int IDC_GLARE_NONE = 6035;
constexpr int IDC_GLARE_CIRCLE = 6036;
constexpr int IDC_GLARE_STAR = 6037;
constexpr int IDC_GLARE_BLOW = 6038;
constexpr int IDC_GLARE_SIZE = 6042;
constexpr int IDC_GLARE_SIZE_SPIN = 6043;
// Lower than the size ids although the size box comes first on the page; tab order follows the
// template's rows, not these numbers.
constexpr int IDC_GLARE_INTERVAL = 6040;
constexpr int IDC_GLARE_INTERVAL_SPIN = 6041;
constexpr int IDC_GLARE_SENSITIVITY = 6039;
constexpr int IDC_GLARE_BRIGHTNESS = 6006;
constexpr int IDC_GLARE_AUTO = 6050;
constexpr int IDC_GLARE_SINGLE = 6051;
constexpr int IDC_GLARE_RAINBOW = 6052;
constexpr int IDC_GLARE_COLOR = 6028;
constexpr int IDC_GLARE_CORNERS_LABEL = 6044;
constexpr int IDC_GLARE_CORNERS = 6045;
constexpr int IDC_GLARE_CORNERS_SPIN = 6046;
constexpr int IDC_GLARE_CORNER_WIDTH = 6047;
constexpr int IDC_GLARE_CORNER_WIDTH_LABEL = 6048;
