// The manual names controls as the screen names them. Every name it quotes (marked up as
// <span class="ui">NAME</span>) has to be a text the program shows: the caption of a window or of a
// control in a template of the program or of one of its libraries, an item of a menu (the menu bar,
// the view's context menu, the menus the remote controls open), a tool bar tip, an entry of a list
// on a page, or a text a window gives a control or a page while it is used (the title of the page a
// remote control shows, the combine button's caption while parts are picked). These are gathered at
// run time from the program started with all its libraries beside it, as a person finds them: the
// remote controls and the combine window are shown from the menus and every page of theirs is
// brought up by clicks; the dialogs are opened by their commands (and the colour slider by a right
// click on a palette swatch) and toured the same way.
//
// The other way round, the manual describes every window a person meets: every caption that a
// window or page which came up on the screen shows is quoted in it. And the pictures it shows lie
// beside it, in the sources and beside the program's folder of the build.
#include "ProgramFiles.h"
#include "KorvelHarness.h"

#include "BusyBoxShown.h"

#include "CAboutDlg.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CListBox.h"
#include "CMenu.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "KorvelIds.h"
#include "PageOpenerScopes.h"
#include "StandardIds.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A menu or control text as the screen shows it: an access key's ampersand is underlined, not
// shown ("&&" shows one), and a menu item's accelerator after the tab stands apart. A caption
// broken over two lines reads as one: Japanese runs straight on, Latin words keep a space between
// them.
std::string AsShown(const std::string& caption)
{
    std::string shown;
    for (size_t i = 0; i < caption.size() && caption[i] != '\t'; ++i) {
        if (caption[i] == '\r') continue;
        if (caption[i] == '\n') {
            const bool latinBefore =
                !shown.empty() && static_cast<unsigned char>(shown.back()) < 0x80;
            const bool latinAfter =
                i + 1 < caption.size() && static_cast<unsigned char>(caption[i + 1]) < 0x80;
            if (latinBefore && latinAfter) shown += ' ';
        } else if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

// The words a person reads on a window or page made from tmpl: its title and the captions of the
// controls that show their caption. Controls the template hides show nothing, an icon or picture
// shows no words, an owner-drawn button shows what its owner paints (a colour, a number) rather
// than its caption, and edit fields, lists, scroll bars and up-down arrows show no caption at all.
std::vector<std::string> ScreenCaptions(const DialogTemplate& tmpl)
{
    std::vector<std::string> captions;
    if (tmpl.caption && *tmpl.caption) captions.push_back(AsShown(tmpl.caption));
    for (int i = 0; i < tmpl.itemCount; ++i) {
        const DialogItem& item = tmpl.items[i];
        if (!item.text || !*item.text || (item.style & WS_NOTVISIBLE)) continue;
        if (item.kind == DialogItemKind::Static) {
            const DWORD type = item.style & SS_TYPEMASK;
            if (type == SS_ICON || type == SS_BITMAP) continue;
        } else if (item.kind == DialogItemKind::Button) {
            if (item.style & (BS_ICON | BS_BITMAP)) continue;
            if ((item.style & BS_TYPEMASK) == BS_OWNERDRAW) continue;
        } else {
            continue;
        }
        const std::string shown = AsShown(item.text);
        if (!shown.empty()) captions.push_back(shown);
    }
    return captions;
}

// The names an HTML text quotes, in order: the contents of its <span class="ui"> elements, with
// character references resolved and runs of white space (a line break in the source) as one space.
std::vector<std::string> QuotedNames(const std::string& html)
{
    static const std::string open = "<span class=\"ui\">";
    static const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    std::vector<std::string> names;
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        at += open.size();
        const size_t end = html.find("</span>", at);
        if (end == std::string::npos) {
            names.push_back(html.substr(at));  // an unclosed element quotes no known name
            break;
        }
        std::string raw = html.substr(at, end - at);
        std::string name;
        for (size_t i = 0; i < raw.size();) {
            bool replaced = false;
            for (const auto& [from, to] : references) {
                if (raw.compare(i, std::strlen(from), from) == 0) {
                    name += to;
                    i += std::strlen(from);
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
            const char c = raw[i++];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (!name.empty() && name.back() != ' ') name += ' ';
            } else {
                name += c;
            }
        }
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
        at = end;
    }
    return names;
}

// The quoted names of html that are none of known, each once, in the order the manual first
// quotes them.
std::vector<std::string> UnknownNames(const std::string& html, const std::set<std::string>& known)
{
    std::vector<std::string> unknown;
    std::set<std::string> reported;
    for (const std::string& name : QuotedNames(html))
        if (!known.count(name) && reported.insert(name).second) unknown.push_back(name);
    return unknown;
}

// The texts an HTML text puts in corner brackets 「」 (messages, terms), in order.
std::vector<std::string> BracketedTexts(const std::string& html)
{
    static const std::string open = "「", close = "」";
    std::vector<std::string> texts;
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        at += open.size();
        const size_t end = html.find(close, at);
        if (end == std::string::npos) break;
        texts.push_back(html.substr(at, end - at));
        at = end;
    }
    return texts;
}

// The pictures an HTML text shows, in order: the src and alt of each <img> element (an alt that is
// missing reads as empty).
struct Picture {
    std::string src;
    std::string alt;
    bool operator==(const Picture&) const = default;
};

std::string AttributeOf(const std::string& element, const std::string& name)
{
    for (size_t at = element.find(name + "=\""); at != std::string::npos;
         at = element.find(name + "=\"", at + 1)) {
        const char before = at > 0 ? element[at - 1] : ' ';
        if (before != ' ' && before != '\n' && before != '\t') continue;
        const size_t start = at + name.size() + 2;
        const size_t end = element.find('"', start);
        if (end == std::string::npos) return "";
        return element.substr(start, end - start);
    }
    return "";
}

std::vector<Picture> PicturesOf(const std::string& html)
{
    std::vector<Picture> pictures;
    for (size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1)) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos) break;
        const std::string element = html.substr(at, end - at + 1);
        pictures.push_back(Picture{AttributeOf(element, "src"), AttributeOf(element, "alt")});
    }
    return pictures;
}

TEST(ManualMarkup, QuotedNamesAreTheContentsOfTheUiSpans)
{
    const struct {
        const char* html;
        std::vector<std::string> names;
    } rows[] = {
        {"<p>no names</p>", {}},
        {"<p>「<span class=\"ui\">更新</span>」を押す</p>", {"更新"}},
        {"<th><span class=\"ui\">最も手前へ移動</span> / <span class=\"ui\">手前へ移動</span></th>",
         {"最も手前へ移動", "手前へ移動"}},
        // Character references as the buttons' texts need them.
        {"<span class=\"ui\">&lt;-</span><span class=\"ui\">-&gt;</span><span "
         "class=\"ui\">&lt;--&gt;</span>",
         {"<-", "->", "<-->"}},
        // A name broken over two source lines reads as one line.
        {"<span class=\"ui\">ｼｰﾝ\n  ﾘﾓｺﾝ</span>", {"ｼｰﾝ ﾘﾓｺﾝ"}},
        // Other spans and classes quote nothing.
        {"<span>影</span><span class=\"note\">光源</span><kbd>Space</kbd>", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(QuotedNames(row.html), row.names) << row.html;
}

TEST(ManualMarkup, BracketedTextsAreTheContentsOfTheCornerBrackets)
{
    EXPECT_EQ(BracketedTexts("<p>「ﾊﾟｰﾂは選択されていません。」と「更新」</p>「閉じていない"),
              (std::vector<std::string>{"ﾊﾟｰﾂは選択されていません。", "更新"}));
    EXPECT_TRUE(BracketedTexts("<p>なし</p>").empty());
}

TEST(ManualMarkup, CaptionsReadAsTheScreenShowsThem)
{
    const std::pair<const char*, const char*> rows[] = {
        {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(F)"},  {"新規作成(&N)...\tCtrl+N", "新規作成(N)..."},
        {"削除\tDel", "削除"},    {"A && B", "A & B"},
        {"ｼｰﾝ ﾘﾓｺﾝ", "ｼｰﾝ ﾘﾓｺﾝ"},
        // Two lines of a caption read as one.
        {"輪郭付近を\n再分割する", "輪郭付近を再分割する"},
        {"Edge\r\nline", "Edge line"},
        {"Edge\n線", "Edge線"},
    };
    for (const auto& [caption, shown] : rows) EXPECT_EQ(AsShown(caption), shown) << caption;
}

TEST(ManualMarkup, ScreenCaptionsAreTheWordsAWindowShows)
{
    // One control of every kind: only the title, the visible label, check box, group box and push
    // button show their caption.
    const DialogItem items[] = {
        {DialogItemKind::Static, -1, "幅", 0, 0, 10, 8, SS_LEFT},
        {DialogItemKind::Button, 10, "全体表示", 0, 10, 40, 10, BS_AUTOCHECKBOX},
        {DialogItemKind::Button, -1, "方向", 0, 20, 40, 30, BS_GROUPBOX},
        {DialogItemKind::Button, 11, "輪郭付近を\n再分割する", 0, 50, 40, 20, BS_AUTOCHECKBOX},
        {DialogItemKind::Button, 12, "&OK", 0, 70, 40, 14, BS_DEFPUSHBUTTON},
        {DialogItemKind::Button, 13, "ｴｯｼﾞ", 0, 90, 40, 14, BS_PUSHBUTTON | WS_NOTVISIBLE},
        {DialogItemKind::Static, 14, "128", 0, 100, 20, 20, SS_ICON},
        {DialogItemKind::Static, 15, "4004", 0, 100, 20, 20, SS_BITMAP},
        {DialogItemKind::Button, 16, "反時計回り", 0, 120, 20, 20, BS_AUTORADIOBUTTON | BS_ICON},
        {DialogItemKind::Button, 17, "色1", 0, 140, 40, 14, BS_OWNERDRAW},
        {DialogItemKind::UpDown, 18, "Spin1", 0, 160, 10, 12, UDS_SETBUDDYINT},
        {DialogItemKind::Edit, 19, "1.0", 0, 180, 30, 12, ES_LEFT},
        {DialogItemKind::Button, 20, "", 0, 200, 40, 30, BS_GROUPBOX},
    };
    const int count = static_cast<int>(std::size(items));
    const DWORD style = WS_POPUP | WS_CAPTION;
    const DialogTemplate window{1, "合成", 100, 240, style, nullptr, 9, items, count};
    EXPECT_EQ(ScreenCaptions(window), (std::vector<std::string>{"合成", "幅", "全体表示", "方向",
                                                                "輪郭付近を再分割する", "OK"}));
    // A page has no title.
    const DialogTemplate page{2, nullptr, 100, 240, WS_CHILD, nullptr, 9, items, 2};
    EXPECT_EQ(ScreenCaptions(page), (std::vector<std::string>{"幅", "全体表示"}));
}

TEST(ManualMarkup, PicturesAreTheSourcesAndTextsOfTheImages)
{
    const struct {
        const char* html;
        std::vector<Picture> pictures;
    } rows[] = {
        {"<p>no pictures</p>", {}},
        {"<img src=\"main.png\" alt=\"メインウインドウ\">", {{"main.png", "メインウインドウ"}}},
        // Attributes in any order, over several lines; a picture without alt has an empty one.
        {"<figure><img alt=\"ﾘﾓｺﾝ\"\n  src=\"a.png\" width=\"200\"></figure><img src=\"b.png\">",
         {{"a.png", "ﾘﾓｺﾝ"}, {"b.png", ""}}},
        // data-src is another attribute, not the source.
        {"<img data-src=\"x.png\" src=\"y.png\" alt=\"y\">", {{"y.png", "y"}}},
    };
    for (const auto& row : rows) EXPECT_EQ(PicturesOf(row.html), row.pictures) << row.html;
}

TEST(ManualMarkup, NamesOutsideTheKnownTextsAreReportedOnce)
{
    const std::set<std::string> known = {"膨張", "ﾈｼﾞﾚ"};
    const std::string html =
        "<span class=\"ui\">膨張</span><span class=\"ui\">ねじり</span>"
        "<span class=\"ui\">ﾈｼﾞﾚ</span><span class=\"ui\">ねじり</span>"
        "<span class=\"ui\">記号</span>";
    EXPECT_EQ(UnknownNames(html, known), (std::vector<std::string>{"ねじり", "記号"}));
}

class KorvelManualTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* deck : {"ShapeDeck", "TintDeck", "SheenDeck", "StageDeck", "RimDeck",
                                 "GlyphDeck", "SheetDeck", "PicDeck"}) {
            const std::string name = std::string("lib") + deck + ".so";
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        }
        Start();
    }

    void Add(const std::string& caption)
    {
        const std::string shown = AsShown(caption);
        if (!shown.empty()) texts.insert(shown);
    }

    // Every caption of every registered template; the texts that name an icon or a picture
    // resource show no words.
    void AddTemplates()
    {
        for (const DialogTemplate* t : RegisteredDialogTemplates()) {
            if (t->caption) Add(t->caption);
            for (int i = 0; i < t->itemCount; ++i) {
                const DialogItem& item = t->items[i];
                if (!item.text) continue;
                const DWORD type = item.style & SS_TYPEMASK;
                if (item.kind == DialogItemKind::Static && (type == SS_ICON || type == SS_BITMAP))
                    continue;
                if (item.kind == DialogItemKind::Button && (item.style & (BS_ICON | BS_BITMAP)))
                    continue;
                Add(item.text);
            }
        }
    }

    void AddMenu(CMenu* menu)
    {
        if (!menu) return;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            Add(text.GetString());
            AddMenu(menu->GetSubMenu(i));
        }
    }

    void AddPopupMenus(const PopupMenuScript& menus)
    {
        for (const PopupMenuRecord& menu : menus.Shown())
            for (const PopupMenuItemRecord& item : menu.items)
                if (!item.separator) Add(item.text);
    }

    // What a window shows now: its title, the texts of its shown controls and pages (a page's
    // title is the text of the frame it sits in) and the entries of its lists.
    void AddShown(CWnd* window)
    {
        Add(window->GetWindowText().GetString());
        onScreen.insert(AsShown(window->GetWindowText().GetString()));
        for (CWnd* control : ShownControls(window)) {
            Add(control->GetWindowText().GetString());
            onScreen.insert(AsShown(control->GetWindowText().GetString()));
            CString entry;
            if (auto* list = dynamic_cast<CListBox*>(control)) {
                for (int i = 0; i < list->GetCount(); ++i) {
                    list->GetText(i, entry);
                    Add(entry.GetString());
                }
            } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
                for (int i = 0; i < combo->GetCount(); ++i) {
                    combo->GetLBText(i, entry);
                    Add(entry.GetString());
                }
            }
        }
    }

    // The visible top-level dialog windows.
    static std::set<CWnd*> ShownDialogs()
    {
        std::set<CWnd*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            if (d && w->isVisible()) shown.insert(d);
        }
        return shown;
    }

    // Notes the texts of window while it is toured, clicking every control but those that close it
    // and the request buttons: a request would run on the document, which the texts do not need.
    // The windows and pages that came up are noted too.
    void Tour(CWnd* window)
    {
        AddShown(window);
        ControlTour tour;
        tour.shouldClick = [](CWnd& control) {
            const int id = control.GetDlgCtrlID();
            return id != IDOK && id != IDCANCEL && id != static_cast<int>(IDC_COMBINE_CLOSE) &&
                   std::string(control.GetWindowText().GetString()) != "更新";
        };
        tour.afterClick = [this, window](CWnd&, CWnd*) {
            if (window->GetSafeHwnd() && window->IsWindowVisible()) AddShown(window);
        };
        const ControlTourResult result = TourControls(window, tour);
        cameUp.insert(result.templates.begin(), result.templates.end());
    }

    // Shows the window of command (a remote control, the combine window) and tours it.
    CWnd* TourWindow(UINT command)
    {
        const std::set<CWnd*> before = ShownDialogs();
        EXPECT_TRUE(Command(command));
        ProcessEvents();
        CWnd* window = nullptr;
        for (CWnd* shown : ShownDialogs())
            if (!before.count(shown)) window = shown;
        EXPECT_NE(window, nullptr) << "command " << command << " shows no window";
        if (window) Tour(window);
        return window;
    }

    // The shown button of window whose caption is text, or null.
    static CWnd* ShownButton(CWnd* window, const std::string& text)
    {
        for (CWnd* control : ShownControls(window))
            if (dynamic_cast<CButton*>(control) && control->GetWindowText().GetString() == text)
                return control;
        return nullptr;
    }

    // The colour slider, opened as a person opens it: a right click on the first swatch of the
    // colouring remote's palette (shown with the gradation page).
    void OpenColourSlider(CWnd* colouring, const ModalScript& modals)
    {
        if (CWnd* gradation = ShownButton(colouring, "ｸﾞﾗﾃﾞｰｼｮﾝ")) ClickAtCentre(gradation);
        CWnd* swatch = ShownButton(colouring, "1");
        ASSERT_NE(swatch, nullptr) << "no palette swatch on the colouring remote";
        const POINT at = CentreInTopLevel(swatch);
        QWindow* handle = colouring->GetWidget()->window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        const size_t runs = modals.Runs().size();
        QTest::mouseClick(handle, Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
        EXPECT_TRUE(QTest::qWaitFor([&] { return modals.Runs().size() > runs; }, 5000))
            << "a right click on a swatch opens no colour slider";
    }

    void GatherTexts()
    {
        AddTemplates();
        AddMenu(frame->GetMenu());
        for (int i = 0; i < frame->m_wndToolBar.GetCount(); ++i) {
            const UINT id = frame->m_wndToolBar.GetItemID(i);
            if (id != ID_SEPARATOR) Add(frame->m_wndToolBar.GetButtonTip(id).GetString());
        }
        PopupMenuScript menus;
        ColorDialogScript colours;
        // Every dialog that a command or a click opens is toured in turn and then cancelled.
        ModalScript modals;
        for (int i = 0; i < 64; ++i)
            modals.Answer([this](CDialog& dialog) {
                cameUp.insert(static_cast<int>(dialog.m_nIDHelp));
                Tour(&dialog);
                return IDCANCEL;
            });
        // The about box's home page button would start a browser.
        const StandInPageOpener pages(dir + "/page-opener", [](const char*, int, HWND) {
            return reinterpret_cast<HANDLE>(1);
        });
        // The view's context menu, opened on the base sheet.
        QTest::mouseClick(view->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        for (UINT command : {ID_VIEW_SCENE_REMOTE, ID_VIEW_ATTRIBUTE_REMOTE, ID_VIEW_EFFECT_REMOTE,
                             ID_VIEW_COLOR_REMOTE, ID_COMBINE_PARTS}) {
            CWnd* window = TourWindow(command);
            if (window && command == ID_VIEW_COLOR_REMOTE) OpenColourSlider(window, modals);
        }
        // The tour has changed the document: 新規作成 first asks whether to save it.
        MessageBoxScript boxes;
        if (view->modified) boxes.Answer(IDNO);
        for (UINT command : {ID_FILE_NEW, ID_PART_NEW_TEXT, ID_PART_NEW_FRAME, ID_RESIZE_SHEET,
                             ID_PART_SAVE_IMAGE, ID_APP_ABOUT})
            EXPECT_TRUE(Command(command)) << "command " << command;
        // The box of a long command, toured while the work runs.
        EXPECT_TRUE(WhileBusyBoxShown(*view, [this](CDlgProgress& box) { Tour(&box); }));
        AddPopupMenus(menus);
    }

    static std::string Manual()
    {
        std::ifstream in(kManualSource, std::ios::binary);
        EXPECT_TRUE(in.good()) << kManualSource;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::set<std::string> texts;
    // The titles and control texts that stood on the screen while the texts were gathered.
    std::set<std::string> onScreen;
    // The templates of the windows and pages that came up on the screen while the texts were
    // gathered.
    std::set<int> cameUp;
};

TEST_F(KorvelManualTest, EveryNameTheManualQuotesIsATextOfTheProgram)
{
    GatherTexts();
    const std::string manual = Manual();
    ASSERT_FALSE(QuotedNames(manual).empty());
    for (const std::string& name : UnknownNames(manual, texts))
        ADD_FAILURE() << "the manual quotes 「" << name
                      << "」, which no window, page, menu or tool bar tip of the program shows";

    // A control's name written like a message, in corner brackets, is not marked as one.
    for (const std::string& text : BracketedTexts(manual))
        if (texts.count(text))
            ADD_FAILURE() << "the manual writes 「" << text
                          << "」, a name the program shows, without its markup";
    // Every mark of a name is one the test reads.
    size_t marks = 0;
    for (size_t at = manual.find("\"ui\""); at != std::string::npos;
         at = manual.find("\"ui\"", at + 1))
        ++marks;
    EXPECT_EQ(marks, QuotedNames(manual).size())
        << "a name is marked otherwise than <span class=\"ui\">";

    // Each way of gathering found what only it can find: a caption a window sets while it is used,
    // an item of a menu a remote control opens, an entry of a list on a page, a tool bar tip.
    for (const char* text : {"取り消し", "RGB補間", "画像-万華鏡", "ｳｲﾝﾄﾞｰにﾌｨｯﾄ"})
        EXPECT_TRUE(texts.count(text)) << text;

    // The same manual with names as the screen does not write them is caught, by those names alone:
    // the frame type the screen writes in half-width katakana, written in full width, and in other
    // words.
    ASSERT_TRUE(texts.count("ﾈｼﾞﾚ"));
    const std::string wrong =
        manual + "<p><span class=\"ui\">ネジレ</span><span class=\"ui\">ねじり</span></p>";
    std::vector<std::string> added = UnknownNames(wrong, texts);
    for (const std::string& name : UnknownNames(manual, texts)) std::erase(added, name);
    EXPECT_EQ(added, (std::vector<std::string>{"ネジレ", "ねじり"}));
}

// The templates that no window of the program ever shows: the two older part-image and primitive
// dialogs that no command opens, the 芋虫 and ﾎﾟｯﾌﾟｱｯﾌﾟ pages of the modeling remote and the 額縁
// and ﾃｽﾄ pages of the frame dialog, whose buttons stay hidden.
const std::set<int> kNeverShown = {134, 136, 7011, 7037, 3002, 3005};

TEST_F(KorvelManualTest, EveryCaptionOfEveryWindowIsInTheManual)
{
    GatherTexts();
    const std::string manual = Manual();
    std::set<int> registered;
    for (const DialogTemplate* t : RegisteredDialogTemplates()) registered.insert(t->id);
    // The gathering reached every window and page a person can bring up, and only those.
    for (int id : registered) {
        if (kNeverShown.count(id))
            EXPECT_FALSE(cameUp.count(id)) << "template " << id << " came up on the screen";
        else
            EXPECT_TRUE(cameUp.count(id)) << "template " << id << " never came up";
    }

    // A caption the program replaces before its window shows (the modeling remote's function frame
    // is titled after the function at once) never stands on the screen, so it is not asked for.
    const std::vector<std::string> names = QuotedNames(manual);
    const std::set<std::string> quoted(names.begin(), names.end());
    std::set<std::string> reported;
    for (int id : cameUp) {
        const DialogTemplate* t = FindDialogTemplate(id);
        if (!t) continue;
        for (const std::string& caption : ScreenCaptions(*t)) {
            if (!onScreen.count(caption)) continue;
            if (!quoted.count(caption) && reported.insert(caption).second)
                ADD_FAILURE() << "the manual never quotes 「" << caption << "」 (template " << id
                              << ")";
        }
    }
    // The screen's texts were gathered: the captions of the modeling remote's first page stood
    // there, and the title its function frame has in the template did not.
    for (const char* caption : {"膨張", "強さ", "処理範囲", "色でﾏｽｸする"})
        EXPECT_TRUE(onScreen.count(caption)) << caption;
    EXPECT_FALSE(onScreen.count("機能"));
}

TEST(ManualPictures, EveryPictureTheManualShowsLiesBesideItInTheSourcesAndTheBuild)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(kManualSource).parent_path();
    const fs::path built = fs::path(kProgramDir) / ".." / "Document";
    std::ifstream in(kManualSource, std::ios::binary);
    ASSERT_TRUE(in.good()) << kManualSource;
    const std::string manual((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const std::vector<Picture> pictures = PicturesOf(manual);
    ASSERT_FALSE(pictures.empty()) << "the manual shows no picture";
    std::set<std::string> shown;
    for (const Picture& picture : pictures) {
        shown.insert(picture.src);
        EXPECT_FALSE(picture.alt.empty()) << picture.src << " has no alt text";
        // A picture of the folder itself: no address, no folder.
        EXPECT_EQ(picture.src.find('/'), std::string::npos) << picture.src;
        const QImage image(QString::fromStdString((source / picture.src).string()));
        EXPECT_FALSE(image.isNull()) << picture.src << " is no picture beside the manual";
        std::ifstream a(source / picture.src, std::ios::binary);
        std::ifstream b(built / picture.src, std::ios::binary);
        ASSERT_TRUE(b.good()) << picture.src << " is not copied beside the program's folder";
        const std::string sourceBytes((std::istreambuf_iterator<char>(a)),
                                      std::istreambuf_iterator<char>());
        const std::string builtBytes((std::istreambuf_iterator<char>(b)),
                                     std::istreambuf_iterator<char>());
        EXPECT_EQ(sourceBytes, builtBytes)
            << picture.src << " beside the program is not the source's";
    }
    // No picture lies in the folder that the manual does not show.
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".png") continue;
        EXPECT_TRUE(shown.count(entry.path().filename().string()))
            << entry.path().filename() << " lies beside the manual but the manual does not show it";
    }
}

}  // namespace
