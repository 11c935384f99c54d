// ﾌｧｲﾙ > ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成 of another program's picture (xclip holds it on the X
// server's clipboard), with the longest stretch the user-interface thread went without a turn of
// its event loop: the figure the goal of a quarter of a second on an idle machine (half a second
// with every processor busy) is read against. The picture is a side x side pattern that no
// compression shortens much, as PNG and as BMP (KORVEL_CLIPBOARD_BENCH_SIDE, 4000 by default).
// Runs on an X server: DISPLAY set, xclip installed (e.g. under xvfb-run).
#include "FZScene.h"
#include "KorvelHarness.h"
#include "KorvelIds.h"
#include "LoopGaps.h"
#include "ToolkitTexts.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class PasteRun : public KorvelHarness {
public:
    void Begin() { SetUp(); }
    void End()
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished(10000);
        }
        TearDown();
    }
    bool Started() const { return !HasFatalFailure() && view != nullptr; }

    // xclip holds file as type; true once the clipboard offers it from xclip.
    bool Hold(const QString& file, const char* type)
    {
        holder.start(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                      QStringLiteral("clipboard"), QStringLiteral("-t"), QString::fromLatin1(type),
                      QStringLiteral("-i"), file});
        if (!holder.waitForStarted(10000)) return false;
        for (int i = 0; i < 600; ++i) {
            QApplication::processEvents();
            QClipboard* clipboard = QGuiApplication::clipboard();
            const QMimeData* data = clipboard->mimeData();
            if (data && !clipboard->ownsClipboard() &&
                data->formats().contains(QString::fromLatin1(type)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The command run, the loop's turns watched; the longest stretch in seconds, -1 when the
    // picture was not taken.
    double Paste(int side)
    {
        NameLoopWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成");
        ArmLoopGaps();
        const bool ran = Command(ID_FILE_NEW_FROM_CLIPBOARD);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        DisarmLoopGaps();
        if (!ran || !BoxTexts().empty() || view->scene->GetWidth() != side) return -1.0;
        return LongestLoopGap();
    }

    QProcess holder;

private:
    void TestBody() override {}
};

int Side()
{
    const char* side = std::getenv("KORVEL_CLIPBOARD_BENCH_SIDE");
    const int value = side ? std::atoi(side) : 0;
    return value > 0 ? value : 4000;
}

void PasteFromAnotherProgram(benchmark::State& state, const char* format, const char* type)
{
    const int side = Side();
    const QString file = QDir::temp().filePath(QStringLiteral("korvel-clipboard-bench.") +
                                               QString::fromLatin1(format).toLower());
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = qRgb((x * 7 + y * 3) & 255, (x + y * 5) & 255, ((x >> 4) ^ (y >> 4) ^ x) & 255);
    }
    if (!picture.save(file, format)) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    for (auto _ : state) {
        PasteRun run;
        state.PauseTiming();
        run.Begin();
        const bool held = run.Started() && run.Hold(file, type);
        state.ResumeTiming();
        if (!held) {
            state.SkipWithError("xclip did not take the clipboard");
            run.End();
            break;
        }
        const double gap = run.Paste(side);
        state.PauseTiming();
        if (gap < 0) state.SkipWithError("the picture was not taken");
        state.counters["longest gap s"] = gap;
        std::printf("%s from another program, %d x %d: %.3f s without a turn\n", format, side,
                    side, gap);
        run.End();
        state.ResumeTiming();
    }
    QFile::remove(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        std::fprintf(stderr, "ClipboardPasteBench runs on an X server (DISPLAY) with xclip\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    LoadToolkitTranslations();
    benchmark::RegisterBenchmark("paste/png", PasteFromAnotherProgram, "PNG", "image/png")
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("paste/bmp", PasteFromAnotherProgram, "BMP", "image/bmp")
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
