// GlyphDeck's text dialog on a real screen. "--layout FILE" runs the dialog, types a text into it
// and writes the screen rectangle of its preview ("preview left top right bottom") once it shows;
// "--check SHOT FILE" reads a screenshot of the screen and checks that the preview shows dark text
// on white (exit code 0 when good).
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

#include "CDlgText.h"
#include "GlyphDeckIds.h"
#include "ToolkitTexts.h"

namespace {

int Check(const char* shotPath, const char* layoutPath)
{
    QImage shot;
    QRect preview;
    if (!ReadShotRegion(shotPath, layoutPath, shot, preview)) return 1;
    const int dark = CountPixels(shot, preview, [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 150; });
    const int white = CountPixels(shot, preview, [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 740; });
    const int area = preview.width() * preview.height();
    std::printf("preview %d px: dark %d, white %d\n", area, dark, white);
    return area > 0 && dark > area / 200 && white > area / 2 ? 0 : 1;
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
    CDlgText dialog(nullptr);
    QTimer::singleShot(0, [&dialog] {
        dialog.DoModal();
        QApplication::quit();
    });
    QTimer::singleShot(800, [&dialog] { dialog.SetDlgItemText(IDC_EDIT_TEXT, "ロゴ Logo 枠"); });
    if (!layout.empty()) {
        QTimer::singleShot(1500, [&dialog, layout] {
            CWnd* preview = dialog.GetDlgItem(IDC_PREVIEW);
            if (!preview || !preview->GetWidget()) return;
            WriteLayoutLine(layout, "preview", preview->GetWidget());
        });
    }
    return toolkit.exec();
}
