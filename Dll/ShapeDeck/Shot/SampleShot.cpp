// The modeling remote's sample picture on a real screen. "--layout FILE" opens the remote through
// its C interface with its seeds pinned, picks ﾒﾀﾎﾞｰﾙ, presses "ｻﾝﾌﾟﾙ表示" and, once the window
// shows, writes the screen rectangle of the sample frame ("sample left top right bottom");
// "--check SHOT FILE" compares that rectangle of a screenshot with the stored picture within a
// small per-channel tolerance and a budget of differing pixels (exit code 0 when good). With
// KORVEL_UPDATE_GOLDEN=1 the check stores the screenshot's rectangle as the picture instead.
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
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
    const std::string golden = std::string(KORVEL_SHAPEDECK_SHOT_DATA) + "/sample-metaball.png";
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
    loader.Load("ShapeDeck", KORVEL_SHAPEDECK_DIR);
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
