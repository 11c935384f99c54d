// Opens one dialog library on a real screen, clicks controls named by their texts one after the
// other (each click at the control's centre, delivered to its top-level window so that the
// toolkit's hit test picks the control) and saves a picture of the screen. For looking at a window
// after a few clicks:
//   DeckShot OUT.png FOLDER LIBRARY PREFIX remote|modal [TEXT...]
// e.g. DeckShot shape.png build/Dll/ShapeDeck ShapeDeck DDEffect remote 立体 ﾒﾀﾎﾞｰﾙ
// A text that no shown control carries stops the run with exit code 2.
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "LibraryLoader.h"
#include "PlatformHooks.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

CWnd* ShownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && w->isVisible()) return d;
    }
    return nullptr;
}

CWnd* ControlWithText(CWnd* window, const std::string& text)
{
    for (CWnd* c : ShownControls(window))
        if (c->GetWidget()->isEnabled() && !LetsMouseThrough(c) && text == c->GetWindowText().GetString())
            return c;
    return nullptr;
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Clicks each text in turn, then saves the screen; the exit code of the run.
int ClickAndShoot(CWnd* window, const std::vector<std::string>& texts, const std::string& out)
{
    Wait(500);
    for (const std::string& text : texts) {
        CWnd* control = ControlWithText(window, text);
        if (!control) {
            std::fprintf(stderr, "no shown control says %s\n", text.c_str());
            return 2;
        }
        CWnd* receiver = ClickAtCentre(control);
        std::printf("%s: the click reached %s\n", text.c_str(), DescribeControl(receiver).c_str());
        Wait(300);
    }
    Wait(500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool saved = screen && screen->grabWindow(0).save(QString::fromStdString(out));
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: DeckShot OUT.png FOLDER LIBRARY PREFIX remote|modal [TEXT...]\n");
        return 1;
    }
    const std::string out = argv[1];
    const std::string prefix = argv[4];
    const bool remote = std::strcmp(argv[5], "remote") == 0;
    std::vector<std::string> texts(argv + 6, argv + argc);
    QApplication toolkit(argc, argv);
    // Settings files go to a folder of the run's own.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "korvel-deckshot";
    std::filesystem::create_directories(work);
    SetExecutablePathOverride((work / "Korvel").string().c_str());
    SetMessageBoxHook([](const MessageBoxRecord& box) {
        std::printf("message box: %s\n", box.text.c_str());
        return IDOK;
    });

    LibraryLoader loader;
    if (!loader.Load(argv[3], argv[2])) return 1;
    int result = 1;
    if (remote) {
        auto open = reinterpret_cast<BOOL (*)(CWnd*, UINT)>(loader.Symbol((prefix + "_Open").c_str()));
        auto show = reinterpret_cast<void (*)(int)>(loader.Symbol((prefix + "_ShowWindow").c_str()));
        auto close = reinterpret_cast<void (*)()>(loader.Symbol((prefix + "_Close").c_str()));
        if (!open || !show || !close) return 1;
        RecordingHost host;
        open(&host, 0x81F9);
        show(SW_SHOWNORMAL);
        CWnd* window = ShownWindow();
        if (window) window->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        result = window ? ClickAndShoot(window, texts, out) : 1;
        close();
    } else {
        auto open = reinterpret_cast<void* (*)()>(loader.Symbol((prefix + "_Open").c_str()));
        auto run = reinterpret_cast<int (*)()>(loader.Symbol((prefix + "_DoModal").c_str()));
        auto close = reinterpret_cast<void (*)()>(loader.Symbol((prefix + "_Close").c_str()));
        if (!open || !run || !close) return 1;
        SetModalDialogHook([&](CDialog& dialog) {
            SetModalDialogHook([](CDialog&) { return IDCANCEL; });
            result = ClickAndShoot(&dialog, texts, out);
            return IDCANCEL;
        });
        open();
        run();
        close();
    }
    return result;
}
