// The colouring remote's picture box holding a 4000 x 4000 picture: a repaint (as 全体表示
// clicked, or the panel uncovered, asks for), fitted and 1:1, and the first paint of a picture
// handed to the panel, which goes over all of it once. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include "CButton.h"
#include "CDlgColor.h"
#include "CDlgImagePallete.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "TintDeck.h"
#include "TintDeckIds.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT kRemoteMessage = 0x81FA;
constexpr int kSide = 4000;

// The remote opened once for the whole run, on a host window of the tests' own.
CDlgImagePallete& Panel()
{
    static int argc = 1;
    static char name[] = "ImagePanelRepaintBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static RecordingHost host;
    static const bool opened = [] {
        const bool open = DDColor_Open(&host, kRemoteMessage) != FALSE;
        // Closed before the program's objects go, as the host closes it.
        std::atexit([] { DDColor_Close(); });
        return open;
    }();
    (void)opened;
    return ColorImagePanel();
}

// Noise, so that no scaler can take a short cut over even colour.
const FDib& Picture()
{
    static const FDib picture = [] {
        FDib dib;
        dib.Create(kSide, kSide, 3, 0);
        uint32_t state = 7;
        for (int y = 0; y < kSide; ++y) {
            uchar* row = dib.GetData() + static_cast<size_t>(y) * dib.GetStride();
            for (int i = 0; i < kSide * 3; ++i) {
                state = state * 1664525u + 1013904223u;
                row[i] = static_cast<uchar>(state >> 24);
            }
        }
        return dib;
    }();
    return picture;
}

// Arg 1: fitted (全体表示 checked); 0: 1:1.
void BM_Repaint(benchmark::State& state)
{
    CDlgImagePallete& panel = Panel();
    panel.CheckDlgButton(IDC_IMG_WHOLE, state.range(0) ? BST_CHECKED : BST_UNCHECKED);
    panel.SetImage(std::make_unique<FDib>(Picture()));
    panel.DrawImage();
    for (auto _ : state) panel.DrawImage();
    panel.SetImage(nullptr);
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A picture handed to the panel and painted the first time, then once more as 全体表示's second
// click paints it.
void BM_NewPictureThenRepaint(benchmark::State& state)
{
    CDlgImagePallete& panel = Panel();
    panel.CheckDlgButton(IDC_IMG_WHOLE, BST_CHECKED);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<FDib>(Picture());
        state.ResumeTiming();
        panel.SetImage(std::move(copy));
        panel.DrawImage();
    }
    panel.SetImage(nullptr);
}
BENCHMARK(BM_NewPictureThenRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
