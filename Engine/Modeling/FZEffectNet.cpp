#include "FZEffectNet.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "FAllocate.h"
#include "FMetaballField.h"
#include "FPolyline.h"
#include "FRect.h"
#include "FZCoverageMeasure.h"
#include "FZRowWork.h"
#include "FZStampCanvas.h"
#include "RenderRows.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench (its grown canvas's passes: FZStampBands::GrownCanvasNs).
// A pixel of the square a ball's height and colour are sampled from.
constexpr double kSampleNsPerPixel = 20.0;
// A step of a net line or of a contour, besides its ball's sample and stamp.
constexpr double kStepNs = 4.0;
// The balls' samples counted at a time, about a quarter of a millisecond of one thread.
constexpr double kSampleLotNs = 262144.0;

// The steps of a net line in steps (dx, dy) across the box x0..x1, y0..y1, at most.
uint64_t LineSteps(float dx, float dy, float x0, float y0, float x1, float y1)
{
    const double dxAbs = std::fabs(dx), dyAbs = std::fabs(dy);
    double steps = 2.0 + std::max(x1 - x0, y1 - y0);
    if (dxAbs > 0.0) steps = std::min(steps, (x1 - x0) / dxAbs + 2.0);
    if (dyAbs > 0.0) steps = std::min(steps, (y1 - y0) / dyAbs + 2.0);
    return static_cast<uint64_t>(std::max(steps, 0.0));
}

// Calls line(x, y, dx, dy) with the start and the step of every net line of the pattern at the
// pitch over the covered box (the part's pixels).
template <class Line>
void ForEachNetLine(int pattern, float p, const FRect& box, Line&& line)
{
    const float x0 = static_cast<float>(box.left);
    const float y0 = static_cast<float>(box.top);
    const float x1 = static_cast<float>(box.right + 1);
    const float y1 = static_cast<float>(box.bottom + 1);

    const float s = static_cast<float>(static_cast<double>(p) * std::sqrt(2.0));
    const float k = static_cast<float>(1.0 / std::sqrt(2.0));
    const float e = static_cast<float>(0.001 * static_cast<double>(k));

    const bool horizontal = pattern == 0 || pattern == 13;
    const bool vertical = pattern == 1 || pattern == 13;
    const bool rising = pattern == 11 || pattern == 14;
    const bool falling = pattern == 12 || pattern == 14;

    if (horizontal)
        for (float y = y0 + p * 0.5f; y <= y1; y += p) line(x0 + 0.001f, y, 1.0f, 0.0f);
    if (vertical)
        for (float x = x0 + p * 0.5f; x <= x1; x += p) line(x, y0 + 0.001f, 0.0f, 1.0f);
    if (rising) {
        for (float v = y0; v <= y1; v += s) line(x0 + e, v + e, k, k);
        for (float u = x0 + s; u <= x1; u += s) line(u + e, y0 + e, k, k);
    }
    if (falling) {
        for (float v = y1; v >= y0; v -= s) line(x0 + e, v - e, k, -k);
        for (float u = x0 + s; u <= x1; u += s) line(u + e, y1 - e, k, -k);
    }
}

}  // namespace

FZEffectNet::FZEffectNet()
    : pattern(14),
      netOn(1),
      outlineOn(1),
      pitch(20.0f),
      lineWidth(3.3333333f),
      outlineWidth(5.0f),
      height(0.5f)
{
}

FZEffectNet::~FZEffectNet() { canvas.Release(); }

void FZEffectNet::SetPitch(float value) { pitch = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetLineWidth(float value) { lineWidth = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetOutlineWidth(float value) { outlineWidth = value < 1.0f ? 1.0f : value; }

void FZEffectNet::SetHeight(float value) { height = value < 0.0f ? 0.0f : value; }

int FZEffectNet::GrownMargin() const
{
    if (!netOn && !outlineOn) return 0;
    const float b = netOn ? lineWidth * 0.5f : 0.0f;
    const float c = outlineOn ? outlineWidth * 0.5f : 0.0f;
    const double grown = std::clamp(static_cast<double>(std::max(b, c) + 1.0f), -1e8, 1e8);
    return static_cast<int>(grown) + 4;
}

void FZEffectNet::GetGrownSize(const FZPart& part, long long& w, long long& h) const
{
    GrownCanvasSize(part, GrownMargin(), w, h);
}

FZEffectNet::Whole FZEffectNet::Weigh(const FZPart& part) const
{
    Whole whole;
    if (!netOn && !outlineOn) return whole;
    const int margin = GrownMargin();
    long long grownWidth, grownHeight;
    GrownCanvasSize(part, margin, grownWidth, grownHeight);
    // The grown canvas copied, spread, traced and cropped, and made anew from the finer surface.
    constexpr int kFactor = 4;
    int weighed = 1;
    whole.ns = FZStampBands::GrownCanvasNs(grownWidth, grownHeight, kFactor, weighed);
    FZCoverageMeasure measure;
    if (!measure.Measure(part, netOn != 0)) return whole;

    // One ball of each kind at the grown canvas's middle: what it costs kept and drawn.
    const int gw = static_cast<int>(std::min<long long>(grownWidth, INT32_MAX));
    const int gh = static_cast<int>(std::min<long long>(grownHeight, INT32_MAX));
    FZStampWeigher weigher(gw, gh, kFactor);
    const uchar black[3] = {0, 0, 0};
    // What each of count balls costs: its sample (the balls are sampled side by side, as the
    // bands draw them), kept and drawn.
    auto ballNs = [&](float radius, float heightFactor, double count) {
        weigher.Clear();
        weigher.StampDome(gw * 0.5f, gh * 0.5f, 0.0f, radius, radius, radius * heightFactor, 0.0f,
                          black);
        const double sampled = static_cast<double>(SampleSquarePixels(radius * 0.5f));
        const int sharing =
            FZRowWork::SharingThreads(static_cast<long long>(std::min(sampled * count, 9e18)));
        return sampled * kSampleNsPerPixel / sharing + weigher.KeepNs() +
               weigher.DrawNs() / weighed;
    };

    if (outlineOn) {
        // A ball a pixel along every contour: the border's length, counted along the pixels'
        // sides, is never shorter.
        const double balls = static_cast<double>(measure.edges);
        whole.stamps += balls;
        whole.ns += balls * (kStepNs + ballNs(outlineWidth * 0.5f, 1.0f, balls));
    }
    FRect box;
    if (netOn && part.GetImage().GetBoundingRect(box)) {
        // The lines over the covered box of the grown canvas, as DrawNet lays them; a ball at
        // each of their steps on the region. A line along a row or a column meets its pixels
        // once each; a diagonal one meets a pixel of its diagonal every sqrt(2) steps, shared
        // with the next diagonal by where it crosses them.
        int partWidth, partHeight;
        part.GetSize(partWidth, partHeight);
        box.Offset(margin, margin);
        const float x0 = static_cast<float>(box.left), y0 = static_cast<float>(box.top);
        const float x1 = static_cast<float>(box.right + 1), y1 = static_cast<float>(box.bottom + 1);
        auto on = [](const std::vector<uint32_t>& table, int64_t i) {
            return i >= 0 && i < static_cast<int64_t>(table.size()) ? static_cast<double>(table[static_cast<size_t>(i)]) : 0.0;
        };
        auto across = [&](const std::vector<uint32_t>& table, double c) {
            const double first = std::floor(c), share = c - first;
            const int64_t i = static_cast<int64_t>(first);
            return std::sqrt(2.0) * ((1.0 - share) * on(table, i) + share * on(table, i + 1));
        };
        double steps = 0.0, balls = 0.0;
        ForEachNetLine(pattern, pitch, box, [&](float x, float y, float dx, float dy) {
            steps += static_cast<double>(LineSteps(dx, dy, x0, y0, x1, y1));
            if (dy == 0.0f)
                balls += on(measure.rows, static_cast<int64_t>(y) - margin);
            else if (dx == 0.0f)
                balls += on(measure.columns, static_cast<int64_t>(x) - margin);
            else if (dy > 0.0f)
                balls += across(measure.rising, static_cast<double>(x) - y + (partHeight - 1));
            else
                balls += across(measure.falling, static_cast<double>(x) + y - 2.0 * margin - 1.0);
        });
        whole.stamps += balls;
        whole.ns += steps * kStepNs + balls * ballNs(lineWidth * 0.5f, height, balls);
    }
    return whole;
}

uint64_t FZEffectNet::WholeWork(const FZPart& part) const
{
    return static_cast<uint64_t>(std::min(Weigh(part).ns, 9e18));
}

bool FZEffectNet::WeighWork(const FZPart& part) const
{
    return WorkWithinBound(WholeWork(part), 1.0);
}

uint64_t FZEffectNet::WorkBytes(const FZPart& part) const
{
    if (!netOn && !outlineOn) return 0;
    long long grownWidth, grownHeight;
    GetGrownSize(part, grownWidth, grownHeight);
    if (grownWidth > INT_MAX || grownHeight > INT_MAX) return UINT64_MAX;
    const int w = static_cast<int>(grownWidth), h = static_cast<int>(grownHeight);
    // The grown canvas made beside the part, the copy the balls are sampled from (and the
    // spread's tables beside it, fewer bytes than the canvas), the part made anew with its bands,
    // the list of the stamps the weighing lays and the batch of balls sampled at a time.
    const uint64_t canvas = CanvasBytes(w, h);
    const double listBytes = std::min(Weigh(part).stamps * sizeof(FZStamp), 9e18);
    return AddBytes(AddBytes(AddBytes(AddBytes(canvas, canvas), FZStampBands::WorkBytes(w, h, 4)),
                             static_cast<uint64_t>(listBytes)),
                    kBatchBalls * sizeof(Ball));
}

int FZEffectNet::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (!netOn && !outlineOn) return 0;

    const int margin = GrownMargin();
    const Whole whole = Weigh(part);
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(whole.ns, 9e18)), 1.0))
        return kWorkBoundCode;
    if (margin > 0) {
        // The margins tell the caller how the canvas changed: nothing, when it was refused.
        const int r = part.ResizeCanvas(margin, margin, margin, margin);
        if (r != 0) return r;
        left = right = top = bottom = margin;
    }

    target = &part;
    // The pointer serves the drawing calls of this Apply only; it must not outlive the part.
    struct ForgetTarget {
        FZPart*& ref;
        ~ForgetTarget() { ref = nullptr; }
    } forget{target};
    // The part made anew beside it is the largest allocation, with the list of the stamps:
    // refuse before any work when they would not fit.
    {
        int w, h;
        part.GetSize(w, h);
        const double listBytes = std::min(whole.stamps * sizeof(FZStamp), 9e18);
        if (!FitsWorkMemory(AddBytes(FZStampBands::WorkBytes(w, h, 4),
                                     static_cast<uint64_t>(listBytes))))
            return -2;
    }
    // Samples taken on or just outside the outline must still find a height and a colour (the
    // copy and the spreading count themselves).
    sample = part;
    int r = sample.SpreadOutward();
    if (r != 0) return r;
    canvas.Begin(part, 4);

    if (outlineOn) {
        // The tracing counts its own work.
        r = part.BuildContours();
        if (r != 0) return r;
        const int count = part.GetContourCount();
        std::unique_ptr<FPolyline[]> contours;
        if (count > 0) {
            if (!FitsWorkMemory(static_cast<uint64_t>(count) * sizeof(FPolyline))) return -2;
            contours.reset(new (std::nothrow) FPolyline[static_cast<size_t>(count)]);
            if (!contours) {
                part.FreeContours();
                return -2;
            }
            for (int i = 0; i < count; ++i) part.GetContour(i, contours[i]);
        }
        part.FreeContours();
        r = DrawContours(count, contours.get());
        if (r != 0) return r;
    }
    if (netOn) {
        r = DrawNet();
        if (r != 0) return r;
    }

    r = canvas.End(part);
    if (r != 0) return r;
    // The crop counts itself.
    int l, rt, t, bt;
    r = part.FitCanvasGetMargins(1, l, rt, t, bt);
    if (r != 0) return r;
    left += l;
    right += rt;
    top += t;
    bottom += bt;
    return 0;
}

int FZEffectNet::DrawContours(int count, FPolyline* contours)
{
    if (!contours) return 0;
    // The rim balls are hemispheres whatever the height setting.
    if (!BeginBalls(outlineWidth * 0.5f, 1.0f)) return -2;
    for (int i = 0; i < count; ++i) {
        // A ball a pixel along the contour: its steps counted before the contour is resampled,
        // and the balls' samples as they are taken (a wide outline's sample square is large, and
        // a contour's samples together took seconds); each ball's stamp counts its own.
        const double length = contours[i].GetLength();
        const uint64_t steps = static_cast<uint64_t>(std::max(0.0, std::min(length, 1e15))) + 2;
        if (!CountWork(steps, kStepNs)) return kWorkBoundCode;
        FPolyline path(contours[i]);
        if (path.GetCount() != contours[i].GetCount()) return -2;
        const int r = path.Resample(1.0f);
        if (r != 0) return r;
        for (int k = 0; k < path.GetCount(); ++k) {
            float x, y;
            path.GetPoint(k, x, y);
            if (!LayBall(x, y)) return kWorkBoundCode;
        }
    }
    return StampBalls() ? 0 : kWorkBoundCode;
}

int FZEffectNet::DrawNet()
{
    if (!target) return 0;
    FRect box;
    if (!target->GetImage().GetBoundingRect(box)) return 0;
    const float x0 = static_cast<float>(box.left);
    const float y0 = static_cast<float>(box.top);
    const float x1 = static_cast<float>(box.right + 1);
    const float y1 = static_cast<float>(box.bottom + 1);
    if (!BeginBalls(lineWidth * 0.5f, height)) return -2;
    // Once the work is stopped every later line ends at once.
    bool going = true;
    ForEachNetLine(pattern, pitch, box, [&](float x, float y, float dx, float dy) {
        going = going && DrawNetLine(x, y, dx, dy, x0, y0, x1, y1);
    });
    return going && StampBalls() ? 0 : kWorkBoundCode;
}

bool FZEffectNet::DrawNetLine(float x, float y, float dx, float dy, float x0, float y0, float x1,
                              float y1)
{
    if (!target || x < x0) return true;
    int w, h;
    target->GetSize(w, h);
    uchar** rates = target->GetRateRows();
    if (!rates) return true;
    // The steps of the line across the box, counted before it is walked; the balls' samples are
    // counted as they are taken, and their stamps by the canvas.
    if (!CountWork(LineSteps(dx, dy, x0, y0, x1, y1), kStepNs)) return false;
    for (;;) {
        if (y < y0 || x > x1 || y > y1) break;
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        // Only well covered pixels carry a dome of their own.
        if (px >= 0 && py >= 0 && px < w && py < h && rates[py][px] >= 128 && !LayBall(x, y))
            return false;
        x += dx;
        y += dy;
        if (x < x0) break;
    }
    return true;
}

bool FZEffectNet::BeginBalls(float radius, float heightFactor)
{
    ballRadius = radius;
    ballHeight = heightFactor;
    balls.clear();
    if (balls.capacity() >= kBatchBalls) return true;
    try {
        balls.reserve(kBatchBalls);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool FZEffectNet::LayBall(float x, float y)
{
    // The batch never grows: it is stamped once full.
    if (balls.size() >= kBatchBalls && !StampBalls()) return false;
    balls.push_back(Ball{x, y, 0.0f, FRgb{0, 0, 0}});
    return !WorkPastBound();
}

bool FZEffectNet::StampBalls()
{
    if (balls.empty()) return !WorkPastBound();
    const float size = ballRadius * 0.5f;
    const uint64_t sampled = SampleSquarePixels(size);
    const int64_t count = static_cast<int64_t>(balls.size());
    const long long pixels =
        static_cast<long long>(std::min<double>(static_cast<double>(sampled) * count, 9e18));
    const int weighed = FZRowWork::SharingThreads(pixels);
    // A lot of balls is counted before it is sampled, each about a lot of the work count on the
    // thread that samples it (a ball of a wide outline samples tens of thousands of pixels: a lot
    // of its own).
    const int64_t lot = std::max<int64_t>(
        1, static_cast<int64_t>(kSampleLotNs / (static_cast<double>(sampled) * kSampleNsPerPixel)));
    const int64_t lots = (count + lot - 1) / lot;
    std::vector<uint8_t> done;
    if (!AllocateTable(done, static_cast<size_t>(lots))) return false;
    std::atomic<bool> stopped{false};
    ForEachIndex(0, lots - 1, 1, RenderThreadsFor(pixels), [&](int64_t item, int) {
        if (stopped.load(std::memory_order_relaxed)) return;
        const int64_t first = item * lot, last = std::min(count, first + lot) - 1;
        if (!CountSharedWork(static_cast<uint64_t>(last - first + 1) * sampled, kSampleNsPerPixel,
                             weighed)) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        for (int64_t i = first; i <= last; ++i) {
            Ball& ball = balls[static_cast<size_t>(i)];
            SampleAt(ball.x, ball.y, size, ball.colour, ball.z);
        }
        done[static_cast<size_t>(item)] = 1;
    });
    // The stamps in the order the balls were laid; after a stop, those of the unbroken run of
    // lots sampled from the first.
    int64_t sampledBalls = 0;
    while (sampledBalls < count && done[static_cast<size_t>(sampledBalls / lot)])
        sampledBalls += lot;
    sampledBalls = std::min(sampledBalls, count);
    for (int64_t i = 0; i < sampledBalls; ++i) {
        const Ball& ball = balls[static_cast<size_t>(i)];
        const uchar rgb[3] = {ball.colour.r, ball.colour.g, ball.colour.b};
        canvas.StampDome(ball.x, ball.y, ball.z, ballRadius, ballRadius, ballRadius * ballHeight,
                         0.0f, rgb);
        if (WorkPastBound()) break;
    }
    balls.clear();
    return !stopped.load() && !WorkPastBound();
}

void FZEffectNet::SampleAt(float x, float y, float size, FRgb& out, float& z) const
{
    uchar rate;
    uchar rgb[3];
    float cx, cy;
    sample.SampleSquare(x, y, std::max(1.0f, size), rate, z, rgb, cx, cy);
    if (rate != 0) {
        out = FRgb{rgb[0], rgb[1], rgb[2]};
    } else {
        out = FRgb{0, 0, 0};
        z = 0.0f;
    }
}
