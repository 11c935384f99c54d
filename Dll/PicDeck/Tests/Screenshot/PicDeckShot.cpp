// The image-list picker on a real display for a screenshot test. "--layout FILE" writes five green
// pictures beside the layout file, runs the picker on them and, once it shows, writes the screen
// rectangles of the first and the last cell ("name left top right bottom" per line); "--check SHOT
// FILE" checks that the first cell shows a green picture and the last cell none.
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "CDialog.h"
#include "FDib.h"
#include "LibraryLoader.h"
#include "ToolkitTexts.h"
#include "BuildPaths.h"

namespace {

// Edges of one cell in screen pixels, kept in the order WriteLayout prints them so that Check can
// stream them straight back in.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Runs from the timer inside the picker's modal loop, and finds the dialog among the top-level
// widgets by its help id because main holds no pointer to it.
void WriteLayout(const std::string& file)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (!d || d->m_nIDHelp != 2000 || !d->GetWidget()) continue;
        // The text goes to a side file that is renamed once closed, so a script waiting for the
        // layout name does not read half a file.
        std::ofstream out(file + ".tmp");
        for (const auto& [name, id] :
             {std::pair<const char*, int>{"first", 8010}, {"last", 8027}}) {
            RECT r;
            d->GetDlgItem(id)->GetWindowRect(&r);
            out << name << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom
                << '\n';
        }
        // Closing flushes the stream, so the complete text is on disk before the rename.
        out.close();
        std::filesystem::rename(file + ".tmp", file);
    }
}

// The result is the exit status: 0 when the picture, frame and empty cell all pass, 1 for a
// mismatch or unreadable input.
int Check(const std::string& shot, const std::string& layout)
{
    QImage image(QString::fromStdString(shot));
    if (image.isNull()) return 1;
    std::map<std::string, Box> boxes;
    std::ifstream in(layout);
    std::string name;
    Box b;
    while (in >> name >> b.left >> b.top >> b.right >> b.bottom) boxes[name] = b;
    // Without this test, operator[] below would insert a zero box and the pixels would be sampled
    // at the image's corner.
    if (!boxes.count("first") || !boxes.count("last")) return 1;
    const Box f = boxes["first"];
    const Box l = boxes["last"];
    // Screen coordinates index the image directly, so the shot has to start at the screen's
    // origin, unscaled. A cell from 10 to 110 is sampled at x = 60.
    const QColor picture = image.pixelColor((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    // The cell's left edge at half height, where the dark frame is expected.
    const QColor frame = image.pixelColor(f.left, (f.top + f.bottom) / 2);
    const QColor empty = image.pixelColor((l.left + l.right) / 2, (l.top + l.bottom) / 2);
    // Mismatches are counted rather than returned at once, so one run reports them all.
    int failures = 0;
    if (!(picture.green() > 200 && picture.red() < 40 && picture.blue() < 40)) {
        std::fprintf(stderr, "first cell not green: %d %d %d\n", picture.red(), picture.green(),
                     picture.blue());
        ++failures;
    }
    if (frame.red() > 40 || frame.green() > 40 || frame.blue() > 40) {
        std::fprintf(stderr, "first cell without its black frame\n");
        ++failures;
    }
    if (empty.green() > 200 && empty.red() < 40) {
        std::fprintf(stderr, "the sixteenth cell shows a picture\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Checking only reads files, so it is done before a QApplication exists and needs no display.
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
    std::string layout;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
    QApplication toolkit(argc, argv);
    LoadToolkitTranslations();
    // "out/cells.txt" puts the pictures in out/Image; a bare file name has an empty parent, which
    // leaves the relative folder Image.
    const std::filesystem::path work =
        layout.empty() ? std::filesystem::path(".") : std::filesystem::path(layout).parent_path();
    const std::filesystem::path folder = work / "Image";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 5; ++i) {
        FDib dib;
        dib.Create(30, 20, 3, 0);
        dib.Fill(0, 255, 0);
        dib.SaveBmp((folder / ("green" + std::to_string(i) + ".bmp")).string().c_str());
    }

    LibraryLoader loader;
    void* (*open)() = nullptr;
    void (*setDirectory)(char*) = nullptr;
    int (*doModal)() = nullptr;
    void (*close)() = nullptr;
    loader.Load("PicDeck", kPicDeckDir);
    loader.Add("DDImagePanel_Open", open, static_cast<void* (*)()>(nullptr));
    loader.Add("DDImagePanel_SetDirectory", setDirectory, static_cast<void (*)(char*)>(nullptr));
    loader.Add("DDImagePanel_DoModal", doModal, static_cast<int (*)()>(nullptr));
    loader.Add("DDImagePanel_Close", close, static_cast<void (*)()>(nullptr));
    // Leaves before a call could go through a pointer that was not bound.
    if (!loader.BindAll()) return 1;
    open();
    // A named string gives setDirectory the writable char* it asks for and keeps the characters
    // alive until main ends, past the modal run.
    std::string text = folder.string();
    setDirectory(text.data());
    // Has to be set before doModal, which does not return until the picker closes; the timer fires
    // in its event loop 1.5 seconds later. The lambda holds its own copy of the path.
    if (!layout.empty()) QTimer::singleShot(1500, [layout] { WriteLayout(layout); });
    doModal();
    close();
    return 0;
}
