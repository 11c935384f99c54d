// The picture types' own work on a sheet of 2000 x 1500 and on the largest sheet (8192 x 8192, 64
// Mi pixels): making a new sheet, preparing, shading and rendering it, keeping a copy of a part
// to put back, growing, fitting and resizing its canvas, copying it, the colours of newly
// covered pixels, a change of the light with the shading kept aside, converting and taking in a
// picture. Each case runs once in a scope held to no bound, with a hook that notes the time of
// each of its calls, as the program's hook keeps the window painted: "longest ms" is the longest
// stretch without a call (from the scope's start to the first call, between two calls, or from
// the last call to the end), which the window would be frozen for; "work" is the engine's count
// in weighed units and "ns/unit" the case's time for each (nominally one nanosecond). The names
// are sheet/case, so that --benchmark_filter=^2000x1500/ runs one sheet. A run on the largest
// sheet takes the machine-wide lock of the large runs (flock /tmp/korvel-large.lock).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FDib.h"
#include "FZAttributeEx.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZNewCoverColors.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "WorkCount.h"

namespace {

using Clock = std::chrono::steady_clock;

struct HookLog {
    std::vector<Clock::time_point> calls;
};

bool NoteCall(void* context)
{
    static_cast<HookLog*>(context)->calls.push_back(Clock::now());
    return true;
}

struct Sheet {
    const char* name;
    int width, height;
};

const Sheet kSheets[] = {{"2000x1500", 2000, 1500}, {"8192x8192", 8192, 8192}};

// The sheet with a part as large as it, a rounded slab of heights and colours, prepared, shaded
// and rendered; the part's index.
int MakeDocument(FZScene& scene, const Sheet& sheet)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(sheet.width, sheet.height, white) != 0) return -1;
    FZPart part;
    if (part.Create(0, 0, sheet.width, sheet.height, 10.0f) != 0) return -1;
    const double cx = sheet.width * 0.5, cy = sheet.height * 0.5;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            const double u = (x - cx) / (cx * 0.9), v = (y - cy) / (cy * 0.9);
            const double r = u * u * u * u + v * v * v * v;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x * 255 / sheet.width);
            c[1] = static_cast<uchar>(y * 255 / sheet.height);
            c[2] = 120;
            if (r >= 1.0) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = static_cast<float>(40.0 * std::sqrt(1.0 - r));
        }
    const int index = scene.AppendPart(std::move(part));
    if (index < 0) return -1;
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    scene.Render();
    return index;
}

struct Document {
    FZScene scene;
    int index = -1;
    FZPart spare;
    FDib picture;
    FZNewCoverColors cover;
};

using Step = std::function<int(Document&, const Sheet&)>;

struct Case {
    const char* name;
    Step run;
    // Made before the case is timed; null for none.
    Step setUp;
    // Whether the case needs the document (the sheet with its part).
    bool document;
};

const Case kCases[] = {
    {"new sheet",
     [](Document& d, const Sheet& s) {
         const float white[3] = {1.0f, 1.0f, 1.0f};
         return d.scene.CreateWithSheet(s.width, s.height, white);
     },
     nullptr, false},
    {"prepare all", [](Document& d, const Sheet&) { return d.scene.PrepareAllParts(); }, nullptr,
     true},
    {"shade all", [](Document& d, const Sheet&) { return d.scene.ShadeAllParts(); }, nullptr,
     true},
    {"render", [](Document& d, const Sheet&) { return d.scene.Render(); }, nullptr, true},
    {"keep a shaded copy",
     [](Document& d, const Sheet&) { return d.spare.CopyShaded(*d.scene.GetPart(d.index)); },
     nullptr, true},
    {"copy", [](Document& d, const Sheet&) { return d.spare.Copy(*d.scene.GetPart(d.index)); },
     nullptr, true},
    {"canvas grown",
     [](Document& d, const Sheet&) {
         return d.scene.GetPart(d.index)->ResizeCanvas(5, 5, 5, 5);
     },
     nullptr, true},
    {"canvas grown keeping the part",
     [](Document& d, const Sheet&) {
         return d.scene.GetPart(d.index)->ResizeCanvasKeeping(5, 5, 5, 5, 0, &d.spare);
     },
     nullptr, true},
    {"canvas fitted",
     [](Document& d, const Sheet&) { return d.scene.GetPart(d.index)->FitCanvas(1); }, nullptr,
     true},
    {"normals",
     [](Document& d, const Sheet&) {
         return d.scene.GetPart(d.index)->GetImage().ComputeNormals();
     },
     [](Document& d, const Sheet&) {
         d.scene.GetPart(d.index)->GetImage().FreeNormals();
         return 0;
     },
     true},
    {"new cover colours",
     [](Document& d, const Sheet&) { return d.cover.Apply(*d.scene.GetPart(d.index)); },
     [](Document& d, const Sheet& s) {
         // The slab's coverage noted, then a ring about it newly covered.
         FZPart& part = *d.scene.GetPart(d.index);
         const int code = d.cover.Take(part);
         const double cx = s.width * 0.5, cy = s.height * 0.5;
         for (int y = 0; y < s.height; ++y)
             for (int x = 0; x < s.width; ++x) {
                 const double u = (x - cx) / (cx * 0.9), v = (y - cy) / (cy * 0.9);
                 if (u * u * u * u + v * v * v * v < 1.1) part.GetRateRows()[y][x] = 255;
             }
         return code;
     },
     true},
    {"light changed, shading kept aside",
     [](Document& d, const Sheet&) {
         FZScene::KeptShading aside;
         int code = d.scene.TakeAllShading(aside);
         if (code == 0) code = d.scene.ShadeAllParts();
         if (code == 0) code = d.scene.Render();
         return code;
     },
     [](Document& d, const Sheet&) {
         float dir[3] = {-0.6f, 0.5f, -1.0f};
         const float white[3] = {1.0f, 1.0f, 1.0f};
         d.scene.GetLightList()->items[0]->SetParallel(1.0f, dir, white);
         return 0;
     },
     true},
    {"shadow on, softest",
     [](Document& d, const Sheet&) {
         FZShadowEx shadow;
         d.scene.GetShadow(shadow);
         shadow.SetType(1);
         shadow.SetSoftness(1.0f);
         d.scene.SetShadow(shadow);
         for (int i = 1; i < d.scene.GetPartCount(); ++i) d.scene.GetPart(i)->InvalidateShadowMap();
         const int code = d.scene.UpdateShadowMaps();
         return code != 0 ? code : d.scene.Render();
     },
     nullptr, true},
    {"background dome",
     [](Document& d, const Sheet&) {
         FZBackgroundEx* background = d.scene.GetBackground();
         const float a[3] = {0.2f, 0.3f, 0.8f}, b[3] = {1.0f, 0.9f, 0.6f};
         background->SetGradation(FZBackgroundEx::kAxisY, 0.0f, 0.5f, a, b);
         background->SetType(FZBackgroundEx::kTypeGradation);
         FZPart* part = d.scene.GetPart(d.index);
         FZAttributeEx attribute;
         part->GetAttribute(attribute);
         attribute.reflection = 0.5f;
         part->SetAttribute(attribute);
         return d.scene.Render();
     },
     nullptr, true},
    {"glare",
     [](Document& d, const Sheet&) {
         FZGlare glare = *d.scene.GetGlare();
         glare.SetShape(1, 40, 0.0f, 6, 0.2f);
         *d.scene.GetGlare() = glare;
         return d.scene.Render();
     },
     nullptr, true},
    {"picture to 24 bits", [](Document& d, const Sheet&) { return d.picture.ConvertTo24Bit(); },
     [](Document& d, const Sheet& s) {
         int code = d.picture.Create(s.width, s.height, 1, 256);
         for (int i = 0; i < 256; ++i) d.picture.SetPaletteEntry(i, uchar(i), 40, uchar(255 - i));
         return code;
     },
     false},
    {"part from a picture",
     [](Document& d, const Sheet&) { return d.spare.CreateFromImage(d.picture, 0, 0, 0.0f); },
     [](Document& d, const Sheet& s) { return d.picture.Create(s.width, s.height, 3, 0); },
     false},
};

struct Result {
    std::string name;
    double longestMs = 0.0;
    double seconds = 0.0;
};

std::vector<Result>& Results()
{
    static std::vector<Result> results;
    return results;
}

void RunCase(benchmark::State& state, const Case& c, const Sheet& sheet)
{
    HookLog log;
    int code = 0;
    uint64_t work = 0;
    double seconds = 0.0, longest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        if (c.document) doc->index = MakeDocument(doc->scene, sheet);
        if (c.setUp) c.setUp(*doc, sheet);
        log.calls.clear();
        SetWorkHook(&NoteCall, &log);
        ResetWorkCount();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        {
            FBoundedWork scope(kNoWorkBound);
            code = c.run(*doc, sheet);
            work = GetWorkCount();
        }
        const Clock::time_point end = Clock::now();
        SetWorkHook(nullptr, nullptr);
        seconds = std::chrono::duration<double>(end - start).count();
        Clock::time_point last = start;
        longest = 0.0;
        for (const Clock::time_point& call : log.calls) {
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(call - last).count());
            last = call;
        }
        longest = std::max(longest, std::chrono::duration<double, std::milli>(end - last).count());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["code"] = code;
    state.counters["longest ms"] = longest;
    state.counters["calls"] = static_cast<double>(log.calls.size());
    state.counters["work"] = static_cast<double>(work);
    state.counters["ns/unit"] = work > 0 ? seconds * 1e9 / static_cast<double>(work) : 0.0;
    Results().push_back({std::string(sheet.name) + "/" + c.name, longest, seconds});
}

class StretchReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<Result> sorted = Results();
        std::sort(sorted.begin(), sorted.end(),
                  [](const Result& a, const Result& b) { return a.longestMs > b.longestMs; });
        std::printf("\nThe longest stretches without a call of the hook:\n");
        for (const Result& r : sorted)
            std::printf("  %8.1f ms  of %7.2f s  %s\n", r.longestMs, r.seconds, r.name.c_str());
    }
};

int Register()
{
    for (const Sheet& sheet : kSheets)
        for (const Case& c : kCases)
            benchmark::RegisterBenchmark((std::string(sheet.name) + "/" + c.name).c_str(),
                                         [&c, &sheet](benchmark::State& state) {
                                             RunCase(state, c, sheet);
                                         })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return 0;
}

const int registered = Register();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    StretchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
