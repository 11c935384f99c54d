// RimDeck's frame dialog on a real screen. "--layout FILE" runs the dialog and writes the screen
// rectangle of its preview ("preview left top right bottom") once it shows; "--check SHOT FILE"
// reads a screenshot of the screen and checks that the preview shows the frame on the sheet (exit
// code 0 when good).
#include <QApplication>
#include "../../Common/ShotLayout.h"
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "CDlgFrame.h"
#include "RimDeckIds.h"
#include "ToolkitTexts.h"

namespace {

int Check(const char* shotPath, const char* layoutPath)
{
    QImage shot;
    QRect preview;
    if (!ReadShotRegion(shotPath, layoutPath, shot, preview)) return 1;
    const int frame = CountPixels(shot, preview, [](QRgb c) {
        return qRed(c) > qBlue(c) + 60 && qGreen(c) > qBlue(c) + 30;
    });
    const int sheet = CountPixels(shot, preview, [](QRgb c) { return qBlue(c) > qRed(c) + 40; });
    const int area = preview.width() * preview.height();
    std::printf("preview %d px: frame %d, sheet %d\n", area, frame, sheet);
    return area > 0 && frame > area / 10 && sheet > area / 10 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
    std::string layout;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
    QApplication toolkit(argc, argv);
    LoadToolkitTranslations();
    CDlgFrame dialog(nullptr);
    QTimer::singleShot(0, [&dialog] {
        dialog.DoModal();
        QApplication::quit();
    });
    if (!layout.empty()) {
        QTimer::singleShot(1500, [&dialog, layout] {
            CWnd* preview = dialog.GetDlgItem(IDC_SAMPLE);
            if (!preview || !preview->GetWidget()) return;
            WriteLayoutLine(layout, "preview", preview->GetWidget());
        });
    }
    return toolkit.exec();
}
