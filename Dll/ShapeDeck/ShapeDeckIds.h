// The dialog, control and icon ids of the modeling remote, its four menu pages and its 27 effect
// pages. Control ids repeat from page to page (each page is a dialog of its own), so every name
// carries its page.
#pragma once

// Dialogs.
constexpr unsigned IDD_EFFECT = 7000;
// The menu pages run in the same order as the radios 7104..7107 of window 7000, a constant 74
// apart: IDC_EFFECT_RADIO_SURFACE 7106 - 74 = 7032. Changing the order of one run breaks that
// match.
constexpr unsigned IDD_MENU_3D = 7030;
constexpr unsigned IDD_MENU_2D = 7031;
constexpr unsigned IDD_MENU_SURFACE = 7032;
constexpr unsigned IDD_MENU_SPECIAL = 7033;

// The effect page ids have gaps, such as 7005 and 7018, so the pages cannot be walked by counting
// up from 7001. KORVEL_PAGE_TEMPLATE casts the unsigned id to the int its table holds.
constexpr unsigned IDD_EFFECT_BALOON = 7001;
constexpr unsigned IDD_EFFECT_CONVEX = 7002;
constexpr unsigned IDD_EFFECT_ZARAZARA = 7003;
constexpr unsigned IDD_EFFECT_SAND_SLIDE = 7004;
constexpr unsigned IDD_EFFECT_OUTLINE = 7006;
constexpr unsigned IDD_EFFECT_OUTLINE_RESHAPE = 7007;
constexpr unsigned IDD_EFFECT_CUT = 7008;
constexpr unsigned IDD_EFFECT_SUJI = 7009;
constexpr unsigned IDD_EFFECT_FIT_CURVE = 7010;
constexpr unsigned IDD_EFFECT_PROJECTION = 7011;
constexpr unsigned IDD_EFFECT_MOTION_BLUR = 7017;
constexpr unsigned IDD_EFFECT_SPHERE_BLOCK = 7019;
constexpr unsigned IDD_EFFECT_COLOR2Z = 7020;
constexpr unsigned IDD_EFFECT_AFFIN = 7021;
constexpr unsigned IDD_EFFECT_BAR = 7022;
constexpr unsigned IDD_EFFECT_PERSPECTIVE = 7023;
// The numbers jump here from 7023 to 7037, with the menu pages at 7030..7033 in between. A new
// page must avoid those four and 7000, since all dialogs share one set of ids.
constexpr unsigned IDD_EFFECT_BEADS = 7037;
constexpr unsigned IDD_EFFECT_HOLE = 7038;
constexpr unsigned IDD_EFFECT_TWIST = 7039;
constexpr unsigned IDD_EFFECT_OUTLINE_EXTRACT = 7040;
constexpr unsigned IDD_EFFECT_METABALL = 7041;
constexpr unsigned IDD_EFFECT_PUT_ON = 7042;
constexpr unsigned IDD_EFFECT_CELL_PATTERN = 7043;
constexpr unsigned IDD_EFFECT_DEKOBOKO = 7045;
constexpr unsigned IDD_EFFECT_OUTLINE3D = 7046;
constexpr unsigned IDD_EFFECT_NET = 7047;
// 7075 is also the RESET control on three pages. That is no clash, because a dialog id names a
// template and a control id is looked up inside its parent window.
constexpr unsigned IDD_EFFECT_POLYGON = 7075;

// Window 7000.
constexpr int IDC_EFFECT_UPDATE = 7000;
constexpr int IDC_EFFECT_FUNCTION_BOX = 7001;
constexpr int IDC_EFFECT_FLAT = 7003;
constexpr int IDC_EFFECT_REVERSE_Z = 7004;
constexpr int IDC_EFFECT_SAMPLE_BUTTON = 7009;
constexpr int IDC_EFFECT_SMOOTH = 7017;
constexpr int IDC_EFFECT_SAMPLE = 7020;
// The controls stand at Y 7024, X 7025 and Z 7004, while the icons run X, Y, Z from 7025. Only X
// has the same number in both, so pair a button with its icon by name and not by an offset.
constexpr int IDC_EFFECT_REVERSE_Y = 7024;
constexpr int IDC_EFFECT_REVERSE_X = 7025;
constexpr int IDC_EFFECT_RADIO_3D = 7104;
constexpr int IDC_EFFECT_RADIO_2D = 7105;
constexpr int IDC_EFFECT_RADIO_SURFACE = 7106;
constexpr int IDC_EFFECT_RADIO_SPECIAL = 7107;
constexpr int IDC_EFFECT_MENU_FRAME = 7111;

// Menu page 7030 (立体).
constexpr int IDC_MENU3D_BALOON = 7002;
// A menu entry's id is not its page's dialog id: IDC_MENU3D_BALOON is 7002, but dialog 7002 is the
// convex page and the baloon page is 7001. Going from entry to page needs an explicit mapping.
constexpr int IDC_MENU3D_OUTLINE3D = 7003;
constexpr int IDC_MENU3D_CONVEX = 7005;
constexpr int IDC_MENU3D_BEADS = 7006;
constexpr int IDC_MENU3D_METABALL = 7007;
constexpr int IDC_MENU3D_CUT = 7012;
constexpr int IDC_MENU3D_TWIST = 7013;
constexpr int IDC_MENU3D_PROJECTION = 7014;
constexpr int IDC_MENU3D_PUT_ON = 7015;
constexpr int IDC_MENU3D_FIT_CURVE = 7016;
// Menu page 7031 (平面).
constexpr int IDC_MENU2D_OUTLINE = 7008;
constexpr int IDC_MENU2D_OUTLINE_RESHAPE = 7010;
constexpr int IDC_MENU2D_OUTLINE_EXTRACT = 7011;
// The entry ids repeat between the menus: 7015 is PUT_ON on page 7030, MOTION_BLUR here and SUJI
// on page 7032. A command id tells the effect only together with the menu it came from.
constexpr int IDC_MENU2D_MOTION_BLUR = 7015;
constexpr int IDC_MENU2D_AFFIN = 7021;
constexpr int IDC_MENU2D_PERSPECTIVE = 7023;
// Menu page 7032 (表面).
constexpr int IDC_MENUSURFACE_ZARAZARA = 7006;
// 7007 stands for three entries: METABALL on page 7030, HOLE here and SAND_SLIDE on page 7033.
constexpr int IDC_MENUSURFACE_HOLE = 7007;
constexpr int IDC_MENUSURFACE_DEKOBOKO = 7008;
constexpr int IDC_MENUSURFACE_SUJI = 7015;
constexpr int IDC_MENUSURFACE_COLOR2Z = 7019;
// Menu page 7033 (特殊).
constexpr int IDC_MENUSPECIAL_SAND_SLIDE = 7007;
constexpr int IDC_MENUSPECIAL_SPHERE_BLOCK = 7018;
// BAR is one of the few entries equal to its dialog id, 7022, like AFFIN 7021 and PERSPECTIVE
// 7023. The next entry already differs: CELL_PATTERN is 7023 here and its dialog 7043.
constexpr int IDC_MENUSPECIAL_BAR = 7022;
constexpr int IDC_MENUSPECIAL_CELL_PATTERN = 7023;
constexpr int IDC_MENUSPECIAL_NET = 7024;
constexpr int IDC_MENUSPECIAL_POLYGON = 7025;

// Page 7041 ﾒﾀﾎﾞｰﾙ.
constexpr int IDC_METABALL_SIZE = 7056;
// In this pair the spin is the edit's id plus one, but other pages break that pattern. The kSpin
// style has UDS_AUTOBUDDY, which attaches a spin to the control before it in z-order, so the order
// in the template decides and not the id.
constexpr int IDC_METABALL_SIZE_SPIN = 7057;
constexpr int IDC_METABALL_SPACING = 7058;
constexpr int IDC_METABALL_SPACING_SPIN = 7059;
constexpr int IDC_METABALL_POSITION_JITTER = 7068;
constexpr int IDC_METABALL_SIZE_JITTER = 7069;
constexpr int IDC_METABALL_FUSION = 7070;
constexpr int IDC_METABALL_COLOR_MIX = 7071;
constexpr int IDC_METABALL_SMOOTH_OUTLINE = 7140;

// Page 7001 膨張.
constexpr int IDC_BALOON_PRESSURE = 7003;
constexpr int IDC_BALOON_PASSES = 7004;
// COLOR_MASK has the number 7143 on the 7001, 7002 and 7003 pages alike.
constexpr int IDC_BALOON_COLOR_MASK = 7143;

// Page 7002 ｽﾛｰﾌﾟ.
constexpr int IDC_CONVEX_STRAIGHT = 1027;
// STRAIGHT and LOWER_ARC are 1027 and 1028, but UPPER_ARC and WAVE are 7151 and 7152. A
// first-to-last id range over the four would also take in the edits and spins between them.
constexpr int IDC_CONVEX_LOWER_ARC = 1028;
constexpr int IDC_CONVEX_WIDTH = 1033;
constexpr int IDC_CONVEX_WIDTH_SPIN = 1034;
constexpr int IDC_CONVEX_HIDDEN_FIELD = 1035;
constexpr int IDC_CONVEX_START = 1036;
constexpr int IDC_CONVEX_START_SPIN = 1037;
constexpr int IDC_CONVEX_ZOOM = 1038;
constexpr int IDC_CONVEX_ZOOM_SPIN = 1039;
constexpr int IDC_CONVEX_TOP_WIDTH = 1040;
constexpr int IDC_CONVEX_TOP_WIDTH_SPIN = 1041;
// The spin of field 1035 is 1042 and not 1036, which is IDC_CONVEX_START.
constexpr int IDC_CONVEX_HIDDEN_FIELD_SPIN = 1042;
constexpr int IDC_CONVEX_PLOT = 7007;
constexpr int IDC_CONVEX_ANGLE = 7036;
constexpr int IDC_CONVEX_ANGLE_SPIN = 7038;
constexpr int IDC_CONVEX_HOLLOW = 7052;
constexpr int IDC_CONVEX_INVERT = 7053;
constexpr int IDC_CONVEX_COLOR_MASK = 7143;
constexpr int IDC_CONVEX_INSIDE = 7147;
constexpr int IDC_CONVEX_OUTSIDE = 7148;
constexpr int IDC_CONVEX_TOP_WIDTH_LABEL = 7149;
constexpr int IDC_CONVEX_UPPER_ARC = 7151;
constexpr int IDC_CONVEX_WAVE = 7152;

// Page 7010 曲げる.
constexpr int IDC_FITCURVE_STRENGTH = 7005;
constexpr int IDC_FITCURVE_ANGLE_SIDE = 7043;
// Each radio lies 109 below the control that shares its direction: 7048 with 7157 and 7049 with
// 7158.
constexpr int IDC_FITCURVE_HORIZONTAL_RADIO = 7048;
constexpr int IDC_FITCURVE_VERTICAL_RADIO = 7049;
constexpr int IDC_FITCURVE_ANGLE = 7152;
constexpr int IDC_FITCURVE_ANGLE_SPIN = 7153;
constexpr int IDC_FITCURVE_KEEP_LENGTH = 7154;
constexpr int IDC_FITCURVE_CREASE = 7155;
constexpr int IDC_FITCURVE_HORIZONTAL = 7157;
constexpr int IDC_FITCURVE_VERTICAL = 7158;

// Page 7039 ねじる.
constexpr int IDC_TWIST_RESET = 7075;
// Left, centre and right are three edit and spin pairs in a row, so pair i starts at 7123 + 2 * i:
// the right one is 7123 + 4 = 7127.
constexpr int IDC_TWIST_LEFT = 7123;
constexpr int IDC_TWIST_LEFT_SPIN = 7124;
constexpr int IDC_TWIST_CENTRE = 7125;
constexpr int IDC_TWIST_CENTRE_SPIN = 7126;
constexpr int IDC_TWIST_RIGHT = 7127;
constexpr int IDC_TWIST_RIGHT_SPIN = 7128;

// Page 7046 立体縁取り.
constexpr int IDC_OUTLINE3D_GAP = 7058;
// 7058 and 7059 serve as GAP here, SPACING on four other pages, SIZE on page 7045 and PITCH on
// page 7047. Code shared between pages must not read a meaning from the number.
constexpr int IDC_OUTLINE3D_GAP_SPIN = 7059;
constexpr int IDC_OUTLINE3D_OFFSET = 7060;
constexpr int IDC_OUTLINE3D_OFFSET_SPIN = 7061;
constexpr int IDC_OUTLINE3D_THICKNESS = 7163;
constexpr int IDC_OUTLINE3D_TYPE = 7167;
constexpr int IDC_OUTLINE3D_WIDTH = 7168;
constexpr int IDC_OUTLINE3D_WIDTH_SPIN = 7169;
constexpr int IDC_OUTLINE3D_RATIO_LABEL = 7171;
constexpr int IDC_OUTLINE3D_RATIO = 7172;
constexpr int IDC_OUTLINE3D_DOT_SHAPE = 7173;
constexpr int IDC_OUTLINE3D_DOT_SHAPE_LABEL = 7174;
constexpr int IDC_OUTLINE3D_GAP_LABEL = 7175;
constexpr int IDC_OUTLINE3D_DOT_SIZE_LABEL = 7176;
constexpr int IDC_OUTLINE3D_INSIDE = 7177;
constexpr int IDC_OUTLINE3D_OUTSIDE = 7178;
constexpr int IDC_OUTLINE3D_DOT_SIZE = 7180;
constexpr int IDC_OUTLINE3D_STRAIGHT = 7182;
constexpr int IDC_OUTLINE3D_OUTER_ONLY = 7183;

// Page 7042 載せる.
constexpr int IDC_PUTON_SMOOTHNESS = 7144;

// Page 7008 平面でｶｯﾄ: the 3 x 3 grid runs 7027..7035 row by row from the top left, 7031 the
// centre "水平".
constexpr int IDC_CUT_GRID_FIRST = 7027;
// The centre is 7027 + 4. For any cell, (id - 7027) / 3 is the row and (id - 7027) % 3 the column:
// 7032 gives 5, so row 1, column 2, the right. The same index added to IDI_ARROW_FIRST gives 7055,
// the arrow to the right.
constexpr int IDC_CUT_LEVEL = 7031;
constexpr int IDC_CUT_GRID_LAST = 7035;
constexpr int IDC_CUT_ANGLE = 7036;
constexpr int IDC_CUT_DEPTH = 7037;
constexpr int IDC_CUT_DEPTH_SPIN = 7038;
// The spins are numbered the other way round from their edits: depth is 7037 with 7038, the angle
// 7036 with 7039.
constexpr int IDC_CUT_ANGLE_SPIN = 7039;

// Page 7011 ﾎﾟｯﾌﾟｱｯﾌﾟ.
constexpr int IDC_PROJECTION_HEIGHT = 1035;
constexpr int IDC_PROJECTION_SCALE = 1036;
constexpr int IDC_PROJECTION_HEIGHT_SPIN = 1037;

// Page 7007 輪郭加工.
constexpr int IDC_RESHAPE_ROUND = 1029;
// FATTEN, THIN and JAG each take three ids in a row, the operation, its number and the spin,
// starting at 7026, 7029 and 7032. ROUND does not fit the scheme: its own id is 1029, with its
// count and spin at 7035 and 7036.
constexpr int IDC_RESHAPE_FATTEN = 7026;
constexpr int IDC_RESHAPE_FATTEN_WIDTH = 7027;
constexpr int IDC_RESHAPE_FATTEN_SPIN = 7028;
constexpr int IDC_RESHAPE_THIN = 7029;
constexpr int IDC_RESHAPE_THIN_WIDTH = 7030;
constexpr int IDC_RESHAPE_THIN_SPIN = 7031;
constexpr int IDC_RESHAPE_JAG = 7032;
constexpr int IDC_RESHAPE_JAG_SIZE = 7033;
constexpr int IDC_RESHAPE_JAG_SPIN = 7034;
constexpr int IDC_RESHAPE_ROUND_COUNT = 7035;
constexpr int IDC_RESHAPE_ROUND_SPIN = 7036;
constexpr int IDC_RESHAPE_JAG_STRENGTH = 7054;

// Page 7040 縁取り.
constexpr int IDC_EXTRACT_INNER = 7022;
// Inner comes before outer here, whereas the BOKASHI ids below put outer first.
constexpr int IDC_EXTRACT_INNER_SPIN = 7023;
constexpr int IDC_EXTRACT_OUTER = 7024;
constexpr int IDC_EXTRACT_OUTER_SPIN = 7025;

// Page 7006 輪郭ﾎﾞｶｼ.
constexpr int IDC_BOKASHI_OUTER = 7015;
constexpr int IDC_BOKASHI_INNER = 7016;
constexpr int IDC_BOKASHI_WIDTH = 7017;
constexpr int IDC_BOKASHI_WIDTH_SPIN = 7018;
// The five ids 7091..7095 run even, right, left, up, down. That is not the row-by-row order of the
// direction grids, so a grid index cannot be used with them.
constexpr int IDC_BOKASHI_EVEN = 7091;
constexpr int IDC_BOKASHI_RIGHT = 7092;
constexpr int IDC_BOKASHI_LEFT = 7093;
constexpr int IDC_BOKASHI_UP = 7094;
constexpr int IDC_BOKASHI_DOWN = 7095;

// Page 7021 拡大/回転.
constexpr int IDC_AFFIN_COUNTER_CLOCKWISE = 1006;
// SAME_SCALE sits between the two turn directions, so a range from 1006 to 1008 would include it
// along with them.
constexpr int IDC_AFFIN_SAME_SCALE = 1007;
constexpr int IDC_AFFIN_CLOCKWISE = 1008;
constexpr int IDC_AFFIN_ANGLE = 7044;
constexpr int IDC_AFFIN_ANGLE_SPIN = 7045;
constexpr int IDC_AFFIN_RESET = 7075;
constexpr int IDC_AFFIN_X = 7076;
constexpr int IDC_AFFIN_Y = 7077;
constexpr int IDC_AFFIN_45 = 7078;
constexpr int IDC_AFFIN_90 = 7079;
// These spins are their edits plus 4, 7076 with 7080 and 7077 with 7081, because the 45 and 90
// controls lie between.
constexpr int IDC_AFFIN_X_SPIN = 7080;
constexpr int IDC_AFFIN_Y_SPIN = 7081;

// Page 7023 ﾊﾟｰｽ.
constexpr int IDC_PERSPECTIVE_PREVIEW = 7007;
constexpr int IDC_PERSPECTIVE_RESET = 7075;
constexpr int IDC_PERSPECTIVE_ANGLE_Y = 7087;
constexpr int IDC_PERSPECTIVE_ANGLE_Z = 7088;
constexpr int IDC_PERSPECTIVE_STRENGTH = 7089;
constexpr int IDC_PERSPECTIVE_SCALE = 7090;
// X does not lead its axes: Y and Z are 7087 and 7088 and X is 7092, after strength and scale. The
// three angles need their names, not a loop over ids.
constexpr int IDC_PERSPECTIVE_ANGLE_X = 7092;

// Page 7017 ﾓｰｼｮﾝﾌﾞﾛｰ: the direction buttons are the 平面でｶｯﾄ grid without its centre.
constexpr int IDC_MOTION_DIRECTION_FIRST = 7027;
// Both ends are included, but 7031 is no control of this page. A loop over 7027..7035 meets nine
// ids and has to skip that one to reach the eight buttons.
constexpr int IDC_MOTION_DIRECTION_LAST = 7035;
constexpr int IDC_MOTION_ANGLE = 7044;
constexpr int IDC_MOTION_ANGLE_SPIN = 7045;
constexpr int IDC_MOTION_DIRECTION_GROUP = 7046;
constexpr int IDC_MOTION_LENGTH_LABEL = 7047;
constexpr int IDC_MOTION_LENGTH = 7069;
constexpr int IDC_MOTION_CONSTANT_HEIGHT = 7119;
constexpr int IDC_MOTION_SMOOTHING = 7128;
constexpr int IDC_MOTION_SMOOTHING_SPIN = 7129;
constexpr int IDC_MOTION_STRAIGHT = 7130;
constexpr int IDC_MOTION_ROTATE = 7131;
constexpr int IDC_MOTION_STEP = 7133;
constexpr int IDC_MOTION_STEP_SPIN = 7134;
constexpr int IDC_MOTION_ANGLE_LABEL = 7135;
constexpr int IDC_MOTION_ANGLE_UNIT = 7136;
constexpr int IDC_MOTION_CLOCKWISE = 7137;
constexpr int IDC_MOTION_COUNTER_CLOCKWISE = 7138;

// Page 7037 芋虫.
constexpr int IDC_BEADS_HEIGHT = 7117;
constexpr int IDC_BEADS_HEIGHT_SPIN = 7118;
// 7119 is also IDC_MOTION_CONSTANT_HEIGHT on page 7017.
constexpr int IDC_BEADS_SAME_HEIGHT = 7119;
constexpr int IDC_BEADS_DENSITY = 7120;
constexpr int IDC_BEADS_MIN_RADIUS = 7121;
constexpr int IDC_BEADS_MIN_RADIUS_SPIN = 7122;

// Page 7020 ﾏｯﾋﾟﾝｸﾞ.
constexpr int IDC_COLOR2Z_SCALE = 7067;
// The two targets of this page are adjacent, 7068 and 7069; on pages 7019 and 7041 the same
// numbers are the position and size jitter.
constexpr int IDC_COLOR2Z_TO_Z = 7068;
constexpr int IDC_COLOR2Z_TO_RATE = 7069;
constexpr int IDC_COLOR2Z_MAX_RATE = 7070;
constexpr int IDC_COLOR2Z_COLOR = 7081;
constexpr int IDC_COLOR2Z_BRIGHT_LESS = 7082;
constexpr int IDC_COLOR2Z_BRIGHT_MORE = 7083;
constexpr int IDC_COLOR2Z_KEY_COLOR = 7084;
constexpr int IDC_COLOR2Z_NOT_KEY_COLOR = 7085;
constexpr int IDC_COLOR2Z_MAX_RATE_LABEL = 7086;
constexpr int IDC_COLOR2Z_COLOR_DIFFERENCE = 7141;

// Page 7003 ざらざら.
constexpr int IDC_ZARAZARA_AMPLITUDE = 7006;
constexpr int IDC_ZARAZARA_GRAIN = 7056;
constexpr int IDC_ZARAZARA_GRAIN_SPIN = 7057;
constexpr int IDC_ZARAZARA_COLOR_MASK = 7143;
constexpr int IDC_ZARAZARA_NORMAL = 7146;
// 7147 and 7148 are the two directions here but INSIDE and OUTSIDE on page 7002.
constexpr int IDC_ZARAZARA_HORIZONTAL = 7147;
constexpr int IDC_ZARAZARA_VERTICAL = 7148;

// Page 7009 ﾍｱﾗｲﾝ.
constexpr int IDC_SUJI_STRAIGHT = 7039;
constexpr int IDC_SUJI_CONCENTRIC = 7040;
constexpr int IDC_SUJI_HORIZONTAL = 7041;
constexpr int IDC_SUJI_VERTICAL = 7042;
constexpr int IDC_SUJI_ANGLE_SET = 7043;
constexpr int IDC_SUJI_ANGLE = 7044;
constexpr int IDC_SUJI_CONCENTRIC_DEPTH = 7045;
constexpr int IDC_SUJI_CONCENTRIC_SPACING = 7046;
// The angle's spin is 7047 and not 7045, which is the concentric depth. The depth and spacing of
// the concentric lines lie between the edit and its spin.
constexpr int IDC_SUJI_ANGLE_SPIN = 7047;
constexpr int IDC_SUJI_STRAIGHT_DEPTH = 7048;

// Page 7038 穴.
constexpr int IDC_HOLE_SIZE = 7056;
// The pair 7056 and 7057 recurs as the size, grain or width with its spin on pages 7003, 7019,
// 7022 and 7041.
constexpr int IDC_HOLE_SIZE_SPIN = 7057;
constexpr int IDC_HOLE_DENSITY = 7120;
constexpr int IDC_HOLE_OUTLINE_ONLY = 7122;
constexpr int IDC_HOLE_DEPTH = 7123;
constexpr int IDC_HOLE_THROUGH = 7124;

// Page 7045 凸凹.
constexpr int IDC_DEKOBOKO_SIZE = 7058;
constexpr int IDC_DEKOBOKO_SIZE_SPIN = 7059;
constexpr int IDC_DEKOBOKO_SMOOTH_SOURCE = 7165;
constexpr int IDC_DEKOBOKO_BUMPINESS = 7166;
constexpr int IDC_DEKOBOKO_AREA_RATIO = 7167;

// Page 7004 砂山: the eight toggles, then the buttons.
constexpr int IDC_SAND_GRAIN = 7006;
// The toggles are not one run: TOP_LEFT is 7010 and the other seven are 7017..7023, with left and
// right after the bottom row. A loop from 7010 to 7023 would also hit the ALL and REVERSE buttons
// at 7011 and 7012.
constexpr int IDC_SAND_TOP_LEFT = 7010;
constexpr int IDC_SAND_ALL = 7011;
constexpr int IDC_SAND_REVERSE = 7012;
constexpr int IDC_SAND_TOP = 7017;
constexpr int IDC_SAND_TOP_RIGHT = 7018;
constexpr int IDC_SAND_BOTTOM_LEFT = 7019;
constexpr int IDC_SAND_BOTTOM = 7020;
constexpr int IDC_SAND_BOTTOM_RIGHT = 7021;
constexpr int IDC_SAND_LEFT = 7022;
constexpr int IDC_SAND_RIGHT = 7023;
constexpr int IDC_SAND_CLEAR = 7024;

// Page 7019 ﾄﾞｯﾄﾊﾟﾀｰﾝ.
constexpr int IDC_SPHERE_HEIGHT = 7055;
constexpr int IDC_SPHERE_SIZE = 7056;
constexpr int IDC_SPHERE_SIZE_SPIN = 7057;
constexpr int IDC_SPHERE_SPACING = 7058;
constexpr int IDC_SPHERE_SPACING_SPIN = 7059;
// 7060 and 7061 are two layouts here, but an edit and its spin on page 7022.
constexpr int IDC_SPHERE_GRID = 7060;
constexpr int IDC_SPHERE_OFFSET_ROWS = 7061;
constexpr int IDC_SPHERE_KEEP_SOURCE = 7063;
constexpr int IDC_SPHERE_CLIP = 7064;
constexpr int IDC_SPHERE_OUTLINE = 7065;
constexpr int IDC_SPHERE_AUTO_SIZE = 7066;
constexpr int IDC_SPHERE_POSITION_JITTER = 7068;
constexpr int IDC_SPHERE_SIZE_JITTER = 7069;
constexpr int IDC_SPHERE_SHAPE = 7100;
constexpr int IDC_SPHERE_HEIGHT_LABEL = 7101;

// Page 7022 棒.
constexpr int IDC_BAR_WIDTH = 7056;
constexpr int IDC_BAR_WIDTH_SPIN = 7057;
constexpr int IDC_BAR_SPACING = 7058;
constexpr int IDC_BAR_SPACING_SPIN = 7059;
constexpr int IDC_BAR_LENGTH = 7060;
constexpr int IDC_BAR_LENGTH_SPIN = 7061;
constexpr int IDC_BAR_KEEP_SOURCE = 7063;
constexpr int IDC_BAR_CLIP = 7064;
// The five layouts fill 7076..7080 without a gap. On page 7021 those numbers are X, Y, 45, 90 and
// the X spin.
constexpr int IDC_BAR_HORIZONTAL = 7076;
constexpr int IDC_BAR_VERTICAL = 7077;
constexpr int IDC_BAR_BOTH = 7078;
constexpr int IDC_BAR_CONCENTRIC = 7079;
constexpr int IDC_BAR_RANDOM = 7080;
constexpr int IDC_BAR_ROUND_TIPS = 7113;
constexpr int IDC_BAR_SPLIT = 7114;
constexpr int IDC_BAR_LENGTH_LABEL = 7158;
constexpr int IDC_BAR_LENGTH_UNIT = 7159;

// Page 7043 敷石模様.
constexpr int IDC_CELL_JOINT_COLOR = 1001;
constexpr int IDC_CELL_SPACING = 7058;
constexpr int IDC_CELL_SPACING_SPIN = 7059;
constexpr int IDC_CELL_SHAPE = 7100;
// 7101 is the layout here and only a label on page 7019, although SHAPE is 7100 on both.
constexpr int IDC_CELL_LAYOUT = 7101;
constexpr int IDC_CELL_POSITION_JITTER = 7161;
constexpr int IDC_CELL_COLOR_JITTER = 7162;
constexpr int IDC_CELL_THICKNESS = 7163;
constexpr int IDC_CELL_SHOW_PER_PATTERN = 7164;
constexpr int IDC_CELL_SMOOTH = 7165;
constexpr int IDC_CELL_INVERT_THICKNESS = 7166;
constexpr int IDC_CELL_JOINT_WIDTH = 7167;
constexpr int IDC_CELL_JOINT_SHOW = 7168;

// Page 7047 金網.
constexpr int IDC_NET_PATTERN_FIRST = 1126;
// Last is included, so there are 1131 - 1126 + 1 = 6 patterns, and id - 1126 gives an index of 0
// to 5.
constexpr int IDC_NET_PATTERN_LAST = 1131;
constexpr int IDC_NET_PITCH = 7058;
constexpr int IDC_NET_PITCH_SPIN = 7059;
constexpr int IDC_NET_HEIGHT = 7163;
constexpr int IDC_NET_PITCH_LABEL = 7175;
constexpr int IDC_NET_LINE_WIDTH = 7184;
constexpr int IDC_NET_LINE_WIDTH_SPIN = 7185;
constexpr int IDC_NET_NET_ON = 7186;
constexpr int IDC_NET_OUTLINE_ON = 7187;
constexpr int IDC_NET_OUTLINE_WIDTH = 7189;

// Page 7075 ﾎﾟﾘｺﾞﾝ化.
constexpr int IDC_POLYGON_GRID_SIZE = 7190;
constexpr int IDC_POLYGON_EDGE_WIDTH = 7191;
constexpr int IDC_POLYGON_HIDDEN_WIDTH = 7192;
// The grid size's spin is its edit plus 3, as the two width controls take 7191 and 7192.
constexpr int IDC_POLYGON_GRID_SIZE_SPIN = 7193;
constexpr int IDC_POLYGON_EDGE_LINE = 7194;
constexpr int IDC_POLYGON_HIDDEN_HOLLOW = 7195;
constexpr int IDC_POLYGON_COLOR = 7196;
constexpr int IDC_POLYGON_EDGE_NONE = 7197;
// The HIDDEN ids are scattered over 7192, 7195, 7200 and 7201, with the edge and colour controls
// among them, so no id range covers them alone.
constexpr int IDC_POLYGON_HIDDEN_DEPTH = 7200;
constexpr int IDC_POLYGON_HIDDEN_DEFORM = 7201;
constexpr int IDC_POLYGON_REFINE = 7203;

// Icons: the three reversal buttons, then the arrows of the direction grids (row by row from the
// top left, the centre a level mark) and the two turn directions.
constexpr int IDI_REVERSE_X = 7025;
// The three reversal icons are double arrows drawn at 0, 90 and 45 degrees for X, Y and Z.
constexpr int IDI_REVERSE_Y = 7026;
constexpr int IDI_REVERSE_Z = 7027;
// The drawing code adds the cell index 0..8 to this id, so the nine numbers must stay consecutive.
// Index 4 gives 7054, the level mark, which its angle table flags with -1.
constexpr int IDI_ARROW_FIRST = 7050;  // 7050..7058: up-left, up, up-right, left, level, right, ...
// The turn icons start at 7060, clear of the grid's last arrow at 7058, and each is drawn by the
// same routine with its direction switched.
constexpr int IDI_TURN_COUNTER_CLOCKWISE = 7060;
constexpr int IDI_TURN_CLOCKWISE = 7061;
