// The modeling remote on a real screen. "--layout FILE" opens it through the library's C
// interface on its ｽﾛｰﾌﾟ page and, once it shows, writes the screen rectangles of the window and
// of the slope plot ("name left top right bottom" per line); "--check SHOT FILE" reads a
// screenshot of the screen and checks the plot's pixels (exit code 0 when good).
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
#include <string>

#include "CButton.h"
#include "CDialog.h"
#include "LibraryLoader.h"
#include "PlatformHooks.h"
#include "ShapeDeckIds.h"
#include "ToolkitTexts.h"
#include "BuildPaths.h"

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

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

void WriteLayout(const std::string& file)
{
    CDialog* window = EffectWindow();
    CDialog* page = Child(window, IDC_EFFECT_FUNCTION_BOX, IDD_EFFECT_CONVEX);
    CWnd* plot = page ? page->GetDlgItem(IDC_CONVEX_PLOT) : nullptr;
    if (!plot) return;
    RECT outer;
    RECT inner;
    window->GetWindowRect(&outer);
    plot->GetWindowRect(&inner);
    std::ofstream out(file + ".tmp");
    out << "window " << outer.left << ' ' << outer.top << ' ' << outer.right << ' ' << outer.bottom
        << '\n';
    out << "plot " << inner.left << ' ' << inner.top << ' ' << inner.right << ' ' << inner.bottom
        << '\n';
    out.close();
    std::filesystem::rename(file + ".tmp", file);
}

bool Near(const QColor& c, int r, int g, int b)
{
    return std::abs(c.red() - r) <= 3 && std::abs(c.green() - g) <= 3 &&
           std::abs(c.blue() - b) <= 3;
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
    if (!boxes.count("plot")) return 1;
    const Box p = boxes["plot"];
    int grey = 0;
    int black = 0;
    int white = 0;
    for (int y = p.top + 2; y < p.bottom - 2; ++y)
        for (int x = p.left + 2; x < p.right - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            grey += Near(c, 180, 180, 180) ? 1 : 0;
            black += Near(c, 0, 0, 0) ? 1 : 0;
            white += Near(c, 255, 255, 255) ? 1 : 0;
        }
    const int area = (p.right - p.left - 4) * (p.bottom - p.top - 4);
    std::printf("plot %d px: white %d, grey %d, black %d\n", area, white, grey, black);
    // White paper, the grey axes and grid, and the black slope with its plateau.
    const bool good = area > 0 && white > area / 2 && grey > 100 && black > (p.right - p.left) / 3;
    return good ? 0 : 1;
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
    std::ofstream(work + "/DDEffect.ini") << "[Window]\nTop=40\nLeft=40\nDisplay=1\n";
    SetExecutablePathOverride((work + "/Korvel").c_str());

    LibraryLoader loader;
    BOOL (*open)(CWnd*, UINT) = nullptr;
    void (*close)() = nullptr;
    loader.Load("ShapeDeck", kShapeDeckDir);
    loader.Add("DDEffect_Open", open, static_cast<BOOL (*)(CWnd*, UINT)>(nullptr));
    loader.Add("DDEffect_Close", close, static_cast<void (*)()>(nullptr));
    if (!loader.BindAll()) return 1;
    open(nullptr, 0x81F9);
    if (CDialog* window = EffectWindow())
        if (CDialog* menu = Child(window, IDC_EFFECT_MENU_FRAME, IDD_MENU_3D))
            if (auto* button = dynamic_cast<CButton*>(menu->GetDlgItem(IDC_MENU3D_CONVEX)))
                button->Click();
    if (!layout.empty()) QTimer::singleShot(1500, [layout] { WriteLayout(layout); });
    const int result = QApplication::exec();
    close();
    return result;
}
