/*
 * Re-renders a part as a tilted, scaled view of its own height field. BuildCamera derives the
 * camera from the covered box, and both the size prediction and the rendering call it, so they
 * agree as long as the pixels and parameters stay the same between the two. GetAffectedRect
 * projects the box's corners forward through that camera. Apply works backward, casting rays from
 * the eye through each result pixel into a copy of the part. It writes within the existing canvas,
 * so any growth must come first.
 */
#include "FZEffectPerspective.h"

#include <algorithm>
#include <cmath>

#include "CountedRows.h"
#include "FPerspectiveCamera.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

constexpr double kRectLimit = 16384.0;

inline int ClampedTrunc(double v)
{
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // Truncation goes toward zero, so -3.7 becomes -3.
    return static_cast<int>(std::clamp(v, -kRectLimit, kRectLimit));
}

}  // namespace

FZEffectPerspective::FZEffectPerspective()
    : angleX(0.0f), angleY(0.0f), angleZ(0.0f), scale(0.0f), strength(0.1f)
{
}

void FZEffectPerspective::Set(float newAngleX, float newAngleY, float newAngleZ, float newScale,
                              float newStrength)
{
    angleX = newAngleX;
    angleY = newAngleY;
    angleZ = newAngleZ;
    scale = newScale;
    // A NaN strength fails the first comparison and ends up as 0.001.
    strength = newStrength >= 0.001f ? (newStrength <= 1.0f ? newStrength : 1.0f) : 0.001f;
}

void FZEffectPerspective::BuildCamera(const FZPart& part, FPerspectiveCamera& camera) const
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return;
    // Box edges are inclusive, so the centre needs the extra 1: columns 10 to 19 give 15.
    const FPoint3D target(static_cast<float>(box.left + box.right + 1) * 0.5f,
                          static_cast<float>(box.top + box.bottom + 1) * 0.5f, 0.0f);
    const float bw = static_cast<float>(box.right - box.left + 1);
    const float bh = static_cast<float>(box.bottom - box.top + 1);
    const float d = static_cast<float>(static_cast<int>(std::sqrt(bw * bw + bh * bh)));
    const float h = d * 0.5f * 1.732f * 0.5f * 1.1f;
    // Strength blends the eye height linearly from nearly 10h down to h. A 300 by 400 box has d =
    // 500 and h of about 238, so strength 0.1 puts the eye at 9.1h, about 2167.
    const float eyeZ = (h - 10.0f * h) * strength + 10.0f * h;
    const FPoint3D eye(target.x, target.y, eyeZ);
    // Scale goes in as its reciprocal, with a floor that keeps the default of 0 from dividing by
    // zero.
    camera.Setup(eye, target, -angleX, -angleY, -angleZ, 1.0f / std::max(scale, 0.01f));
}

int FZEffectPerspective::GetProjectedRect(const FZPart& part, const FPerspectiveCamera& camera,
                                          FRect& out) const
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    const float xs[2] = {static_cast<float>(box.left), static_cast<float>(box.right + 1)};
    const float ys[2] = {static_cast<float>(box.top), static_cast<float>(box.bottom + 1)};
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    bool unbounded = false;
    for (int i = 0; i < 4; ++i) {
        FPoint3D p;
        // The high bit of i picks the x edge and the low bit the y edge, giving all four corners.
        if (!camera.Project(FPoint3D(xs[i >> 1], ys[i & 1], 0.0f), p)) {
            // A corner at or behind the eye has no image: the view reaches without bound.
            unbounded = true;
            break;
        }
        // The first corner seeds the extremes, so the initial zeros never widen the box.
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    if (unbounded) {
        out = FRect{ClampedTrunc(-kRectLimit), ClampedTrunc(-kRectLimit),
                    ClampedTrunc(kRectLimit), ClampedTrunc(kRectLimit)};
        return 1;
    }
    out = FRect{ClampedTrunc(static_cast<float>(minX)), ClampedTrunc(static_cast<float>(minY)),
                ClampedTrunc(static_cast<float>(maxX) + 1.0f),
                ClampedTrunc(static_cast<float>(maxY) + 1.0f)};
    return 1;
}

int FZEffectPerspective::GetAffectedRect(FZPart& part, FRect& out)
{
    FPerspectiveCamera camera;
    BuildCamera(part, camera);
    FRect rect;
    if (!GetProjectedRect(part, camera, rect)) return 0;
    rect.Inflate(2);
    // Inflating can push an edge past the limit, so the edges are clamped again.
    out = FRect{ClampedTrunc(rect.left), ClampedTrunc(rect.top), ClampedTrunc(rect.right),
                ClampedTrunc(rect.bottom)};
    return 1;
}

int FZEffectPerspective::Apply(FZPart& part)
{
    FRect box;
    if (!part.GetRateRows() || !part.GetImage().GetBoundingRect(box)) return -11;
    if (!part.GetZRows() || !part.GetColorRows()) return -11;
    int w, h;
    part.GetSize(w, h);

    FPerspectiveCamera camera;
    BuildCamera(part, camera);
    FMatrix3D m;
    camera.GetMatrix(m);
    FPoint3D E;
    camera.GetEye(E);
    // The change in a transformed point for one pixel step in x, and below it in y.
    const float mx[3] = {m.GetDxDx(), m.GetDyDx(), m.GetDzDx()};
    const float my[3] = {m.GetDxDy(), m.GetDyDy(), m.GetDzDy()};
    float offsets[9][3];
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            // Gives -1/3, 0 and 1/3 of a pixel, so the nine rays are evenly spaced around the
            // pixel centre.
            const float f = (static_cast<float>(k) + 0.5f) / 3.0f - 0.5f;
            const float g = (static_cast<float>(j) + 0.5f) / 3.0f - 0.5f;
            for (int c = 0; c < 3; ++c) offsets[j * 3 + k][c] = f * mx[c] + g * my[c];
        }

    if (!FitsWorkBudget(PartCopyBytes(part))) return -2;
    // The copy (its normal table zeroed for work) and the clearing count themselves.
    FZPart source;
    // The copy must precede Clear, since the rays read the old pixels while the part is
    // overwritten.
    const int copied = source.CopyForWork(part);
    if (copied != 0) return copied;
    part.GetImage().Clear();

    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    uchar** colours = part.GetColorRows();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // A pixel of the result: nine rays from the eye, each sampling the copy where it lands.
    constexpr double kRaysNsPerPixel = 330.0;
    const bool done = ForCountedRows(0, h - 1, w, kRaysNsPerPixel, [&](int rowFirst, int rowLast) {
        for (int y = rowFirst; y <= rowLast; ++y) {
            FPoint3D q;
            // Each row starts from its own transform and is then stepped by mx, so rows don't
            // depend on one another and rounding doesn't build up between them.
            m.TransformPoint(q, FPoint3D(0.5f, static_cast<float>(y) + 0.5f, 0.0f));
            for (int x = 0; x < w; ++x, q.x += mx[0], q.y += mx[1], q.z += mx[2]) {
                float W = 0.0f, H = 0.0f, sum[3] = {0.0f, 0.0f, 0.0f};
                for (const float* o : offsets) {
                    const float Qx = q.x + o[0], Qy = q.y + o[1], Qz = q.z + o[2];
                    float den = Qz - E.z;
                    // Keeps the divisor negative and nonzero when the sample point is level with
                    // the eye or beyond it.
                    if (den >= 0.0f) den = -0.00001f;
                    // The ray meets the plane z = 0 at this multiple: with E.z = 100 and Qz = 20,
                    // den is -80 and t is 1.25.
                    const float t = -E.z / den;
                    const float sx = E.x + (Qx - E.x) * t;
                    const float sy = E.y + (Qy - E.y) * t;
                    // Tested in float: a point off the canvas, infinite or not a number adds
                    // nothing.
                    if (!(sx > -1.0f && sx < fw && sy > -1.0f && sy < fh)) continue;
                    uchar c, rgb[3];
                    float z, ux, uy;
                    source.SampleSquare(sx, sy, 1.0f, c, z, rgb, ux, uy);
                    if (!c) continue;
                    const float cw = static_cast<float>(c / 255.0);
                    W += cw;
                    H += -camera.PlaneValue(FPoint3D(sx, sy, z)) * cw;
                    for (int k = 0; k < 3; ++k) sum[k] += static_cast<float>(rgb[k] / 255.0) * cw;
                }
                // With no coverage the pixel stays as Clear left it, and the divisions by W are
                // avoided.
                if (!(W > 0.0f)) continue;
                // Dividing by all nine rays makes misses lower the coverage: W = 4.5 gives 127.5,
                // stored as 127. Height and colour divide by W instead, so misses don't darken
                // edge pixels.
                const float rate = W / 9.0f * 255.0f;
                rates[y][x] = static_cast<uchar>(rate >= 255.0f ? 255.0f : rate);
                zs[y][x] = H / W;
                for (int k = 0; k < 3; ++k)
                    colours[y][3 * x + k] = static_cast<uchar>(std::min(1.0f, sum[k] / W) * 255.0f);
            }
        }
    });
    return done ? 0 : kWorkBoundCode;
}
