// SheenDeck's windows on a real screen. "--window NAME --layout FILE" shows the remote control
// (attribute) or one of its parameter dialogs (anisotropic, rainbow, transparency) with a texture
// of a known colour and writes the screen rectangles of its sample picture, its colour swatch or
// its groove preview ("name left top right bottom" per line) once it shows; "--check SHOT FILE"
// reads a screenshot of the screen and checks their pixels (exit code 0 when good).
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "CDlgAnisotropic.h"
#include "CDlgAttribute.h"
#include "CDlgRainbowHighlight.h"
#include "CDlgTransparency.h"
#include "PlatformHooks.h"
#include "SheenDeck.h"
#include "SheenDeckIds.h"
#include "ToolkitTexts.h"

namespace {

// Works in two separate runs joined by a layout file. The showing run gives a texture with fixed
// values to the chosen window, waits, then writes the rectangles of its controls in screen
// coordinates. The checking run reads them back and counts pixels of expected colours inside them,
// so the screenshot must cover the screen from its origin at the same scale. The colours tested
// and the texture set in main belong together.
QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Clips the area to the picture first, so pixel() is never asked for a point outside it; an empty
// or off-screen area counts 0. QRect's right and bottom are inclusive, hence the <= in both loops.
int Count(const QImage& shot, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

// Allows 3 steps either way in each channel: an expected red of 200 accepts 197 to 203.
bool Near(QRgb c, int r, int g, int b)
{
    return std::abs(qRed(c) - r) <= 3 && std::abs(qGreen(c) - g) <= 3 &&
           std::abs(qBlue(c) - b) <= 3;
}
bool CheckerBlue(QRgb c) { return Near(c, 25, 102, 153); }
// Must equal texture.color in main; change both together.
bool SwatchColour(QRgb c) { return Near(c, 200, 40, 60); }
// The shaded sample: a reddish surface, neither the sheet's white nor its blue.
bool Shaded(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 20; }
bool GrooveLine(QRgb c) { return Near(c, 180, 180, 180); }
bool CentreMark(QRgb c) { return Near(c, 255, 255, 0); }

int Check(const char* shotPath, const char* layoutPath)
{
    QImage shot(QString::fromLocal8Bit(shotPath));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shotPath);
        return 1;
    }
    std::map<std::string, QRect> rects;
    QFile file(QString::fromLocal8Bit(layoutPath));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString name;
        int l = 0, t = 0, r = 0, b = 0;
        in >> name >> l >> t >> r >> b;
        // The file holds inclusive corners, which this constructor expects: left 10 and right 19
        // give a width of 10. The line break at the end of the file yields one more read with an
        // empty name, which is dropped.
        if (!name.isEmpty()) rects[name.toStdString()] = QRect(QPoint(l, t), QPoint(r, b));
    }
    // A missing entry becomes an empty rectangle here, so the area is 0 and the check fails below.
    const QRect sample = rects["sample"];
    const int area = sample.width() * sample.height();
    const int blue = Count(shot, sample, CheckerBlue);
    const int shaded = Count(shot, sample, Shaded);
    std::printf("sample %d px: checker blue %d, shaded %d\n", area, blue, shaded);
    // Both the sheet and the shaded shape must cover more than a twentieth of the sample: over 500
    // pixels each in one of 100 by 100.
    bool good = area > 0 && blue > area / 20 && shaded > area / 20;
    // The swatch is written only for the remote and the preview only for the groove dialog, so an
    // absent name is skipped and does not fail the check.
    if (rects.count("swatch")) {
        const QRect swatch = rects["swatch"];
        const int colour = Count(shot, swatch, SwatchColour);
        std::printf("swatch colour %d of %d\n", colour, swatch.width() * swatch.height());
        good = good && colour > swatch.width() * swatch.height() / 3;
    }
    if (rects.count("preview")) {
        const QRect preview = rects["preview"];
        const int lines = Count(shot, preview, GrooveLine);
        const int mark = Count(shot, preview, CentreMark);
        std::printf("preview: groove lines %d, centre mark %d\n", lines, mark);
        good = good && lines > 100 && mark > 20;
    }
    return good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
    std::string layout;
    std::string window = "attribute";
    // Stops one short of the end because each option needs a value after it; an option given last
    // is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
        if (std::strcmp(argv[i], "--window") == 0) window = argv[i + 1];
    }
    QApplication toolkit(argc, argv);
    LoadToolkitTranslations();
    // The settings file beside a stand-in executable in a folder of our own shows the window.
    const std::filesystem::path dir =
        (layout.empty() ? std::filesystem::temp_directory_path()
                        : std::filesystem::path(layout).parent_path()) /
        ("korvel-sheen-shot-" + std::to_string(::getpid()));
    // The folder must exist before the stream below, which creates files but no folders. The
    // process id in its name keeps parallel runs apart.
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // a window is created.
    std::ofstream(dir / "DDAttribute.ini") << "[Window]\nTop=40\nLeft=40\nDisplay=1\n";
    SetExecutablePathOverride((dir / "Korvel").string().c_str());
    FZAttributeEx texture;
    texture.color[0] = 200;
    texture.color[1] = 40;
    texture.color[2] = 60;
    texture.anisotropic = 1;
    texture.anisotropy.type = 1;
    texture.anisotropy.center[0] = 0.3f;
    texture.anisotropy.center[1] = 0.6f;
    const char* caption = "質感 ﾘﾓｺﾝ";
    // Stays null for "attribute" and for unknown names, which then show the remote. Declared after
    // toolkit, so it is destroyed first; widgets must not outlive QApplication.
    std::unique_ptr<CTextureDialog> dialog;
    if (window == "anisotropic") {
        dialog = std::make_unique<CDlgAnisotropic>(nullptr);
        caption = "異方性反射";
    } else if (window == "rainbow") {
        dialog = std::make_unique<CDlgRainbowHighlight>(nullptr);
        caption = "虹色光沢";
    } else if (window == "transparency") {
        dialog = std::make_unique<CDlgTransparency>(nullptr);
        caption = "透明度";
    }
    if (dialog) {
        dialog->SetAttribute(texture, 0);
        dialog->SetSampleShape(2);
        // Runs once exec() has started. DoModal returns when the dialog closes, and quit then ends
        // exec(). The reference to dialog stays valid because main waits in exec() meanwhile.
        QTimer::singleShot(0, [&dialog] {
            dialog->DoModal();
            QApplication::quit();
        });
    } else {
        // Open comes first, as SetAttribute does nothing without a window.
        DDAttribute_Open(nullptr, 0x81F8);
        DDAttribute_SetAttribute(texture);
    }
    if (!layout.empty()) {
        // The delay gives the window time to appear and paint. The layout file is created only
        // after the window has been found, so its absence means that no visible window had the
        // caption.
        QTimer::singleShot(1500, [layout, caption] {
            QWidget* top = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QString::fromUtf8(caption)) top = w;
            if (!top) return;
            CWnd* shown = CWnd::FromWidget(top);
            std::ofstream out(layout);
            auto write = [&](const char* name, int id) {
                CWnd* control = shown ? shown->GetDlgItem(id) : nullptr;
                if (!control || !control->GetWidget()) return;
                const QRect r = ScreenRect(control->GetWidget());
                out << name << ' ' << r.left() << ' ' << r.top() << ' ' << r.right() << ' '
                    << r.bottom() << '\n';
            };
            write("sample", IDC_SAMPLE);
            if (std::strcmp(caption, "質感 ﾘﾓｺﾝ") == 0) write("swatch", IDC_COLOR);
            if (std::strcmp(caption, "異方性反射") == 0) write("preview", IDC_ANI_PREVIEW);
        });
    }
    const int rc = toolkit.exec();
    // Closes the remote while QApplication still exists, before the settings folder is removed.
    DDAttribute_Close();
    std::filesystem::remove_all(dir);
    return rc;
}
