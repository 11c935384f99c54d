// The program's every command on the largest sheet (8192 x 8192), as the loop's turns test runs
// them on a small one (Korvel/Tests/LoopGapDriver.h): on a document of several parts, every menu
// command, each remote's requests at their defaults, the frame and text dialogs, undo and redo,
// copy and paste, saving, exporting and opening, each with the longest stretch the user-interface
// thread went without a turn of its event loop. The case's time is the whole run; the table after
// it lists every command, the longest stretch first, and how many passed 0.25 s (the goal on an
// idle machine) and 0.5 s (with every processor busy). The program runs the toolkit offscreen.
// KORVEL_LOOP_BENCH_SHEET=WxH runs another sheet. The run takes some ten gigabytes at the largest
// sheet: run it alone (flock /tmp/korvel-large.lock).
// The program's headers before the toolkit's, whose keywords would stand for names they use.
#include "LoopGapDriver.h"
#include "ToolkitTexts.h"
#include "WorkMemory.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char kSaveQuestion[] = "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？";

class DriverRun : public LoopGapDriver {
public:
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    bool Started() const { return !HasFatalFailure() && view != nullptr; }

private:
    void TestBody() override {}
};

void PrintOver(const std::vector<LoopGapRecord>& records)
{
    for (double limit : {0.25, 0.5}) {
        int over = 0;
        for (const LoopGapRecord& r : records) over += r.gap > limit ? 1 : 0;
        std::printf("commands above %.2f s: %d of %zu\n", limit, over, records.size());
    }
    // A command answered with a box in place of its work (a refusal, a size the sheet does not
    // take, memory the budget does not leave) measured nothing of that work: named here, so that
    // the figures above are read with it.
    for (const LoopGapRecord& r : records)
        for (const std::string& box : r.boxes)
            if (box != kSaveQuestion)
                std::printf("answered with a box: %s [%s]\n", r.name.c_str(), box.c_str());
    std::printf("work memory: budget %.2f GiB, held at the end %.2f GiB\n",
                GetWorkMemoryBudget() / 1073741824.0, GetHeldMemory() / 1073741824.0);
}

void EveryCommand(benchmark::State& state)
{
    for (auto _ : state) {
        DriverRun run;
        state.PauseTiming();
        run.Begin();
        state.ResumeTiming();
        if (!run.Started()) {
            state.SkipWithError("the program did not start with its document");
            run.End();
            return;
        }
        run.RunEveryCommand();
        state.PauseTiming();
        double longest = 0.0;
        for (const LoopGapRecord& r : run.Records()) longest = std::max(longest, r.gap);
        state.counters["longest gap s"] = longest;
        run.Print(stdout);
        PrintOver(run.Records());
        run.End();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (const char* sheet = std::getenv("KORVEL_LOOP_BENCH_SHEET")) {
        int w = 0, h = 0;
        if (std::sscanf(sheet, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            LoopGapDriver::sheetWidth = w;
            LoopGapDriver::sheetHeight = h;
        }
    } else {
        LoopGapDriver::sheetWidth = 8192;
        LoopGapDriver::sheetHeight = 8192;
    }
    testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    LoadToolkitTranslations();
    const std::string name = std::to_string(LoopGapDriver::sheetWidth) + "x" +
                             std::to_string(LoopGapDriver::sheetHeight) + "/every command";
    benchmark::RegisterBenchmark(name.c_str(), EveryCommand)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
