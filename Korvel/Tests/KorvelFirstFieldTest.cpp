// Every dialog of the program and of its libraries that opens with the keyboard in an edit field
// (or in the field of a list one may type into) opens with that field's whole text selected: opened
// as the program opens it, with the field showing a number or a text, one digit typed replaces
// what it showed. The table names every such dialog: each window template of the program and of
// the libraries it loads whose first control the keyboard goes to is a field has a row.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "CDlgResize.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "KorvelHarness.h"
#include "KorvelIds.h"

namespace {

// The libraries' templates and fields, by the numbers the libraries give them.
constexpr int kNewSheetTemplate = 8000;  // SheetDeck 新規作成
constexpr int kNewSheetWidth = 8000;     // its 横
constexpr int kTextTemplate = 5000;      // GlyphDeck ﾃｷｽﾄの作成
constexpr int kTextField = 5000;         // its text
constexpr int kFrameTemplate = 3000;     // RimDeck 枠の作成
constexpr int kFrameWidth = 3000;        // its 枠幅

class KorvelFirstFieldTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        CopyLibraries({"libShapeDeck.so", "libTintDeck.so", "libSheenDeck.so", "libStageDeck.so",
                       "libRimDeck.so", "libGlyphDeck.so", "libSheetDeck.so", "libPicDeck.so"});
        Start();
    }
};

// Whether control is a field the keyboard types into: an edit field, or a list's own field.
bool IsField(const DialogItem& item)
{
    if (item.kind == DialogItemKind::Edit) return true;
    return item.kind == DialogItemKind::ComboBox && (item.style & 0x3) == CBS_DROPDOWN;
}

// The first control of a template that the keyboard goes to on opening, as Tab would bring it
// there: the first shown, enabled control with a tab stop; null when none has one.
const DialogItem* FirstStop(const DialogTemplate& t)
{
    for (int i = 0; i < t.itemCount; ++i) {
        const DialogItem& item = t.items[i];
        if ((item.style & WS_TABSTOP) && !(item.style & WS_NOTVISIBLE) &&
            !(item.style & WS_DISABLED))
            return &item;
    }
    return nullptr;
}

// The text of the field that has the keyboard in dialog.
std::string FocusText(CDialog& dialog)
{
    QWidget* focus = dialog.GetWidget() ? dialog.GetWidget()->focusWidget() : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->currentText().toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return line->text().toStdString();
    return "(the keyboard is in no field)";
}

TEST_F(KorvelFirstFieldTest, EveryDialogOpeningOnAFieldOpensWithItsTextSelectedSoADigitReplacesIt)
{
    struct Row {
        const char* name;
        int templateId;
        int field;
        // Opens the dialog as the program does (a person's command).
        std::function<void()> open;
        // What a person did before, so that the field shows something to replace; may be null.
        std::function<void(ModalScript&)> before = nullptr;
    };
    const Row rows[] = {
        {"新規作成 (Ctrl+N)", kNewSheetTemplate, kNewSheetWidth,
         [this] { EXPECT_TRUE(Command(ID_FILE_NEW)); }},
        // Opened a second time, so that it shows the text typed the first time.
        {"ﾃｷｽﾄの作成", kTextTemplate, kTextField,
         [this] { EXPECT_TRUE(Command(ID_PART_NEW_TEXT)); },
         [this](ModalScript& script) {
             script.Answer([](CDialog& d) {
                 TypeInto(&d, kTextField, "Logo");
                 return IDCANCEL;
             });
             EXPECT_TRUE(Command(ID_PART_NEW_TEXT));
         }},
        {"台紙ｻｲｽﾞ変更", static_cast<int>(IDD_RESIZE), IDC_RESIZE_WIDTH,
         [this] { EXPECT_TRUE(Command(ID_RESIZE_SHEET)); }},
        // Its first stop is the type's radio group, but it opens on its field all the same.
        {"新規作成（枠）", kFrameTemplate, kFrameWidth, [this] { EXPECT_TRUE(Command(ID_PART_NEW_FRAME)); }},
    };

    // Every template that opens on a field has its row.
    std::set<int> inTable;
    for (const Row& row : rows) inTable.insert(row.templateId);
    int templates = 0;
    for (const DialogTemplate* t : RegisteredDialogTemplates()) {
        if (t->style & WS_CHILD) continue;
        ++templates;
        const DialogItem* first = FirstStop(*t);
        if (first && IsField(*first))
            EXPECT_TRUE(inTable.count(t->id))
                << "template " << t->id << " (" << (t->caption ? t->caption : "")
                << ") opens on field " << first->id << " but has no row";
    }
    EXPECT_GE(templates, 10) << "the libraries' templates are not all there";

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string before, after;
        int focus = -1;
        bool ran = false;
        ModalScript script;
        if (row.before) row.before(script);
        script.Answer([&](CDialog& d) {
            if (static_cast<int>(d.m_nIDHelp) != row.templateId) return IDCANCEL;
            ran = true;
            ProcessEvents();
            CWnd* focused = CWnd::GetFocus();
            focus = focused ? focused->GetDlgCtrlID() : -1;
            before = FocusText(d);
            PressKey(&d, '5');
            ProcessEvents();
            after = FocusText(d);
            return IDCANCEL;
        });
        row.open();
        ASSERT_TRUE(ran) << "the dialog did not open";
        EXPECT_EQ(focus, row.field) << "the keyboard is not in the dialog's first field";
        EXPECT_FALSE(before.empty()) << "the field shows nothing to replace";
        EXPECT_EQ(after, "5") << "typed 5 into a field that showed " << before;
    }
}

}  // namespace
