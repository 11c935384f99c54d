// The light passes that the compositor runs over the base sheet: cast shadows, the glow of
// emitting parts and the edge light. The glow and the edge light are sampled on grids anchored to
// the sheet and blurred over the rendered rectangle grown by the blur's reach, so that rendering
// a rectangle gives the very bytes that rendering the whole sheet gives there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "FDib.h"
#include "FFloatImage.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "FZScene.h"
#include "RenderRows.h"

namespace {

// The sheet light passes, by the pixel of their area: a row of cast shadows (by caster), the
// glow of every glowing part with its blur, and the edge light's march.
constexpr double kShadowNsPerPixel = 80.0;
constexpr double kGlowNsPerPixel = 20.0;
constexpr double kEdgeLightNsPerPixel = 20.0;

// A float table of rows x columns with row pointers, owned.
struct FloatTable {
    std::unique_ptr<float[]> data;
    std::unique_ptr<float*[]> rows;
    int width = 0;
    int height = 0;

    int Allocate(int w, int h, float value)
    {
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        data.reset(new (std::nothrow) float[n > 0 ? n : 1]);
        rows.reset(new (std::nothrow) float*[h > 0 ? static_cast<size_t>(h) : 1]);
        if (!data || !rows) return -2;
        width = w;
        height = h;
        for (int y = 0; y < h; ++y) rows[y] = data.get() + static_cast<size_t>(y) * w;
        std::fill_n(data.get(), n, value);
        return 0;
    }
    void Fill(float value)
    {
        std::fill_n(data.get(), static_cast<size_t>(width) * static_cast<size_t>(height), value);
    }
};

// rate / 255 for every rate byte, each division in double rounded to float.
struct RateFractions {
    float v[256];
    RateFractions()
    {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i / 255.0);
    }
};
const RateFractions kRate;

uchar* PixelAt(FDib& dib, int x, int y)
{
    return dib.GetData() + static_cast<size_t>(y) * static_cast<size_t>(dib.GetStride()) +
           static_cast<size_t>(x) * 3u;
}

// trunc(v) held to 0..255 (v may be NaN-free but out of range).
uchar ClampByte(float v)
{
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uchar>(static_cast<int>(v));
}

// The intersection of a and b into out; false when it is empty.
bool Meet(const FRect& a, const FRect& b, FRect& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left <= out.right && out.top <= out.bottom;
}

// The first integer k with first + k * step >= lo (k >= 0).
int FirstStep(int first, int step, int lo)
{
    if (lo <= first) return 0;
    return (lo - first + step - 1) / step;
}

}  // namespace

int FZScene::GetShadowDirection(float& dx, float& dy, float& dz) const
{
    dx = 0.0f;
    dy = 0.0f;
    dz = -1.0f;
    if (!lightList) return 0;
    for (int i = 0; i < lightList->count; ++i) {
        const FZLight* light = lightList->items[i];
        if (!light || light->GetType() != FZLight::kParallel) continue;
        float rgb[3];
        FPackedNormal dir{0, 0, -30000};
        light->LightAt(0.0f, 0.0f, 0.0f, rgb, dir);
        dx = UnpackNormalComponent(dir.x);
        dy = UnpackNormalComponent(dir.y);
        dz = UnpackNormalComponent(dir.z);
        return dz < -0.001f ? 1 : 0;
    }
    return 0;
}

int FZScene::SetUpShadows(const FRect& rect, const FDib& out, int alphaMode, float** alpha,
                          ShadowPass& pass) const
{
    pass.casters.clear();
    if (!partList || partList->count == 0 || !out.GetData()) return 0;
    const FZPart* sheet = partList->items[0];
    FRect sheetRect, area;
    sheet->GetRect(sheetRect);
    if (!Meet(rect, sheetRect, area)) return 0;
    if (!Meet(area, FRect{0, 0, out.GetWidth() - 1, out.GetHeight() - 1}, area)) return 0;

    float dx, dy, dz;
    if (!GetShadowDirection(dx, dy, dz)) return 0;
    const float ax = dx / dz, ay = dy / dz;
    const float density = shadow.GetDensity();
    if (shadow.GetType() == 0 || !(density > 0.0f) || partList->count < 2) return 0;
    float colour[3];
    shadow.GetColor(colour);

    const float B = std::max(0.0f, partBaseZ - sheetBaseZ);
    const double offX = static_cast<double>(B) * ax;
    const double offY = static_cast<double>(B) * ay;
    uchar** sheetRates = sheet->GetRateRows();
    if (!sheetRates) return 0;
    pass.area = area;
    pass.density = density;
    for (int c = 0; c < 3; ++c) pass.colour[c] = colour[c];
    pass.offY = offY;
    pass.withAlpha = alphaMode && alpha;
    // Where a map holds exactly 0 a finite colour and density leave the pixel's bytes as they
    // are, so those pixels are passed over (the alpha, whose zero could change sign, is not).
    pass.passOverClear = !pass.withAlpha && std::isfinite(density) && std::isfinite(colour[0]) &&
                         std::isfinite(colour[1]) && std::isfinite(colour[2]);
    pass.sheetRates = sheetRates;
    pass.sheetRect = sheetRect;

    for (int i = partList->count - 1; i >= 1; --i) {
        const FZPart* part = partList->items[i];
        if (!part || !part->GetVisible() || !part->GetCastShadow()) continue;
        if (!part->mapRows || part->mapWidth <= 0 || part->mapHeight <= 0) continue;
        int pL, pT;
        part->GetPos(pL, pT);
        const double ox = static_cast<double>(pL) + part->mapLeft;
        const double oy = static_cast<double>(pT) + part->mapTop;
        const int mW = part->mapWidth;
        // The columns whose map column can lie inside the map; each is still tested.
        const double firstX = std::floor(ox - offX - 1.5), lastX = std::ceil(ox + mW - offX);
        if (!(firstX <= area.right) || !(lastX >= area.left)) continue;
        const int x0 = std::max(area.left, static_cast<int>(std::max(firstX, -2e9)));
        const int x1 = std::min(area.right, static_cast<int>(std::min(lastX, 2e9)));
        if (x0 > x1) continue;
        ShadowCaster caster;
        caster.part = part;
        caster.oy = oy;
        caster.x0 = x0;
        caster.x1 = x1;
        // The map column of each sheet column (-1 off the map): the same for every row.
        caster.columns.reset(new (std::nothrow) int[static_cast<size_t>(x1 - x0 + 1)]);
        if (!caster.columns) return -2;
        for (int x = x0; x <= x1; ++x) {
            const double mxd = x + 0.5 + offX - ox;
            caster.columns[x - x0] = mxd > -1.0 && mxd < mW ? static_cast<int>(mxd) : -1;
        }
        try {
            pass.casters.push_back(std::move(caster));
        } catch (...) {
            return -2;
        }
    }
    return 0;
}

void FZScene::ShadowRow(const ShadowPass& pass, int y, FDib& out, float** alpha, int xa, int xb)
{
    if (y < pass.area.top || y > pass.area.bottom) return;
    const uchar* rateRow = pass.sheetRates[y - pass.sheetRect.top];
    const float density = pass.density;
    const float* colour = pass.colour;
    // Each part's shadow over the whole row before the next part's, from the top part down.
    for (const ShadowCaster& caster : pass.casters) {
        const FZPart* part = caster.part;
        const double myd = y + 0.5 + pass.offY - caster.oy;
        if (!(myd > -1.0 && myd < part->mapHeight)) continue;
        const int my = static_cast<int>(myd);
        const float* mapRow = part->mapRows[my];
        const int x0 = std::max(caster.x0, xa), x1 = std::min(caster.x1, xb);
        if (x0 > x1) continue;
        uchar* px = PixelAt(out, x0, y);
        const int* columns = caster.columns.get();
        for (int x = x0; x <= x1; ++x, px += 3) {
            if (!rateRow[x - pass.sheetRect.left]) continue;
            const int mx = columns[x - caster.x0];
            if (mx < 0) continue;
            if (pass.passOverClear && mapRow[mx] == 0.0f) continue;
            const float G = density * mapRow[mx];
            const float keep = 1.0f - G;
            px[2] = ClampByte(static_cast<float>(px[2]) * keep + colour[0] * G * 255.0f);
            px[1] = ClampByte(static_cast<float>(px[1]) * keep + colour[1] * G * 255.0f);
            px[0] = ClampByte(static_cast<float>(px[0]) * keep + colour[2] * G * 255.0f);
            if (pass.withAlpha) {
                float& a = alpha[y][x];
                if (a < 1.0f) a = std::min(1.0f, a + (1.0f - a) * G);
            }
        }
    }
}

int FZScene::RenderShadows(const FRect& rect, FDib& out, int alphaMode, float** alpha)
try {
    ShadowPass pass;
    const int code = SetUpShadows(rect, out, alphaMode, alpha, pass);
    if (code != 0 || pass.casters.empty()) return code;
    const FRect& area = pass.area;
    FZRowWork work(kShadowNsPerPixel * static_cast<double>(pass.casters.size()),
                   static_cast<long long>(area.right - area.left + 1) *
                       (area.bottom - area.top + 1));
    ForEachRow(area.top, area.bottom, area.right - area.left + 1, [&](int y) {
        if (work.Count(static_cast<uint64_t>(area.right - area.left + 1)))
            ShadowRow(pass, y, out, alpha);
    });
    return work.Code();
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

int FZScene::RenderGlow(const FRect& rect, FDib& out)
try {
    if (!partList || partList->count <= 1 || !out.GetData()) return 0;
    const FZPart* sheet = partList->items[0];
    FRect sheetRect, full, area;
    sheet->GetRect(sheetRect);
    if (!Meet(sheetRect, FRect{0, 0, out.GetWidth() - 1, out.GetHeight() - 1}, full)) return 0;
    if (!Meet(rect, full, area)) return 0;

    bool any = false;
    for (int i = 1; i < partList->count && !any; ++i) {
        const FZPart* part = partList->items[i];
        const FZAttributeEx& a = part->attribute;
        any = part->GetVisible() && a.emission > 0.0f &&
              (a.color[0] != 0 || a.color[1] != 0 || a.color[2] != 0);
    }
    if (!any) return 0;
    // A stretch the count cannot split, weighed by the area it lights.
    if (!CountWork(static_cast<uint64_t>(area.right - area.left + 1) *
                       static_cast<uint64_t>(area.bottom - area.top + 1),
                   kGlowNsPerPixel))
        return kWorkBoundCode;

    // The halo is blurred with a tent of reach 5: the table covers the area grown by that much so
    // that the area's pixels see every tap the whole sheet would give them.
    constexpr int kReach = 5;
    FRect grid{area.left - kReach, area.top - kReach, area.right + kReach, area.bottom + kReach};
    Meet(grid, full, grid);
    FloatTable A;
    if (A.Allocate(grid.right - grid.left + 1, grid.bottom - grid.top + 1, 0.0f) != 0) return -2;

    for (int i = 1; i < partList->count; ++i) {
        const int r =
            GlowForPart(i, area, full, A.rows.get(), grid.left, grid.top, A.width, A.height);
        if (r < 0) return r;
        if (r == 0) continue;
        FFloatImage view(A.width, A.height, A.rows.get());
        const int blurred = view.KernelBlur(10, 1, 1);
        if (blurred != 0) return blurred;
        const FZAttributeEx& a = partList->items[i]->attribute;
        const float tint[3] = {kRate.v[a.color[0]], kRate.v[a.color[1]], kRate.v[a.color[2]]};
        const int threads = RenderThreadsFor(static_cast<long long>(area.right - area.left + 1) *
                                             (area.bottom - area.top + 1));
        ForEachIndex(area.top, area.bottom, RowLot(area.right - area.left + 1), threads,
                     [&](int64_t at, int) {
                         const int y = static_cast<int>(at);
                         const float* row = A.rows[y - grid.top] - grid.left;
                         uchar* px = PixelAt(out, area.left, y);
                         for (int x = area.left; x <= area.right; ++x, px += 3) {
                             const float v = row[x];
                             if (!(v != 0.0f)) continue;
                             px[2] = ClampByte(static_cast<float>(px[2]) + v * tint[0] * 255.0f);
                             px[1] = ClampByte(static_cast<float>(px[1]) + v * tint[1] * 255.0f);
                             px[0] = ClampByte(static_cast<float>(px[0]) + v * tint[2] * 255.0f);
                         }
                     });
    }
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

// Splats the glow of part index into the table (cleared first); 1 when it is to be blurred and
// added, 0 when the part throws no glow into the area.
int FZScene::GlowForPart(int index, const FRect& area, const FRect& full, float** table,
                         int tableLeft, int tableTop, int tableWidth, int tableHeight)
{
    const FZPart* part = partList->items[index];
    const float e = part->attribute.emission;
    if (!part->GetVisible() || !(e > 0.0f)) return 0;
    FRect partRect, O;
    part->GetRect(partRect);
    if (!Meet(partRect, full, O)) return 0;
    const int radius = part->GetGlowRadius();
    if (radius <= 0) return 0;
    // Cells farther than the radius plus the blur from the area reach none of its pixels.
    FRect reach{O.left - radius - 6, O.top - radius - 6, O.right + radius + 6,
                O.bottom + radius + 6};
    FRect unused;
    if (!Meet(reach, area, unused)) return 0;

    for (int y = 0; y < tableHeight; ++y) std::fill_n(table[y], tableWidth, 0.0f);
    const float H = static_cast<float>(radius);
    const float H2 = H * H;
    const float denominator = 100.0f * H * H * H;
    const int ow = O.right - O.left + 1, oh = O.bottom - O.top + 1;
    if (ow < 3 || oh < 3) return 0;
    const float strength = e * 200.0f;
    int pL, pT;
    part->GetPos(pL, pT);
    uchar** rates = part->GetRateRows();
    const int tableRight = tableLeft + tableWidth - 1, tableBottom = tableTop + tableHeight - 1;
    // Samples lie at full.left + 2 + 5k, full.top + 2 + 5k.
    const int sampleX0 = full.left + 2, sampleY0 = full.top + 2;
    bool added = false;

    for (int r0 = 0; r0 <= oh - 3; r0 += 5) {
        const int ch = std::min(5, oh - r0);
        for (int c0 = 0; c0 <= ow - 3; c0 += 5) {
            const int cw = std::min(5, ow - c0);
            const int px = O.left + c0 + 2, py = O.top + r0 + 2;
            float E = kRate.v[rates[py - pT][px - pL]] * strength;
            for (int j = 1; j < index && E != 0.0f; ++j) {
                const FZPart* below = partList->items[j];
                if (!below->GetVisible()) continue;
                int lx, ly;
                if (below->SheetToLocal(px, py, lx, ly) != 0) continue;
                const float m = kRate.v[below->GetRateRows()[ly][lx]];
                E *= 1.0f - m + m * below->attribute.transparency;
            }
            const float W = E * static_cast<float>(cw * ch);
            if (W == 0.0f) continue;
            const float cx = static_cast<float>(O.left + c0) + static_cast<float>(cw) * 0.5f;
            const float cy = static_cast<float>(O.top + r0) + static_cast<float>(ch) * 0.5f;
            const float coef = W / denominator;
            // Candidate samples: those within H of the centre along each axis, inside the table.
            const int yLo = std::max(tableTop, static_cast<int>(std::floor(cy - H)) - 1);
            const int yHi = std::min(tableBottom, static_cast<int>(std::ceil(cy + H)) + 1);
            const int xLo = std::max(tableLeft, static_cast<int>(std::floor(cx - H)) - 1);
            const int xHi = std::min(tableRight, static_cast<int>(std::ceil(cx + H)) + 1);
            for (int sy = sampleY0 + 5 * FirstStep(sampleY0, 5, yLo); sy <= yHi; sy += 5) {
                const float fy = cy - (static_cast<float>(sy) + 0.5f);
                if (fy * fy > H2) continue;
                float* row = table[sy - tableTop] - tableLeft;
                for (int sx = sampleX0 + 5 * FirstStep(sampleX0, 5, xLo); sx <= xHi; sx += 5) {
                    const float fx = cx - (static_cast<float>(sx) + 0.5f);
                    const float d2 = fx * fx + fy * fy;
                    if (!(d2 <= H2)) continue;
                    const float d = std::sqrt(d2) - H;
                    row[sx] += coef * (d * d);
                    added = true;
                }
            }
        }
    }
    return added ? 1 : 0;
}

int FZScene::RenderEdgeLight(const FRect& rect, FDib& out)
try {
    const float I = edgeLight.GetIntensity();
    if (!(I > 0.0f)) return 0;
    if (!partList || !out.GetData()) return 0;
    const int W = std::min(width, out.GetWidth()), Hs = std::min(height, out.GetHeight());
    FRect area;
    if (!Meet(rect, FRect{0, 0, W - 1, Hs - 1}, area)) return 0;
    int s1, s2;
    edgeLight.GetSteps(s1, s2);
    // Steps below one pixel would never advance.
    s1 = std::max(1, s1);
    s2 = std::max(1, s2);
    const float K = edgeLight.GetHeight() - sheetBaseZ;
    // Light sources at or below the sheet cannot light it (and K = 0 would divide by zero).
    if (!(K > 0.0f)) return 0;

    if (!CountWork(static_cast<uint64_t>(W) * static_cast<uint64_t>(Hs), kEdgeLightNsPerPixel))
        return kWorkBoundCode;
    // What the parts let through, over the whole sheet.
    FloatTable trans;
    if (trans.Allocate(W, Hs, 1.0f) != 0) return -2;
    for (int i = 1; i < partList->count; ++i) {
        const FZPart* part = partList->items[i];
        const float t = part->attribute.transparency;
        if (!part->GetVisible() || !part->GetCastShadow() || !(t < 1.0f)) continue;
        FRect pr, o;
        part->GetRect(pr);
        if (!Meet(pr, FRect{0, 0, W - 1, Hs - 1}, o)) continue;
        int pL, pT;
        part->GetPos(pL, pT);
        uchar** rates = part->GetRateRows();
        for (int y = o.top; y <= o.bottom; ++y) {
            const uchar* rateRow = rates[y - pT] - pL;
            float* row = trans.rows[y];
            for (int x = o.left; x <= o.right; ++x) {
                const float m = kRate.v[rateRow[x]];
                row[x] *= m * t + (1.0f - m);
            }
        }
    }

    // Source cells with their summed emission.
    struct Source {
        float x, y, L;
    };
    std::vector<Source> sources;
    const int half = s1 / 2;
    auto emits = [&](int y) { return y < 0.05 * Hs || y > 0.95 * Hs; };
    for (int qy = half; qy < Hs; qy += s1) {
        const int r0 = std::max(0, qy - half), r1 = std::min(Hs - 1, qy + half);
        bool anyRow = false;
        for (int y = r0; y <= r1 && !anyRow; ++y) anyRow = emits(y);
        if (!anyRow) continue;
        for (int qx = half; qx < W; qx += s1) {
            const int c0 = std::max(0, qx - half), c1 = std::min(W - 1, qx + half);
            float L = 0.0f;
            for (int y = r0; y <= r1; ++y) {
                const float v = emits(y) ? I : 0.0f;
                for (int x = c0; x <= c1; ++x) L += v;
            }
            if (L == 0.0f) continue;
            try {
                sources.push_back(
                    Source{static_cast<float>(qx) + 0.5f, static_cast<float>(qy) + 0.5f, L});
            } catch (...) {
                return -2;
            }
        }
    }

    FRect grid{area.left - s2, area.top - s2, area.right + s2, area.bottom + s2};
    Meet(grid, FRect{0, 0, W - 1, Hs - 1}, grid);
    FloatTable D;
    if (D.Allocate(grid.right - grid.left + 1, grid.bottom - grid.top + 1, 0.0f) != 0) return -2;
    const float K2 = K * K;
    const int first = s2 / 2;
    // Every sample row sums all sources on its own: the rows split across the threads.
    const int firstRow = first + s2 * FirstStep(first, s2, grid.top);
    const int sampleRows = firstRow <= grid.bottom ? (grid.bottom - firstRow) / s2 + 1 : 0;
    const int threads =
        RenderThreadsFor(static_cast<long long>(sampleRows) * ((grid.right - grid.left) / s2 + 1) *
                         static_cast<long long>(sources.size()));
    ForEachIndex(0, sampleRows - 1, 1, threads, [&](int64_t at, int) {
        const int k = static_cast<int>(at);
        const int y = firstRow + k * s2;
        const float sy = static_cast<float>(y) + 0.5f;
        float* row = D.rows[y - grid.top] - grid.left;
        for (int x = first + s2 * FirstStep(first, s2, grid.left); x <= grid.right; x += s2) {
            const float sx = static_cast<float>(x) + 0.5f;
            float sum = 0.0f;
            for (const Source& q : sources) {
                const float ex = q.x - sx, ey = q.y - sy;
                const float lx = sx + ex * partBaseZ / K + 0.5f;
                const float ly = sy + ey * partBaseZ / K + 0.5f;
                // Truncated toward zero, so (-1, 0) still reads column or row 0.
                float l = 1.0f;
                if (lx > -1.0f && ly > -1.0f && lx < static_cast<float>(W) &&
                    ly < static_cast<float>(Hs))
                    l = trans.rows[static_cast<int>(ly)][static_cast<int>(lx)];
                sum += q.L * K / (ex * ex + ey * ey + K2) * l;
            }
            row[x] = sum;
        }
    });
    FFloatImage view(D.width, D.height, D.rows.get());
    const int blurred = view.KernelBlur(2 * s2 + 1, 1, 1);
    if (blurred != 0) return blurred;
    const int addThreads = RenderThreadsFor(static_cast<long long>(area.right - area.left + 1) *
                                            (area.bottom - area.top + 1));
    ForEachIndex(area.top, area.bottom, RowLot(area.right - area.left + 1), addThreads,
                 [&](int64_t at, int) {
                     const int y = static_cast<int>(at);
                     const float* row = D.rows[y - grid.top] - grid.left;
                     uchar* px = PixelAt(out, area.left, y);
                     for (int x = area.left; x <= area.right; ++x, px += 3) {
                         const float add = row[x] * 255.0f;
                         for (int c = 0; c < 3; ++c)
                             px[c] = ClampByte(static_cast<float>(px[c]) + add);
                     }
                 });
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}
