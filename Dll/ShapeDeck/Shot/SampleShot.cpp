// The modeling remote's sample picture on a real screen. "--layout FILE" opens the remote through
// its C interface with its seeds pinned, picks ﾒﾀﾎﾞｰﾙ, presses "ｻﾝﾌﾟﾙ表示" and, once the window
// shows, writes the screen rectangle of the sample frame ("sample left top right bottom");
// "--check SHOT FILE" compares that rectangle of a screenshot with the stored picture within a
// small per-channel tolerance and a budget of differing pixels (exit code 0 when good), after
// checking what the sample must show by figures of its own. With KORVEL_UPDATE_GOLDEN=1 the check
// stores the screenshot's rectangle as the picture instead, once those figures hold.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "CButton.h"
#include "CDialog.h"
#include "LibraryLoader.h"
#include "PlatformHooks.h"
#include "ShapeDeckIds.h"
#include "ShapeDeckTesting.h"
#include "ToolkitTexts.h"
#include "BuildPaths.h"

namespace {

uint32_t FixedClock() { return 20261214u; }
uint32_t FixedTick() { return 1000000u; }

CDialog* EffectWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == IDD_EFFECT && d->GetWidget()) return d;
    }
    return nullptr;
}

CDialog* Child(CDialog* window, int frameId, UINT id)
{
    CWnd* frame = window ? window->GetDlgItem(frameId) : nullptr;
    if (!frame) return nullptr;
    for (QObject* child : frame->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        auto* page = dynamic_cast<CDialog*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (page && page->m_nIDHelp == id) return page;
    }
    return nullptr;
}

void Click(CWnd* parent, int id)
{
    if (auto* button = parent ? dynamic_cast<CButton*>(parent->GetDlgItem(id)) : nullptr)
        button->Click();
}

void WriteLayout(const std::string& file)
{
    CDialog* window = EffectWindow();
    CWnd* sample = window ? window->GetDlgItem(IDC_EFFECT_SAMPLE) : nullptr;
    if (!sample) return;
    const QWidget* widget = sample->GetWidget();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    std::ofstream out(file + ".tmp");
    out << "sample " << origin.x() << ' ' << origin.y() << ' ' << origin.x() + widget->width() - 1
        << ' ' << origin.y() + widget->height() - 1 << '\n';
    out.close();
    std::filesystem::rename(file + ".tmp", file);
}

// What the sample must show whatever the stored picture holds, from figures worked out by hand:
// the frame is 42 x 48 dialog units at 166, 4, which with the dialog font's base units (7 across
// and 17 down, measured outside this program) is 73 x 102 pixels at 291, 9 of the window; the
// window stands where its settings put it (40, 40), with no window manager to move it. The sheet
// shows its grey (204, 204, 204) at the corners. The dome is centred on the sheet with radii
// 73 / 2.7 = 27.0 and 0.7 times that, 18.9; the metaball gives it a rounded rim a little larger,
// so its violet extends 54 to 60 pixels across and 38 to 44 down about the centre (36.5, 51).
// It is lit in the part's colour (153, 127, 255): the hue stays that colour's, 252 degrees.
bool ShowsTheSample(const QImage& actual, int left, int top)
{
    bool good = true;
    auto fail = [&good](const std::string& what) {
        std::printf("%s\n", what.c_str());
        good = false;
    };
    if (actual.width() != 73 || actual.height() != 102)
        fail("the frame is " + std::to_string(actual.width()) + "x" +
             std::to_string(actual.height()) + ", not 73x102");
    if (left != 40 + 291 || top != 40 + 9)
        fail("the frame lies at " + std::to_string(left) + "," + std::to_string(top) +
             ", not 331,49");
    if (!good) return false;
    for (const QPoint corner : {QPoint(1, 1), QPoint(71, 1), QPoint(1, 100), QPoint(71, 100)}) {
        const QRgb c = actual.pixel(corner);
        if (std::abs(qRed(c) - 204) > 2 || std::abs(qGreen(c) - 204) > 2 ||
            std::abs(qBlue(c) - 204) > 2)
            fail("the sheet is not grey at " + std::to_string(corner.x()) + "," +
                 std::to_string(corner.y()));
    }
    int x0 = actual.width(), x1 = -1, y0 = actual.height(), y1 = -1;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb c = actual.pixel(x, y);
            if (qBlue(c) - qRed(c) < 30) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    const int across = x1 - x0 + 1, down = y1 - y0 + 1;
    if (across < 54 || across > 60 || down < 38 || down > 44)
        fail("the shape is " + std::to_string(across) + "x" + std::to_string(down) +
             ", not 54..60 x 38..44");
    // Twice the centre, to stay in whole numbers: (36.5, 51) within a pixel.
    if (std::abs(x0 + x1 + 1 - 73) > 2 || std::abs(y0 + y1 + 1 - 102) > 2)
        fail("the shape is centred at " + std::to_string((x0 + x1 + 1) / 2.0) + "," +
             std::to_string((y0 + y1 + 1) / 2.0) + ", not 36.5,51");
    const QColor middle(actual.pixel(36, 51));
    if (std::abs(middle.hsvHue() - 252) > 3 || middle.hsvSaturation() < 110 ||
        middle.hsvSaturation() > 145)
        fail("the shape's colour at its centre is " + middle.name().toStdString() +
             ", not of the part's hue and saturation");
    return good;
}

int Check(const std::string& shot, const std::string& layout)
{
    QImage image(QString::fromStdString(shot));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shot.c_str());
        return 1;
    }
    std::ifstream in(layout);
    std::string name;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!(in >> name >> left >> top >> right >> bottom) || name != "sample") return 1;
    const QImage actual = image.copy(left, top, right - left + 1, bottom - top + 1)
                              .convertToFormat(QImage::Format_RGB32);
    if (!ShowsTheSample(actual, left, top)) return 1;
    const std::string golden = std::string(kShapeDeckShotData) + "/sample-metaball.png";
    const char* update = std::getenv("KORVEL_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        const bool saved = actual.save(QString::fromStdString(golden));
        std::printf("picture written to %s\n", golden.c_str());
        return saved ? 0 : 1;
    }
    const QImage expected =
        QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
    if (expected.size() != actual.size()) {
        std::printf("size %dx%d, stored %dx%d\n", actual.width(), actual.height(), expected.width(),
                    expected.height());
        return 1;
    }
    constexpr int kTolerance = 3;
    int failing = 0, worst = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                    std::abs(qBlue(a) - qBlue(e))});
            worst = std::max(worst, d);
            failing += d > kTolerance ? 1 : 0;
        }
    const int budget = actual.width() * actual.height() / 200;
    std::printf("sample %dx%d: %d pixels off by more than %d (budget %d), largest %d\n",
                actual.width(), actual.height(), failing, kTolerance, budget, worst);
    if (failing > budget) {
        const std::string written =
            (std::filesystem::path(layout).parent_path() / "sample-metaball.actual.png").string();
        actual.save(QString::fromStdString(written));
        std::printf("the picture was written to %s\n", written.c_str());
        return 1;
    }
    return 0;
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
    const std::string work =
        layout.empty() ? std::string(".") : std::filesystem::path(layout).parent_path().string();
    std::ofstream(work + "/DDEffect.ini") << "[Window]\nTop=40\nLeft=40\nDisplay=1\n";
    SetExecutablePathOverride((work + "/Korvel").c_str());

    LibraryLoader loader;
    BOOL (*open)(CWnd*, UINT) = nullptr;
    void (*close)() = nullptr;
    void (*seed)(ShapeDeckSeedSource, ShapeDeckSeedSource) = nullptr;
    loader.Load("ShapeDeck", kShapeDeckDir);
    loader.Add("DDEffect_Open", open, static_cast<BOOL (*)(CWnd*, UINT)>(nullptr));
    loader.Add("DDEffect_Close", close, static_cast<void (*)()>(nullptr));
    loader.Add("DDEffect_SetSeedSourcesForTesting", seed,
               static_cast<void (*)(ShapeDeckSeedSource, ShapeDeckSeedSource)>(nullptr));
    if (!loader.BindAll()) return 1;
    seed(&FixedClock, &FixedTick);
    open(nullptr, 0x81F9);
    CDialog* window = EffectWindow();
    Click(Child(window, IDC_EFFECT_MENU_FRAME, IDD_MENU_3D), IDC_MENU3D_METABALL);
    Click(window, IDC_EFFECT_SAMPLE_BUTTON);
    if (!layout.empty()) QTimer::singleShot(1500, [layout] { WriteLayout(layout); });
    const int result = QApplication::exec();
    close();
    return result;
}
