// The colouring remote on a real screen. "--layout FILE" opens the remote as the program does at
// start-up (gradation page, black and white palette) and writes its screen rectangle
// ("window left top right bottom") once it shows; "--check SHOT LAYOUT REFERENCE WORKDIR" cuts the
// window out of a screenshot and compares it with the stored picture: each channel within a small
// tolerance, a few pixels (anti-aliased text) allowed beyond it, after checking the controls at the
// places its templates give by figures of its own. On a mismatch the actual picture goes to
// WORKDIR; KORVEL_UPDATE_SCREENSHOT=1 stores it as the new reference instead, once those hold.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformHooks.h"
#include "TintDeck.h"
#include "ToolkitTexts.h"

namespace {

constexpr int kTolerance = 48;           // per channel
constexpr double kFailingShare = 0.003;  // of the window's pixels: fewer than one swatch has

// What the window must show whatever the stored picture holds, from its templates worked out by
// hand with the dialog font's base units (7 across, 17 down, measured outside this program): the
// window is 167 x 266 units, 292 x 565 pixels, standing where its settings put it (40, 40) with no
// window manager to move it. The palette page (150 x 49 units, 263 x 104) is centred in the frame
// at 4,173 .. 163,228 (7,368 .. 285,485), so it lies at 14, 374; its first two colour buttons
// (48,2 and 62,2, 13 x 12 units) cover 98,378 .. 121,404 and 123,378 .. 145,404 and show the
// starting palette, black and white. 更新 (4,233, 60 x 29 units) has its outline on 7,495 ..
// 112,557. Right outside each of them lies the plain window.
bool ShowsTheTemplates(const QImage& window, int left, int top)
{
    bool good = true;
    auto fail = [&good](const std::string& what) {
        std::printf("%s\n", what.c_str());
        good = false;
    };
    if (window.width() != 292 || window.height() != 565) {
        fail("the window is " + std::to_string(window.width()) + "x" +
             std::to_string(window.height()) + ", not 292x565");
        return false;
    }
    if (left != 40 || top != 40)
        fail("the window lies at " + std::to_string(left) + "," + std::to_string(top) +
             ", not 40,40");
    const QRgb plain = window.pixel(2, 2);
    auto near = [](QRgb c, int grey, int tolerance) {
        return std::abs(qRed(c) - grey) <= tolerance && std::abs(qGreen(c) - grey) <= tolerance &&
               std::abs(qBlue(c) - grey) <= tolerance;
    };
    // Inside a rectangle (right and bottom excluded) a few pixels in from each corner, and one
    // pixel outside the middle of each side.
    auto inside = [](const QRect& r) {
        return std::vector<QPoint>{r.topLeft() + QPoint(3, 3), r.topRight() + QPoint(-3, 3),
                                   r.bottomLeft() + QPoint(3, -3),
                                   r.bottomRight() + QPoint(-3, -3)};
    };
    auto outside = [](const QRect& r) {
        const QPoint c = r.center();
        return std::vector<QPoint>{QPoint(r.left() - 1, c.y()), QPoint(r.right() + 1, c.y()),
                                   QPoint(c.x(), r.top() - 1), QPoint(c.x(), r.bottom() + 1)};
    };
    const struct {
        const char* name;
        QRect rect;
        int grey;  // of the inside; -1: the outline on the edges differs from the plain window
    } controls[] = {
        {"the first colour", QRect(QPoint(98, 378), QPoint(120, 403)), 0},
        {"the second colour", QRect(QPoint(123, 378), QPoint(144, 403)), 255},
        {"更新", QRect(QPoint(7, 495), QPoint(111, 556)), -1},
    };
    for (const auto& c : controls) {
        if (c.grey >= 0) {
            for (const QPoint& p : inside(c.rect))
                if (!near(window.pixel(p), c.grey, 24))
                    fail(std::string(c.name) + " is not shown in its colour");
        } else {
            const QPoint m = c.rect.center();
            for (const QPoint& p : {QPoint(c.rect.left(), m.y()), QPoint(c.rect.right(), m.y()),
                                    QPoint(m.x(), c.rect.top()), QPoint(m.x(), c.rect.bottom())})
                if (window.pixel(p) == plain)
                    fail(std::string(c.name) + " has no outline on its edges");
        }
        for (const QPoint& p : outside(c.rect))
            if (window.pixel(p) != plain)
                fail(std::string("the plain window does not surround ") + c.name);
    }
    return good;
}

int Check(const char* shotPath, const char* layoutPath, const char* referencePath, const char* work)
{
    QImage shot(QString::fromLocal8Bit(shotPath));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shotPath);
        return 1;
    }
    QFile file(QString::fromLocal8Bit(layoutPath));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QTextStream in(&file);
    QString name;
    int l = 0, t = 0, r = 0, b = 0;
    in >> name >> l >> t >> r >> b;
    const QRect area = QRect(QPoint(l, t), QPoint(r, b)).intersected(shot.rect());
    if (area.isEmpty()) return 1;
    const QImage window = shot.copy(area).convertToFormat(QImage::Format_RGB32);
    if (!ShowsTheTemplates(window, l, t)) return 1;
    const char* update = std::getenv("KORVEL_UPDATE_SCREENSHOT");
    if (update && std::strcmp(update, "1") == 0) {
        const bool saved = window.save(QString::fromLocal8Bit(referencePath));
        std::printf("reference %s written\n", saved ? "" : "not");
        return saved ? 0 : 1;
    }
    const QString actualPath = QString::fromLocal8Bit(work) + "/actual.png";
    QImage reference(QString::fromLocal8Bit(referencePath));
    if (reference.isNull() || reference.size() != window.size()) {
        window.save(actualPath);
        std::printf("window %dx%d, reference %dx%d: sizes differ (actual picture in %s)\n",
                    window.width(), window.height(), reference.width(), reference.height(),
                    actualPath.toLocal8Bit().constData());
        return 1;
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    long failing = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const QRgb a = window.pixel(x, y);
            const QRgb e = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > kTolerance ||
                std::abs(qGreen(a) - qGreen(e)) > kTolerance ||
                std::abs(qBlue(a) - qBlue(e)) > kTolerance)
                ++failing;
        }
    const long budget = static_cast<long>(kFailingShare * window.width() * window.height());
    std::printf("window %dx%d: %ld pixels beyond the tolerance (budget %ld)\n", window.width(),
                window.height(), failing, budget);
    if (failing <= budget) return 0;
    window.save(actualPath);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--check") == 0)
        return Check(argv[2], argv[3], argv[4], argv[5]);
    std::string layout;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
    QApplication toolkit(argc, argv);
    LoadToolkitTranslations();
    // The settings file beside a stand-in executable in a folder of our own shows the window.
    const std::filesystem::path dir =
        (layout.empty() ? std::filesystem::temp_directory_path()
                        : std::filesystem::path(layout).parent_path()) /
        ("korvel-tint-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "DDColor.ini") << "[Window]\nTop=40\nLeft=40\nDisplay=1\n";
    SetExecutablePathOverride((dir / "Korvel").string().c_str());
    DDColor_Open(nullptr, 0x81FA);
    if (!layout.empty()) {
        QTimer::singleShot(1500, [layout] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->windowTitle() != QString::fromUtf8("ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ"))
                    continue;
                const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
                std::ofstream(layout) << "window " << r.left() << ' ' << r.top() << ' ' << r.right()
                                      << ' ' << r.bottom() << '\n';
            }
        });
    }
    const int rc = toolkit.exec();
    DDColor_Close();
    std::filesystem::remove_all(dir);
    return rc;
}
