// Dialog templates as C++ tables: each control's kind, id, text, rectangle in dialog units and
// style bits with the window system's meanings. A library registers its templates when it is
// loaded (a static DialogTemplateRegistration in the library) and every dialog of the process
// finds them by id. Dialog units map to pixels through base units taken from the dialog's font, as
// the window system takes them, so a template keeps its texts whole with whatever font stands in
// for the face it names.
#pragma once

#include "WinDef.h"

#include <cstdint>
#include <vector>

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
// A template control that starts hidden (the resource script's control without WS_VISIBLE); template
// controls are visible otherwise.
constexpr DWORD WS_NOTVISIBLE = 0x01000000u;
// Dialog styles.
constexpr DWORD DS_MODALFRAME = 0x00000080u;
constexpr DWORD DS_SETFONT = 0x00000040u;
constexpr DWORD DS_CONTROL = 0x00000400u;
constexpr DWORD DS_CENTER = 0x00000800u;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_PUSHLIKE = 0x1000;
// Edit styles.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
// Static styles.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_GRAYFRAME = 0x8;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
// Combo-box styles.
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
// List-box styles.
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
// Scroll-bar styles.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
// Up-down styles.
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;

// The kinds of template controls (the window classes of a resource script).
enum class DialogItemKind { Button, Edit, Static, ComboBox, ListBox, ScrollBar, UpDown };

struct DialogItem {
    DialogItemKind kind;
    int id;            // -1 for controls the code never addresses
    const char* text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    DWORD style;
};

struct DialogTemplate {
    int id;
    const char* caption;    // UTF-8; null for pages
    int cx, cy;             // dialog units
    DWORD style;            // WS_CHILD for pages, WS_POPUP | WS_CAPTION for windows
    const char* fontFace;   // null: the default dialog face
    int fontPoints;
    const DialogItem* items;
    int itemCount;
};

// Registers templates for the life of the object; a later registration of an id hides an earlier one.
class DialogTemplateRegistration {
public:
    DialogTemplateRegistration(const DialogTemplate* templates, int count);
    ~DialogTemplateRegistration();
    DialogTemplateRegistration(const DialogTemplateRegistration&) = delete;
    DialogTemplateRegistration& operator=(const DialogTemplateRegistration&) = delete;

private:
    const DialogTemplate* m_templates;
    int m_count;
};

// The registered template with id, or null.
const DialogTemplate* FindDialogTemplate(int id);
// Every registered template, in the order of registration (a hidden earlier one included).
std::vector<const DialogTemplate*> RegisteredDialogTemplates();

// A dialog's base units in pixels: across, the average width of its font's 52 Latin letters,
// rounded as the window system rounds it ((width / 26 + 1) / 2); down, the font's height. A dialog unit is a quarter of the first across and an eighth of the second down.
struct DialogBaseUnits {
    int x;
    int y;
};
// The base units of the font that a dialog of tmpl is laid out with (the default dialog face at
// 9 points when the template names none).
DialogBaseUnits DialogBaseUnitsOf(const DialogTemplate& tmpl);
// The base units of a font face (UTF-8, null for the default dialog face) at points (0 for 9).
DialogBaseUnits DialogBaseUnitsOf(const char* face, int points);
// The pixel rectangle of a rectangle in dialog units (each edge rounded on its own).
RECT DialogUnitsToPixels(const RECT& units, DialogBaseUnits base);

// Icons a library draws for its buttons, registered like its templates: ARGB pixels (0xAARRGGBB),
// rows top-down, owned by the library.
struct IconResource {
    int id;
    int width;
    int height;
    const uint32_t* argb;
};

class IconRegistration {
public:
    IconRegistration(const IconResource* icons, int count);
    ~IconRegistration();
    IconRegistration(const IconRegistration&) = delete;
    IconRegistration& operator=(const IconRegistration&) = delete;

private:
    const IconResource* m_icons;
    int m_count;
};

struct HICON__;
typedef HICON__* HICON;
// The registered icon with id (null when there is none), for CButton::SetIcon.
HICON LoadIconResource(int id);
const IconResource* IconResourceOf(HICON icon);
