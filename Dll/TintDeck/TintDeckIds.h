// The dialog and control ids of the colouring remote, its palette, its colour slider and its pages.
#pragma once

// Gives the numbers that tie dialogs, controls and menu items to the code handling them. Control
// values are unique only within one dialog's block: 1001 is a button on the remote, the joint
// colour of the tile page, the hidden "<" of the stripe page and the border colour of the density
// page. A handler therefore has to know which dialog an id came from, and two names with equal
// values cannot be cases of one switch. Some runs are also used for arithmetic, where an index or
// type is the distance from a base id, so their order and spacing matter too.
constexpr unsigned IDD_COLOR = 1000;
constexpr unsigned IDD_GRADATION = 1001;
// Dialog names and control prefixes do not match throughout: this dialog goes with the IDC_TILE_
// block and 1006 with the IDC_DENS_ block, so pair them by number.
constexpr unsigned IDD_CHECK = 1002;
constexpr unsigned IDD_COLOR_PALLETE = 1003;
constexpr unsigned IDD_IMAGE_MAPPING = 1004;
constexpr unsigned IDD_IMAGE_PALLETE = 1005;
constexpr unsigned IDD_METACIRCLE_PATTERN = 1006;
constexpr unsigned IDD_STRIPE = 1007;
constexpr unsigned IDD_COLOR_SLIDER = 1012;

// The remote (dialog 1000).
constexpr int IDC_BUTTON_UPDATE = 1000;
constexpr int IDC_BUTTON_UNIFORM_COLOR = 1001;
constexpr int IDC_PAGE_FRAME = 1002;
constexpr int IDC_RADIO_GRADATION = 1003;
constexpr int IDC_BUTTON_BOKASHI = 1004;
constexpr int IDC_BUTTON_REVERSE_COLOR = 1005;
constexpr int IDC_RADIO_CHECK = 1006;
constexpr int IDC_RADIO_IMAGE_MAPPING = 1007;
constexpr int IDC_BUTTON_COLOR_EDGE = 1008;
constexpr int IDC_RADIO_METACIRCLE_PATTERN = 1009;
constexpr int IDC_RADIO_STRIPE = 1010;
// 1027 is also the repeat field of the gradation page and the joint field of the tile page, so
// looking it up in the wrong window can find a different control.
constexpr int IDC_PANEL_FRAME = 1027;

// The gradation page (dialog 1001).
constexpr int IDC_GRAD_MIX = 1013;
constexpr int IDC_GRAD_HORIZONTAL = 1014;
constexpr int IDC_GRAD_VERTICAL = 1015;
constexpr int IDC_GRAD_CONTOUR = 1016;
constexpr int IDC_GRAD_SWIRL = 1017;
constexpr int IDC_GRAD_CIRCLE = 1018;
constexpr int IDC_GRAD_ELLIPSE = 1019;
constexpr int IDC_GRAD_BIAS = 1020;
constexpr int IDC_GRAD_OUTLINE = 1021;
constexpr int IDC_GRAD_SLOPE = 1022;
constexpr int IDC_GRAD_SLOPE_X = 1023;
constexpr int IDC_GRAD_SLOPE_Y = 1024;
constexpr int IDC_GRAD_ANGLE = 1025;
// Each _SPIN id in these blocks is one above the id of its field, here 1025 and 1026; keep the
// pair together when renumbering.
constexpr int IDC_GRAD_ANGLE_SPIN = 1026;
constexpr int IDC_GRAD_REPEAT = 1027;
constexpr int IDC_GRAD_REPEAT_SPIN = 1028;
constexpr int IDC_GRAD_SWIRL_TURNS = 1029;
constexpr int IDC_GRAD_SWIRL_TURNS_SPIN = 1030;
constexpr int IDC_GRAD_SLOPE_VARIATION = 1031;
constexpr int IDC_GRAD_SLOPE_AROUND = 1032;
constexpr int IDC_GRAD_RECTANGLE = 1033;
constexpr int IDC_GRAD_FOUR_CORNERS = 1034;
// 1054 to 1056 are labels here but colour modes on the tile page, so a range test on them is valid
// only for messages of one page.
constexpr int IDC_GRAD_BIAS_LABEL = 1054;
constexpr int IDC_GRAD_ANGLE_LABEL = 1055;
constexpr int IDC_GRAD_SWIRL_TURNS_LABEL = 1056;
constexpr int IDC_GRAD_REPEAT_LABEL = 1066;
constexpr int IDC_GRAD_HUE_INTERPOLATION = 1067;

// The tile page (dialog 1002).
constexpr int IDC_TILE_JOINT_COLOR = 1001;
constexpr int IDC_TILE_BLOCK = 1023;
constexpr int IDC_TILE_BLOCK_SPIN = 1024;
constexpr int IDC_TILE_ANGLE = 1025;
constexpr int IDC_TILE_ANGLE_SPIN = 1026;
constexpr int IDC_TILE_JOINT = 1027;
constexpr int IDC_TILE_JOINT_SPIN = 1028;
constexpr int IDC_TILE_SQUARE = 1051;
constexpr int IDC_TILE_CIRCLE = 1052;
// The modes run from 1053 to 1056, but IDC_TILE_MODE_PART is 1066, so a range over the four does
// not include it.
constexpr int IDC_TILE_MODE_ALTERNATE = 1053;
constexpr int IDC_TILE_MODE_CHANNELS = 1054;  // "2色の中間色" above "(RGB独立)"
constexpr int IDC_TILE_MODE_RANDOM = 1055;
constexpr int IDC_TILE_MODE_BLEND = 1056;
constexpr int IDC_TILE_BRICK_RATIO = 1057;
constexpr int IDC_TILE_BRICK = 1058;
constexpr int IDC_TILE_TRIANGLE = 1059;
constexpr int IDC_TILE_CHAMFER = 1060;
constexpr int IDC_TILE_CHAMFER_LABEL = 1061;
constexpr int IDC_TILE_HEXAGON = 1062;
constexpr int IDC_TILE_ROUND_CORNERS = 1063;
constexpr int IDC_TILE_JOINT_COLOR_LABEL = 1064;
constexpr int IDC_TILE_TRANSPARENT_JOINT = 1065;
constexpr int IDC_TILE_MODE_PART = 1066;

// The palette (dialog 1003).
constexpr int IDC_PAL_COUNT = 1011;
constexpr int IDC_PAL_COUNT_SPIN = 1012;
constexpr int IDC_PAL_RANDOM = 1017;
constexpr int IDC_PAL_REVERSE = 1018;
constexpr int IDC_PAL_REGISTER = 1019;
constexpr int IDC_PAL_REMOVE = 1020;
constexpr int IDC_PAL_ROTATE_LEFT = 1021;
constexpr int IDC_PAL_ROTATE_RIGHT = 1022;
constexpr int IDC_PAL_RAINBOW = 1023;
constexpr int IDC_PAL_INTERPOLATE = 1024;
constexpr int IDC_PAL_RANDOM_MENU = 1025;
constexpr int IDC_PAL_INTERPOLATE_MENU = 1026;
constexpr int IDC_PAL_SWATCH_FIRST = 1028;  // 1028 .. 1034: colours 0 .. 6
// Seven consecutive ids, so the colour index is the id less 1028: 1030 is colour 2. The next
// palette id is 1038, which leaves only 1035 to 1037 free for lengthening the run.
constexpr int IDC_PAL_SWATCH_LAST = 1034;
constexpr int IDC_PAL_SETS = 1038;
constexpr int IDC_PAL_JITTER = 1097;

// The random presets' menu items (the preset type is the item id less 33768) and the
// interpolation modes' items (the mode is the item id less 33768: 101 RGB, 102 hue).
constexpr unsigned ID_RANDOM_ALL = 33768;
// Items 33768 to 33775 give the types 0 to 7 in this order, so inserting an item in the middle
// would change the type of those after it.
constexpr unsigned ID_RANDOM_PRIMARY = 33769;
constexpr unsigned ID_RANDOM_PASTEL = 33770;
constexpr unsigned ID_RANDOM_GREY = 33771;
constexpr unsigned ID_RANDOM_DARK = 33772;
constexpr unsigned ID_RANDOM_LIGHT = 33773;
constexpr unsigned ID_RANDOM_COOL = 33774;
constexpr unsigned ID_RANDOM_WARM = 33775;
// Gives type 20, not 8: the preset types have a gap, and a check against a highest type of 7 would
// leave this one out.
constexpr unsigned ID_RANDOM_NEAR = 33788;
constexpr unsigned ID_INTERPOLATE_RGB = 33869;
constexpr unsigned ID_INTERPOLATE_HUE = 33870;

// The colour slider (dialog 1012).
constexpr int IDC_SLIDER_RED = 1020;
// The three channels stand in the order red, green, blue, and so do their marks, each 2995 above
// its slider: 1021 and 4016 belong to green.
constexpr int IDC_SLIDER_GREEN = 1021;
constexpr int IDC_SLIDER_BLUE = 1022;
// 1120 to 1123 overlap the profile buttons of the stripe page, where 1120 means the smoothed
// texture.
constexpr int IDC_SLIDER_INDEX = 1120;
constexpr int IDC_SLIDER_INDEX_SPIN = 1121;
constexpr int IDC_SLIDER_PREVIEW = 1123;
constexpr int IDC_SLIDER_RED_MARK = 4015;
constexpr int IDC_SLIDER_GREEN_MARK = 4016;
constexpr int IDC_SLIDER_BLUE_MARK = 4017;

// The stripe page (dialog 1007).
constexpr int IDC_STRIPE_PREV = 1001;  // "<", hidden
constexpr int IDC_STRIPE_NEXT = 1002;  // ">", hidden
constexpr int IDC_STRIPE_COLOR = 1101;
constexpr int IDC_STRIPE_INTERVAL = 1102;
constexpr int IDC_STRIPE_INTERVAL_SPIN = 1103;
constexpr int IDC_STRIPE_WIDTH = 1104;
constexpr int IDC_STRIPE_WIDTH_LABEL = 1105;
constexpr int IDC_STRIPE_CROSSING_LABEL = 1112;
constexpr int IDC_STRIPE_CROSSING = 1113;
constexpr int IDC_STRIPE_CROSSING_LABEL2 = 1114;
constexpr int IDC_STRIPE_PART_COLOR = 1115;
constexpr int IDC_STRIPE_BACKGROUND = 1116;
// Profile buttons: 1118 flat, 1119 texture, 1120 smoothed texture, 1121 rounded, 1122 bright
// edge, 1123 hollow centre, 1124 inner gap, 1125 outer gap (profile = id - 1118).
constexpr int IDC_STRIPE_PROFILE_FIRST = 1118;
// Both ends belong to the run, which gives the profiles 0 to 7. The next id already starts the
// directions, so a further profile cannot simply be appended.
constexpr int IDC_STRIPE_PROFILE_LAST = 1125;
// Direction buttons: 1126 horizontal .. 1131 both diagonals (direction = id - 1125).
constexpr int IDC_STRIPE_DIRECTION_FIRST = 1126;
// Directions count from 1, not 0: 1126 less 1125 is 1 and 1131 gives 6. The base 1125 is itself a
// profile button, so the range must be tested before subtracting.
constexpr int IDC_STRIPE_DIRECTION_LAST = 1131;

// The density-pattern page (dialog 1006).
constexpr int IDC_DENS_BORDER_COLOR = 1001;
constexpr int IDC_DENS_BORDER_WIDTH = 1073;
constexpr int IDC_DENS_FADE_NONE = 1074;
constexpr int IDC_DENS_FADE_BOTH = 1075;
constexpr int IDC_DENS_FADE_INSIDE = 1076;
constexpr int IDC_DENS_FADE_OUTSIDE = 1077;
constexpr int IDC_DENS_POINTS = 1078;
constexpr int IDC_DENS_POINTS_SPIN = 1079;
constexpr int IDC_DENS_ISOLINE = 1080;
constexpr int IDC_DENS_ISOLINE_SPIN = 1081;
constexpr int IDC_DENS_ROUGHNESS = 1082;
constexpr int IDC_DENS_RAYS = 1083;
constexpr int IDC_DENS_RAYS_SPIN = 1084;
constexpr int IDC_DENS_SWIRL = 1085;
constexpr int IDC_DENS_JAGGIES = 1086;
constexpr int IDC_DENS_INVERT = 1087;
constexpr int IDC_DENS_TYPE = 1088;
constexpr int IDC_DENS_RANDOM = 1089;
constexpr int IDC_DENS_ISOLINE_LABEL = 1090;
constexpr int IDC_DENS_RAYS_LABEL = 1091;
constexpr int IDC_DENS_SWIRL_LABEL = 1092;
constexpr int IDC_DENS_BORDER_GROUP = 1093;
constexpr int IDC_DENS_BORDER_COLOR_LABEL = 1094;
constexpr int IDC_DENS_BORDER_WIDTH_LABEL = 1095;
constexpr int IDC_DENS_FADING_LABEL = 1096;
// 1097 is also the jitter control of the palette, so the two are told apart only by their dialog.
constexpr int IDC_DENS_IMAGE_SIZE = 1097;
constexpr int IDC_DENS_IMAGE_SIZE_SPIN = 1098;
constexpr int IDC_DENS_IMAGE_SIZE_LABEL = 1099;
