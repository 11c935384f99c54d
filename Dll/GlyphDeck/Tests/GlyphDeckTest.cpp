// GlyphDeck loaded as the program loads it (dlopen, functions bound by name) and driven by control
// id on real widgets through scripted modal runs; the values come back through the getters.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "CSpinButtonCtrl.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FaceText.h"
#include "Gdi.h"
#include "GlyphDeckIds.h"
#include "GlyphReference.h"
#include "InkShape.h"
#include "LibraryLoader.h"
#include "BuildPaths.h"

namespace {

struct GlyphDeck {
    void* (*Open)() = nullptr;
    int (*DoModal)() = nullptr;
    void (*Close)() = nullptr;
    void (*GetText)(CString&) = nullptr;
    void (*GetLogFont)(LOGFONTA&, int&, int&) = nullptr;
    void (*GetTextColor)(COLORREF&) = nullptr;
    void (*GetBackgroundColor)(COLORREF&) = nullptr;
    void (*SetTitle)(const char*) = nullptr;
};

template <typename Fn>
void Bind(LibraryLoader& loader, const char* name, Fn*& slot)
{
    loader.Add(name, slot, static_cast<Fn*>(nullptr));
}

bool Checked(CWnd* w, int id) { return w->IsDlgButtonChecked(id) == BST_CHECKED; }
std::string Text(CWnd* w, int id)
{
    CString s;
    w->GetDlgItemText(id, s);
    return s.Str();
}
CComboBox* Combo(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
std::string SelectedFace(CDialog& d)
{
    CComboBox* list = Combo(d, IDC_COMBO_FONT_FAMILIES);
    CString s;
    if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), s);
    return s.Str();
}

// The ink of the preview after a paint: the bounding box of the pixels that are not white.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int darkest = 255 * 3;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Ink PreviewInk(CDialog& d)
{
    ProcessEvents();
    d.UpdateWindow();
    CWnd* preview = d.GetDlgItem(IDC_PREVIEW);
    RECT r;
    preview->GetClientRect(&r);
    CDC* dc = preview->GetDC();
    Ink ink;
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = dc->GetPixel(x, y);
            if (c == RGB(255, 255, 255)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.darkest = std::min(ink.darkest, GetRValue(c) + GetGValue(c) + GetBValue(c));
        }
    }
    preview->ReleaseDC(dc);
    return ink;
}

// Every pixel of the preview after a paint, row by row.
std::vector<COLORREF> PreviewPixels(CDialog& d)
{
    ProcessEvents();
    d.UpdateWindow();
    return ClientPixels(d.GetDlgItem(IDC_PREVIEW));
}

int EntryOf(CDialog& d, int id, const std::string& text)
{
    CComboBox* list = Combo(d, id);
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetLBText(i, s);
        if (s.Str() == text) return i;
    }
    return -1;
}

class GlyphDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_loader.Load("GlyphDeck", kGlyphDeckDir);
        Bind(m_loader, "DDText_Open", m_deck.Open);
        Bind(m_loader, "DDText_DoModal", m_deck.DoModal);
        Bind(m_loader, "DDText_Close", m_deck.Close);
        Bind(m_loader, "DDText_GetText", m_deck.GetText);
        Bind(m_loader, "DDText_GetLogFont", m_deck.GetLogFont);
        Bind(m_loader, "DDText_GetTextColor", m_deck.GetTextColor);
        Bind(m_loader, "DDText_GetBackgroundColor", m_deck.GetBackgroundColor);
        Bind(m_loader, "DDText_SetTitle", m_deck.SetTitle);
        ASSERT_TRUE(m_loader.BindAll());
    }
    void TearDown() override
    {
        if (m_deck.Close) m_deck.Close();
    }
    int Run(const std::function<int(CDialog&)>& answer)
    {
        ModalScript script;
        script.Answer(answer);
        return m_deck.DoModal();
    }
    LOGFONTA Font(int* vertical = nullptr, int* spacing = nullptr)
    {
        LOGFONTA f{};
        int v = -1;
        int s = -1;
        m_deck.GetLogFont(f, v, s);
        if (vertical) *vertical = v;
        if (spacing) *spacing = s;
        return f;
    }

    LibraryLoader m_loader;
    GlyphDeck m_deck;
};

TEST_F(GlyphDeckTest, FreshDialogShowsAndReturnsTheDefaults)
{
    m_deck.Open();
    std::vector<std::string> faults;
    std::string caption;
    const int result = Run([&](CDialog& d) {
        caption = d.GetWindowText().Str();
        if (Text(&d, IDC_EDIT_TEXT) != "") faults.push_back("text");
        if (Text(&d, IDC_COMBO_FONT_SIZE) != "72")
            faults.push_back("size " + Text(&d, IDC_COMBO_FONT_SIZE));
        if (Combo(d, IDC_COMBO_FONT_SIZE)->GetCount() != 113) faults.push_back("size list length");
        if (!Checked(&d, IDC_RADIO_CHARSET_SHIFTJIS)) faults.push_back("日本語 not checked");
        if (SelectedFace(d) != "ＭＳ ゴシック") faults.push_back("face " + SelectedFace(d));
        if (!Checked(&d, IDC_CHECK_FONT_LIST)) faults.push_back("指定書体で");
        if (Text(&d, IDC_EDIT_SPACE) != "0")
            faults.push_back("spacing " + Text(&d, IDC_EDIT_SPACE));
        // The list holds the installed Japanese families too, but never their "@" variants.
        CComboBox* faces = Combo(d, IDC_COMBO_FONT_FAMILIES);
        bool installed = false;
        for (int i = 0; i < faces->GetCount(); ++i) {
            CString s;
            faces->GetLBText(i, s);
            if (s.Str() == "Noto Sans CJK JP") installed = true;
            if (s.GetLength() > 0 && s.GetAt(0) == '@') faults.push_back("vertical face listed");
        }
        if (!installed) faults.push_back("installed family missing");
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "ﾃｷｽﾄの作成");
    EXPECT_EQ(faults, std::vector<std::string>{});
    CString text("x");
    m_deck.GetText(text);
    EXPECT_EQ(text.Str(), "");
    int vertical = -1;
    int spacing = -1;
    const LOGFONTA f = Font(&vertical, &spacing);
    EXPECT_EQ(f.lfHeight, 72);
    EXPECT_EQ(f.lfWeight, 400);
    EXPECT_EQ(f.lfCharSet, 128);
    EXPECT_EQ(f.lfQuality, 4);
    EXPECT_EQ(f.lfOutPrecision, 4);
    EXPECT_STREQ(f.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(vertical, 0);
    EXPECT_EQ(spacing, 0);
    COLORREF ink = 1;
    COLORREF paper = 1;
    m_deck.GetTextColor(ink);
    m_deck.GetBackgroundColor(paper);
    EXPECT_EQ(ink, 0u);
    EXPECT_EQ(paper, 0xFFFFFFu);
}

TEST_F(GlyphDeckTest, TypedSizesAreTakenOnlyAsNumbersAnIntHolds)
{
    m_deck.Open();
    struct Case {
        const char* typed;
        int expected;
    };
    const Case cases[] = {
        {"abc", 72}, {"0", 0}, {"120", 120}, {"2147483648", 214748364}, {"2147483647", 2147483647}};
    // Every key is a change: typing 2147483648 takes its prefix 214748364, and the last key, which
    // would overflow the height, is refused.
    int before = 72;
    for (const Case& c : cases) {
        Run([&](CDialog& d) {
            TypeInto(&d, IDC_COMBO_FONT_SIZE, c.typed);
            return IDOK;
        });
        EXPECT_EQ(Font().lfHeight, c.expected) << c.typed << " after " << before;
        before = Font().lfHeight;
    }
}

TEST_F(GlyphDeckTest, EnterInTheOpenSizeListOnlyChoosesTheSize)
{
    m_deck.Open();
    bool dropped = false;
    bool closedAgain = false;
    CString chosen;
    const int result = Run([&](CDialog& d) {
        ClickAtCentre(d.GetDlgItem(IDC_COMBO_FONT_SIZE));  // the box takes the keyboard
        TypeKey(&d, VK_F1 + 3);                             // F4 drops its list
        dropped = QApplication::activePopupWidget() != nullptr;
        TypeKey(&d, VK_DOWN);
        TypeKey(&d, VK_RETURN);
        closedAgain = QApplication::activePopupWidget() == nullptr;
        d.GetDlgItemText(IDC_COMBO_FONT_SIZE, chosen);
        return IDCANCEL;
    });
    // Had Enter pressed OK as well, the run would have ended with OK before the script's Cancel.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(closedAgain);
    EXPECT_NE(std::string(chosen.GetString()), "72");
}

TEST_F(GlyphDeckTest, OpeningFindsTheHeightByPrefixFromTheSecondEntry)
{
    m_deck.Open();
    struct Case {
        const char* height;
        const char* shown;
    };
    for (const Case& c : {Case{"155", ""}, Case{"1", "10"}, Case{"8", "80"}, Case{"400", "400"}}) {
        Run([&](CDialog& d) {
            TypeInto(&d, IDC_COMBO_FONT_SIZE, c.height);
            return IDCANCEL;
        });
        std::string shown = "?";
        Run([&](CDialog& d) {
            shown = Text(&d, IDC_COMBO_FONT_SIZE);
            return IDOK;
        });
        EXPECT_EQ(shown, c.shown) << c.height;
        EXPECT_EQ(Font().lfHeight, std::atoi(c.height));
    }
    // Choosing from the list takes the entry.
    Run([&](CDialog& d) {
        SelectItem(&d, IDC_COMBO_FONT_SIZE, 92);  // "100"
        return IDOK;
    });
    EXPECT_EQ(Font().lfHeight, 100);
}

TEST_F(GlyphDeckTest, EditsThenCancelComeBackFromTheGettersAndAtTheNextOpening)
{
    m_deck.Open();
    Run([&](CDialog& d) {
        TypeInto(&d, IDC_EDIT_TEXT, "Logo");
        d.SetDlgItemText(IDC_EDIT_TEXT, "Logo ロゴ");  // keys of the kana are not typed here
        ClickControl(&d, IDC_CHECK_BOLD);
        ClickControl(&d, IDC_CHECK_ITALIC);
        ClickControl(&d, IDC_CHECK_UNDERLINE);
        TypeInto(&d, IDC_EDIT_SPACE, "-7");
        ClickControl(&d, IDCANCEL);
        return 0;
    });
    CString text;
    m_deck.GetText(text);
    EXPECT_EQ(text.Str(), "Logo ロゴ");
    int spacing = 0;
    LOGFONTA f = Font(nullptr, &spacing);
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfUnderline, 1);
    EXPECT_EQ(spacing, -7);
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        if (Text(&d, IDC_EDIT_TEXT) != "Logo ロゴ") faults.push_back("text");
        for (int id : {IDC_CHECK_BOLD, IDC_CHECK_ITALIC, IDC_CHECK_UNDERLINE})
            if (!Checked(&d, id)) faults.push_back("unchecked " + std::to_string(id));
        if (Text(&d, IDC_EDIT_SPACE) != "-7")
            faults.push_back("spacing " + Text(&d, IDC_EDIT_SPACE));
        ClickControl(&d, IDC_CHECK_BOLD);
        return IDCANCEL;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(Font().lfWeight, 400);
}

TEST_F(GlyphDeckTest, SpacingSpinnerAndTypedSpacingStopAtTheSpinnersEnds)
{
    m_deck.Open();
    struct Case {
        const char* typed;
        int steps;  // arrow steps after typing, + up, - down
        int expected;
    };
    const Case cases[] = {
        {"98", 3, 99}, {"-98", -3, -99}, {"150", 0, 99}, {"-150", 0, -99},
        {"x", 0, 0},   {"-5", 2, -3}};
    for (const Case& c : cases) {
        Run([&](CDialog& d) {
            TypeInto(&d, IDC_EDIT_SPACE, c.typed);
            auto* spin = dynamic_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPIN_SPACE));
            for (int i = 0; i < (c.steps < 0 ? -c.steps : c.steps); ++i)
                spin->Step(c.steps < 0 ? -1 : 1);
            return IDOK;
        });
        int spacing = 1234;
        Font(nullptr, &spacing);
        EXPECT_EQ(spacing, c.expected) << c.typed << " " << c.steps;
    }
}

TEST_F(GlyphDeckTest, CharacterSetsKeepTheirOwnFaceAndLatinHidesVerticalWriting)
{
    m_deck.Open();
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        ClickControl(&d, IDC_CHECK_TATE);
        ClickControl(&d, IDC_RADIO_CHARSET_ANSI);
        if (d.GetDlgItem(IDC_CHECK_TATE)->GetWidget()->isVisible())
            faults.push_back("縦書き shown with 欧文");
        if (SelectedFace(d) != "Century") faults.push_back("latin face " + SelectedFace(d));
        CComboBox* faces = Combo(d, IDC_COMBO_FONT_FAMILIES);
        int dejavu = -1;
        for (int i = 0; i < faces->GetCount(); ++i) {
            CString s;
            faces->GetLBText(i, s);
            if (s.Str() == "DejaVu Serif") dejavu = i;
        }
        if (dejavu < 0) {
            faults.push_back("DejaVu Serif not listed");
            return IDOK;
        }
        SelectItem(&d, IDC_COMBO_FONT_FAMILIES, dejavu);
        ClickControl(&d, IDC_RADIO_CHARSET_SHIFTJIS);
        if (!d.GetDlgItem(IDC_CHECK_TATE)->GetWidget()->isVisible())
            faults.push_back("縦書き hidden");
        if (SelectedFace(d) != "ＭＳ ゴシック")
            faults.push_back("japanese face " + SelectedFace(d));
        ClickControl(&d, IDC_RADIO_CHARSET_ANSI);
        if (SelectedFace(d) != "DejaVu Serif") faults.push_back("latin face not remembered");
        return IDOK;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    int vertical = 0;
    const LOGFONTA f = Font(&vertical);
    EXPECT_EQ(vertical, 1);  // hidden, not cleared
    EXPECT_EQ(f.lfCharSet, 0);
    EXPECT_STREQ(f.lfFaceName, "DejaVu Serif");  // the face picked last, whatever the set
}

// After 欧文, a Latin face and 日本語 again, the list shows the remembered Japanese face while the
// font keeps the Latin one; choosing that shown face from the opened list applies it, so the
// preview is again that of a fresh dialog, whose face it is.
TEST_F(GlyphDeckTest, ChoosingTheShownFaceFromTheOpenedListAppliesIt)
{
    m_deck.Open();
    std::vector<std::string> faults;
    std::vector<COLORREF> fresh, latin, shownOnly, applied;
    std::string faceWhileShown;
    Run([&](CDialog& d) {
        d.SetDlgItemText(IDC_EDIT_TEXT, "Ag");
        fresh = PreviewPixels(d);
        ClickAtCentre(d.GetDlgItem(IDC_RADIO_CHARSET_ANSI));
        const int serif = EntryOf(d, IDC_COMBO_FONT_FAMILIES, "DejaVu Serif");
        if (serif < 0 || !ChooseFromOpenedList(d.GetDlgItem(IDC_COMBO_FONT_FAMILIES), serif))
            faults.push_back("DejaVu Serif not chosen");
        latin = PreviewPixels(d);
        ClickAtCentre(d.GetDlgItem(IDC_RADIO_CHARSET_SHIFTJIS));
        if (SelectedFace(d) != "ＭＳ ゴシック") faults.push_back("shown " + SelectedFace(d));
        faceWhileShown = Font().lfFaceName;
        shownOnly = PreviewPixels(d);
        const int gothic = Combo(d, IDC_COMBO_FONT_FAMILIES)->GetCurSel();
        if (!ChooseFromOpenedList(d.GetDlgItem(IDC_COMBO_FONT_FAMILIES), gothic))
            faults.push_back("the shown face not chosen");
        applied = PreviewPixels(d);
        return IDOK;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(faceWhileShown, "DejaVu Serif");
    EXPECT_NE(latin, fresh);
    EXPECT_EQ(shownOnly, latin);
    EXPECT_STREQ(Font().lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(Font().lfCharSet, 128);
    EXPECT_EQ(applied, fresh);
}

// The share of an entry of the opened face list that shows as the entry with the focus: white text
// on black, as the screen shows it.
double BlackShare(QAbstractItemView* list, int row)
{
    QWidget* viewport = list->viewport();
    QWidget* popup = viewport->window();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const QPoint at = viewport->mapTo(popup, rect.topLeft());
    const QImage shot =
        popup->screen()
            ->grabWindow(popup->winId(), at.x(), at.y(), rect.width(), rect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    int black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(0, 0, 0)) ++black;
    return shot.isNull() ? 0.0 : double(black) / (shot.width() * shot.height());
}

// The opened face list marks the face its field shows, the arrow keys move the mark, and Return
// takes the marked face; every entry the list shows is whole, the last one included.
TEST_F(GlyphDeckTest, TheOpenedFaceListMarksTheEntryReturnTakesAndShowsWholeEntries)
{
    m_deck.Open();
    std::vector<std::string> faults;
    int shown = -1;
    double shownMark = 0, nextMark = 0, shownAfter = 1, nextBefore = 1;
    std::string expected, taken;
    Run([&](CDialog& d) {
        CWnd* faces = d.GetDlgItem(IDC_COMBO_FONT_FAMILIES);
        auto* box = qobject_cast<QComboBox*>(faces->GetWidget());
        shown = Combo(d, IDC_COMBO_FONT_FAMILIES)->GetCurSel();
        const POINT centre = CentreInTopLevel(faces);
        QTest::mouseClick(d.GetWidget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(centre.x, centre.y));
        ProcessEvents();
        QAbstractItemView* list = box->view();
        if (!QApplication::activePopupWidget() || !list->isVisible() || shown < 0 ||
            shown + 1 >= box->count()) {
            faults.push_back("the list did not open on a face with one after it");
            return IDCANCEL;
        }
        for (int row = 0; row < box->count(); ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            if (!rect.intersects(list->viewport()->rect())) continue;
            if (rect.top() < 0 || rect.bottom() >= list->viewport()->height())
                faults.push_back("entry " + std::to_string(row) + " is cut");
        }
        shownMark = BlackShare(list, shown);
        nextBefore = BlackShare(list, shown + 1);
        TypeKey(&d, VK_DOWN);
        shownAfter = BlackShare(list, shown);
        nextMark = BlackShare(list, shown + 1);
        CString next;
        Combo(d, IDC_COMBO_FONT_FAMILIES)->GetLBText(shown + 1, next);
        expected = next.Str();
        TypeKey(&d, VK_RETURN);
        if (QApplication::activePopupWidget()) faults.push_back("Return left the list open");
        taken = SelectedFace(d);
        return IDCANCEL;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(shownMark, 0.5);
    EXPECT_LT(nextBefore, 0.1);
    EXPECT_LT(shownAfter, 0.1);
    EXPECT_GT(nextMark, 0.5);
    EXPECT_EQ(taken, expected);
}

TEST_F(GlyphDeckTest, PreviewDrawsDarkInkOnWhiteAndAColumnWhenVertical)
{
    m_deck.Open();
    Ink flat;
    Ink column;
    Ink latinVertical;
    Ink blank;
    Run([&](CDialog& d) {
        blank = PreviewInk(d);
        d.SetDlgItemText(IDC_EDIT_TEXT, "日本語");
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "40");
        flat = PreviewInk(d);
        ClickControl(&d, IDC_CHECK_TATE);
        column = PreviewInk(d);
        ClickControl(&d, IDC_RADIO_CHARSET_ANSI);
        latinVertical = PreviewInk(d);
        return IDOK;
    });
    EXPECT_EQ(blank.count, 0);
    EXPECT_GT(flat.count, 200);
    EXPECT_LT(flat.darkest, 120);
    EXPECT_GT(flat.Width(), flat.Height() * 2);
    EXPECT_GT(column.count, 200);
    EXPECT_GT(column.Height(), column.Width() * 2);
    EXPECT_GT(latinVertical.Width(), latinVertical.Height());  // vertical applies to 日本語 only
}

// 縦書き ticked by a click: the preview stands the Japanese characters upright one below the
// other and lays a Latin letter on its side, top to the right, judged by the shape of the ink.
TEST_F(GlyphDeckTest, VerticalPreviewStandsJapaneseUprightAndTurnsLatin)
{
    m_deck.Open();
    std::vector<COLORREF> upright, column, turned;
    int width = 0;
    Run([&](CDialog& d) {
        ClickAtCentre(d.GetDlgItem(IDC_CHECK_TATE));
        d.SetDlgItemText(IDC_EDIT_TEXT, "下");
        upright = PreviewPixels(d);
        d.SetDlgItemText(IDC_EDIT_TEXT, "一日");
        column = PreviewPixels(d);
        d.SetDlgItemText(IDC_EDIT_TEXT, "T");
        turned = PreviewPixels(d);
        RECT r;
        d.GetDlgItem(IDC_PREVIEW)->GetClientRect(&r);
        width = r.right;
        return IDOK;
    });
    int vertical = 0;
    Font(&vertical);
    ASSERT_EQ(vertical, 1);
    const InkShape bar(upright, width, RGB(255, 255, 255));
    ASSERT_GT(bar.Height(), 20);
    EXPECT_GT(bar.WidthOfRows(0, 0.15), bar.Width() * 7 / 10);  // 下 with its bar on top
    EXPECT_LT(bar.WidthOfRows(0.85, 1), bar.Width() * 4 / 10);
    const InkShape line(column, width, RGB(255, 255, 255));
    EXPECT_GT(line.Height(), line.Width() * 3 / 2);  // 一 above 日
    EXPECT_LT(line.InkedRows(0, 0.45) * 2, line.InkedRows(0.55, 1));
    const InkShape letter(turned, width, RGB(255, 255, 255));
    ASSERT_GT(letter.Width(), 20);
    EXPECT_GT(letter.HeightOfColumns(0.85, 1), letter.Height() * 7 / 10);  // T's bar at the right
    EXPECT_LT(letter.HeightOfColumns(0, 0.15), letter.Height() * 4 / 10);
}

// A closing bracket in vertical writing keeps the stroke that runs down the side of its vertical
// form, at the sizes where its far side used to fall left of the preview: the preview's ink holds
// that stroke where the toolkit's own drawing of the bracket, turned with the line, holds it. So
// does the vertical form typed as such, which stands upright. The default face ＭＳ ゴシック stands
// as Noto Sans CJK JP here, and a size (the cell's height) of h draws characters of h x 0.85 pixels.
TEST_F(GlyphDeckTest, VerticalPreviewKeepsTheClosingBracketsStroke)
{
    const char* family = "Noto Sans CJK JP";
    if (!ToolkitHasFamily(family)) GTEST_SKIP() << family << " is not installed";
    m_deck.Open();
    for (const char* size : {"24", "30", "36"}) {
        for (const auto& [text, turned] : {std::pair{"」", true}, std::pair{"﹂", false}}) {
            SCOPED_TRACE(std::string(text) + " at " + size);
            std::vector<COLORREF> pixels;
            int width = 0;
            Run([&](CDialog& d) {
                if (!Checked(&d, IDC_CHECK_TATE)) ClickAtCentre(d.GetDlgItem(IDC_CHECK_TATE));
                TypeInto(&d, IDC_COMBO_FONT_SIZE, size);
                d.SetDlgItemText(IDC_EDIT_TEXT, text);
                pixels = PreviewPixels(d);
                RECT r;
                d.GetDlgItem(IDC_PREVIEW)->GetClientRect(&r);
                width = r.right;
                return IDOK;
            });
            ASSERT_EQ(Font().lfHeight, std::atoi(size));
            int referenceWidth = 0;
            const std::vector<COLORREF> reference =
                ToolkitGlyph(text, family, std::atoi(size) * 85 / 100, turned, referenceWidth);
            EXPECT_EQ(MissingStroke(reference, referenceWidth, pixels, width), "");
        }
    }
}

// With 縦書き ticked by a click, the preview sets the corner brackets in their vertical forms: each
// alone has the ink of the bracket as the toolkit draws it turned a quarter clockwise, weighing
// where its vertical presentation form, drawn upright, does; so do the brackets of a whole line
// 「かな」, which lie where the presentation forms typed as such lie. (The part's picture is drawn
// the same way and tried with every mark that takes a vertical form.) A size of h draws
// characters of h x 0.85 pixels.
TEST_F(GlyphDeckTest, VerticalPreviewSetsTheCornerBracketsInTheirVerticalForms)
{
    const char* family = "Noto Sans CJK JP";
    if (!ToolkitHasFamily(family)) GTEST_SKIP() << family << " is not installed";
    m_deck.Open();
    const std::span<const VerticalFormSample> samples = VerticalFormSamples().first(4);  // 「」『』
    const char* sizes[] = {"36", "72"};
    // Per size: each sample alone, then the line, then the line of vertical forms.
    std::vector<std::vector<std::vector<COLORREF>>> previews(std::size(sizes));
    int width = 0;
    Run([&](CDialog& d) {
        ClickAtCentre(d.GetDlgItem(IDC_CHECK_TATE));
        for (size_t s = 0; s < std::size(sizes); ++s) {
            TypeInto(&d, IDC_COMBO_FONT_SIZE, sizes[s]);
            for (const VerticalFormSample& sample : samples) {
                d.SetDlgItemText(IDC_EDIT_TEXT, sample.character);
                previews[s].push_back(PreviewPixels(d));
            }
            for (const char* line : {"「かな」", "﹁かな﹂"}) {
                d.SetDlgItemText(IDC_EDIT_TEXT, line);
                previews[s].push_back(PreviewPixels(d));
            }
        }
        RECT r;
        d.GetDlgItem(IDC_PREVIEW)->GetClientRect(&r);
        width = r.right;
        return IDOK;
    });
    int vertical = 0;
    EXPECT_EQ(Font(&vertical).lfHeight, 72);
    ASSERT_EQ(vertical, 1);
    for (size_t s = 0; s < std::size(sizes); ++s) {
        const int pixels = std::atoi(sizes[s]) * 85 / 100;
        ASSERT_EQ(previews[s].size(), samples.size() + 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            SCOPED_TRACE(std::string(samples[i].character) + " at " + sizes[s]);
            int referenceWidth = 0;
            const std::vector<COLORREF> turned =
                ToolkitGlyph(samples[i].character, family, pixels, true, referenceWidth);
            EXPECT_EQ(DifferentInk(turned, referenceWidth, previews[s][i], width), "");
            if (samples[i].form) {
                const std::vector<COLORREF> form =
                    ToolkitGlyph(samples[i].form, family, pixels, false, referenceWidth);
                EXPECT_EQ(DifferentInkCentre(form, referenceWidth, previews[s][i], width), "");
            }
        }
        SCOPED_TRACE(std::string("「かな」 at ") + sizes[s]);
        EXPECT_EQ(DifferentBracketedLine(previews[s][samples.size()], width,
                                         previews[s][samples.size() + 1], width, family, pixels),
                  "");
    }
}

TEST_F(GlyphDeckTest, HugeValuesDrawOnlyIntoThePreviewArea)
{
    m_deck.Open();
    Ink huge;
    Ink spaced;
    Ink widest;
    Ink longText;
    Run([&](CDialog& d) {
        TypeInto(&d, IDC_EDIT_TEXT, "WW");
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "100000");
        huge = PreviewInk(d);
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "20");
        TypeInto(&d, IDC_EDIT_SPACE, "99");
        widest = PreviewInk(d);
        TypeInto(&d, IDC_EDIT_SPACE, "1000000");
        spaced = PreviewInk(d);
        TypeInto(&d, IDC_EDIT_SPACE, "0");
        d.SetDlgItemText(IDC_EDIT_TEXT, std::string(30000, 'x').c_str());
        longText = PreviewInk(d);
        return IDOK;
    });
    EXPECT_GT(huge.count, 0);  // no part has that size: the preview says so
    EXPECT_GT(spaced.count, 0);
    // A million is held to the spinner's 99.
    EXPECT_EQ(spaced.Width(), widest.Width());
    EXPECT_GT(longText.count, 1000);
    int spacing = 0;
    EXPECT_EQ(Font(nullptr, &spacing).lfHeight, 20);
    EXPECT_EQ(spacing, 0);
}

// At a size no part can have (OK then shows "最大値を超えています。") the preview says so in one
// short line of small type instead of drawing glyphs; at a size OK takes it draws the text.
TEST_F(GlyphDeckTest, PreviewTellsWhenOkWouldRefuseTheSize)
{
    m_deck.Open();
    Ink largest;
    Ink huge;
    Ink accepted;
    std::vector<COLORREF> largestPixels, hugePixels;
    Run([&](CDialog& d) {
        d.SetDlgItemText(IDC_EDIT_TEXT, "ロゴ");
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "2147483647");
        largest = PreviewInk(d);
        largestPixels = PreviewPixels(d);
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "100000");
        hugePixels = PreviewPixels(d);
        TypeInto(&d, IDC_COMBO_FONT_SIZE, "400");
        accepted = PreviewInk(d);
        return IDOK;
    });
    EXPECT_EQ(Font().lfHeight, 400);
    ASSERT_GT(largest.count, 100);
    EXPECT_LT(largest.darkest, 120);
    EXPECT_LT(largest.Height(), 24);  // one line of eleven small characters
    EXPECT_GT(largest.Width(), 100);
    EXPECT_LT(largest.Width(), 300);
    EXPECT_LT(largest.top, 30);
    EXPECT_EQ(hugePixels, largestPixels);  // refused alike, told alike
    EXPECT_GT(accepted.Height(), 150);     // the glyphs themselves
}

TEST_F(GlyphDeckTest, WithoutADialogObjectTheGettersLeaveTheirOutputs)
{
    CString text("kept");
    LOGFONTA f{};
    f.lfHeight = 9;
    int vertical = 5;
    int spacing = 6;
    COLORREF a = 7;
    COLORREF b = 8;
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    m_deck.GetText(text);
    m_deck.GetLogFont(f, vertical, spacing);
    m_deck.GetTextColor(a);
    m_deck.GetBackgroundColor(b);
    m_deck.SetTitle("x");
    m_deck.Close();
    EXPECT_EQ(text.Str(), "kept");
    EXPECT_EQ(f.lfHeight, 9);
    EXPECT_EQ(vertical, 5);
    EXPECT_EQ(spacing, 6);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 8u);
    m_deck.Open();
    m_deck.Close();
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
}

TEST(FaceTextTest, FaceNamesAreCutAtTheLastWholeCharacter)
{
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::string kana = "ゴシック体ゴシック体ゴシ";  // 12 characters of 3 bytes
    const Case cases[] = {
        {"Century", "Century"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'a'), std::string(31, 'a')},
        {"a" + kana, "a" + kana.substr(0, 30)},    // 31 bytes end on a whole character
        {"ab" + kana, "ab" + kana.substr(0, 27)},  // the 10th kana would be split: dropped
        {"abc" + kana, "abc" + kana.substr(0, 27)},
    };
    for (const Case& c : cases) {
        char face[32];
        std::memset(face, 'z', sizeof face);
        CopyFaceName(face, sizeof face, c.name.c_str());
        EXPECT_EQ(std::string(face), c.expected) << c.name;
        EXPECT_EQ(face[31], '\0');
    }
}

TEST(FaceTextTest, FontHeightsAreUnsignedNumbersAnIntHolds)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{"72", true, 72},         {"  8", true, 8},
                          {"0", true, 0},           {"12pt", true, 12},
                          {"abc", false, 0},        {"", false, 0},
                          {"-5", false, 0},         {"2147483647", true, 2147483647},
                          {"2147483648", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(ParseFontHeight(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
