// The box of a long command on a real screen. "--layout FILE" starts the program as its entry point
// does (its settings beside FILE) and, once its main window shows, runs work framed as a long
// command frames it, named 立体縁取り, counted every millisecond for a minute; once the box has
// come, it writes the screen rectangles of the main window, the box and the box's controls ("name
// left top right bottom" per line). "--check SHOT FILE" reads a screenshot of the screen and checks
// the box there: in front of the main window, which shows its picture, its two lines and its button
// drawn (exit code 0 when good).
#include "CDlgProgress.h"
#include "CFrameWnd.h"
#include "CKorvelApp.h"
#include "CKorvelView.h"
#include "FBusyWork.h"
#include "KorvelIds.h"
#include "PlatformHooks.h"
#include "WorkCount.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

CKorvelApp theApp;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

void Line(std::ofstream& out, const char* name, CWnd* window)
{
    RECT r{};
    window->GetWindowRect(&r);
    out << name << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
}

void WriteLayout(const std::string& file, CWnd* main, CDlgProgress& box)
{
    std::ofstream out(file + ".tmp");
    Line(out, "main", main);
    Line(out, "box", &box);
    Line(out, "name", box.GetDlgItem(IDC_PROGRESS_NAME));
    Line(out, "time", box.GetDlgItem(IDC_PROGRESS_TIME));
    Line(out, "stop", box.GetDlgItem(IDCANCEL));
    out.close();
    std::filesystem::rename(file + ".tmp", file);
}

// The work: a minute of counted stretches, the layout written once the box shows.
void Work(const std::string& layout)
{
    CWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    auto* view = frame ? dynamic_cast<CKorvelView*>(frame->GetActiveView()) : nullptr;
    if (!view) return;
    bool written = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDlgProgress* box = FBusyWork::Box();
        if (written || !box || !box->IsWindowVisible()) return;
        written = true;
        WriteLayout(layout, main, *box);
    });
    watch.start(20);
    FBusyWork busy(*view, "outline3d");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && CountWork(1, 1.0))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::map<std::string, Box> ReadLayout(const std::string& file)
{
    std::map<std::string, Box> boxes;
    std::ifstream in(file);
    std::string name;
    Box b;
    while (in >> name >> b.left >> b.top >> b.right >> b.bottom) boxes[name] = b;
    return boxes;
}

bool Dark(QRgb c) { return qGray(c) < 100; }

// Dark pixels (text, frames) inside a rectangle of the shot.
int DarkPixels(const QImage& image, const Box& b)
{
    int n = 0;
    for (int y = b.top; y < b.bottom && y < image.height(); ++y)
        for (int x = b.left; x < b.right && x < image.width(); ++x)
            n += Dark(image.pixel(x, y)) ? 1 : 0;
    return n;
}

int Check(const std::string& shot, const std::string& layout)
{
    const QImage image = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", shot.c_str());
        return 1;
    }
    std::map<std::string, Box> boxes = ReadLayout(layout);
    for (const char* name : {"main", "box", "name", "time", "stop"})
        if (!boxes.count(name)) {
            std::fprintf(stderr, "the layout names no %s\n", name);
            return 1;
        }
    const Box main = boxes["main"], box = boxes["box"];
    int faults = 0;
    // In front of the main window, about its middle.
    const int dx = (box.left + box.right) - (main.left + main.right);
    const int dy = (box.top + box.bottom) - (main.top + main.bottom);
    if (box.left < main.left || box.right > main.right || box.top < main.top ||
        box.bottom > main.bottom || std::abs(dx) > 4 || std::abs(dy) > 4) {
        std::fprintf(stderr, "the box (%d, %d)-(%d, %d) is not in the middle of the main window\n",
                     box.left, box.top, box.right, box.bottom);
        ++faults;
    }
    // The box's ground is one plain colour at its corners, unlike the window behind it just
    // outside them.
    const QRgb ground = image.pixel(box.left + 2, box.top + 2);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{box.right - 3, box.top + 2},
                                                               {box.left + 2, box.bottom - 3},
                                                               {box.right - 3, box.bottom - 3}})
        if (image.pixel(x, y) != ground) {
            std::fprintf(stderr, "the box's ground is not plain at (%d, %d)\n", x, y);
            ++faults;
        }
    // Its two lines and the button's label are written; the button stands out of the ground.
    for (const char* name : {"name", "time", "stop"}) {
        const int dark = DarkPixels(image, boxes[name]);
        if (dark < 20) {
            std::fprintf(stderr, "%s shows %d dark pixels: nothing is written there\n", name, dark);
            ++faults;
        }
    }
    const Box stop = boxes["stop"];
    int framed = 0;
    for (int x = stop.left; x < stop.right; ++x)
        framed += image.pixel(x, stop.top) != ground ? 1 : 0;
    if (framed < (stop.right - stop.left) / 2) {
        std::fprintf(stderr, "the button has no frame along its top\n");
        ++faults;
    }
    // Behind it the main window shows its last picture: the sheet on the grey hatch.
    int hatch = 0;
    for (int y = main.top; y < main.bottom && y < image.height(); ++y)
        for (int x = main.left; x < main.right && x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            hatch += qRed(c) == 140 && qGreen(c) == 140 && qBlue(c) == 140 ? 1 : 0;
        }
    if (hatch < 1000) {
        std::fprintf(stderr, "the main window shows %d hatch pixels: not its picture\n", hatch);
        ++faults;
    }
    if (faults == 0)
        std::printf("screenshot: the box of long work at (%d, %d)-(%d, %d) over the main window\n",
                    box.left, box.top, box.right, box.bottom);
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0) {
        QApplication toolkit(argc, argv);
        return Check(argv[2], argv[3]);
    }
    std::string layout;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc)
            layout = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (layout.empty()) {
        std::fprintf(stderr, "usage: %s --layout FILE | --check SHOT FILE\n", argv[0]);
        return 2;
    }
    // The program keeps its settings beside the layout, not in the build's folder.
    const std::string folder = std::filesystem::absolute(layout).parent_path().string();
    SetExecutablePathOverride((folder + "/Korvel").c_str());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication toolkit(count, args.data());
    QTimer::singleShot(1000, [layout] { Work(layout); });
    return AfxWinMain(count, args.data());
}
