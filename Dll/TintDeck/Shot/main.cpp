// The colouring remote on a real screen. "--layout FILE" opens the remote as the program does at
// start-up (gradation page, black and white palette) and writes its screen rectangle
// ("window left top right bottom") once it shows; "--check SHOT LAYOUT REFERENCE WORKDIR" cuts the
// window out of a screenshot and compares it with the stored picture: each channel within a small
// tolerance, a few pixels (anti-aliased text) allowed beyond it. On a mismatch the actual picture
// goes to WORKDIR; KORVEL_UPDATE_SCREENSHOT=1 stores it as the new reference instead.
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

#include "PlatformHooks.h"
#include "TintDeck.h"
#include "ToolkitTexts.h"

namespace {

constexpr int kTolerance = 48;           // per channel
constexpr double kFailingShare = 0.003;  // of the window's pixels: fewer than one swatch has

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
