// The program's every command on the largest sheet (8192 x 8192), as the loop's turns test runs
// them on a small one (Korvel/Tests/LoopGapDriver.h): on a document of several parts, every menu
// command, each remote's requests at their defaults, the frame and text dialogs, undo and redo,
// copy and paste, saving, exporting and opening, each with the longest stretch the user-interface
// thread went without a turn of its event loop. The case's time is the whole run; the table after
// it lists every command, the longest stretch first, and how many passed 0.25 s (the goal on an
// idle machine) and 0.5 s (with every processor busy). After them come ﾄﾞｯﾄﾊﾟﾀｰﾝ (ｻｲｽﾞ 50 間隔 1) and
// the scene's glare at their costliest, stopped at the bench's stop (HookGaps.h) as a person who
// waited that long presses 中止. A request at its page's defaults answered with a box (a refusal,
// memory the budget does not leave) is a fault: it is named and the run fails. The program runs the
// toolkit offscreen.
// KORVEL_LOOP_BENCH_SHEET=WxH runs another sheet. The run takes some ten gigabytes at the largest
// sheet: run it alone (flock /tmp/korvel-large.lock).
// The program's headers before the toolkit's, whose keywords would stand for names they use.
#include "LoopGapDriver.h"
#include "LoopGaps.h"
#include "ToolkitTexts.h"
#include "WorkMemory.h"

#include "HookGaps.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char kSaveQuestion[] = "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？";

// The ids of the scene remote and its glare page (its header shares names with the colouring
// remote's).
constexpr int kSceneRemoteGlare = 6004, kSceneUpdate = 6003, kScenePageFrame = 6013;
constexpr unsigned kGlarePage = 6004;
constexpr int kGlareStar = 6037, kGlareSize = 6042, kGlareInterval = 6040,
              kGlareSensitivity = 6039, kGlareBrightness = 6006, kGlareCorners = 6045,
              kGlareAuto = 6050;

// The remotes' requests are named with these before the function's name; the other commands
// take no settings.
bool IsRequest(const std::string& name)
{
    for (const char* remote : {"ﾓﾃﾞﾘﾝｸﾞ ", "ｶﾗｰﾘﾝｸﾞ ", "質感 ", "ｼｰﾝ "})
        if (name.rfind(remote, 0) == 0) return true;
    return false;
}

class DriverRun : public LoopGapDriver {
public:
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    bool Started() const { return !HasFatalFailure() && view != nullptr; }

    // The costliest requests, each measured as the driver measures a command.
    void RunCostliest()
    {
        SetBenchStop();
        Measure("ﾄﾞｯﾄﾊﾟﾀｰﾝ ｻｲｽﾞ 50 間隔 1", [this] {
            RunRequest(request_runner::Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK,
                       [](const request_runner::Controls& c) {
                           c.Type(IDC_SPHERE_SIZE, "50");
                           c.Type(IDC_SPHERE_SPACING, "1");
                       });
        });
        Measure("ｸﾞﾚｱ 最大", [this] {
            CWnd* remote = Window("ｼｰﾝ ﾘﾓｺﾝ", ID_VIEW_SCENE_REMOTE);
            ASSERT_NE(remote, nullptr);
            ClickOwn(remote, kSceneRemoteGlare);
            ProcessEvents();
            CDialog* page = HostedPage(remote, kScenePageFrame, kGlarePage);
            ASSERT_NE(page, nullptr);
            const request_runner::Controls c{page};
            c.Click(kGlareStar);
            c.Click(kGlareAuto);
            c.Type(kGlareSize, "200");
            c.Type(kGlareInterval, "1");
            c.Type(kGlareCorners, "40");
            c.Slide(kGlareSensitivity);
            c.Slide(kGlareBrightness);
            ProcessEvents();
            ClickOwn(remote, kSceneUpdate);
        });
        SetWorkStopForTests(0);
    }
    const std::vector<LoopGapRecord>& Costliest() const { return costliest; }

private:
    void TestBody() override {}

    void Measure(const std::string& name, const std::function<void()>& run)
    {
        const size_t boxesBefore = boxes.Shown().size();
        NameLoopWork(name.c_str());
        const auto start = std::chrono::steady_clock::now();
        ArmLoopGaps();
        run();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        DisarmLoopGaps();
        LoopGapRecord record;
        record.name = name;
        record.gap = LongestLoopGap();
        record.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t i = boxesBefore; i < boxes.Shown().size(); ++i)
            record.boxes.push_back(boxes.Shown()[i].text);
        costliest.push_back(std::move(record));
    }

    std::vector<LoopGapRecord> costliest;
};

int g_exit = 0;

void PrintOver(const std::vector<LoopGapRecord>& records)
{
    for (double limit : {0.25, 0.5}) {
        int over = 0;
        for (const LoopGapRecord& r : records) over += r.gap > limit ? 1 : 0;
        std::printf("commands above %.2f s: %d of %zu\n", limit, over, records.size());
    }
    // A command answered with a box in place of its work (a refusal, a size the sheet does not
    // take, memory the budget does not leave) measured nothing of that work: named here, so that
    // the figures above are read with it. A request at its defaults is never so answered.
    int refusedAtDefaults = 0;
    for (const LoopGapRecord& r : records)
        for (const std::string& box : r.boxes)
            if (box != kSaveQuestion) {
                const bool fault = IsRequest(r.name);
                refusedAtDefaults += fault ? 1 : 0;
                std::printf("%s: %s [%s]\n",
                            fault ? "FAILED: a request at its defaults answered with a box"
                                  : "answered with a box",
                            r.name.c_str(), box.c_str());
            }
    if (refusedAtDefaults > 0) g_exit = 1;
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
        // The costliest requests on the program started anew with its document: the run above
        // ends with the program's exit.
        DriverRun costly;
        costly.Begin();
        if (costly.Started()) {
            state.ResumeTiming();
            costly.RunCostliest();
            state.PauseTiming();
            std::printf("\nat their costliest (the longest stretch, of the whole request):\n");
            for (const LoopGapRecord& r : costly.Costliest()) {
                longest = std::max(longest, r.gap);
                std::printf("  %8.3f s of %8.3f s  %s\n", r.gap, r.seconds, r.name.c_str());
                for (const std::string& box : r.boxes)
                    std::printf("           box [%s]\n", box.c_str());
            }
            state.counters["longest gap s"] = longest;
        }
        costly.End();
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
    return g_exit;
}
