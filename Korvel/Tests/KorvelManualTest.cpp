// The manual names controls as the screen names them. Every name it quotes (marked up as
// <span class="ui">NAME</span>) has to be a text the program shows: the caption of a window or of a
// control in a template of the program or of one of its libraries, an item of a menu (the menu bar,
// the view's context menu, the menus the remote controls open), a tool bar tip, an entry of a list
// on a page, or a text a window gives a control or a page while it is used (the title of the page a
// remote control shows, the combine button's caption while parts are picked). These are gathered at
// run time from the program started with all its libraries beside it, as a person finds them: the
// remote controls and the combine window are shown from the menus and every page of theirs is
// brought up by clicks.
#include "KorvelHarness.h"

#include "CComboBox.h"
#include "CListBox.h"
#include "CMenu.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "KorvelIds.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A menu or control text as the screen shows it: an access key's ampersand is underlined, not
// shown ("&&" shows one), and a menu item's accelerator after the tab stands apart.
std::string AsShown(const std::string& caption)
{
    std::string shown;
    for (size_t i = 0; i < caption.size() && caption[i] != '\t'; ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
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
    };
    for (const auto& [caption, shown] : rows) EXPECT_EQ(AsShown(caption), shown) << caption;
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
            std::filesystem::copy_file(std::string(KORVEL_PROGRAM_DIR) + "/" + name,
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
        for (CWnd* control : ShownControls(window)) {
            Add(control->GetWindowText().GetString());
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

    // Shows the window of command (a remote control, the combine window) and tours it, noting what
    // it shows after every click. The buttons that close it are left alone, and so is a request
    // button: a request would run on the document, which the texts do not need.
    void TourWindow(UINT command)
    {
        const std::set<CWnd*> before = ShownDialogs();
        ASSERT_TRUE(Command(command));
        ProcessEvents();
        CWnd* window = nullptr;
        for (CWnd* shown : ShownDialogs())
            if (!before.count(shown)) window = shown;
        ASSERT_NE(window, nullptr) << "command " << command << " shows no window";
        AddShown(window);
        ControlTour tour;
        tour.shouldClick = [](CWnd& control) {
            const int id = control.GetDlgCtrlID();
            return id != IDOK && id != IDCANCEL && id != static_cast<int>(IDC_COMBINE_CLOSE) &&
                   std::string(control.GetWindowText().GetString()) != "更新";
        };
        tour.afterClick = [this, window](CWnd&, CWnd*) { AddShown(window); };
        TourControls(window, tour);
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
        ModalScript modals;
        // The view's context menu, opened on the base sheet.
        QTest::mouseClick(view->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        for (UINT command : {ID_VIEW_SCENE_REMOTE, ID_VIEW_ATTRIBUTE_REMOTE, ID_VIEW_EFFECT_REMOTE,
                             ID_VIEW_COLOR_REMOTE, ID_COMBINE_PARTS})
            TourWindow(command);
        AddPopupMenus(menus);
    }

    static std::string Manual()
    {
        std::ifstream in(KORVEL_MANUAL_SOURCE, std::ios::binary);
        EXPECT_TRUE(in.good()) << KORVEL_MANUAL_SOURCE;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::set<std::string> texts;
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

}  // namespace
