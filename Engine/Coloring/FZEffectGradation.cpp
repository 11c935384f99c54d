#include "FZEffectGradation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "FColor.h"
#include "FColorRamp.h"
#include "FPackedNormal.h"
#include "FZCornerBlend.h"
#include "FZPart.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

constexpr double kPi = 3.141759;  // the engine's pi
constexpr short kUpNormal[3] = {0, 0, 30000};

// What the gradation's loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench). Every row of the box is counted before it is coloured, as its
// pixels' own work and their look-ups in the ramp, each of which weighs every stop of the ramp.
// A stop weighed in a look-up (most lie beside the value and are passed over):
constexpr double kStopNs = 0.8;
// A look-up's own work (the bias bent in) and the colour written back, and what the fades
// between overlapping stops add when the mix is on:
constexpr double kLookUpNs = 10.0;
constexpr double kFadeNs = 40.0;
// A pixel's place in the box (the simplest rules: a ratio of its position, a height):
constexpr double kPlaceNs = 1.0;
// A point turned about the centre by the angle:
constexpr double kTurnNs = 3.0;
// A square root of a distance:
constexpr double kRootNs = 2.0;
// A pixel of the box scanned for the extent of its values (a distance, an angle):
constexpr double kScanNs = 1.0;
// A normal's angle to an axis (its arc cosine):
constexpr double kAngleNs = 12.0;
// The four corners' colours blended at a pixel (three blends of four weights, each a power):
constexpr double kCornerBlendNs = 380.0;
// A sample of the swirl (its distance, twist, turn and direction):
constexpr double kSwirlSampleNs = 110.0;
// A sample of the slope's direction (the normals around it averaged, their direction):
constexpr double kAroundSampleNs = 60.0;
// A pixel's normal compared with its eight neighbours':
constexpr double kVariationNs = 20.0;

// 0 to 8 but for 2, and 101 to 108.
bool IsKnownType(int type)
{
    return (type >= 0 && type <= 8 && type != 2) || (type >= 101 && type <= 108);
}

bool WrapsAround(int type)
{
    return type == FZEffectGradation::kSwirl || type == FZEffectGradation::kSlopeAround;
}

float Root(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

// num / den, or 0 (the ramp's first colour) where the denominator vanishes: a single covered
// pixel, a flat part or an extent squeezed to a line by the rotation.
float Ratio(float num, float den) { return den != 0.0f ? num / den : 0.0f; }

// Degrees in [0, 360) of the direction (dx, dy); straight up and down are exact.
double DirectionDegrees(float dx, float dy)
{
    if (dx == 0.0f) return dy >= 0.0f ? 90.0 : 270.0;
    double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / kPi;
    if (theta < 0.0) theta += 360.0;
    return theta;
}

void CapAtOne(FColor& c)
{
    if (c.r > 1.0f) c.r = 1.0f;
    if (c.g > 1.0f) c.g = 1.0f;
    if (c.b > 1.0f) c.b = 1.0f;
}

// A table of rows of floats in one block.
struct FloatRows {
    std::unique_ptr<float[]> data;
    std::unique_ptr<float*[]> rows;

    bool Allocate(int w, int h)
    {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        data.reset(new (std::nothrow) float[count > 0 ? count : 1]);
        rows.reset(new (std::nothrow) float*[h > 0 ? h : 1]);
        if (!data || !rows) return false;
        for (int y = 0; y < h; ++y) rows[y] = data.get() + static_cast<size_t>(y) * w;
        return true;
    }
};

// Everything the per-type rules share: the part's rows, the box, the extent and the ramp.
struct Job {
    const FZEffectGradation& effect;
    FZImage& image;
    uchar** colorRows;
    uchar** rate;
    float** z;
    int width, height;
    int L, T, R, B;
    float zmin, zmax;
    bool rotated;
    float sinA, cosA;
    float xmin, xmax, ymin, ymax, cx, cy;
    const FColorRamp& ramp;
    const FColor* working;
    int count;
    int entries;

    // What a look-up in the ramp takes.
    double LookUpNs() const
    {
        return kLookUpNs + kStopNs * static_cast<double>(entries) +
               (effect.GetMix() > 0.0f ? kFadeNs : 0.0);
    }
    // Counts one row of the box about to be done: ownNs for each pixel's own work and lookUps
    // look-ups in the ramp. false once the work is stopped.
    bool CountRow(double ownNs, double lookUps) const
    {
        return CountWork(static_cast<uint64_t>(R - L + 1), ownNs + lookUps * LookUpNs());
    }

    void Put(int x, int y, const FColor& c) const
    {
        effect.FromRampColor(colorRows[y] + 3 * x, c.r, c.g, c.b);
    }
    void PutRamp(int x, int y, float t) const
    {
        FColor c;
        ramp.GetColor(t, c);
        Put(x, y, c);
    }
    // The pixel's stored normal; uncovered pixels have none of their own and count as facing up.
    const short* Normal(int x, int y) const
    {
        if (!rate[y][x]) return kUpNormal;
        return image.GetNormalRows()[y] + 3 * x;
    }
};

int Linear(const Job& j, bool alongY)
{
    const double own = kPlaceNs + (j.rotated ? kTurnNs : 0.0);
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(own, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            float qx = x + 0.5f, qy = y + 0.5f;
            if (j.rotated)
                j.image.RotatePointSinCos(x + 0.5f, y + 0.5f, j.sinA, j.cosA, j.cx, j.cy, 0, qx,
                                          qy);
            const float t =
                alongY ? Ratio(qy - j.ymin, j.ymax - j.ymin) : Ratio(qx - j.xmin, j.xmax - j.xmin);
            j.PutRamp(x, y, t);
        }
    }
    return 0;
}

int Outline(const Job& j)
{
    // The field over the whole canvas, a fresh table that it writes first; it counts its own
    // set-up and sweeps.
    if (!CountFreshTable(GridBytes(j.width, j.height, sizeof(float)))) return kWorkBoundCode;
    FloatRows depth;
    if (!depth.Allocate(j.width, j.height)) return -2;
    const int code = j.image.DistanceField(0, depth.rows.get(), 100000);
    if (code != 0) return code;
    float dmin = 100000.0f, dmax = -100000.0f;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kScanNs, 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float d = depth.rows[y][x];
            if (d <= 0.0f) continue;
            if (d < dmin) dmin = d;
            if (d > dmax) dmax = d;
        }
    }
    const float range = dmax - dmin;
    if (!(range > 0.0f)) return 0;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) j.PutRamp(x, y, (depth.rows[y][x] - dmin) / range);
    }
    return 0;
}

int Circle(const Job& j)
{
    float r2 = -1e10f;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kScanNs, 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            if (!j.rate[y][x]) continue;
            const float dx = x + 0.5f - j.cx, dy = y + 0.5f - j.cy;
            const float d2 = dx * dx + dy * dy;
            if (d2 > r2) r2 = d2;
        }
    }
    const float radius = r2 > 0.0f ? Root(r2) : 0.0f;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs + kRootNs, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float dx = x + 0.5f - j.cx, dy = y + 0.5f - j.cy;
            j.PutRamp(x, y, Ratio(Root(dx * dx + dy * dy), radius));
        }
    }
    return 0;
}

int Ellipse(const Job& j)
{
    const float rx = (j.xmax - j.xmin) / 2.0f, ry = (j.ymax - j.ymin) / 2.0f;
    if (rx <= 0.1f || ry <= 0.1f) return 0;
    const double phi = std::atan(static_cast<double>(ry / rx));
    const double s = std::sin(phi), c = std::cos(phi);
    const double rx2 = static_cast<double>(rx * rx), ry2 = static_cast<double>(ry * ry);
    const float quotient =
        static_cast<float>(static_cast<double>(rx * rx + ry * ry) / (ry2 * s * s + rx2 * c * c));
    const float k = Root(quotient);
    const float squeeze = rx / ry, scale = k * rx;
    const double own = kPlaceNs + kRootNs + (j.rotated ? kTurnNs : 0.0);
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(own, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            float qx = x + 0.5f, qy = y + 0.5f;
            if (j.rotated)
                j.image.RotatePointSinCos(x + 0.5f, y + 0.5f, j.sinA, j.cosA, j.cx, j.cy, 0, qx,
                                          qy);
            const float dx = qx - j.cx, dy = (qy - j.cy) * squeeze;
            j.PutRamp(x, y, Root(dx * dx + dy * dy) / scale);
        }
    }
    return 0;
}

int Rectangle(const Job& j)
{
    const int w = j.R - j.L + 1, h = j.B - j.T + 1;
    const float half = static_cast<float>(w < h ? w : h) * 0.5f;
    const float left = static_cast<float>(j.L), right = static_cast<float>(j.R + 1);
    const float top = static_cast<float>(j.T), bottom = static_cast<float>(j.B + 1);
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float d = px - left;
            if (right - px < d) d = right - px;
            if (py - top < d) d = py - top;
            if (bottom - py < d) d = bottom - py;
            j.PutRamp(x, y, (half - d) / half);
        }
    }
    return 0;
}

int FourCorners(const Job& j, float mix)
{
    FZCornerBlend blend[3];
    const FColor* c[4];
    for (int k = 0; k < 4; ++k) c[k] = &j.working[k % j.count];
    const float x0 = static_cast<float>(j.L), y0 = static_cast<float>(j.T);
    const float x1 = static_cast<float>(j.R + 1), y1 = static_cast<float>(j.B + 1);
    const float red[4] = {c[0]->r, c[1]->r, c[2]->r, c[3]->r};
    const float green[4] = {c[0]->g, c[1]->g, c[2]->g, c[3]->g};
    const float blue[4] = {c[0]->b, c[1]->b, c[2]->b, c[3]->b};
    blend[0].Set(x0, y0, x1, y1, red);
    blend[1].Set(x0, y0, x1, y1, green);
    blend[2].Set(x0, y0, x1, y1, blue);
    for (FZCornerBlend& b : blend) b.SetAmount(mix);
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kCornerBlendNs, 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            FColor out;
            out.Set(blend[0].GetValue(px, py), blend[1].GetValue(px, py),
                    blend[2].GetValue(px, py));
            j.Put(x, y, out);
        }
    }
    return 0;
}

// The samples the swirl takes along row y: 16 for a pixel nearer the centre than r3, 9 nearer
// than r2, 4 nearer than r1 and 1 elsewhere, as the rule in Swirl picks them.
uint64_t SwirlRowSamples(const Job& j, int y, float r1, float r2, float r3)
{
    uint64_t samples = 0;
    const float dy = y + 0.5f - j.cy;
    for (int x = j.L; x <= j.R; ++x) {
        const float dx = x + 0.5f - j.cx;
        const float d = Root(dx * dx + dy * dy);
        samples += d < r3 ? 16 : (d < r2 ? 9 : (d < r1 ? 4 : 1));
    }
    return samples;
}

int Swirl(const Job& j, float swirl, float angle)
{
    const float step = 6.283518f / static_cast<float>(j.entries);
    const float r1 = static_cast<float>(0.5 / step * 10.0);
    const float r2 = static_cast<float>(0.3333333333333333 / step * 10.0);
    const float r3 = static_cast<float>(0.25 / step * 10.0);
    const float ex = j.xmax - j.xmin, ey = j.ymax - j.ymin;
    const float diagonal = Root(ey * ey + ex * ex);
    if (diagonal == 0.0f) return -11;
    const double power = static_cast<double>(0.1f);
    const double turn = static_cast<double>(swirl);
    for (int y = j.T; y <= j.B; ++y) {
        // The row's samples are found first (a distance for each pixel), then counted.
        if (!j.CountRow(kPlaceNs + kRootNs, 0) ||
            !CountWork(SwirlRowSamples(j, y, r1, r2, r3), kSwirlSampleNs + j.LookUpNs()))
            return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float dx = x + 0.5f - j.cx, dy = y + 0.5f - j.cy;
            const float d = Root(dx * dx + dy * dy);
            // Near the centre the angle changes fastest, so only there several samples are spent.
            const int m = d < r3 ? 4 : (d < r2 ? 3 : (d < r1 ? 2 : 1));
            FColor sum;
            for (int jy = 0; jy < m; ++jy) {
                for (int ix = 0; ix < m; ++ix) {
                    const float sx = static_cast<float>(x) + (static_cast<float>(ix) + 0.5f) / m;
                    const float sy = static_cast<float>(y) + (static_cast<float>(jy) + 0.5f) / m;
                    const float sdx = sx - j.cx, sdy = sy - j.cy;
                    const float ds = Root(sdx * sdx + sdy * sdy);
                    const double twist =
                        ds == 0.0f
                            ? turn
                            : turn - std::pow(static_cast<double>(ds) / diagonal, power) * turn;
                    float ux, uy;
                    j.image.RotatePoint(sx, sy, static_cast<float>(twist + angle), j.cx, j.cy, 0,
                                        ux, uy);
                    const double theta = DirectionDegrees(ux - j.cx, uy - j.cy);
                    FColor c;
                    j.ramp.GetColor(static_cast<float>(theta / 360.0), c);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            }
            const float inv = 1.0f / static_cast<float>(m), scale = inv * inv;
            sum.Set(sum.r * scale, sum.g * scale, sum.b * scale);
            CapAtOne(sum);
            j.Put(x, y, sum);
        }
    }
    return 0;
}

int Contour(const Job& j)
{
    const float range = j.zmax - j.zmin;
    if (!(range > 0.0f)) return 0;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) j.PutRamp(x, y, (j.z[y][x] - j.zmin) / range);
    }
    return 0;
}

int Sphere(const Job& j)
{
    const float hx = static_cast<float>(j.R - j.L) / 2.0f,
                hy = static_cast<float>(j.B - j.T) / 2.0f;
    const float rho = hx > hy ? hx : hy;
    if (rho <= 0.1f) return 0;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs + kRootNs, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float dx = x + 0.5f - j.cx, dy = y + 0.5f - j.cy, dz = j.z[y][x] - j.zmin;
            j.PutRamp(x, y, Root(dx * dx + dy * dy + dz * dz) / rho);
        }
    }
    return 0;
}

int Ellipsoid(const Job& j)
{
    const float hx = static_cast<float>(j.R - j.L) / 2.0f,
                hy = static_cast<float>(j.B - j.T) / 2.0f;
    if (hx <= 0.1f || hy <= 0.1f) return 0;
    const float range = j.zmax - j.zmin;
    const float squeeze = hx / hy;
    const double own = kPlaceNs + kRootNs + (j.rotated ? kTurnNs : 0.0);
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(own, 1)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            float qx = x + 0.5f, qy = y + 0.5f;
            // Clamped into the image: the height is read where the rotated point lands.
            if (j.rotated)
                j.image.RotatePointSinCos(x + 0.5f, y + 0.5f, j.sinA, j.cosA, j.cx, j.cy, 1, qx,
                                          qy);
            const float dx = qx - j.cx, dy = (qy - j.cy) * squeeze;
            float dz = 0.0f;
            // Compared as floats first, so that a point gone NaN never reaches the conversion.
            if (range > 0.0f && qx >= 0.0f && qy >= 0.0f && qx < static_cast<float>(j.width) &&
                qy < static_cast<float>(j.height))
                dz = (j.z[static_cast<int>(qy)][static_cast<int>(qx)] - j.zmin) * hx / range;
            j.PutRamp(x, y, Root(dx * dx + dy * dy + dz * dz) / hx);
        }
    }
    return 0;
}

// Types 104 to 106: the angle between the normal and one axis, steepest first.
int Slope(const Job& j, int axis)
{
    auto alpha = [&](int x, int y) {
        // A packed component may exceed 30000 by rounding; acos must stay inside its domain.
        double c = static_cast<double>(j.Normal(x, y)[axis]) / 30000.0;
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        return static_cast<float>(std::acos(c));
    };
    float lo = 1e10f, hi = -1e10f;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kAngleNs, 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const float a = alpha(x, y);
            if (a < lo) lo = a;
            if (a > hi) hi = a;
        }
    }
    // A flat part has one angle: its colour is the ramp's first, found without weighing stops.
    const float range = hi - lo;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kAngleNs, range > 0.0f ? 1 : 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x)
            j.PutRamp(x, y, range > 0.0f ? 1.0f - (alpha(x, y) - lo) / range : 0.0f);
    }
    return 0;
}

int SlopeAround(const Job& j, float angle)
{
    static const float kOffsets[4][2] = {
        {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    // A sample facing the viewer takes the first colour without a look-up: which do is known
    // only once the normals around it are averaged, so a row's look-ups are counted as it ends.
    FWorkTally lookUps(j.LookUpNs());
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(4 * kAroundSampleNs, 0)) return kWorkBoundCode;
        uint64_t rowLookUps = 0;
        for (int x = j.L; x <= j.R; ++x) {
            FColor sum;
            for (const auto& o : kOffsets) {
                short n[3];
                j.image.AverageNormal(x + o[0], y + o[1], 2.0f, n);
                const float nx = n[0] / 30000.0f, ny = n[1] / 30000.0f, nz = n[2] / 30000.0f;
                FColor c;
                const float az = std::fabs(nz);
                if (az > 0.999f && az < 1.001f) {
                    c = j.working[0];  // facing the viewer: no direction to speak of
                } else {
                    const double theta = DirectionDegrees(nx, ny);
                    j.ramp.GetColor(static_cast<float>((theta + angle) / 360.0), c);
                    ++rowLookUps;
                }
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
            sum.Set(sum.r * 0.25f, sum.g * 0.25f, sum.b * 0.25f);
            CapAtOne(sum);
            j.Put(x, y, sum);
        }
        if (!lookUps.Add(rowLookUps)) return kWorkBoundCode;
    }
    return 0;
}

int SlopeVariation(const Job& j)
{
    const int w = j.R - j.L + 1, h = j.B - j.T + 1;
    FloatRows values;
    if (!values.Allocate(w, h)) return -2;
    float lo = 1e10f, hi = -1e10f;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kVariationNs, 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x) {
            const short* centre = j.Normal(x, y);
            float sum = 0.0f;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const bool inside = nx >= j.L && nx <= j.R && ny >= j.T && ny <= j.B;
                    sum += DotPackedNormals(centre, inside ? j.Normal(nx, ny) : kUpNormal);
                }
            }
            const float v = sum / 9.0f;
            values.rows[y - j.T][x - j.L] = v;
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
    }
    const float range = hi - lo;
    for (int y = j.T; y <= j.B; ++y) {
        if (!j.CountRow(kPlaceNs, range > 0.0f ? 1 : 0)) return kWorkBoundCode;
        for (int x = j.L; x <= j.R; ++x)
            j.PutRamp(x, y,
                      range > 0.0f ? 1.0f - (values.rows[y - j.T][x - j.L] - lo) / range : 0.0f);
    }
    return 0;
}

}  // namespace

FZEffectGradation::FZEffectGradation()
{
    static const unsigned char kBlackToWhite[6] = {0, 0, 0, 255, 255, 255};
    SetColors(2, kBlackToWhite);
}

FZEffectGradation::~FZEffectGradation() = default;

void FZEffectGradation::Clear()
{
    colors.reset();
    type = 0;
    span = 1.0f;
    angle = 0.0f;
    colorCount = 0;
    mix = 0.0f;
}

FZEffectGradation& FZEffectGradation::operator=(const FZEffectGradation& other)
{
    if (this == &other) return *this;
    Clear();
    type = other.type;
    span = other.span;
    angle = other.angle;
    mix = other.mix;
    if (other.colors && other.colorCount > 0) SetColors(other.colorCount, other.colors.get());
    return *this;
}

int FZEffectGradation::SetColors(int count, const unsigned char* rgb)
{
    if (count < 2 || !rgb) return -4;
    const size_t bytes = static_cast<size_t>(count) * 3;
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[bytes]);
    if (!copy) return -2;
    std::memcpy(copy.get(), rgb, bytes);
    colors = std::move(copy);
    colorCount = count;
    return 0;
}

void FZEffectGradation::GetColors(int* count, unsigned char* rgb) const
{
    if (count) *count = colorCount;
    if (rgb && colors && colorCount > 0)
        std::memcpy(rgb, colors.get(), static_cast<size_t>(colorCount) * 3);
}

void FZEffectGradation::ToRampColor(const unsigned char rgb[3], float out[3]) const
{
    const float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
    if (!hueInterpolation) {
        out[0] = r;
        out[1] = g;
        out[2] = b;
        return;
    }
    FColor c;
    c.Set(r, g, b);
    float hue, lightness, saturation;
    c.GetHsl(&hue, &lightness, &saturation);
    out[0] = hue / 360.0f;
    out[1] = lightness;
    out[2] = saturation;
}

void FZEffectGradation::FromRampColor(unsigned char out[3], const float in[3]) const
{
    FromRampColor(out, in[0], in[1], in[2]);
}

void FZEffectGradation::FromRampColor(unsigned char out[3], float a, float b, float c) const
{
    float rgb[3] = {a, b, c};
    if (hueInterpolation) {
        FColor colour;
        colour.SetHsl(a * 360.0f, b, c);
        rgb[0] = colour.r;
        rgb[1] = colour.g;
        rgb[2] = colour.b;
    }
    for (int i = 0; i < 3; ++i) {
        const float v = rgb[i];
        // The comparisons also send NaN to 0, so no byte is ever undefined.
        out[i] = v > 0.0f ? (v < 1.0f ? static_cast<unsigned char>(255.0f * v) : 255) : 0;
    }
}

uint64_t FZEffectGradation::WorkBytes(const FZPart& part) const
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    return WorkBytesInRect(part, box);
}

uint64_t FZEffectGradation::WorkBytesInRect(const FZPart& part, const FRect& box) const
{
    if (colorCount < 2 || !IsKnownType(type)) return 0;
    const int64_t n = static_cast<int64_t>(colorCount) * static_cast<int64_t>(repeat);
    const int64_t entries = WrapsAround(type) ? n + 2 : n;
    if (repeat < 1 || entries > kMaxRampEntries) return 0;
    // The working colours, the ramp's list and its stops (built beside a scratch copy).
    uint64_t bytes = GridBytes(colorCount, 1, sizeof(FColor));
    bytes = AddBytes(bytes, GridBytes(static_cast<int>(entries), 1,
                                      sizeof(const FColor*) + 2 * sizeof(FColorStop)));
    int width, height;
    part.GetSize(width, height);
    const FZImage& image = part.GetImage();
    switch (type) {
        case kOutline:
            // The depth over the whole canvas with its rows, and the distance field's copy of
            // the coverage and its pass before, with their rows.
            bytes = AddBytes(bytes, GridBytes(width, height, sizeof(float) + 2));
            bytes = AddBytes(bytes, GridBytes(height, 1, 2 * sizeof(void*)));
            break;
        case kSlopeX:
        case kSlopeY:
        case kSlope:
        case kSlopeAround:
        case kSlopeVariation:
            // The normals, made where the part has none yet.
            if (!image.GetNormalRows())
                bytes = AddBytes(bytes, AddBytes(GridBytes(width, height, sizeof(FPackedNormal)),
                                                 GridBytes(height, 1, sizeof(void*))));
            if (type == kSlopeVariation) {
                // A value for every pixel of the box, with its rows.
                const int bw = box.right - box.left + 1, bh = box.bottom - box.top + 1;
                bytes = AddBytes(bytes, AddBytes(GridBytes(bw, bh, sizeof(float)),
                                                 GridBytes(bh, 1, sizeof(float*))));
            }
            break;
        default:
            break;
    }
    return bytes;
}

int FZEffectGradation::Apply(FZPart& part) const
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    return ApplyInRect(part, box);
}

int FZEffectGradation::ApplyInRect(FZPart& part, const FRect& box) const
{
    if (colorCount < 2 || !colors) return -4;
    if (!IsKnownType(type)) return 0;
    const bool wraps = WrapsAround(type);
    const int64_t n = static_cast<int64_t>(colorCount) * static_cast<int64_t>(repeat);
    const int64_t entries = wraps ? n + 2 : n;
    if (repeat < 1 || entries > kMaxRampEntries) return -4;

    FZImage& image = part.GetImage();
    uchar** colorRows = part.GetColorRows();
    uchar** rate = image.GetRateRows();
    float** z = image.GetZRows();
    if (!colorRows || !rate || !z) return -11;
    int width, height;
    image.GetSize(width, height);
    if (box.left < 0 || box.top < 0 || box.right >= width || box.bottom >= height ||
        box.left > box.right || box.top > box.bottom)
        return -4;
    // Everything it will hold, weighed before the first of it is taken.
    if (!FitsWorkMemory(WorkBytesInRect(part, box))) return -2;

    // Working colours, and the ramp list pointing into them.
    std::unique_ptr<FColor[]> working(new (std::nothrow) FColor[colorCount]);
    if (!working) return -2;
    for (int i = 0; i < colorCount; ++i) {
        float w[3];
        ToRampColor(colors.get() + 3 * i, w);
        working[i].Set(w[0], w[1], w[2]);
    }
    FColorRamp ramp;
    {
        std::unique_ptr<const FColor*[]> list(new (std::nothrow) const FColor*[entries]);
        if (!list) return -2;
        if (wraps) {
            // One extra stop on each side, so that the run closes on itself around the circle.
            list[0] = &working[colorCount - 1];
            for (int64_t i = 1; i <= n; ++i) list[i] = &working[(i - 1) % colorCount];
            list[n + 1] = &working[0];
        } else {
            for (int64_t i = 0; i < n; ++i) list[i] = &working[i % colorCount];
        }
        const float s = span > 0.0f ? span : 1.0f;
        float start, end;
        if (type == kHorizontal || type == kVertical) {
            start = 0.5f - s * 0.5f;
            end = 0.5f + s * 0.5f;
        } else if (wraps) {
            const float stop = 1.0f / static_cast<float>(n);
            start = -stop;
            end = 1.0f + stop;
        } else {
            start = 0.0f;
            end = s;
        }
        const int code =
            ramp.Build(start, end, static_cast<int>(entries), list.get(), wraps ? mix * 0.5f : mix);
        if (code != 0) return code;
        if (!wraps) ramp.SetBias(bias);
    }

    // The normal-based types need their normals before any pixel changes.
    if (type >= kSlopeX && type <= kSlopeVariation) {
        const int code = image.ComputeNormals();
        if (code != 0) return code;
        if (!image.GetNormalRows()) return -11;
    }

    float zmin = 0.0f, zmax = 0.0f;
    if (image.GetZRange(zmin, zmax) != 0) zmin = zmax = 0.0f;
    const float radians = static_cast<float>(angle * kPi / 180.0);
    const float sinA = static_cast<float>(std::sin(static_cast<double>(radians)));
    const float cosA = static_cast<float>(std::cos(static_cast<double>(radians)));
    const bool rotated = angle != 0.0f;

    float xmin = static_cast<float>(box.left), xmax = static_cast<float>(box.right + 1);
    float ymin = static_cast<float>(box.top), ymax = static_cast<float>(box.bottom + 1);
    float cx = (xmin + xmax) / 2.0f, cy = (ymin + ymax) / 2.0f;
    if (rotated) {
        // The turned extent of the covered pixels.
        float lx = 1e10f, hx = -1e10f, ly = 1e10f, hy = -1e10f;
        for (int y = box.top; y <= box.bottom; ++y) {
            if (!CountWork(static_cast<uint64_t>(box.right - box.left + 1), kTurnNs))
                return kWorkBoundCode;
            for (int x = box.left; x <= box.right; ++x) {
                if (!rate[y][x]) continue;
                float qx, qy;
                image.RotatePointSinCos(x + 0.5f, y + 0.5f, sinA, cosA, cx, cy, 0, qx, qy);
                if (qx < lx) lx = qx;
                if (qx > hx) hx = qx;
                if (qy < ly) ly = qy;
                if (qy > hy) hy = qy;
            }
        }
        // A box without covered pixels keeps its own extent.
        if (lx <= hx) {
            xmin = lx;
            xmax = hx;
            ymin = ly;
            ymax = hy;
            cx = (xmin + xmax) / 2.0f;
            cy = (ymin + ymax) / 2.0f;
        }
    }

    const Job job{*this,      image,
                  colorRows,  rate,
                  z,          width,
                  height,     box.left,
                  box.top,    box.right,
                  box.bottom, zmin,
                  zmax,       rotated,
                  sinA,       cosA,
                  xmin,       xmax,
                  ymin,       ymax,
                  cx,         cy,
                  ramp,       working.get(),
                  colorCount, static_cast<int>(entries)};
    switch (type) {
        case kHorizontal:
            return Linear(job, false);
        case kVertical:
            return Linear(job, true);
        case kOutline:
            return Outline(job);
        case kCircle:
            return Circle(job);
        case kEllipse:
            return Ellipse(job);
        case kRectangle:
            return Rectangle(job);
        case kFourCorners:
            return FourCorners(job, mix);
        case kSwirl:
            return Swirl(job, swirl, angle);
        case kContour:
            return Contour(job);
        case kSphere:
            return Sphere(job);
        case kEllipsoid:
            return Ellipsoid(job);
        case kSlopeX:
            return Slope(job, 0);
        case kSlopeY:
            return Slope(job, 1);
        case kSlope:
            return Slope(job, 2);
        case kSlopeAround:
            return SlopeAround(job, angle);
        case kSlopeVariation:
            return SlopeVariation(job);
        default:
            return 0;
    }
}
