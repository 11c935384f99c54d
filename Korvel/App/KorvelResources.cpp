/*
 * Holds the main window's menu, shortcut keys, tool bar and texts as constant tables, and hands
 * them to the platform's registration calls. The tables are tied together by command ids alone: a
 * menu item, a key, a button and its tip belong to one command because they carry the same id.
 * RegisterKorvelResources passes on the menu, keys, tool bar, strings and icon when it is called,
 * while the progress box is registered by a global object during static initialization. Button
 * pictures are painted by a callback that the tool bar's table carries.
 */
#include "KorvelResources.h"

#include "CMenu.h"
#include "CToolBar.h"
#include "DialogTemplate.h"
#include "Gdi.h"
#include "KorvelIds.h"
#include "StringTable.h"
#include "WinAccel.h"

#include <iterator>

namespace {

// The menu tree is written flat: an MF_POPUP row opens a menu, and the rows after it belong to it
// up to the one flagged MF_END. MF_END on a popup row marks the last menu of the bar, so a menu or
// item added at an end must take the flag over. The text after \t is only shown; the key works
// through kAccelerators, and the two must be changed together.
const MENUITEMTEMPLATE kMenu[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {MF_STRING, ID_FILE_NEW, "新規作成(&N)...\tCtrl+N"},
    {MF_STRING, ID_FILE_NEW_FROM_IMAGE, "画像から新規作成..."},
    {MF_STRING, ID_FILE_NEW_FROM_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成"},
    {MF_STRING, ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
    {MF_STRING, ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_SAVE_IMAGE, "画像を保存..."},
    {MF_STRING, ID_FILE_SAVE_IMAGE_ALPHA, "画像を保存(台紙を透過)..."},
    {MF_STRING, ID_FILE_COPY_IMAGE, "画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},

    {MF_POPUP, 0, "編集(&E)"},
    {MF_STRING, ID_EDIT_UNDO, "戻る(UNDO)\tCtrl+Z"},
    {MF_STRING, ID_EDIT_REDO, "進む(REDO)\tCtrl+Y"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_COPY, "ﾊﾟｰﾂをｺﾋﾟｰ\tCtrl+C"},
    {MF_STRING, ID_PART_PASTE, "ﾊﾟｰﾂを貼り付け\tCtrl+V"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_ATTRIBUTE_COPY, "質感をｺﾋﾟｰ"},
    {MF_STRING, ID_ATTRIBUTE_PASTE, "質感を貼り付け"},
    {MF_STRING, ID_ATTRIBUTE_PASTE_NO_COLOR, "質感を貼り付け(色以外)"},
    {MF_STRING, ID_COLOR_PASTE, "色のみ貼り付け"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_SELECT_UPPER, "手前のﾊﾟｰﾂを選択\tCtrl+U"},
    {MF_STRING, ID_SELECT_LOWER, "奥のﾊﾟｰﾂを選択\tCtrl+D"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_COMBINE_PARTS, "合成..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_CENTERING, "ｾﾝﾀﾘﾝｸﾞ"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_RESIZE_SHEET, "台紙ｻｲｽﾞ変更..."},
    {MF_STRING | MF_END, ID_PASTE_RENDERING, "ﾚﾝﾀﾞﾘﾝｸﾞ画像を台紙に貼る"},

    {MF_POPUP, 0, "ﾊﾟｰﾂ(&P)"},
    {MF_STRING, ID_PART_NEW_TEXT, "新規作成（ﾃｷｽﾄ）..."},
    {MF_STRING, ID_PART_NEW_FRAME, "新規作成（枠）..."},
    {MF_STRING, ID_PART_NEW_FROM_IMAGE, "新規作成（画像ﾌｧｲﾙから抽出）..."},
    {MF_STRING, ID_PART_NEW_FROM_CLIPBOARD, "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から抽出）"},
    {MF_STRING, ID_PART_OPEN, "開く..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_SAVE_AS, "名前を付けて保存..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_SAVE_IMAGE, "画像を保存..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_DELETE, "削除\tDel"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_TOP, "最も手前へ移動"},
    {MF_STRING, ID_PART_UP, "手前へ移動"},
    {MF_STRING, ID_PART_DOWN, "奥へ移動"},
    {MF_STRING, ID_PART_BOTTOM, "最も奥へ移動"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_UNBLUR, "ﾎﾞｶｼ解除"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PART_SINGLE_COLOR, "単一色"},
    {MF_STRING | MF_END, ID_PART_CAST_SHADOW, "影を落とす"},

    {MF_POPUP, 0, "ｼｰﾝ(&S)"},
    {MF_STRING, ID_SCENE_REDRAW, "ｼｰﾝの再描画"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_SCENE_SHADOW, "影"},

    {MF_POPUP, 0, "表示(&V)"},
    {MF_STRING, ID_VIEW_ACTUAL, "原寸表示"},
    {MF_STRING, ID_VIEW_ZOOM_IN, "拡大表示"},
    {MF_STRING, ID_VIEW_ZOOM_OUT, "縮小表示"},
    {MF_STRING, ID_VIEW_FIT, "ｳｲﾝﾄﾞｳにﾌｨｯﾄ"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_VIEW_PART_FRAME, "選択ﾊﾟｰﾂの枠"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_VIEW_SCENE_REMOTE, "ｼｰﾝ ﾘﾓｺﾝ"},
    {MF_STRING, ID_VIEW_ATTRIBUTE_REMOTE, "質感 ﾘﾓｺﾝ"},
    {MF_STRING, ID_VIEW_EFFECT_REMOTE, "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ"},
    {MF_STRING, ID_VIEW_COLOR_REMOTE, "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)"},
    {MF_STRING | MF_END, ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},

    {MF_POPUP | MF_END, 0, "ﾍﾙﾌﾟ(&H)"},
    {MF_STRING, ID_HELP_MANUAL, "説明書を開く..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_ABOUT, "Korvelaine について(&A)..."},
};

// The modifiers are part of the match: Delete alone deletes the part, while Shift+Delete is the
// platform's cut. Ctrl+C and Ctrl+V go to the part commands, but the Insert combinations go to the
// platform's own clipboard ids. VK_F1 + 5 is F6.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
    {FVIRTKEY | FCONTROL, 'C', ID_PART_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_PART_PASTE},
    {FVIRTKEY | FCONTROL, 'U', ID_SELECT_UPPER},
    {FVIRTKEY | FCONTROL, 'D', ID_SELECT_LOWER},
    {FVIRTKEY, VK_DELETE, ID_PART_DELETE},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY_ACCEL},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE_ACCEL},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT_ACCEL},
    {FVIRTKEY, VK_F1 + 5, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F1 + 5, ID_PREV_PANE},
};

// Left to right; ID_SEPARATOR makes a gap between groups. The four remotes must stay next to each
// other, since PaintButton tells their colours apart by the picture's index.
const UINT kButtons[] = {ID_PART_NEW_TEXT,      ID_SEPARATOR,          ID_SCENE_REDRAW,
                         ID_SCENE_SHADOW,       ID_SEPARATOR,          ID_VIEW_ACTUAL,
                         ID_VIEW_ZOOM_IN,       ID_VIEW_ZOOM_OUT,      ID_VIEW_FIT,
                         ID_SEPARATOR,          ID_VIEW_SCENE_REMOTE,  ID_VIEW_ATTRIBUTE_REMOTE,
                         ID_VIEW_EFFECT_REMOTE, ID_VIEW_COLOR_REMOTE,  ID_SEPARATOR,
                         ID_EDIT_UNDO,          ID_EDIT_REDO};

// The button pictures are drawn rather than loaded: a small dark glyph per group, so that the
// buttons of one group read alike and the groups apart.
void PaintButton(HDC handle, int image, UINT id, int width, int height)
{
    // The wrapper belongs to the platform and serves this call only, so it is neither kept nor
    // deleted.
    CDC* dc = CDC::FromHandle(handle);
    const COLORREF ink = RGB(40, 40, 40);
    // A quarter of the width is the margin on all sides: 8 for a width of 32, leaving 16 pixels
    // for the glyph.
    const int m = width / 4;
    switch (id) {
    case ID_PART_NEW_TEXT:  // a letter-like bar and stem
        dc->FillSolidRect(m, m, width - 2 * m, 3, ink);
        dc->FillSolidRect(width / 2 - 1, m, 3, height - 2 * m, ink);
        break;
    case ID_SCENE_REDRAW:
        dc->FillSolidRect(m, m, width - 2 * m, height - 2 * m, RGB(255, 255, 255));
        dc->FillSolidRect(m + 3, m + 3, width - 2 * m - 6, height - 2 * m - 6, RGB(90, 140, 210));
        break;
    case ID_SCENE_SHADOW:
        // The grey square goes first, so that the yellow one covers part of it and seems to cast
        // it as a shadow. At 32 pixels grey spans 12 to 23 and yellow 8 to 19.
        dc->FillSolidRect(m + 4, m + 4, width - 2 * m - 4, height - 2 * m - 4, RGB(110, 110, 110));
        dc->FillSolidRect(m, m, width - 2 * m - 4, height - 2 * m - 4, RGB(230, 200, 90));
        break;
    case ID_VIEW_ACTUAL:
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_FIT: {
        // A smaller step gives a larger frame. At 32 pixels the frame is 24 wide for fit, 20 for
        // zoom in, 16 for actual size and 12 for zoom out.
        const int step = id == ID_VIEW_ZOOM_IN ? 2 : id == ID_VIEW_ZOOM_OUT ? 6 : id == ID_VIEW_FIT ? 0 : 4;
        dc->FillSolidRect(m - 4 + step, m - 4 + step, width - 2 * (m - 4 + step),
                          height - 2 * (m - 4 + step), ink);
        // White laid two pixels inside the ink leaves a two-pixel outline; in the other order the
        // ink would cover it.
        dc->FillSolidRect(m - 2 + step, m - 2 + step, width - 2 * (m - 2 + step),
                          height - 2 * (m - 2 + step), RGB(255, 255, 255));
        break;
    }
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: {
        const bool undo = id == ID_EDIT_UNDO;
        // An arrowhead built of one-pixel columns, each one pixel taller than the last and centred
        // on the middle row. At 32 pixels there are eight, from height 1 at the tip to 8 at the
        // base.
        for (int i = 0; i < width / 2 - m; ++i) {
            // Redo mirrors undo: its tip is at 23 where undo's is at 8, the - 1 keeping it inside
            // the right margin.
            const int x = undo ? m + i : width - m - i - 1;
            dc->FillSolidRect(x, height / 2 - i / 2, 1, i + 1, ink);
        }
        break;
    }
    default: {  // the four remote controls: a small panel with a knob
        // Any id without a case of its own ends here too, so a new button needs a case to get its
        // own glyph.
        static const COLORREF knobs[] = {RGB(220, 80, 60), RGB(60, 160, 90), RGB(70, 110, 220),
                                         RGB(230, 160, 40)};
        dc->FillSolidRect(m, m, width - 2 * m, height - 2 * m, ink);
        // Four consecutive indexes give four different remainders, so each remote has its own
        // colour. A button inserted before them shifts which colour each one gets.
        dc->FillSolidRect(m + 3, m + 3, width - 2 * m - 6, height - 2 * m - 6, knobs[image % 4]);
        break;
    }
    }
}

// The count includes the separators. Pictures are chosen by id, so apart from the remotes' colours
// they follow their buttons when kButtons is reordered.
const TOOLBARTEMPLATE kToolBar = {32, 32, kButtons, std::size(kButtons), &PaintButton};

// In a command's string the part before \n is the status-bar prompt and the part after it the
// button's tip; a leading \n leaves the prompt empty. The IDR_MAINFRAME string is the document
// template's, seven fields found by position, so the empty ones must keep their \n.
const STRINGTABLEENTRY kStrings[] = {
    {IDR_MAINFRAME, "Korvelaine\n\nKorvelain\n\n\nKorvelaine.Document\nKorvelain Document"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {AFX_IDS_UNTITLED, "無題"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_PART_NEW_TEXT, "\nﾊﾟｰﾂ新規作成(ﾃｷｽﾄ)"},
    {ID_SCENE_REDRAW, "\nｼｰﾝの再描画"},
    {ID_SCENE_SHADOW, "\n影"},
    {ID_VIEW_ACTUAL, "\n原寸表示"},
    {ID_VIEW_ZOOM_IN, "\n拡大表示"},
    {ID_VIEW_ZOOM_OUT, "\n縮小表示"},
    {ID_VIEW_FIT, "\nｳｲﾝﾄﾞｰにﾌｨｯﾄ"},
    {ID_VIEW_SCENE_REMOTE, "\nｼｰﾝ ﾘﾓｺﾝ"},
    {ID_VIEW_ATTRIBUTE_REMOTE, "\n質感 ﾘﾓｺﾝ"},
    {ID_VIEW_EFFECT_REMOTE, "\nﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ"},
    {ID_VIEW_COLOR_REMOTE, "\nｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ"},
    {ID_EDIT_UNDO, "\n戻る"},
    {ID_EDIT_REDO, "\n進む"},
};

// The box of a long command (CDlgProgress): what works, for how long, and the button that stops it.
const DialogItem kProgressItems[] = {
    {DialogItemKind::Static, static_cast<int>(IDC_PROGRESS_NAME), "", 10, 8, 130, 10, SS_LEFT},
    {DialogItemKind::Static, static_cast<int>(IDC_PROGRESS_TIME), "", 10, 22, 80, 10, SS_LEFT},
    {DialogItemKind::Button, IDCANCEL, "中止", 96, 34, 44, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

// Sizes are in dialog units: the button ends at 96 + 44 = 140, ten short of the box's width of
// 150.
const DialogTemplate kProgressTemplate = {
    static_cast<int>(IDD_PROGRESS), "処理中", 150, 56,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kProgressItems, static_cast<int>(std::size(kProgressItems))};

// Must stay below kProgressTemplate: within one source file, globals are initialized in the order
// they are defined.
const DialogTemplateRegistration g_progressTemplate(&kProgressTemplate, 1);

}  // namespace

// Pane 0, the separator, is the message area; the others take their texts from kStrings by the
// same ids. The length must agree with the header's declaration.
const UINT kKorvelIndicators[5] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                   ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Menu, keys and tool bar share the id IDR_MAINFRAME, under which the frame looks for them all.
// The tables have static storage, so they outlive the call.
void RegisterKorvelResources()
{
    RegisterMenuTemplate(IDR_MAINFRAME, kMenu, std::size(kMenu));
    RegisterAcceleratorTable(IDR_MAINFRAME, kAccelerators, std::size(kAccelerators));
    RegisterToolBarTemplate(IDR_MAINFRAME, &kToolBar);
    // No id is passed here, as every row carries its own.
    RegisterStringTable(kStrings, std::size(kStrings));
    RegisterProgramIcon();
}
