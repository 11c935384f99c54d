// The platform layer's demo program. Without arguments it runs like any program of the layer.
// "--layout FILE" also writes, once the window shows, the screen rectangles of the menu bar, the
// tool bar, the status bar and the view ("name left top right bottom" per line) for a screenshot
// test; "--check SHOT FILE" reads such a screenshot and checks its pixels (exit code 0 when good).
#include <QApplication>
#include <QTimer>
#include <cstring>
#include <string>

#include "DemoApp.h"
#include "DemoCheck.h"
#include "ToolkitTexts.h"

namespace {

CDemoApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0)
        return CheckDemoScreenshot(argv[2], argv[3]);
    std::string layout;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
    QApplication toolkit(argc, argv);
    LoadToolkitTranslations();
    if (!layout.empty()) QTimer::singleShot(1500, [layout] { WriteDemoLayout(theApp, layout); });
    return AfxWinMain(argc, argv);
}
