/*
 * Colours the covered pixels of a part with rings, sectors, bricks, curves or a tiled picture laid
 * around a centre that shifts from sample to sample. Apply drives it: it scatters weighted
 * reference points, builds the tables the type needs, then has EvaluatePixel blend the points into
 * a local centre and colour and turn the distance and angle from that centre into a pattern
 * colour. With removeJaggies set, a second pass resamples the pixels that differ strongly from a
 * neighbour. Apply and EvaluatePixel share member tables and one random generator, so the tables
 * must stand before sampling starts and the order of draws shapes the result. Work is counted
 * before it is done, and a refused count ends the run with kWorkBoundCode.
 */
#include "FZEffectDensityPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FAllocate.h"
#include "FDib.h"
#include "FEaseCurve.h"
#include "FMatrix3D.h"
#include "FPackedNormal.h"
#include "FVector3D.h"
#include "FZBrickRing.h"
#include "FZDensityPoint.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

constexpr double kPi = 3.141759;  // the engine's pi
// A third of a turn in radians taken from kPi: 2 x 3.141759 / 3 = 2.094506. FoldIntoTriangle turns
// by it in both directions.
constexpr float kThirdTurn = 2.094506025314331f;

// What the pattern's loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench). A pixel's free distance to the canvas's edges set (four bytes of
// fresh memory), and one pass of a point's placement over it (its distance to the last point
// placed):
constexpr double kPlaceStartNs = 7.0;
// PlacePoints counts w x h x (7 + 3 x (points - 1)) nanoseconds: a 1000 x 1000 canvas with 101
// points comes to about 0.31 seconds.
constexpr double kPlacePassNs = 3.0;
// A cell of the picture's colours made, and of the wobble's table (type 10):
constexpr double kImageCellNs = 3.0;
constexpr double kWobbleCellNs = 4.0;
// A pixel of a row looked at (covered?), and a covered pixel of the second pass compared with
// its neighbours in the first (twice: when the row is counted and when it is done):
constexpr double kScanPixelNs = 0.5;
constexpr double kJaggyPixelNs = 16.0;
// A sample's blend of one reference point (its distance and weight):
constexpr double kPointNs = 3.5;
// A sample's own work whatever the type (distance and angle from the blended centre, the rings'
// and sectors' rules, the border and the colour mixed in):
constexpr double kSampleNs = 70.0;
// What some types add to a sample: the wobble (10) or the sine curve (11) read, the hair's light
// (12), the picture's tile (14) or kaleidoscope (15):
constexpr double kCurveSampleNs = 33.0;
constexpr double kHairSampleNs = 300.0;
constexpr double kTileSampleNs = 35.0;
constexpr double kFoldSampleNs = 140.0;
// A pixel written from its samples, and a pixel of the first pass kept for the second (three
// bytes of fresh memory):
constexpr double kPixelNs = 4.0;
constexpr double kKeepPixelNs = 5.0;
// A roughened or swirled sample draws from the generator:
constexpr double kJitterNs = 13.0;

// Apply adds this to kSampleNs and the cost of the points to price one sample. A type that gains
// costly work in EvaluatePixel needs a case here, or its rows are counted too cheaply.
double TypeSampleNs(int type)
{
    switch (type) {
        case 10:
        case 11:
            return kCurveSampleNs;
        case 12:
            return kHairSampleNs;
        case 14:
            return kTileSampleNs;
        case 15:
            return kFoldSampleNs;
        default:
            return 0.0;
    }
}

// trunc(v) as an int that stays far from the int limits (a roughened or swirled distance may be
// anything); NaN gives 0.
int Trunc(float v)
{
    // The negated test is true for NaN as well as for large negative values, so both are caught
    // before the cast, which would be undefined for them.
    if (!(v > -1e9f)) return v != v ? 0 : -1000000000;
    if (v >= 1e9f) return 1000000000;
    return static_cast<int>(v);
}

// The non-negative remainder of k by n.
int Modulo(long long k, int n)
{
    // The remainder takes the sign of k in C++: -1 by 5 gives -1, which becomes 4. n must not be
    // 0; Apply ensures that for the colours by refusing a colour count below 1.
    const long long r = k % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// v reduced by whole periods into [0, period) (used for angles and the wobble table's rows).
float Reduce(float v, float period)
{
    // Beyond 64 periods fmod does the work at once, so the subtracting loop stays short. Values
    // below zero come back unchanged, so the caller passes a non-negative v, and period must be
    // above zero.
    if (v >= 64.0f * period) v = static_cast<float>(std::fmod(static_cast<double>(v), period));
    while (v >= period) v -= period;
    return v;
}

// Brings an angle into [0, 360). The loops run in this order because a tiny negative angle plus
// 360 can round to exactly 360 in a float, which the second loop then takes to 0.
float Wrap360(float a)
{
    // 23040 is 64 turns, which bounds the loops below. The negated range test also lets NaN in,
    // and NaN and infinity become 0.
    if (!(a >= -23040.0f && a < 23040.0f)) {
        if (!std::isfinite(a)) return 0.0f;
        a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
    }
    while (a < 0.0f) a += 360.0f;
    while (a >= 360.0f) a -= 360.0f;
    return a;
}

// The product is truncated, not rounded: 0.5 x 255 = 127.5 is stored as 127, and 255 needs a full
// 1.
unsigned char ToByte(float v)
{
    // Channels outside 0..1 (the hair look far from its centre) are held to it; NaN gives 0.
    return static_cast<unsigned char>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f);
}

}  // namespace

// The generator is seeded once per object and then serves point placement, weights, heights, brick
// offsets, wobble rows and sample jitter. Adding or moving one draw therefore changes what comes
// after it.
FZEffectDensityPattern::FZEffectDensityPattern() : random(static_cast<int>(GetRandomTickSeed())) {}

FZEffectDensityPattern::~FZEffectDensityPattern()
{
    // Free covers the colours, the picture and its cells, and the point count. The tables of types
    // 10 and 11 survive it and are released separately here.
    Free();
    grid.Free();
    ramp.Free();
    firstCurve.Free();
    secondCurve.Free();
}

// Settings such as type, border and swirl stay as they are. Apply answers -4 until colours and a
// point count have been given again.
void FZEffectDensityPattern::Free()
{
    colors.reset();
    image.reset();
    FreeImageCells();
    pointCount = 0;
    colorCount = 0;
}

// The sizes go to 0 together with the cells, so that SampleImageCell's bounds test never describes
// a table that is gone.
void FZEffectDensityPattern::FreeImageCells()
{
    imageCells.reset();
    imageWidth = 0;
    imageHeight = 0;
}

// Colours and picture are copied deeply. The generator, the curves, the ramp and the wobble grid
// are not taken over; Apply builds the tables a type needs anew. If the colours cannot be copied
// for want of memory, colorCount stays 0 and Apply on the copy returns -4.
FZEffectDensityPattern& FZEffectDensityPattern::operator=(const FZEffectDensityPattern& other)
{
    // Without this test Free would destroy the colours and picture that are about to be copied.
    if (this == &other) return *this;
    Free();
    removeJaggies = other.removeJaggies;
    subsamples = other.subsamples;
    type = other.type;
    pointCount = other.pointCount;
    if (other.colors && other.colorCount > 0) SetColorsFloat(other.colorCount, other.colors.get());
    colorMode = other.colorMode;
    invert = other.invert;
    borderColor = other.borderColor;
    borderWidth = other.borderWidth;
    borderStyle = other.borderStyle;
    isolineWidth = other.isolineWidth;
    rayCount = other.rayCount;
    swirl = other.swirl;
    roughness = other.roughness;
    if (other.image) SetImage(*other.image);
    imageSize = other.imageSize;
    return *this;
}

void FZEffectDensityPattern::SetBorderWidth(float value)
{
    // Held to 0..1, since the width is a share of a ring or sector. NaN fails the first comparison
    // and becomes 0.
    borderWidth = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Takes three bytes per colour in the order red, green, blue and scales them to 0..1, so 51
// becomes 0.2. The colours in use are replaced only once both tables have been allocated.
int FZEffectDensityPattern::SetColors(int count, const unsigned char* rgb)
{
    if (count < 1 || !rgb) return -4;
    std::unique_ptr<FColor[]> converted = NewTable<FColor>(static_cast<size_t>(count));
    if (!converted) return -2;
    for (int i = 0; i < count; ++i)
        converted[i].Set(static_cast<float>(rgb[3 * i] / 255.0),
                         static_cast<float>(rgb[3 * i + 1] / 255.0),
                         static_cast<float>(rgb[3 * i + 2] / 255.0));
    return SetColorsFloat(count, converted.get());
}

int FZEffectDensityPattern::SetColorsFloat(int count, const FColor* colours)
{
    if (count < 1 || !colours) return -4;
    std::unique_ptr<FColor[]> copy = NewTable<FColor>(static_cast<size_t>(count));
    if (!copy) return -2;
    for (int i = 0; i < count; ++i) copy[i] = colours[i];
    // The old table is released only after the copy is complete, so colours may point into this
    // object's own table, and a failed allocation leaves the old colours in use.
    colors = std::move(copy);
    colorCount = count;
    return 0;
}

// A failed copy keeps the previous picture. A failed conversion still installs the new one and
// returns the code; BuildImageCells later makes cells only from a picture with three bytes per
// pixel.
int FZEffectDensityPattern::SetImage(const FDib& picture)
{
    std::unique_ptr<FDib> copy(NewObject<FDib>());
    if (!copy) return -2;
    int code = copy->CopyFrom(picture);
    if (code != 0) return code;
    code = copy->ConvertTo24Bit();
    image = std::move(copy);
    return code;
}

// With a null out this just reports the count, so a caller can size its table first; out must have
// room for that many colours.
void FZEffectDensityPattern::GetColors(int& count, FColor* out) const
{
    count = colorCount;
    if (out && colors)
        for (int i = 0; i < colorCount; ++i) out[i] = colors[i];
}

// Direction in degrees, counted from the positive x axis towards positive y: (-1, -1) gives about
// 225. A zero vector counts as 270, because dy > 0 fails. A tiny negative angle plus 360 can round
// to 360 itself, so callers must cope with that value.
float FZEffectDensityPattern::DirectionAngle(float dx, float dy)
{
    if (dx == 0.0f) return dy > 0.0f ? 90.0f : 270.0f;
    const float t =
        static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const float a = static_cast<float>(static_cast<double>(t) * 180.0 / kPi);
    return a < 0.0f ? a + 360.0f : a;
}

// The distance includes the height difference while the angle is taken in the canvas plane alone.
// A sample straight above its centre therefore has distance |dz| and angle 270.
void FZEffectDensityPattern::DistanceAndAngle(float cx, float cy, float cz, float x, float y,
                                              float z, float& dist, float& angle)
{
    const float dx = x - cx, dy = y - cy, dz = z - cz;
    dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    angle = DirectionAngle(dx, dy);
}

// At roughness 1 the jitter reaches a quarter of a ring either way; at 0.4 with rings 20 wide it
// is at most 2. The floor of 0.01 keeps the distance positive for the ring numbers. Without
// roughness nothing is drawn from the generator.
float FZEffectDensityPattern::RoughenDistance(float dist)
{
    if (!(roughness > 0.0f)) return dist;
    const float g = roughness * isolineWidth * 0.25f;
    dist += random.GetFloat(-g, g);
    return dist < 0.01f ? 0.01f : dist;
}

// The turn grows with distance: swirl 0.5 at distance 100 turns the angle back by 50 degrees. The
// jitter is at most a quarter of a sector at roughness 1, so 7.5 degrees with 12 rays. The angle
// is wrapped only when it has been changed.
float FZEffectDensityPattern::SwirlAngle(float a, float dist)
{
    const bool rough = roughness > 0.0f;
    if (swirl == 0.0f && !rough) return a;
    if (swirl != 0.0f) a -= swirl * dist;
    if (rough) {
        const float jitter = 90.0f / rayCount * roughness;
        a += random.GetFloat(-jitter, jitter);
    }
    return Wrap360(a);
}

// Finds the foot of the perpendicular on the line and steps as far again beyond it: (0, 2) across
// the line from (0, 0) to (1, 1) has t = 1, foot (1, 1) and lands on (2, 0). A line of zero length
// leaves the point where it is.
void FZEffectDensityPattern::ReflectAcrossLine(float& x, float& y, float ax, float ay, float bx,
                                               float by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 0.0)) return;
    const double t = ((x - ax) * dx + (y - ay) * dy) / len2;
    const double fx = ax + t * dx, fy = ay + t * dy;
    x = static_cast<float>(2.0 * fx - x);
    y = static_cast<float>(2.0 * fy - y);
}

// The centroid is held relative to the triangle's corner vertices[1], so the point must be given
// in the same frame, as FoldIntoTriangle does.
void FZEffectDensityPattern::RotateAboutCentroid(float& x, float& y, float radians) const
{
    const double c = std::cos(static_cast<double>(radians));
    const double s = std::sin(static_cast<double>(radians));
    const double dx = x - centroidX, dy = y - centroidY;
    x = static_cast<float>(centroidX + dx * c - dy * s);
    y = static_cast<float>(centroidY + dx * s + dy * c);
}

// A pixel qualifies when one colour channel differs by 50 or more from one of its eight
// neighbours: 100 against 149 does not, 100 against 150 does. Neighbours with a rate below 20 are
// ignored. It reads the packed copy of the first pass, since the canvas itself changes while the
// second pass runs.
bool FZEffectDensityPattern::IsJaggyPixel(int x, int y, int w, int h, unsigned char* const* rate,
                                          const unsigned char* firstPass)
{
    const unsigned char* own = firstPass + 3 * (static_cast<size_t>(y) * w + x);
    for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
        for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
            if ((i == x && j == y) || rate[j][i] < 20) continue;
            const unsigned char* o = firstPass + 3 * (static_cast<size_t>(j) * w + i);
            if (std::abs(o[0] - own[0]) >= 50 || std::abs(o[1] - own[1]) >= 50 ||
                std::abs(o[2] - own[2]) >= 50)
                return true;
        }
    return false;
}

// The share of border colour, 0 to 1, at position t across a ring or sector, where t runs from 0
// at the inner or first edge to 1 at the other. Unknown styles have no border.
float FZEffectDensityPattern::BorderFactor(float t) const
{
    const float b = borderWidth;
    if (b == 0.0f) return 0.0f;
    switch (borderStyle) {
        case 0:
            // A hard border split over both edges: width 0.2 covers t below 0.1 and above 0.9.
            return b * 0.5f > 0.5f - std::fabs(t - 0.5f) ? 1.0f : 0.0f;
        case 1:
            // Fades in towards the far edge: with width 0.2, t = 0.9 gives (0.2 - 0.1) / 0.2 =
            // 0.5. Style 2 mirrors this at the near edge.
            return b > 1.0f - t ? (b - (1.0f - t)) / b : 0.0f;
        case 2:
            return b > t ? (b - t) / b : 0.0f;
        // Fades towards both edges, each with half the width: for width 0.2 and t = 0.05, c is 0.1
        // and m is 0.05, giving 0.5.
        case 3: {
            const float m = 0.5f - std::fabs(t - 0.5f), c = b * 0.5f;
            return c > m ? (c - m) / c : 0.0f;
        }
        default:
            return 0.0f;
    }
}

// Centre and colour are weighted means over the reference points: weights 1 and 3 at x = 0 and x =
// 100 put the centre at 75. Because the weights change with the sample's place, the centre drifts
// across the canvas and bends the rings.
void FZEffectDensityPattern::BlendReferencePoints(float x, float y, float z, int count,
                                                  const FZDensityPoint* points, float& cx,
                                                  float& cy, float& cz, FColor& colour) const
{
    float sum = 0.0f, sx = 0.0f, sy = 0.0f, sz = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
    for (int i = 0; i < count; ++i) {
        const FZDensityPoint& p = points[i];
        const float dx = x - p.x, dy = y - p.y, dz = z - p.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float u = p.WeightAt(d);
        if (u == 0.0f) continue;
        sum += u;
        sx += u * p.x;
        sy += u * p.y;
        sz += u * p.z;
        r += u * p.color.r;
        g += u * p.color.g;
        b += u * p.color.b;
    }
    // Where no point has any weight the division would be by zero, so the centre falls back to the
    // origin and the colour to black.
    if (sum > 0.0f) {
        cx = sx / sum;
        cy = sy / sum;
        cz = sz / sum;
        colour.Set(r / sum, g / sum, b / sum);
    } else {
        cx = cy = cz = 0.0f;
        colour.Set(0.0f, 0.0f, 0.0f);
    }
    // The picture types drop the centre's random height, so that only the sample's own z adds to
    // the distance that is turned back into picture coordinates.
    if (type == 14 || type == 15) cz = 0.0f;
}

// Mode 2 picks by ring, 3 by sector and 4 averages the two picks; other modes take the blended
// point colour. Indexes wrap around the colour list, so ring 7 of three colours uses colour 1. The
// list must not be empty.
void FZEffectDensityPattern::GetModeColor(int mode, int ring, int sector, const FColor& blended,
                                          FColor& out) const
{
    switch (mode) {
        case 2:
            out = colors[Modulo(ring, colorCount)];
            break;
        case 3:
            out = colors[Modulo(sector, colorCount)];
            break;
        case 4: {
            const FColor& a = colors[Modulo(ring, colorCount)];
            const FColor& b = colors[Modulo(sector, colorCount)];
            out.Set(static_cast<float>((static_cast<double>(a.r) + b.r) / 2.0),
                    static_cast<float>((static_cast<double>(a.g) + b.g) / 2.0),
                    static_cast<float>((static_cast<double>(a.b) + b.b) / 2.0));
            break;
        }
        default:
            out = blended;
            break;
    }
}

// Light on a strand direction L, which depends on the place within the sector, the distance and
// the angle: a sharp highlight plus a plain directional part. The result is capped at 1 but may be
// negative; the border share then exceeds 1 and ToByte holds the channels in range.
float FZEffectDensityPattern::HairBrightness(float sx, float sy, float dist, float a, float cx,
                                             float cy) const
{
    const float sector = static_cast<float>(360.0 / rayCount);
    const float q = a / sector;
    const float f = q - std::floor(q);
    FNormalizedVector3D l0;
    // f runs from 0 to 1 across a sector, so the sideways part goes from -0.2 at one side through
    // 0 in the middle towards 0.2 at the other, as over a rounded strand.
    l0.SetXYZ(0.0f, 0.2f * (2.0f * f - 1.0f), 1.0f);
    FVector3D up, tilt;
    up.SetXYZ(0.0f, 0.0f, 1.0f);
    FNormalizedVector3D tiltDir;
    // The lean along the strand is zero at distance 50 and changes sign there; before normalizing
    // it is 0.1 at distance 100.
    tiltDir.SetXYZ((dist - 50.0f) * 0.002f, 0.0f, 1.0f);
    tilt.SetXYZ(tiltDir.x, tiltDir.y, tiltDir.z);
    FMatrix3D toTilt, turn;
    toTilt.SetRotationBetween(up, tilt);
    turn.SetRotationZ(a);
    FNormalizedVector3D l1, L;
    toTilt.TransformDirection(l1, l0);
    turn.TransformDirection(L, l1);

    const float dx = sx - cx, dy = sy - cy;
    // Dividing by 0.05 makes the upright part 20 times the sideways part, so the two normals lean
    // about 2.9 degrees to either side of upright, at right angles to the direction from the
    // centre.
    const float r = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) /
                                       static_cast<double>(0.05f));
    FNormalizedVector3D nA, nB;
    nA.SetXYZ(-dy, dx, r);
    nB.SetXYZ(dy, -dx, r);
    // When L already points straight up, turning the upright axis onto it would leave the normals
    // as they are, so the step is skipped.
    if (!(L.z > 0.9999999f)) {
        FMatrix3D toL;
        FVector3D target;
        target.SetXYZ(L.x, L.y, L.z);
        toL.SetRotationBetween(up, target);
        FNormalizedVector3D ta, tb;
        toL.TransformDirection(ta, nA);
        toL.TransformDirection(tb, nB);
        nA = ta;
        nB = tb;
    }
    FPackedNormal pa, pb, light, down, half;
    PackNormal(nA.x, nA.y, nA.z, pa);
    PackNormal(nB.x, nB.y, nB.z, pb);
    PackNormal(0.5f, -1.0f, -1.5f, light);
    PackNormal(0.0f, 0.0f, -1.0f, down);
    half = light;
    half.AddAndNormalize(down);
    // Light and view direction both point downwards, and so does their sum. It is negated to face
    // the upward normals, otherwise the dot products would be cut to 0.
    half.x = static_cast<int16_t>(-half.x);
    half.y = static_cast<int16_t>(-half.y);
    half.z = static_cast<int16_t>(-half.z);
    const float s =
        (std::max(0.0f, DotPackedNormals(half, pa)) + std::max(0.0f, DotPackedNormals(half, pb))) *
        0.5f;
    // The power of 50 keeps the highlight narrow: s = 0.99 gives about 2.4, while s = 0.9 gives
    // only about 0.02.
    float highlight =
        s > 0.0f ? 4.0f * static_cast<float>(std::pow(static_cast<double>(s), 50.0)) : 0.0f;
    if (dist < 50.0f) {
        FEaseCurve ease;
        ease.Set(0.0f, 0.0f, 50.0f, 1.0f);
        highlight *= ease.GetValue(dist);
    }
    // The light direction points down at the surface, so this product is negative where L faces
    // the light, and subtracting it brightens. The division by 30000 brings the packed components
    // back to fractions.
    const float lit =
        light.x / 30000.0f * L.x + light.y / 30000.0f * L.y + light.z / 30000.0f * L.z;
    const float brightness = highlight - lit;
    return brightness < 1.0f ? brightness : 1.0f;
}

// A cell outside the table, or a missing table, yields black, so callers need no bounds test of
// their own for safety of access.
void FZEffectDensityPattern::SampleImageCell(int row, int column, FColor& out) const
{
    if (!imageCells || row < 0 || column < 0 || row >= imageHeight || column >= imageWidth) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    const float* c = imageCells.get() + 3 * (static_cast<size_t>(row) * imageWidth + column);
    out.Set(c[0], c[1], c[2]);
}

// Turns distance and angle back into an offset, scales it to picture cells and measures it from
// the picture's middle, so the blended centre shows the middle of the picture.
void FZEffectDensityPattern::SampleImageTile(float dist, float a, FColor& out) const
{
    if (!imageCells) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    const double radians = a * kPi / 180.0;
    const float c = static_cast<float>(std::cos(radians)),
                s = static_cast<float>(std::sin(radians));
    // Mirrored tiling: even tiles as they are, odd tiles flipped, so neighbours meet seamlessly.
    auto mirror = [](float v, int size) {
        // For a size of 100, 130 lies 30 into tile 1, which is odd, and reads cell 100 - 30 - 1 =
        // 69; -30 is mirrored to 30. The clamp to 4e18 keeps the cast within a long long, and
        // non-finite values read cell 0.
        const double t = std::trunc(static_cast<double>(v));
        long long k = std::isfinite(t) ? static_cast<long long>(std::clamp(t, -4e18, 4e18)) : 0;
        if (k < 0) k = -k;
        const long long count = k / size, rest = k % size;
        return static_cast<int>(count % 2 == 1 ? size - rest - 1 : rest);
    };
    const int u = mirror(c * dist / imageScale + imageHalfWidth, imageWidth);
    const int v = mirror(s * dist / imageScale + imageHalfHeight, imageHeight);
    SampleImageCell(v, u, out);
}

// Maps a point of the plane into one upright triangle by folding, so the picture repeats as in a
// kaleidoscope. It works relative to the corner vertices[1] and adds that back at the end. A
// triangle without height or side leaves the point unchanged; the result is 1 in either case.
int FZEffectDensityPattern::FoldIntoTriangle(float& x, float& y) const
{
    const float e = triangleHeight, d = triangleSide;
    if (!(e > 0.0f) || !(d > 0.0f)) return 1;
    const float left = vertices[1][0], bottom = vertices[1][1];
    float yy = std::fabs(y - bottom);
    // k is the row of triangles, and odd rows are flipped so that rows meet edge to edge: with
    // height 86.6, a yy of 100 is in row 1 at 13.4 and becomes 73.2.
    const double k = std::trunc(static_cast<double>(yy / e));
    yy = static_cast<float>(yy - k * e);
    if (std::fmod(k, 2.0) == 1.0) yy = e - yy;
    float xx = x - left;
    double n = 0.0;
    // Far points skip whole sides in one step, so the loops below have at most about 64 rounds. n
    // records how many sides were crossed, since the turn below depends on it.
    if (xx < -64.0f * d || xx > 64.0f * d) {
        n = std::floor(static_cast<double>(xx) / d);
        xx = static_cast<float>(xx - n * d);
    }
    while (xx < 0.0f) {
        xx += d;
        n -= 1.0;
    }
    while (xx > d) {
        xx -= d;
        n += 1.0;
    }
    // fmod keeps the sign, so one side to the left, n = -1, becomes 2.
    int m = static_cast<int>(std::fmod(n, 3.0));
    if (m < 0) m += 3;
    const float halfSide = d / 2.0f;
    const bool leftHalf = halfSide >= xx;
    // Tests whether the point is above the slanted edge on its half: with side 100 and height
    // 86.6, at xx = 10 the edge is at 17.3, so yy = 50 is outside and is reflected back over that
    // edge.
    const bool reflected = leftHalf ? yy > (e / halfSide) * xx : yy > -(e / halfSide) * (xx - d);
    if (reflected) {
        if (leftHalf)
            ReflectAcrossLine(xx, yy, halfSide, e, 0.0f, 0.0f);
        else
            ReflectAcrossLine(xx, yy, halfSide, e, d, 0.0f);
    }
    // The turns follow the reflection because a third of a turn about the centroid maps the
    // triangle onto itself, which holds the point inside only if it already is.
    if (m == 1) RotateAboutCentroid(xx, yy, kThirdTurn);
    if (m == 2) RotateAboutCentroid(xx, yy, -kThirdTurn);
    x = xx + left;
    y = yy + bottom;
    return 1;
}

// Uses the same mapping as the tiled look, then folds instead of mirroring. Coordinates are held
// to the first and last cell afterwards, so a fold that ends beyond the picture reads its edge
// rather than black.
void FZEffectDensityPattern::SampleImageKaleidoscope(float dist, float a, FColor& out) const
{
    if (!imageCells) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    const double radians = a * kPi / 180.0;
    const float c = static_cast<float>(std::cos(radians)),
                s = static_cast<float>(std::sin(radians));
    float u = c * dist / imageScale + imageHalfWidth;
    float v = s * dist / imageScale + imageHalfHeight;
    FoldIntoTriangle(u, v);
    const float maxU = static_cast<float>(imageWidth - 1),
                maxV = static_cast<float>(imageHeight - 1);
    u = u > 0.0f ? (u < maxU ? u : maxU) : 0.0f;
    v = v > 0.0f ? (v < maxV ? v : maxV) : 0.0f;
    SampleImageCell(static_cast<int>(v), static_cast<int>(u), out);
}

// Averages n x n samples spread evenly over the pixel. It changes colorMode while it runs and
// draws from the shared generator, so one object must not evaluate two pixels at the same time.
void FZEffectDensityPattern::EvaluatePixel(float x, float y, float z, int n, int count,
                                           const FZDensityPoint* points, const FColor& border,
                                           FColor& out)
{
    float result[3] = {0.0f, 0.0f, 0.0f};
    const float sector = static_cast<float>(360.0 / rayCount);
    const int stored = colorMode;
    // Mode 0 means the type's own choice: ring types colour by ring, sector types by sector, and
    // cell types by both. Types not listed stay at 0 and get the blended colour from GetModeColor.
    if (colorMode == 0) {
        switch (type) {
            case 0:
            case 12:
                colorMode = 1;
                break;
            case 1:
            case 2:
                colorMode = 2;
                break;
            case 3:
            case 9:
                colorMode = 3;
                break;
            case 4:
            case 5:
            case 6:
                colorMode = 4;
                break;
            default:
                break;
        }
    }
    const float iso = isolineWidth, b = borderWidth;
    // Styles 0 and 3 put border on both edges of a ring. Shifting by half a ring then sets the
    // centre in the middle of ring 0: with rings 20 wide, distance 0 gives F = 0.5 and the first
    // border lies around distance 10.
    const bool shiftRings = borderStyle == 0 || borderStyle == 3;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Samples sit in the middle of their sub-squares: at 0.25 and 0.75 for n = 2, and at
            // the pixel's centre for n = 1.
            const float sx = x + (j + 0.5f) / n, sy = y + (i + 0.5f) / n;
            float cx, cy, cz;
            FColor blended;
            BlendReferencePoints(sx, sy, z, count, points, cx, cy, cz, blended);
            FColor colour = blended;
            float dist, a;
            DistanceAndAngle(cx, cy, cz, sx, sy, z, dist, a);
            // The distance is roughened first because the swirl depends on it; the angle then
            // matches the distance used for the rings.
            dist = RoughenDistance(dist);
            a = SwirlAngle(a, dist);

            const float ringDist = shiftRings ? dist + iso * 0.5f : dist;
            auto ringOf = [&](float d, int& D, float& F) {
                // D is the ring and F the place across it: distance 50 with rings 20 wide gives
                // ring 2 and F = 0.5. sectorOf splits the angle in the same way.
                const float q = d / iso;
                D = Trunc(q);
                F = q - static_cast<float>(D);
            };
            auto sectorOf = [&](int& E, float& G) {
                const float q = a / sector;
                E = Trunc(q);
                G = q - static_cast<float>(E);
            };
            float h = 0.0f;
            int D = 0, E = 0;
            float F = 0.0f, G = 0.0f;
            switch (type) {
                case 1: {
                    ringOf(dist, D, F);
                    FColor lower, middle, upper;
                    GetModeColor(colorMode, D - 1 < 0 ? D - 1 + colorCount : D - 1, 0, blended,
                                 lower);
                    GetModeColor(colorMode, D, 0, blended, middle);
                    GetModeColor(colorMode, D + 1, 0, blended, upper);
                    // A ring has its pure colour at its middle and mixes half and half at its
                    // edges, so colours run on smoothly: F = 0.2 takes 0.3 of the previous ring
                    // and 0.7 of its own.
                    if (F <= 0.5f) {
                        const float wl = 0.5f - F, wm = 1.0f - (0.5f - F);
                        colour.Set(lower.r * wl + middle.r * wm, lower.g * wl + middle.g * wm,
                                   lower.b * wl + middle.b * wm);
                    } else {
                        const float wm = 1.0f - (F - 0.5f), wu = F - 0.5f;
                        colour.Set(middle.r * wm + upper.r * wu, middle.g * wm + upper.g * wu,
                                   middle.b * wm + upper.b * wu);
                    }
                    break;
                }
                case 2:
                    ringOf(ringDist, D, F);
                    h = BorderFactor(F);
                    GetModeColor(colorMode, D, 0, blended, colour);
                    break;
                case 3:
                    sectorOf(E, G);
                    h = BorderFactor(G);
                    GetModeColor(colorMode, 0, E, blended, colour);
                    break;
                case 4: {
                    ringOf(ringDist, D, F);
                    sectorOf(E, G);
                    const float K = BorderFactor(F), L = BorderFactor(G);
                    // Joins the two borders without exceeding 1: two halves give 0.75, and a full
                    // border in either direction stays full.
                    h = 1.0f - (1.0f - K) * (1.0f - L);
                    GetModeColor(colorMode, D, E, blended, colour);
                    break;
                }
                case 5:
                    ringOf(dist, D, F);
                    sectorOf(E, G);
                    // A checkerboard of rings and sectors, with the odd cells in border colour. An
                    // even rayCount keeps the alternation going across 0 degrees; with 5 rays,
                    // sectors 4 and 0 meet with the same parity.
                    h = (static_cast<long long>(D) + E) % 2 != 0 ? 1.0f : 0.0f;
                    GetModeColor(colorMode, D, E, blended, colour);
                    break;
                case 6: {
                    ringOf(dist, D, F);
                    sectorOf(E, G);
                    // F and G act as coordinates in a unit square, so a circle around (0.5, 0.5)
                    // makes one dot per cell. With border 0.2, style 0 fills out to radius 0.4;
                    // other styles fade, so r = 0.45 is half border.
                    const float r = std::sqrt((G - 0.5f) * (G - 0.5f) + (F - 0.5f) * (F - 0.5f));
                    if (r >= 0.5f) {
                        h = 1.0f;
                    } else if (borderStyle == 0) {
                        h = (1.0f - b) * 0.5f > r ? 0.0f : 1.0f;
                    } else {
                        const float t = (0.5f - r) * 2.0f;
                        h = b > t ? (b - t) / b : 0.0f;
                    }
                    GetModeColor(colorMode, D, E, blended, colour);
                    break;
                }
                case 7: {
                    ringOf(dist, D, F);
                    sectorOf(E, G);
                    // m is the distance to the nearest side of the cell, which makes nested
                    // frames. With border 0.2 and four colours the frames are 0.1 wide from M =
                    // 0.1 on: m = 0.25 gives k = 1 and colour 2, the last colour lying outermost.
                    const float m = std::min(std::min(F, 1.0f - F), std::min(G, 1.0f - G));
                    const float M = b * 0.5f;
                    h = m <= M ? 1.0f : 0.0f;
                    // At border width 1, M is 0.5 and no room is left for frames; the test avoids
                    // dividing by a frame width of zero.
                    if (M != 0.5f && m > M) {
                        const int k = Trunc((m - M) / ((0.5f - M) / colorCount));
                        colour = colors[colorCount - 1 - Modulo(k, colorCount)];
                    }
                    break;
                }
                case 8: {
                    ringOf(dist, D, F);
                    sectorOf(E, G);
                    const float r = std::sqrt((G - 0.5f) * (G - 0.5f) + (F - 0.5f) * (F - 0.5f));
                    const float M = (1.0f - b) * 0.5f;
                    h = r < M ? 0.0f : 1.0f;
                    // Concentric discs, first colour innermost: with border 0.2 and four colours
                    // each is 0.1 wide, so r = 0.25 takes colour 2. r < M implies that M is above
                    // zero, so the division holds.
                    if (r < M) colour = colors[Modulo(Trunc(r / (M / colorCount)), colorCount)];
                    break;
                }
                case 9: {
                    if (!bricks || brickCount < 1) break;  // evaluated outside an application
                    ringOf(dist, D, F);
                    // Heights and roughness can push the distance past the table's w + h rings, so
                    // the lookup is clamped. D itself stays unclamped, because the joint tests
                    // measure from the ring's real edges.
                    const int ring = std::clamp(D, 0, brickCount - 1);
                    const FZBrickRing& brick = bricks[ring];
                    float angle = a + brick.offset;
                    if (angle >= 360.0f) angle -= 360.0f;
                    E = Trunc(angle / brick.span);
                    const float c = brick.jointWidth * 0.5f;
                    // Length of one degree along the ring, about 1.75 at distance 100. It turns
                    // the angular gap into a distance, so joints between bricks are as wide as
                    // those between rings.
                    const float arc = dist * static_cast<float>(kPi) / 180.0f;
                    const bool joint = c > std::fabs(dist - D * iso) ||
                                       c > std::fabs((D + 1) * iso - dist) ||
                                       c > std::fabs(angle - E * brick.span) * arc ||
                                       c > std::fabs((E + 1) * brick.span - angle) * arc;
                    h = joint ? 1.0f : 0.0f;
                    GetModeColor(colorMode, 0, E, blended, colour);
                    break;
                }
                case 10:
                case 11: {
                    // Takes the height difference out of the distance again, so these types follow
                    // the canvas plane: distance 50 with a height difference of 30 gives q = 0.6
                    // and a plane distance of 40.
                    float plane = dist;
                    if (plane != 0.0f) {
                        const float q = (z - cz) / plane;
                        // The roughened distance may be shorter than the height difference alone.
                        const float q2 = std::min(q * q, 1.0f);
                        plane = plane * std::sqrt(1.0f - q2);
                    }
                    const float e = plane / iso;
                    float s;
                    if (type == 10) {
                        float gx, gy;
                        grid.GetRange(gx, gy);
                        // The table gives a wobble factor by angle and ring number, and
                        // multiplying by the ring number makes the rings waver more the farther
                        // out they are. The floor keeps the curve position positive.
                        s = grid.Sample(Reduce(a, 360.0f), Reduce(e * 0.5f, gy)) * e;
                        if (s < 0.01f) s = 0.01f;
                    } else {
                        sectorOf(E, G);
                        // G runs through the whole sine curve once per sector, so the rings bulge
                        // once for each ray.
                        s = secondCurve.GetValue(static_cast<float>(secondCurve.GetCount() - 1) *
                                                 G) *
                            e;
                    }
                    const float count = static_cast<float>(firstCurve.GetCount());
                    const float position = s < count ? s : -count;
                    ramp.GetColor(firstCurve.GetValue(position), colour);
                    break;
                }
                case 12:
                    h = 1.0f - HairBrightness(sx, sy, dist, a, cx, cy);
                    break;
                case 13:
                    ringOf(dist, D, F);
                    sectorOf(E, G);
                    if (imageCells) {
                        // F and G are below 1, but the product can round up to the full size, so
                        // the last cell is the limit. Each ring and sector cell shows one whole
                        // picture.
                        const int row = std::min(Trunc(imageHeight * F), imageHeight - 1);
                        const int column = std::min(Trunc(imageWidth * G), imageWidth - 1);
                        SampleImageCell(row, column, colour);
                    } else {
                        colour.Set(0.0f, 0.0f, 0.0f);
                    }
                    break;
                case 14:
                    SampleImageTile(dist, a, colour);
                    break;
                case 15:
                    SampleImageKaleidoscope(dist, a, colour);
                    break;
                default:
                    break;
            }
            // The curve and picture types leave h at 0, so inverting would cover them with the
            // border colour; types 7 and 8 have already chosen between border and colour by
            // position.
            const bool invertible = !(type == 7 || type == 8 || type == 10 || type == 11 ||
                                      type == 13 || type == 14 || type == 15);
            if (invert && invertible) h = 1.0f - h;
            result[0] += (1.0f - h) * colour.r + h * border.r;
            result[1] += (1.0f - h) * colour.g + h * border.g;
            result[2] += (1.0f - h) * colour.b + h * border.b;
        }
    }
    const float scale = static_cast<float>(1.0 / (static_cast<double>(n) * n));
    out.Set(result[0] * scale, result[1] * scale, result[2] * scale);
    // The type's own choice must not remain, or a later change of type would keep the previous
    // type's colour mode instead of 0.
    colorMode = stored;
}

// Puts the first point anywhere on the canvas and each later one near the pixel that is farthest
// from the edges and the points so far, shifted at random by up to twice that distance each way. A
// point may therefore end up beyond the canvas. Returns 0, -2 without memory, or kWorkBoundCode.
int FZEffectDensityPattern::PlacePoints(int w, int h, int count, FZDensityPoint* points)
{
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    points[0].x = random.GetFloat(-W / 2.0f, W / 2.0f) + W / 2.0f;
    points[0].y = random.GetFloat(-H / 2.0f, H / 2.0f) + H / 2.0f;
    if (count < 2) return 0;
    // Each pixel keeps its free distance so far (to the edges and the points placed), so that
    // placing a point costs one pass over the canvas whatever the number placed before. Each
    // row of a pass is counted before it is gone over.
    std::unique_ptr<float[]> nearest =
        NewTableForOverwrite<float>(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!nearest) return -2;
    for (int row = 0; row < h; ++row) {
        if (!CountWork(static_cast<uint64_t>(w), kPlaceStartNs)) return kWorkBoundCode;
        const float py = row + 0.5f;
        for (int column = 0; column < w; ++column) {
            const float px = column + 0.5f;
            float d = 1e10f;
            d = std::min(d, px);
            d = std::min(d, W - px);
            d = std::min(d, py);
            d = std::min(d, H - py);
            nearest[static_cast<size_t>(row) * w + column] = d;
        }
    }
    for (int i = 1; i < count; ++i) {
        const FZDensityPoint& last = points[i - 1];
        // These values hold when no pixel has free distance left, as on a 1 x 1 canvas whose point
        // sits on the pixel's centre: best stays 0 and the new point lands at (0.5, 0.5).
        float best = 0.0f, keptX = 0.5f, keptY = 0.5f;
        for (int row = 0; row < h; ++row) {
            if (!CountWork(static_cast<uint64_t>(w), kPlacePassNs)) return kWorkBoundCode;
            const float py = row + 0.5f;
            float* line = nearest.get() + static_cast<size_t>(row) * w;
            for (int column = 0; column < w; ++column) {
                const float px = column + 0.5f;
                const float dx = px - last.x, dy = py - last.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Only the last point is measured, as the table already holds the minimum over the
                // edges and the earlier points. Skipping a point here would leave it out for good.
                if (d < line[column]) line[column] = d;
                // The strict comparison keeps the first pixel in row order when several are
                // equally far.
                if (line[column] > best) {
                    best = line[column];
                    keptX = px;
                    keptY = py;
                }
            }
        }
        const float r = 2.0f * best;
        points[i].x = random.GetFloat(-r, r) + keptX;
        points[i].y = random.GetFloat(-r, r) + keptY;
    }
    return 0;
}

// Turns the picture into rows of three floats. A picture without pixels or not in three bytes per
// pixel gives 0 and no cells, which the samplers show as black.
int FZEffectDensityPattern::BuildImageCells()
{
    FreeImageCells();
    const int w = image->GetWidth(), h = image->GetHeight();
    const uchar* data = image->GetData();
    if (w < 1 || h < 1 || !data || image->GetBytesPerPixel() != 3) return 0;
    imageCells = NewTableForOverwrite<float>(static_cast<size_t>(w) * h * 3);
    if (!imageCells) return -2;
    const int stride = image->GetStride();
    // A band of rows at a time, so that a large picture gives the program its turns.
    const bool made = ForCountedRows(0, h - 1, w, kImageCellNs, [&](int first, int last) {
        for (int row = first; row <= last; ++row) {
            const uchar* src = data + static_cast<size_t>(row) * stride;
            float* dst = imageCells.get() + static_cast<size_t>(row) * w * 3;
            for (int column = 0; column < w; ++column) {
                // The picture stores blue first, while the cells hold red first like FColor, so
                // the outer two channels change places.
                dst[3 * column] = static_cast<float>(src[3 * column + 2] / 255.0);
                dst[3 * column + 1] = static_cast<float>(src[3 * column + 1] / 255.0);
                dst[3 * column + 2] = static_cast<float>(src[3 * column] / 255.0);
            }
        }
    });
    if (!made) {
        FreeImageCells();
        return kWorkBoundCode;
    }
    // The sizes are set only after all rows are filled; until then they are 0 and lookups find no
    // cell.
    imageWidth = w;
    imageHeight = h;
    imageHalfWidth = w * 0.5f;
    imageHalfHeight = h * 0.5f;
    return 0;
}

// Must keep up with what Apply and its helpers allocate, since Apply decides by this sum before
// allocating anything. A 1000 x 1000 canvas counts 4 million bytes of free distances, and 3
// million more with removeJaggies. Picture cells count for any type, because Apply builds them
// whenever a picture is set.
uint64_t FZEffectDensityPattern::WorkBytes(const FZPart& part) const
{
    const int N = pointCount;
    int w, h;
    part.GetSize(w, h);
    if (w < 1 || h < 1 || N < 1) return 0;
    uint64_t bytes = GridBytes(w, h, sizeof(float));                 // free distances
    if (removeJaggies) bytes = AddBytes(bytes, GridBytes(w, h, 3));  // work raster
    bytes = AddBytes(bytes, GridBytes(N, 1, sizeof(FZDensityPoint)));
    if (type == 9) bytes = AddBytes(bytes, GridBytes(w + h, 1, sizeof(FZBrickRing)));
    if (image) bytes = AddBytes(bytes, GridBytes(image->GetWidth(), image->GetHeight(), 12));
    if (type == 10 || type == 11) {
        // The curves (at most twice the span's samples), the ramp's list and stops and, for the
        // wobble, its curve and its grid of 361 columns down the span with the grid's rows and
        // coordinates.
        const int span = w + h;
        // 513 and 65 are the sample counts of the wobble and sine curves that Apply builds. Type
        // 11 uses half the span for its main curve, so the figure is an upper bound there.
        bytes = AddBytes(bytes, GridBytes(2 * span + 513 + 65, 1, sizeof(float)));
        bytes = AddBytes(bytes, GridBytes(colorCount, 1, sizeof(FColor*) + 2 * sizeof(FColorStop)));
        if (type == 10)
            bytes = AddBytes(bytes, AddBytes(GridBytes(361, span, sizeof(float)),
                                             GridBytes(span + 361, 1, 2 * sizeof(float*))));
    }
    return bytes;
}

// Returns 0 when done or when the canvas is empty, -4 for settings it cannot use, -11 without
// pixel rows, -2 when memory or the budget falls short, kWorkBoundCode when the work is refused,
// or the code of a failed curve, ramp or grid.
int FZEffectDensityPattern::Apply(FZPart& part)
{
    const int C = colorCount, N = pointCount;
    if (C < 1 || !colors || N < 1 || N > kMaxReferencePoints || subsamples > kMaxSubsamples)
        return -4;
    if ((type == 14 || type == 15) && !(imageSize > 0.0f && std::isfinite(imageSize))) return -4;
    FZImage& zimage = part.GetImage();
    int w, h;
    zimage.GetSize(w, h);
    uchar** rate = zimage.GetRateRows();
    float** z = zimage.GetZRows();
    uchar** colorRows = part.GetColorRows();
    if (w < 1 || h < 1) return 0;
    if (!rate || !z || !colorRows) return -11;
    const float W = static_cast<float>(w), H = static_cast<float>(h);

    // Everything this application holds, counted in 64 bits before any of it is allocated.
    const bool twoPasses = removeJaggies != 0;
    if (!FitsWorkBudget(WorkBytes(part))) return -2;

    std::unique_ptr<FZDensityPoint[]> points = NewTable<FZDensityPoint>(static_cast<size_t>(N));
    std::unique_ptr<uchar[]> work;
    if (twoPasses) work = NewTableForOverwrite<uchar>(static_cast<size_t>(w) * h * 3);
    if (!points || (twoPasses && !work)) return -2;

    // Each point after the first is placed by a pass over the canvas.
    const int placed = PlacePoints(w, h, N, points.get());
    if (placed != 0) return placed;
    // The reach handed to the points follows the canvas area per point times 1.5, so fewer points
    // reach farther: 6 points on 1000 x 1000 get sqrt(250000) = 500.
    const float S = static_cast<float>(std::sqrt(static_cast<double>(H * W / N) * 1.5));
    for (int i = 0; i < N; ++i) {
        const float weight = random.GetFloat(0.7f, 1.4f);
        points[i].Set(weight, S, colors[i % C]);
        // Random heights push the centres off the canvas plane, up to 500 either way for 1000 x
        // 1000, which varies how tightly the rings lie around them.
        points[i].z = random.GetFloat(-(W + H) / 4.0f, (W + H) / 4.0f);
    }

    std::unique_ptr<FZBrickRing[]> rings;
    if (type == 9) {
        rings = NewTable<FZBrickRing>(static_cast<size_t>(w) + h);
        if (!rings) return -2;
        for (int j = 0; j < w + h; ++j) {
            const float offset = random.GetFloat(1.0f, 359.0f);
            rings[j].Set(j, isolineWidth, borderWidth, offset);
        }
    }

    FreeImageCells();
    if (image) {
        const int built = BuildImageCells();
        if (built != 0) return built == kWorkBoundCode ? built : -2;
        if (imageCells && type == 15) {
            float e, d;
            // Sizes an equilateral triangle from the picture's shorter side: 201 x 101 gives a
            // side of 100 and a height of 86.6.
            if (imageWidth < imageHeight) {
                e = static_cast<float>(imageWidth - 1);
                d = static_cast<float>(2.0f * e) / 1.7320508f;
            } else {
                d = static_cast<float>(imageHeight - 1);
                e = d * 1.7320508f * 0.5f;
            }
            triangleHeight = e;
            triangleSide = d;
            // The triangle is centred on the picture's middle, with vertices[1] as the corner from
            // which FoldIntoTriangle measures. The centroid is stored relative to that corner, not
            // in picture coordinates.
            vertices[0][0] = imageHalfWidth;
            vertices[0][1] = imageHalfHeight + e / 2.0f;
            vertices[1][0] = imageHalfWidth - d / 2.0f;
            vertices[1][1] = imageHalfHeight - e / 2.0f;
            vertices[2][0] = imageHalfWidth + d / 2.0f;
            vertices[2][1] = imageHalfHeight - e / 2.0f;
            centroidX = d / 2.0f;
            centroidY = e / 3.0f;
        }
        // Canvas units per picture cell, chosen so that the mean of the picture's sides spans
        // imageSize: a 300 x 100 picture at size 200 gets a scale of 1.
        if (type == 14) imageScale = imageSize / ((imageHeight + imageWidth) * 0.5f);
        if (type == 15) imageScale = triangleSide > 0.0f ? imageSize / triangleSide : 1.0f;
    }

    if (type == 10 || type == 11) {
        const int span = type == 10 ? w + h : (w + h) / 2;
        // The largest power of two not above the span, plus one: a span of 1500 gives 1025
        // samples. The smallest canvas still gets at least two.
        const int n = static_cast<int>(
            std::pow(2.0, std::trunc(std::log(static_cast<double>(span)) / std::log(2.0))) + 1.0);
        int code = firstCurve.BuildRandom(n, 0.0f, static_cast<float>(C));
        if (code != 0) return code;
        // The values are stretched over 0 to the colour count, the same range the ramp is built
        // on, so that the curve can reach the whole ramp.
        firstCurve.Normalize(0.0f, static_cast<float>(C));
        std::unique_ptr<const FColor*[]> list = NewTableForOverwrite<const FColor*>(C);
        if (!list) return -2;
        for (int i = 0; i < C; ++i) list[i] = &colors[i];
        code = ramp.Build(0.0f, static_cast<float>(C), C, list.get(), 1.0f);
        if (code != 0) return code;
        if (type == 10) {
            FSampledCurve wobble;
            // The first and last samples get the same anchor value, so the wobble meets itself
            // where 360 degrees returns to 0.
            const int anchors[5] = {0, 128, 256, 384, 512};
            const float ones[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
            code = wobble.BuildFractal(513, -1.0f, 1.0f, 5, anchors, ones);
            if (code != 0) return code;
            if (!CountGrid(361, w + h, 1, kWobbleCellNs)) return kWorkBoundCode;
            code = grid.Create(361, w + h, 0.0f, 0.0f, 360.0f, static_cast<float>(w + h - 1));
            if (code != 0) return code;
            for (int row = 0; row < w + h; ++row) {
                // Each row holds the same wobble turned by its own random amount, so neighbouring
                // rings do not waver in step. The offset can be 360, but m + offset is at most
                // 719, so one subtraction is enough.
                const int offset = random.GetInt(0, 360);
                for (int m = 0; m < 360; ++m) {
                    int column = m + offset;
                    if (column >= 360) column -= 360;
                    grid.Set(column, row, wobble.GetValue(512.0f / 360.0f * static_cast<float>(m)));
                }
                // Column 360 repeats column 0, so that reading between 359 and 360 degrees runs
                // into the start without a jump.
                grid.Set(360, row, grid.Get(0, row));
            }
        } else {
            code = secondCurve.BuildSine(65, 1, 1.0f, 0.1f);
            if (code != 0) return code;
        }
    }

    // A borrowed pointer into the local table for EvaluatePixel to read. No return may be placed
    // between here and the reset at the end, or the member would outlive the table.
    bricks = rings.get();
    brickCount = type == 9 ? w + h : 0;
    // Every sample of an evaluated pixel blends all the points: a row's pixels to evaluate are
    // found first, then counted a band's worth at a time before they are evaluated, since with
    // many points and subsamples a single row can take far longer than a band.
    const bool jitters = roughness > 0.0f || swirl != 0.0f;
    const double sampleNs = kSampleNs + static_cast<double>(N) * kPointNs + TypeSampleNs(type) +
                            (jitters ? kJitterNs : 0.0);
    bool within = true;
    for (int pass = 0; pass < (twoPasses ? 2 : 1) && within; ++pass) {
        const int n = pass == 0 ? 1 : subsamples;
        const uint64_t perPixel = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
        // How many pixels make one counted portion at this pass's price per pixel; the second pass
        // costs subsamples squared samples per pixel, so its portions are smaller.
        const uint64_t span = static_cast<uint64_t>(
            CountedBandRows(1, static_cast<double>(perPixel) * sampleNs + kPixelNs));
        // The same test serves for counting a row and for painting it. Both must agree, which
        // holds because rate and the first pass's copy do not change during a pass.
        auto evaluated = [&](int x, int y) {
            return rate[y][x] != 0 && (pass == 0 || IsJaggyPixel(x, y, w, h, rate, work.get()));
        };
        for (int y = 0; y < h && within; ++y) {
            uint64_t covered = 0, pixels = 0;
            for (int x = 0; x < w; ++x) {
                if (rate[y][x] == 0) continue;
                ++covered;
                if (evaluated(x, y)) ++pixels;
            }
            within = CountWork(static_cast<uint64_t>(w), kScanPixelNs) &&
                     (pass == 0 || CountWork(2 * covered, kJaggyPixelNs));
            if (!within) break;
            uint64_t counted = 0;  // pixels counted and not yet evaluated
            for (int x = 0; x < w; ++x) {
                if (!evaluated(x, y)) continue;
                if (counted == 0) {
                    // Takes the next portion from the row's remaining pixels: 250 pixels with a
                    // span of 100 are counted as 100, 100 and 50, each before its samples are
                    // computed.
                    counted = std::max<uint64_t>(1, std::min(span, pixels));
                    pixels -= std::min(counted, pixels);
                    within =
                        CountWork(counted * perPixel, sampleNs) && CountWork(counted, kPixelNs);
                    if (!within) break;
                }
                --counted;
                FColor c;
                EvaluatePixel(static_cast<float>(x), static_cast<float>(y), z[y][x], n, N,
                              points.get(), borderColor, c);
                uchar* pixel = colorRows[y] + 3 * x;
                pixel[0] = ToByte(c.r);
                pixel[1] = ToByte(c.g);
                pixel[2] = ToByte(c.b);
            }
        }
        // The copy must be complete before the second pass starts, since IsJaggyPixel compares
        // with it. It is needed only when a second pass follows.
        if (pass == 0 && twoPasses && within) {
            // A band of rows at a time, so that a large canvas's copy gives the program its
            // turns.
            within = CountedCopyRows(colorRows, w, h, 3, work.get(), kKeepPixelNs);
        }
    }
    // Reached after a refused count too: the tables are let go, but the pixels painted up to then
    // stay on the canvas.
    bricks = nullptr;
    brickCount = 0;
    FreeImageCells();
    return within ? 0 : kWorkBoundCode;
}
