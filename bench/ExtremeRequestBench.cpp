// Every modeling, colouring and frame request at its defaults, at a middle setting and at the
// extremes its remote control or dialog hands over (the ends of each field's range after the
// page's own limits, the costly end of every slider and the costliest choices), on sheets holding a
// bold text part as the program makes one: 720 x 480 with a part of some 670 x 330 pixels,
// 2000 x 1500 with the text enlarged to some 1600 x 800, and the largest sheet (64 Mi pixels) with
// the text as wide as it. The cases live in extreme/, a file for each group of requests. Each
// case runs the canvas step, the effect, the fit, preparing, shading and rendering the changed
// rectangle, as the request does, under the program's work scope (WorkCount.h) as the request
// is: a case whose whole is known beforehand past the bound is refused at once, any other runs
// until it is done or the bench stops it at KORVEL_BENCH_WORK_STOP weighed units (five minutes of
// work unless set), as a person who waited that long presses 中止, and the program would put the
// part back. Each case runs once on a fresh copy of its sheet; the "work" counter is the engine's
// work count of the case in weighed units, "code" what the effect returned, "ending" 0 done, 1
// refused at once, 2 stopped, 3 failed, "ns/unit"
// the case's time for each weighed unit (nominally one nanosecond). At the end, for each sheet,
// the slowest cases and every case's count and rate, then the spread of the rate over the cases
// that take 0.3 s or more and the cases outside half and twice the nominal. The names start with
// the sheet and the level of the settings, so that --benchmark_filter=^720x480/ runs one sheet and
// --benchmark_filter=/default/ the defaults. KORVEL_BENCH_WORK_BOUND sets another bound. The text
// is drawn by the platform, so the program runs the toolkit offscreen. A case starts, as the
// request does, by keeping a copy of the part it must be able to put back (a colouring keeps only
// its colours, which is left out here). Each case also records the freeze it holds the program's
// window in (HookGaps.h): the longest time without a call of the work count's hook, from the
// scope's start to the first call ("first"), between two calls ("between") and from the last call
// to the scope's end ("last"); the summary lists, for each sheet, the cases with the longest
// freeze, and tells a case that failed (any code but 0 and kWorkBoundCode) from one done, refused
// at once or stopped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "CWinApp.h"
#include "FDib.h"
#include "FEditArea.h"
#include "FRandom.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "VectorState.h"
#include "WorkCount.h"

#include "HookGaps.h"
#include "extreme/ExtremeCases.h"

#include "../Engine/Ui/Tests/Support/BoldTextPicture.h"

namespace {

uint32_t PinnedTick() { return 20261215u; }


// A sheet and its text part, made once and put on a fresh sheet for every case.
struct Sheet {
    std::string name;
    int width = 0, height = 0;
    int textHeight = 0;  // the font's height: the letters run some 1.43 times it
    FZPart text;
};

std::vector<std::unique_ptr<Sheet>>& Sheets()
{
    static std::vector<std::unique_ptr<Sheet>> sheets;
    return sheets;
}

void AddSheet(const char* name, int width, int height, int textHeight)
{
    auto sheet = std::make_unique<Sheet>();
    sheet->name = name;
    sheet->width = width;
    sheet->height = height;
    sheet->textHeight = textHeight;
    Sheets().push_back(std::move(sheet));
}

bool MakeText(Sheet& sheet)
{
    FDib picture;
    FZPart& text = sheet.text;
    if (DrawBoldTextPicture(picture, "Aa8", sheet.textHeight) != 0) return false;
    if (text.CreateFromImage(picture, 0, 0, 0.0f) != 0 || text.RateFromRed() != 0) return false;
    text.GetImage().InvertRate();
    text.SetColorBind(0);
    text.FitCanvas(2);
    int w, h;
    text.GetSize(w, h);
    text.SetPos((sheet.width - w) / 2, (sheet.height - h) / 2);
    int64_t covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) covered += text.GetRateRows()[y][x] != 0;
    std::printf("text part %d x %d (%lld pixels covered) on a %d x %d sheet\n", w, h,
                static_cast<long long>(covered), sheet.width, sheet.height);
    return true;
}

// The sheet with the text on it, prepared, shaded and rendered; the text's index.
int MakeSheet(FZScene& scene, const Sheet& sheet)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(sheet.width, sheet.height, white) != 0) return -1;
    FZPart text;
    if (text.Copy(sheet.text) != 0) return -1;
    const int index = scene.AppendPart(text);
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    scene.Render();
    return index;
}

using namespace extreme;

// What a case measured, for the summary.
struct Result {
    std::string name;
    double seconds = 0.0;   // the whole request
    double effectNs = 0.0;  // the operation alone
    uint64_t work = 0;      // weighed units
    Ending ending = Ending::kDone;
    int code = 0;           // the first step's code that ended the case, 0 when done
    // The longest time without a call of the hook: from the start, between calls, to the end.
    double freezeFirst = 0.0, freezeBetween = 0.0, freezeLast = 0.0;
    double Freeze() const { return std::max({freezeFirst, freezeBetween, freezeLast}); }
    const char* Outcome() const { return EndingName(ending); }
};

std::vector<std::vector<Result>>& Results()
{
    static std::vector<std::vector<Result>> results;
    return results;
}

const char* LevelName(Level level)
{
    switch (level) {
    case Level::kDefault: return "default";
    case Level::kMiddle: return "middle";
    case Level::kExtreme: break;
    }
    return "extreme";
}

void RunCase(benchmark::State& state, const Case& c, const Sheet& sheet, Result& result)
{
    const RandomTickSource previousTick = SetRandomTickSource(&PinnedTick);
    int code = 0;
    uint64_t work = 0;
    Ending ending = Ending::kDone;
    double effectNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<FZScene>();
        int index = MakeSheet(*scene, sheet);
        ResetWorkCount();
        // As the program does when a request starts: the toolkit's drawing of the text part
        // leaves the vector registers' upper halves in use.
        ClearUpperVectorState();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        HookGaps gaps;
        {
            FBoundedWork bounded;
            gaps.Start();
            FEditArea area;
            area.NoteOldRect(*scene, index);
            // What the request keeps to put the part back.
            FZPart kept;
            code = c.colouring ? 0 : kept.CopyShaded(PartOf(*scene, index));
            const auto operationStart = std::chrono::steady_clock::now();
            if (code == 0) code = c.operation(*scene, index, area);
            effectNs = std::chrono::duration<double, std::nano>(
                           std::chrono::steady_clock::now() - operationStart)
                           .count();
            ending = EndingOf(code);
            if (ending == Ending::kDone) {
                index = std::min(index, scene->GetPartCount() - 1);
                if (!c.colouring) code = scene->PreparePart(index);
                if (code == 0) code = scene->ShadePart(index);
                FRect update = FEditArea::kEmptyRect;
                area.GetUpdateRect(*scene, index, update);
                if (code == 0) code = scene->RenderRect(update);
                ending = EndingOf(code);
            }
            work = GetWorkCount();
            // The kept copy goes with the request's scope, as the request lets it go.
            kept.FreeInTurns();
            gaps.Stop();
        }
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.freezeFirst = gaps.First();
        result.freezeBetween = gaps.Between();
        result.freezeLast = gaps.Last();
    }
    state.counters["code"] = code;
    state.counters["work"] = static_cast<double>(work);
    state.counters["ending"] = static_cast<double>(static_cast<int>(ending));
    state.counters["ns/unit"] = work > 0 ? result.seconds * 1e9 / static_cast<double>(work) : 0.0;
    state.counters["freeze s"] = result.Freeze();
    result.work = work;
    result.ending = ending;
    result.code = ending == Ending::kFailed ? code : 0;
    result.effectNs = effectNs;
    SetRandomTickSource(previousTick);
}

// A weighed unit is nominally a nanosecond; a case whose time per weighed unit lies outside half
// and twice that is counted wrongly. Cases quicker than kRateFloorSeconds are left out of the
// spread: their time is mostly fixed work of the frame.
constexpr double kNominalNs = 1.0;
constexpr double kRateFloorSeconds = 0.3;
constexpr int kSlowestShown = 8;

// A window frozen longer than this is felt as a freeze.
constexpr double kFreezeGoalSeconds = 0.25;

// The cases of one sheet with the longest freeze, and how many pass the goal.
void PrintFreezes(const std::string& sheet, std::vector<Result> ran)
{
    std::sort(ran.begin(), ran.end(),
              [](const Result& a, const Result& b) { return a.Freeze() > b.Freeze(); });
    int over = 0;
    for (const Result& r : ran) over += r.Freeze() > kFreezeGoalSeconds;
    std::printf("longest without the hook on %s (%d of %zu cases above %.2f s):\n", sheet.c_str(),
                over, ran.size(), kFreezeGoalSeconds);
    std::printf("  %8s %8s %8s %8s\n", "freeze", "first", "between", "last");
    for (size_t i = 0; i < ran.size() && i < kSlowestShown; ++i)
        std::printf("  %8.3f %8.3f %8.3f %8.3f  %-8s %s\n", ran[i].Freeze(), ran[i].freezeFirst,
                    ran[i].freezeBetween, ran[i].freezeLast, ran[i].Outcome(),
                    ran[i].name.c_str());
}

// Prints every case as the console does, then for each sheet the slowest cases and every case's
// count and time per weighed unit, and for all sheets the spread of that time and the cases
// outside half and twice the nominal.
class SlowestReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double fastest = 0.0, slowest = 0.0;
        std::vector<std::pair<double, std::string>> outside;
        int spreadCases = 0;
        for (size_t s = 0; s < Results().size(); ++s) {
            std::vector<Result> ran;
            for (const Result& r : Results()[s])
                if (r.seconds > 0.0) ran.push_back(r);
            if (ran.empty()) continue;
            std::sort(ran.begin(), ran.end(),
                      [](const Result& a, const Result& b) { return a.seconds > b.seconds; });
            std::printf("\nslowest on %s:\n", Sheets()[s]->name.c_str());
            for (size_t i = 0; i < ran.size() && i < kSlowestShown; ++i)
                std::printf("  %8.2f s  %-8s %s\n", ran[i].seconds, ran[i].Outcome(),
                            ran[i].name.c_str());
            double slowestDone = 0.0;
            for (const Result& r : ran)
                if (r.ending == Ending::kDone) slowestDone = std::max(slowestDone, r.seconds);
            std::printf("  slowest done: %.2f s\n", slowestDone);
            PrintFreezes(Sheets()[s]->name, ran);
            std::printf("work and rate on %s:\n", Sheets()[s]->name.c_str());
            for (const Result& r : Results()[s]) {
                if (r.seconds <= 0.0) continue;
                const double rate =
                    r.work > 0 ? r.seconds * 1e9 / static_cast<double>(r.work) : 0.0;
                std::printf("  %8.2f s %14llu units %8.3f ns/unit %-8s", r.seconds,
                            static_cast<unsigned long long>(r.work), rate, r.Outcome());
                if (r.code != 0) std::printf(" code %d", r.code);
                std::printf(" %s\n", r.name.c_str());
                if (r.seconds < kRateFloorSeconds) continue;
                ++spreadCases;
                if (spreadCases == 1 || rate < fastest) fastest = rate;
                if (spreadCases == 1 || rate > slowest) slowest = rate;
                if (!(rate >= 0.5 * kNominalNs && rate <= 2.0 * kNominalNs))
                    outside.emplace_back(rate, r.name);
            }
        }
        CaseEndings endings;
        for (const auto& sheet : Results())
            for (const Result& r : sheet) endings.Add(r.seconds, r.ending);
        endings.Print();
        for (const auto& sheet : Results())
            for (const Result& r : sheet)
                if (r.seconds > 0.0 && r.ending == Ending::kFailed)
                    std::printf("  failed with code %d: %s\n", r.code, r.name.c_str());
        if (spreadCases == 0) return;
        std::printf("\nspread of %d cases of %.1f s or more: %.3f .. %.3f ns a weighed unit "
                    "(nominal %.1f)\n",
                    spreadCases, kRateFloorSeconds, fastest, slowest, kNominalNs);
        std::printf("outside %.1f .. %.1f: %zu\n", 0.5 * kNominalNs, 2.0 * kNominalNs,
                    outside.size());
        for (const auto& [rate, name] : outside) std::printf("  %8.3f  %s\n", rate, name.c_str());
        std::printf("the bound of a whole known beforehand, %llu weighed units, is %.1f s at the "
                    "nominal rate\n",
                    static_cast<unsigned long long>(GetWorkBound()),
                    static_cast<double>(GetWorkBound()) * kNominalNs * 1e-9);
    }
};

int g_exit = 0;

class BenchApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        // KORVEL_BENCH_WORK_BOUND sets another bound, to measure the rates of cases the
        // program's bound refuses at once.
        if (const char* bound = std::getenv("KORVEL_BENCH_WORK_BOUND"))
            SetWorkBoundForTests(std::strtoull(bound, nullptr, 10));
        SetBenchStop();
        // The largest sheet the program makes holds 64 Mi pixels.
        AddSheet("720x480", 720, 480, 470);
        AddSheet("2000x1500", 2000, 1500, 1120);
        AddSheet("4096x4096", 4096, 4096, 2800);
        AddSheet("8192x8192", 8192, 8192, 5600);
        AddStampCases();
        AddReshapeCases();
        AddColouringCases();
        AddFrameCases();
        Results().resize(Sheets().size());
        for (size_t s = 0; s < Sheets().size(); ++s) {
            Sheet& sheet = *Sheets()[s];
            Results()[s].resize(Cases().size());
            for (size_t i = 0; i < Cases().size(); ++i) {
                const Case& c = Cases()[i];
                Result& result = Results()[s][i];
                result.name = sheet.name + "/" + LevelName(c.level) + "/" + c.name;
                // The sheet's text is drawn only when one of its cases runs.
                benchmark::RegisterBenchmark(result.name.c_str(),
                                             [&c, &sheet, &result](benchmark::State& state) {
                                                 if (sheet.text.GetWidth() <= 0 &&
                                                     !MakeText(sheet)) {
                                                     state.SkipWithError("no text part");
                                                     return;
                                                 }
                                                 RunCase(state, c, sheet, result);
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
        SlowestReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        return FALSE;
    }
    int ExitInstance() override { return g_exit; }
};

BenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    AfxWinMain(argc, argv);
    return g_exit;
}

namespace extreme {

std::vector<Case>& Cases()
{
    static std::vector<Case> cases;
    return cases;
}

}  // namespace extreme
