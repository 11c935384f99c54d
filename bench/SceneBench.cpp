// Rendering of fixed scenes built in code: the default white sheet with eight overlapping
// dome-shaped parts (heights written straight into their z rows), two parallel lights, soft cast
// shadows and the glare, at 720 x 480 and at 3840 x 2160: the whole pipeline (preparation,
// shading, shadow maps, compositing) and compositing alone, on one thread and on every processor;
// and the incremental render of one part's update rectangle on both sheets, beside and under a
// transparent part. The per_pixel counters give the time per sheet pixel; the incremental
// render gives its time per pixel of its rectangle and "share": its time over its area's share of
// a full render timed beside it.
//
// BM_PipelineSpeedup and BM_PartUpdateSpeedup give one thread against every processor in one run,
// on the machine as it is (last argument 0) and with one busy loop per processor in processes of
// their own that the benchmark starts before the run and ends after it (last argument 1):
//   build/bench/bench/SceneBench --benchmark_filter='Speedup'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "RenderThreads.h"

namespace {

void AddDome(FZScene& scene, float cx, float cy, float radius, const unsigned char rgb[3])
{
    const int size = static_cast<int>(radius * 2.0f) + 4;
    const int left = static_cast<int>(cx - radius) - 2, top = static_cast<int>(cy - radius) - 2;
    const int index = scene.AddEmptyPart(left, top, size, size);
    FZPart& part = *scene.GetPart(index);
    part.SetColorBind(0);
    FZAttributeEx a = part.attribute;
    for (int c = 0; c < 3; ++c) a.color[c] = rgb[c];
    a.spread = 0.5f;
    part.SetAttribute(a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(left + x) + 0.5f - cx;
            const float dy = static_cast<float>(top + y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = radius - d + 0.5f;
            if (edge <= 0.0f) continue;
            part.GetRateRows()[y][x] =
                static_cast<unsigned char>(edge >= 1.0f ? 255 : static_cast<int>(edge * 255.0f));
            part.GetZRows()[y][x] = std::sqrt(std::max(0.0f, radius * radius - d * d)) * 0.6f;
        }
}

std::unique_ptr<FZScene> BuildScene(int w, int h)
{
    auto scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene->CreateWithSheet(w, h, white);
    FZLight* second = new FZLight;
    float dir[3] = {-0.4f, 0.5f, -1.0f};
    const float tint[3] = {0.7f, 0.8f, 1.0f};
    second->SetParallel(0.6f, dir, tint);
    scene->GetLightList()->Add(second);

    const unsigned char colours[8][3] = {{220, 60, 40}, {40, 160, 220}, {240, 200, 40},
                                         {90, 200, 90}, {200, 90, 220}, {250, 140, 60},
                                         {60, 90, 200}, {180, 180, 180}};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int i = 0; i < 8; ++i) {
        const float cx = fw * (0.2f + 0.6f * static_cast<float>(i % 4) / 3.0f);
        const float cy = fh * (0.35f + 0.3f * static_cast<float>(i / 4));
        AddDome(*scene, cx, cy, fh * 0.17f, colours[i]);
    }
    FZShadowEx s;
    s.SetType(1);
    s.SetDensity(0.5f);
    s.SetSoftness(0.1f);
    scene->SetShadow(s);
    scene->GetGlare()->SetShape(1, 24, 0.2f, 4, 0.25f);
    scene->PrepareAllParts();
    scene->ShadeAllParts();
    scene->UpdateShadowMaps();
    return scene;
}

// Args: sheet width, height and the thread count (0 = one per processor).
void UseThreads(benchmark::State& state, int64_t threads)
{
    SetRenderThreadCount(static_cast<int>(threads));
    state.counters["threads"] = threads > 0 ? static_cast<double>(threads)
                                            : static_cast<double>(RenderThreadsFor(1LL << 40));
}

// The whole pipeline: preparation, shading, shadow maps and compositing.
void BM_Pipeline(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    UseThreads(state, state.range(2));
    auto scene = BuildScene(w, h);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    for (auto _ : state) {
        scene->PrepareAllParts();
        scene->ShadeAllParts();
        scene->UpdateShadowMaps();
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
    }
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(w) * h,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pipeline)
    ->Args({720, 480, 1})
    ->Args({720, 480, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One busy loop per processor, each a shell of its own in a session of its own (the scheduler
// shares the processors between sessions first, and other programs run in sessions of their
// own), from construction to destruction; a loop also ends when the benchmark itself dies. The
// loops are shells rather than copies of the benchmark: a copy would share the benchmark's pages,
// and every page the renderer then writes would be copied first.
class BusyProcessors {
public:
    explicit BusyProcessors(int count)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                setsid();
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) _exit(0);
                execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid > 0) pids.push_back(pid);
        }
        // Let the scheduler spread them before anything is timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~BusyProcessors()
    {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
    BusyProcessors(const BusyProcessors&) = delete;
    BusyProcessors& operator=(const BusyProcessors&) = delete;
    int Count() const { return static_cast<int>(pids.size()); }

private:
    std::vector<pid_t> pids;
};

int AllThreads() { return RenderThreadsFor(1LL << 40); }

// Starts the busy loops when the benchmark's argument asks for them (else none).
std::unique_ptr<BusyProcessors> LoadFor(benchmark::State& state, int64_t busy)
{
    std::unique_ptr<BusyProcessors> loops;
    if (busy) loops = std::make_unique<BusyProcessors>(AllThreads());
    state.counters["busy_loops"] = loops ? loops->Count() : 0;
    state.counters["threads"] = static_cast<double>(AllThreads());
    return loops;
}

// Runs timed(1) and timed(0) (one thread, every processor) once per iteration, the order
// alternating so that neither always finds the caches warm.
template <class Timed>
void OneAndAll(benchmark::State& state, Timed timed)
{
    bool oneFirst = true;
    for (auto _ : state) {
        if (oneFirst) {
            timed(1);
            timed(0);
        } else {
            timed(0);
            timed(1);
        }
        oneFirst = !oneFirst;
    }
    SetRenderThreadCount(0);
}

// The speed-up of every processor over one, measured side by side in one run: each iteration
// runs the whole pipeline once on one thread and once on all of them, and the counters give both
// times per sheet pixel and their ratio. Args: sheet width and height, busy loops (0 or 1).
void BM_PipelineSpeedup(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto scene = BuildScene(w, h);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    const auto load = LoadFor(state, state.range(2));
    double seconds[2] = {0.0, 0.0};  // every processor, one thread
    OneAndAll(state, [&](int threads) {
        SetRenderThreadCount(threads);
        const auto start = std::chrono::steady_clock::now();
        scene->PrepareAllParts();
        scene->ShadeAllParts();
        scene->UpdateShadowMaps();
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
        seconds[threads] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    const double one = seconds[1], all = seconds[0];
    const double pixels = static_cast<double>(w) * h * static_cast<double>(state.iterations());
    state.counters["ns_per_pixel_1"] = one / pixels * 1e9;
    state.counters["ns_per_pixel_all"] = all / pixels * 1e9;
    state.counters["speedup"] = all > 0.0 ? one / all : 0.0;
}
BENCHMARK(BM_PipelineSpeedup)
    ->Args({720, 480, 0})
    ->Args({3840, 2160, 0})
    ->Args({720, 480, 1})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Compositing alone (the passes and the glare included).
void BM_RenderSheet(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    UseThreads(state, state.range(2));
    auto scene = BuildScene(w, h);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
    }
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(w) * h,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSheet)
    ->Args({720, 480, 1})
    ->Args({720, 480, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pixels the compositor lays inside r: every visible part's covered pixels there, the sheet
// included.
double LayerPixels(FZScene& scene, const FRect& r)
{
    double n = 0.0;
    for (int i = 0; i < scene.GetPartCount(); ++i) {
        FZPart& part = *scene.GetPart(i);
        if (!part.GetVisible()) continue;
        int left, top, w, h;
        part.GetPos(left, top);
        part.GetSize(w, h);
        for (int y = std::max(0, r.top - top); y < h && top + y <= r.bottom; ++y)
            for (int x = std::max(0, r.left - left); x < w && left + x <= r.right; ++x)
                if (part.GetRateRows()[y][x]) n += 1.0;
    }
    return n;
}

// The update rectangle of part 6 (range 0 = 0) beside the others, and (range 0 = 1) with part 5,
// its neighbour on the left (overlapping it on the small sheet), made transparent; ranges 2 and 3
// give the sheet's size. "share" is its time over its area's share of a full render,
// "work_share" its time over its share of the pixels of all layers (the rectangle holds more of
// the domes, and of the glare's stamps on their highlights, than the sheet does on average).
void BM_RenderPartUpdate(benchmark::State& state)
{
    UseThreads(state, state.range(1));
    const int W = static_cast<int>(state.range(2)), H = static_cast<int>(state.range(3));
    auto scene = BuildScene(W, H);
    if (state.range(0) == 1) {
        FZAttributeEx a = scene->GetPart(5)->attribute;
        a.transparency = 0.6f;
        a.refraction = 1.4f;
        scene->GetPart(5)->SetAttribute(a);
        scene->UpdateShadowMaps();
    }
    if (scene->Render() != 0) state.SkipWithError("render failed");
    FRect r;
    scene->GetPartUpdateRect(6, r);
    r.IntersectBounds(0, 0, W - 1, H - 1);
    // Each iteration renders the rectangle eight times and then the whole sheet once, so that
    // both are timed under the same conditions of the machine; the iteration's time is that of
    // the eight rectangles.
    constexpr int kRects = 8;
    double rectSeconds = 0.0, fullSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kRects; ++k) benchmark::DoNotOptimize(scene->RenderRect(r));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double rects = std::chrono::duration<double>(t1 - t0).count();
        rectSeconds += rects;
        fullSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(rects);
    }
    const double n = static_cast<double>(state.iterations());
    const double rect = rectSeconds / (n * kRects), full = fullSeconds / n;
    const double area = static_cast<double>(r.right - r.left + 1) * (r.bottom - r.top + 1);
    state.counters["rect_us"] = rect * 1e6;
    state.counters["full_us"] = full * 1e6;
    state.counters["per_rect_pixel_ns"] = rect / area * 1e9;
    state.counters["rect_pixels"] = area;
    // Seconds per rectangle over the full render's seconds times the area share.
    state.counters["share"] = rect / (full * area / (static_cast<double>(W) * H));
    const FRect sheet{0, 0, W - 1, H - 1};
    state.counters["work_share"] =
        rect / (full * LayerPixels(*scene, r) / LayerPixels(*scene, sheet));
}
BENCHMARK(BM_RenderPartUpdate)
    ->Args({0, 1, 720, 480})
    ->Args({1, 1, 720, 480})
    ->Args({0, 0, 720, 480})
    ->Args({1, 0, 720, 480})
    ->Args({0, 1, 3840, 2160})
    ->Args({1, 1, 3840, 2160})
    ->Args({0, 0, 3840, 2160})
    ->Args({1, 0, 3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

// The update rectangle of part 6 beside the others on one thread and on every processor, side
// by side in one run: each iteration renders the rectangle nine times and then the whole sheet
// once, on one thread and on all of them. The first rectangle after a change of thread count is
// timed on its own (first_rect_us): on all threads it finds the render threads and their
// processors asleep after the one-thread half, and a sleeping processor can take a good part of a
// millisecond to wake; the whole sheet, rendered after the rectangles, never does. rect_us,
// share_1 and share_all come from the next eight: the rectangle's time, and its time over its
// area's share of the whole render on the same threads, as while a part is dragged; speedup is the
// rectangle's time on one thread over its time on all. Args: sheet width and height, busy loops
// (0 or 1).
void BM_PartUpdateSpeedup(benchmark::State& state)
{
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    auto scene = BuildScene(W, H);
    if (scene->Render() != 0) state.SkipWithError("render failed");
    FRect r;
    scene->GetPartUpdateRect(6, r);
    r.IntersectBounds(0, 0, W - 1, H - 1);
    const auto load = LoadFor(state, state.range(2));
    constexpr int kRects = 8;
    // All threads, one thread.
    double firstSeconds[2] = {0.0, 0.0}, rectSeconds[2] = {0.0, 0.0}, fullSeconds[2] = {0.0, 0.0};
    OneAndAll(state, [&](int threads) {
        SetRenderThreadCount(threads);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene->RenderRect(r));
        const auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < kRects; ++k) benchmark::DoNotOptimize(scene->RenderRect(r));
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene->Render());
        benchmark::ClobberMemory();
        const auto t3 = std::chrono::steady_clock::now();
        firstSeconds[threads] += std::chrono::duration<double>(t1 - t0).count();
        rectSeconds[threads] += std::chrono::duration<double>(t2 - t1).count();
        fullSeconds[threads] += std::chrono::duration<double>(t3 - t2).count();
    });
    const double n = static_cast<double>(state.iterations());
    const double areaShare = static_cast<double>(r.right - r.left + 1) * (r.bottom - r.top + 1) /
                             (static_cast<double>(W) * H);
    const char* names[2] = {"all", "1"};
    for (int t = 0; t < 2; ++t) {
        const double rect = rectSeconds[t] / (n * kRects), full = fullSeconds[t] / n;
        state.counters[std::string("first_rect_us_") + names[t]] = firstSeconds[t] / n * 1e6;
        state.counters[std::string("rect_us_") + names[t]] = rect * 1e6;
        state.counters[std::string("full_us_") + names[t]] = full * 1e6;
        state.counters[std::string("share_") + names[t]] = rect / (full * areaShare);
    }
    state.counters["speedup"] = rectSeconds[0] > 0.0 ? rectSeconds[1] / rectSeconds[0] : 0.0;
}
BENCHMARK(BM_PartUpdateSpeedup)
    ->Args({720, 480, 0})
    ->Args({3840, 2160, 0})
    ->Args({720, 480, 1})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
