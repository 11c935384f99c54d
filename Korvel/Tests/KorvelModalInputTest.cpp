// While a message box is open, the keys and clicks a person gives the program reach that box only:
// the main window's keys (Delete, Ctrl+Z, Ctrl+O) and a click on the sheet change nothing behind
// it, and act again once it is closed. Input arrives as the window system delivers it: keys at the
// window that has the keyboard, the click at a point of the main window.
#include "RealDecksHarness.h"

#include "ControlTour.h"
#include "DialogDriver.h"
#include "KorvelIds.h"
#include "PlatformHooks.h"
#include "StandardIds.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// Closes a box still open when it goes.
struct BoxCloser {
    QPointer<QMessageBox> box;
    ~BoxCloser()
    {
        if (box && box->isVisible()) box->reject();
    }
};

class KorvelModalInputTest : public RealDecksHarness {
protected:
    bool WithRealDecks() const override { return false; }
};

TEST_F(KorvelModalInputTest, KeysAndClicksUnderAnOpenMessageBoxChangeNothing)
{
    // Two blocks; the second deleted (so that Ctrl+Z would bring it back), the first selected,
    // the document unsaved (so that Ctrl+O would ask about saving it first).
    const int first = AddBlock(100, 100, 30, 20);
    const int second = AddBlock(200, 200, 30, 20);
    view->selection->SelectPart(second);
    const int all = view->scene->GetPartCount();
    ASSERT_TRUE(Command(ID_PART_DELETE));
    ASSERT_EQ(view->scene->GetPartCount(), all - 1);
    view->selection->SelectPart(first);
    view->modified = 1;
    const int group = view->journal->GetGroup();
    const int entries = view->journal->GetCount();
    const POINT onTheSheet = CentreInTopLevel(view);

    std::vector<std::string> nested;
    SetMessageBoxHook(nullptr);  // the real box
    QPointer<QMessageBox> box;
    bool stayedOpen = false;
    int partsUnder = -1, groupUnder = -1, entriesUnder = -1, selectedUnder = -2;
    size_t fileDialogsUnder = 99;
    QTimer::singleShot(0, [&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        BoxCloser closer{box};  // a failing check must not leave the box waiting
        ASSERT_NE(box.data(), nullptr);
        ProcessEvents();
        ASSERT_EQ(QGuiApplication::focusWindow(), box->windowHandle()) << "the box has no keyboard";
        // A box or dialog that got through would be answered here instead of waiting.
        SetMessageBoxHook([&](const MessageBoxRecord& r) {
            nested.push_back(r.text);
            return IDCANCEL;
        });
        TypeKey(frame, VK_DELETE);
        TypeKey(frame, 'Z', MK_CONTROL);
        TypeKey(frame, 'O', MK_CONTROL);
        ClickAtPoint(frame, onTheSheet);
        partsUnder = view->scene->GetPartCount();
        groupUnder = view->journal->GetGroup();
        entriesUnder = view->journal->GetCount();
        selectedUnder = view->selection->GetSelectedIndex();
        fileDialogsUnder = files.Shown().size();
        stayedOpen = box && box->isVisible();
        TypeKey(frame, VK_RETURN);  // the box's own button
    });
    EXPECT_EQ(view->MessageBox("ﾃｽﾄ", nullptr, MB_OKCANCEL), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(partsUnder, all - 1);
    EXPECT_EQ(groupUnder, group);
    EXPECT_EQ(entriesUnder, entries);
    EXPECT_EQ(selectedUnder, first);
    EXPECT_EQ(fileDialogsUnder, 0u);
    EXPECT_TRUE(nested.empty()) << nested.front();
    EXPECT_EQ(view->modified, 1);

    // The box closed, the main window's keys act again: Ctrl+Z brings the deleted block back.
    frame->GetWidget()->activateWindow();
    ProcessEvents();
    TypeKey(frame, 'Z', MK_CONTROL);
    EXPECT_EQ(view->scene->GetPartCount(), all);
    view->modified = 0;
}

}  // namespace
