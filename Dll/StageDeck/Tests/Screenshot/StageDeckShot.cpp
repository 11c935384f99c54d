// The scene remote on a real display for a screenshot test. "--layout FILE" opens the remote on its
// dome page through the library's C interface and, once it shows, writes the screen rectangles of
// the window and of the dome preview ("name left top right bottom" per line), then keeps running;
// "--check SHOT FILE" reads the screenshot and checks the preview's pixels (exit code 0 when good).
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CButton.h"
#include "CDialog.h"
#include "FZBackgroundEx.h"
#include "LibraryLoader.h"
#include "PlatformHooks.h"
#include "StageIds.h"
#include "ToolkitTexts.h"
#include "BuildPaths.h"

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

CDialog* SceneWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == IDD_SCENE && d->GetWidget()) return d;
    }
    return nullptr;
}

CWnd* DomePreview(CDialog* scene)
{
    CWnd* frame = scene->GetDlgItem(IDC_PAGE_FRAME);
    for (QObject* child : frame->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        auto* page = dynamic_cast<CDialog*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (page && page->m_nIDHelp == IDD_SCENE_BACKGROUND)
            return page->GetDlgItem(IDC_BG_PREVIEW);
    }
    return nullptr;
}

void WriteLayout(const std::string& file)
{
    CDialog* scene = SceneWindow();
    CWnd* preview = scene ? DomePreview(scene) : nullptr;
    if (!preview) return;
    RECT window;
    RECT dome;
    scene->GetWindowRect(&window);
    preview->GetWindowRect(&dome);
    std::ofstream out(file + ".tmp");
    out << "scene " << window.left << ' ' << window.top << ' ' << window.right << ' '
        << window.bottom << '\n';
    out << "dome " << dome.left << ' ' << dome.top << ' ' << dome.right << ' ' << dome.bottom
        << '\n';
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
    std::map<std::string, Box> boxes;
    std::ifstream in(layout);
    std::string name;
    Box b;
    while (in >> name >> b.left >> b.top >> b.right >> b.bottom) boxes[name] = b;
    if (!boxes.count("dome")) return 1;
    const Box d = boxes["dome"];
    auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    int failures = 0;
    // Outside the disc the preview is black; at its centre the dome seen straight up is bright.
    const QColor corner = at(d.left + 1, d.top + 1);
    if (corner.red() > 8 || corner.green() > 8 || corner.blue() > 8) {
        std::fprintf(stderr, "corner not black: %d %d %d\n", corner.red(), corner.green(),
                     corner.blue());
        ++failures;
    }
    const QColor centre = at((d.left + d.right) / 2 + 3, (d.top + d.bottom) / 2 + 3);
    if (centre.red() + centre.green() + centre.blue() < 300) {
        std::fprintf(stderr, "centre too dark: %d %d %d\n", centre.red(), centre.green(),
                     centre.blue());
        ++failures;
    }
    // The gradation runs from white towards (0.2, 0.6, 1.0): some pixel of the disc is clearly
    // blue.
    bool blue = false;
    for (int y = d.top + 2; y < d.bottom - 2 && !blue; ++y)
        for (int x = d.left + 2; x < d.right - 2 && !blue; ++x) {
            const QColor c = at(x, y);
            blue = c.blue() > 200 && c.red() < 120;
        }
    if (!blue) {
        std::fprintf(stderr, "no blue in the dome\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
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
    // The remote keeps its settings beside the program: here, beside the layout file, shown.
    const std::string work =
        layout.empty() ? std::string(".") : std::filesystem::path(layout).parent_path().string();
    std::ofstream(work + "/DDScene.ini") << "[Window]\nTop=40\nLeft=40\nDisplay=1\n";
    SetExecutablePathOverride((work + "/Korvel").c_str());

    LibraryLoader loader;
    BOOL (*open)(CWnd*, UINT) = nullptr;
    void (*close)() = nullptr;
    loader.Load("StageDeck", kStageDeckDir);
    loader.Add("DDScene_Open", open, static_cast<BOOL (*)(CWnd*, UINT)>(nullptr));
    loader.Add("DDScene_Close", close, static_cast<void (*)()>(nullptr));
    if (!loader.BindAll()) return 1;
    open(nullptr, 0x81F7);
    if (CDialog* scene = SceneWindow())
        if (auto* radio = dynamic_cast<CButton*>(scene->GetDlgItem(IDC_RADIO_BACKGROUND)))
            radio->Click();
    if (!layout.empty()) QTimer::singleShot(1500, [layout] { WriteLayout(layout); });
    const int result = QApplication::exec();
    close();
    return result;
}
