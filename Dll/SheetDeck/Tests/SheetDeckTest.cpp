// SheetDeck loaded as the program loads it: dlopen from its folder, functions bound by name.
#include "CComboBox.h"
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "LibraryLoader.h"
#include "BuildPaths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct SheetDeck {
    void* (*Open)() = nullptr;
    int (*DoModal)() = nullptr;
    void (*Close)() = nullptr;
    void (*GetSize)(int&, int&) = nullptr;
    void (*SetSize)(int, int) = nullptr;
    void (*SetTitle)(const char*) = nullptr;
};

void* NoOpen() { return nullptr; }
int NoDoModal() { return IDCANCEL; }
void NoClose() {}
void NoGetSize(int&, int&) {}
void NoSetSize(int, int) {}
void NoSetTitle(const char*) {}

// Binds the six functions of a library named name in folder.
bool Bind(LibraryLoader& loader, SheetDeck& deck, const char* name, const char* folder)
{
    loader.Load(name, folder);
    // The names are looked up as text at run time, so renaming an export shows up here as a failed
    // bind and not as a build error.
    loader.Add("DDNewZImage_Open", deck.Open, &NoOpen);
    loader.Add("DDNewZImage_DoModal", deck.DoModal, &NoDoModal);
    loader.Add("DDNewZImage_Close", deck.Close, &NoClose);
    loader.Add("DDNewZImage_GetSize", deck.GetSize, &NoGetSize);
    loader.Add("DDNewZImage_SetSize", deck.SetSize, &NoSetSize);
    loader.Add("DDNewZImage_SetTitle", deck.SetTitle, &NoSetTitle);
    return loader.BindAll();
}

// Loads the library for each test but opens no dialog object, so a test calls Open itself or
// checks the behaviour without one.
class SheetDeckTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Bind(m_loader, m_deck, "SheetDeck", kSheetDeckDir)); }
    // Runs also after tests that closed the dialog themselves or never opened it; Close without an
    // object does nothing.
    void TearDown() override { m_deck.Close(); }

    // The numbers the two combo boxes show.
    static std::pair<std::string, std::string> Shown(CDialog& d)
    {
        CString w;
        CString h;
        // The text is read from the live controls, so this works only inside a script, while the
        // dialog is up.
        d.GetDlgItemText(8000, w);
        d.GetDlgItemText(8001, h);
        return {w.Str(), h.Str()};
    }

    LibraryLoader m_loader;
    SheetDeck m_deck;
};

TEST_F(SheetDeckTest, FirstOpeningShows320By240AndTheSizeListsAndOkKeepsThem)
{
    m_deck.Open();
    ModalScript script;
    std::pair<std::string, std::string> shown;
    int widths = 0;
    int heights = 0;
    std::string caption;
    // The script runs inside DoModal, while the window exists. It copies what it sees into locals
    // for the checks after the run, and its return value IDOK ends the run.
    script.Answer([&](CDialog& d) {
        shown = Shown(d);
        widths = static_cast<CComboBox*>(d.GetDlgItem(8000))->GetCount();
        heights = static_cast<CComboBox*>(d.GetDlgItem(8001))->GetCount();
        caption = d.GetWindowText().Str();
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(shown, std::make_pair(std::string("320"), std::string("240")));
    // Eight widths and seven heights are what OnInitDialog adds to the two lists.
    EXPECT_EQ(widths, 8);
    EXPECT_EQ(heights, 7);
    EXPECT_EQ(caption, "新規作成");
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{8000}));
    // Starting from 0 shows that GetSize really wrote 320 and 240.
    int w = 0;
    int h = 0;
    m_deck.GetSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(SheetDeckTest, EnterInAnOpenSizeListOnlyChoosesTheSize)
{
    m_deck.Open();
    ModalScript script;
    bool dropped = false;
    bool closedAgain = false;
    std::string chosen;
    script.Answer([&](CDialog& d) {
        // The keys typed below go to the control with the focus, so the click has to come first.
        ClickAtCentre(d.GetDlgItem(8000));  // the box takes the keyboard
        TypeKey(&d, VK_F1 + 3);             // F4 drops its list
        dropped = QApplication::activePopupWidget() != nullptr;
        TypeKey(&d, VK_DOWN);
        TypeKey(&d, VK_RETURN);
        closedAgain = QApplication::activePopupWidget() == nullptr;
        chosen = Shown(d).first;
        return IDCANCEL;
    });
    // Had Enter pressed OK as well, the run would have ended with OK before the script's Cancel.
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(closedAgain);
    // Here it is enough that the arrow key and Enter changed the size; which entry they reach is
    // checked by the next test.
    EXPECT_NE(chosen, "320");
    EXPECT_NE(chosen, "");
}

// A size list opens on the size its field shows, marked as the entry Return takes, and the arrow
// keys go on from there: Down and Return give the next larger size.
TEST_F(SheetDeckTest, AnOpenedSizeListStartsAtTheSizeItsFieldShows)
{
    struct Case {
        int id;
        const char* shown;
        const char* next;
    };
    // Neither starting size is the first entry of its list. A list that opened at its top would
    // mark 160, and Down would then give 240 in both cases instead of 480 and 320.
    const Case cases[] = {{8000, "320", "480"}, {8001, "240", "320"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new object starts at 320 x 240 again. Without it the second case would begin with the
        // width 480, which the first run stores even though it is cancelled.
        m_deck.Open();
        ModalScript script;
        std::string field, marked, chosen;
        script.Answer([&](CDialog& d) {
            field = c.id == 8000 ? Shown(d).first : Shown(d).second;
            ClickAtCentre(d.GetDlgItem(c.id));  // the box takes the keyboard
            TypeKey(&d, VK_F1 + 3);             // F4 drops its list
            auto* box = qobject_cast<QComboBox*>(d.GetDlgItem(c.id)->GetWidget());
            QAbstractItemView* list = box->view();
            const QModelIndex current = list->currentIndex();
            // The entry must be current and also selected in an open list; otherwise marked stays
            // empty and the comparison below fails.
            if (QApplication::activePopupWidget() && current.isValid() &&
                list->selectionModel()->isSelected(current))
                marked = box->itemText(current.row()).toStdString();
            TypeKey(&d, VK_DOWN);
            TypeKey(&d, VK_RETURN);
            chosen = c.id == 8000 ? Shown(d).first : Shown(d).second;
            return IDCANCEL;
        });
        EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
        EXPECT_EQ(field, c.shown);
        EXPECT_EQ(marked, c.shown);
        EXPECT_EQ(chosen, c.next);
        m_deck.Close();
    }
}

TEST_F(SheetDeckTest, MultipliersScaleBothNumbersAndStopAtTheIntRange)
{
    m_deck.Open();
    struct Case {
        int width, height, button;
        int expectedWidth, expectedHeight;
    };
    // The two numbers are scaled and limited separately. INT_MIN / 2 is -1073741824, and four
    // times that is below the int range, so it stops at INT_MIN while the 3 beside it becomes 12.
    // INT_MAX / 2 rounds to 1073741824 as a float, and x4 passes the upper end.
    const Case cases[] = {
        {333, 201, 8013, 499, 301},           // x1.5, whole part
        {1280, 720, 8007, 2560, 1440},        // x2 has no upper bound of its own
        {-5, 7, 8008, -15, 21},               // x3
        {INT_MAX / 2, 1000000000, 8009, INT_MAX, INT_MAX},  // x4 saturates
        {INT_MIN / 2, 3, 8009, INT_MIN, 12},
    };
    for (const Case& c : cases) {
        // Each case takes the full path: SetSize stores, the window writes the boxes, the button
        // scales them, and closing reads them back. Negative and extreme numbers therefore also
        // have to survive as text.
        m_deck.SetSize(c.width, c.height);
        ModalScript script;
        script.Answer([&](CDialog& d) {
            ClickControl(&d, c.button);
            return IDOK;
        });
        EXPECT_EQ(m_deck.DoModal(), IDOK);
        int w = 0;
        int h = 0;
        m_deck.GetSize(w, h);
        EXPECT_EQ(w, c.expectedWidth) << c.width << " button " << c.button;
        EXPECT_EQ(h, c.expectedHeight) << c.height << " button " << c.button;
    }
}

TEST_F(SheetDeckTest, TypedNumbersAreTakenAsTypedAndCancelStillStores)
{
    m_deck.Open();
    ModalScript script;
    // Three scripts are queued, one for each DoModal below, and are used in order. They return 0
    // because the key or the click has already ended the run.
    script.Answer([](CDialog& d) {
        TypeInto(&d, 8000, "-5");
        TypeInto(&d, 8001, "abc");
        PressKey(&d, VK_RETURN);  // the default button
        return 0;
    });
    script.Answer([](CDialog& d) {
        ClickControl(&d, 8011);  // "1024 x 768"
        PressKey(&d, VK_ESCAPE);
        return 0;
    });
    std::pair<std::string, std::string> reopened;
    script.Answer([&](CDialog& d) {
        reopened = Shown(d);
        ClickControl(&d, IDCANCEL);
        return 0;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    // Both start at 1, so the 0 read from "abc" can't be mistaken for a variable that was never
    // written.
    int w = 1;
    int h = 1;
    m_deck.GetSize(w, h);
    EXPECT_EQ(w, -5);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    m_deck.GetSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // The third run shows that the size stored by the cancelled second run fills the boxes when
    // the dialog opens again.
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    EXPECT_EQ(reopened, std::make_pair(std::string("1024"), std::string("768")));
}

TEST_F(SheetDeckTest, PresetButtonsWriteTheirSize)
{
    m_deck.Open();
    // Each row holds the button id and the size it must write. Each size differs from the one
    // before it, and the first from the initial 320 x 240, so a button without effect leaves the
    // old size and fails.
    const int presets[][3] = {{8006, 200, 40},  {8005, 320, 120}, {8002, 320, 240}, {8004, 640, 240},
                              {8003, 640, 480}, {8010, 720, 480}, {8011, 1024, 768}, {8012, 1280, 720}};
    for (const auto& p : presets) {
        ModalScript script;
        script.Answer([&](CDialog& d) {
            ClickControl(&d, p[0]);
            return IDOK;
        });
        m_deck.DoModal();
        int w = 0;
        int h = 0;
        m_deck.GetSize(w, h);
        EXPECT_EQ(w, p[1]) << p[0];
        EXPECT_EQ(h, p[2]) << p[0];
    }
}

TEST_F(SheetDeckTest, WithoutADialogObjectEveryCallIsHarmless)
{
    // 7 and 8 are values that no call here would produce, so any write by GetSize or SetSize would
    // show at the end.
    int w = 7;
    int h = 8;
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    m_deck.GetSize(w, h);
    m_deck.SetSize(1, 1);
    m_deck.SetTitle("x");
    m_deck.Close();
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
    m_deck.Open();
    m_deck.SetTitle("no window yet");  // a modal dialog has no window between runs
    m_deck.Close();
    // After Close the library behaves again as it did before the first Open.
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
}

TEST(SheetDeckLoaderTest, AMissingLibraryOrFunctionLeavesTheFallbacks)
{
    {
        LibraryLoader loader;
        SheetDeck deck;
        // The loader reports a failure on stderr. Capturing it keeps the test output tidy and lets
        // the next check find the library's name in the message.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Bind(loader, deck, "NoSuchDeck", kSheetDeckDir));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("NoSuchDeck"), std::string::npos);
        EXPECT_EQ(deck.DoModal(), IDCANCEL);
        EXPECT_EQ(deck.Open(), nullptr);
    }
    {
        LibraryLoader loader;
        SheetDeck deck;
        loader.Load("SheetDeck", kSheetDeckDir);
        int (*missing)() = nullptr;
        loader.Add("DDNewZImage_Open", deck.Open, &NoOpen);
        // One name exists and the other does not. A partly bound table could open a dialog that it
        // can't run or close, so the function that was found must fall back as well.
        loader.Add("DDNewZImage_Lacking", missing, &NoDoModal);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loader.BindAll());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("DDNewZImage_Lacking"), std::string::npos);
        EXPECT_EQ(deck.Open, &NoOpen);  // the whole library acts as one without a dialog
        EXPECT_EQ(missing, &NoDoModal);
    }
}

}  // namespace
