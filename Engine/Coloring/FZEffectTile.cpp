#include "FZEffectTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FAllocate.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZTileShape.h"
#include "WorkBudget.h"

namespace {

// What the tiling's loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench). A tile colour of the grid drawn (twelve bytes of fresh memory):
constexpr double kEntryNs = 25.0;
// A pixel looked at in the search for the part's own colour nearest a tile's centre:
constexpr double kSearchPixelNs = 2.0;
// A sub-sample of a pixel of the box (turned, wrapped into the grid and classified by the mask),
// and what it adds when the mask is too large to stay in the processor's nearer caches (more
// than kNearMaskBytes), or the grid of colours so large (more than kNearGridBytes, tiles of a
// pixel or two) that nearly every sub-sample reads an entry of its own: its look-ups then miss.
constexpr double kSampleNs = 11.0;
constexpr double kFarMaskSampleNs = 11.0;
constexpr double kFarGridSampleNs = 15.0;
constexpr uint64_t kNearMaskBytes = uint64_t(256) << 10;
constexpr uint64_t kNearGridBytes = uint64_t(8) << 20;
// A pixel of the box written from its sixteen sub-samples:
constexpr double kPixelNs = 4.0;

constexpr double kPi = 3.141759;  // the engine's pi

// Brings v into [0, period) by whole periods. Far-off values (a box deep inside a large canvas
// with small tiles) take one division instead of many subtractions.
float Wrap(float v, float period)
{
    if (v >= 64.0f * period || v < -64.0f * period) {
        v = static_cast<float>(v - std::floor(v / period) * period);
        if (v >= period) v = 0.0f;
    }
    while (v < 0.0f) v += period;
    while (v >= period) v -= period;
    return v;
}

// (int)(v / side) on a wrapped coordinate, never beyond count (NaN gives 0).
int CellIndex(float v, float side, int count)
{
    const float q = v / side;
    if (!(q >= 0.0f) || q >= static_cast<float>(count)) return 0;
    const int i = static_cast<int>(q);
    return i >= count ? 0 : i;
}

}  // namespace

void FZEffectTile::Clear()
{
    colors.reset();
    colorCount = 0;
}

int FZEffectTile::SetColors(int count, const unsigned char* rgb)
{
    if (count < 0 || (count > 0 && !rgb)) return -4;
    // Allocated first, so that running out of memory keeps the colours the record had.
    std::unique_ptr<unsigned char[]> copy =
        NewTableForOverwrite<unsigned char>(static_cast<size_t>(count) * 3 + 1);
    if (!copy) return -2;
    if (count > 0) std::memcpy(copy.get(), rgb, static_cast<size_t>(count) * 3);
    colors = std::move(copy);
    colorCount = count;
    return 0;
}

void FZEffectTile::SetBlockSize(float w, float h)
{
    blockWidth = w > 0.0f ? w : 1.0f;
    blockHeight = h > 0.0f ? h : 1.0f;
}

void FZEffectTile::SetCorner(int roundedFlag, float chamferSize)
{
    rounded = roundedFlag;
    chamfer = chamferSize > 0.0f ? (chamferSize < 1.0f ? chamferSize : 1.0f) : 0.0f;
}

void FZEffectTile::SetJointColor(const unsigned char rgb[3]) { std::memcpy(jointColor, rgb, 3); }

void FZEffectTile::GetBlockSize(float* w, float* h) const
{
    if (w) *w = blockWidth;
    if (h) *h = blockHeight;
}

int FZEffectTile::Lay(const FRect& box, FZTileShape& tile, float& cw, float& ch, int& gridColumns,
                      int& gridRows) const
{
    const bool triangle = shape == FZTileShape::kTriangle;
    cw = triangle ? blockWidth / 2.0f : blockWidth;
    ch = triangle ? blockHeight / 2.0f : blockHeight;
    float j = jointWidth;
    if (cw < j) j = cw;
    if (ch < j) j = ch;

    // The grid of tile colours, counted in 64 bits.
    const double across = std::floor(static_cast<float>(box.right - box.left + 1) / cw);
    const double down = std::floor(static_cast<float>(box.bottom - box.top + 1) / ch);
    if (!(across < 5e8) || !(down < 5e8)) return -2;
    gridColumns = 2 * static_cast<int>(across) + 2;
    gridRows = 2 * static_cast<int>(down) + 2;
    tile.SetShape(shape);
    tile.SetBlockSize(cw, ch);
    tile.SetJointWidth(j);
    tile.SetCorner(rounded, chamfer);
    tile.SetResolution(16);
    // A tile side below 1/32 pixel leaves the mask without a cell.
    if (tile.GetColumns() < 1 || tile.GetRows() < 1) return -4;
    return 0;
}

uint64_t FZEffectTile::BytesOf(const FZPart& part, uint64_t gridBytes, uint64_t maskBytes)
{
    // The grid and the mask, and the softening's copy of the colours beside the mask.
    int width, height;
    part.GetSize(width, height);
    return AddBytes(AddBytes(gridBytes, maskBytes), GridBytes(width, height, 3));
}

uint64_t FZEffectTile::WorkBytes(const FZPart& part) const
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    float cw = 0.0f, ch = 0.0f;
    int gridColumns = 0, gridRows = 0;
    FZTileShape tile;
    // A layout Apply refuses before it takes anything holds nothing.
    if (const int laid = Lay(box, tile, cw, ch, gridColumns, gridRows))
        return laid == -2 ? UINT64_MAX : 0;
    return BytesOf(part, GridBytes(gridColumns, gridRows, 3 * sizeof(float)),
                   GridBytes(tile.GetColumns(), tile.GetRows(), 1));
}

int FZEffectTile::Apply(FZPart& part) const
{
    FZImage& image = part.GetImage();
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    uchar** colorRows = part.GetColorRows();
    if (!colorRows) return -11;
    int width, height;
    image.GetSize(width, height);

    // Everything that can refuse happens before the part changes.
    switch (colorMode) {
        case kAlternate:
        case kRandomPerChannel:
        case kRandomBlend:
        case kPartColor:
            if (colorCount < 2) return -4;
            break;
        case kRandomColor:
            if (colorCount < 1) return -4;
            break;
        default:
            return -4;
    }

    const bool triangle = shape == FZTileShape::kTriangle;
    const bool hexagon = shape == FZTileShape::kHexagon;
    float cw = 0.0f, ch = 0.0f;
    int gridColumns = 0, gridRows = 0;
    FZTileShape tile;
    if (const int laid = Lay(box, tile, cw, ch, gridColumns, gridRows)) return laid;
    const uint64_t gridBytes = GridBytes(gridColumns, gridRows, 3 * sizeof(float));
    const uint64_t maskBytes = GridBytes(tile.GetColumns(), tile.GetRows(), 1);
    // Everything it will hold, weighed before the first of it is taken.
    if (!FitsWorkBudget(BytesOf(part, gridBytes, maskBytes))) return -2;
    std::unique_ptr<float[]> grid =
        NewTableForOverwrite<float>(static_cast<size_t>(gridColumns) * gridRows * 3);
    if (!grid) return -2;
    // The mask counts its own rows as it is built; the grid and the box row by row below.
    const int code = tile.Build();
    if (code != 0) return code;

    const float PX = static_cast<float>(gridColumns) * cw;
    const float PY = static_cast<float>(gridRows) * ch;
    const float cx = ((box.left + 0.5f) + (box.right + 0.5f)) / 2.0f;
    const float cy = ((box.top + 0.5f) + (box.bottom + 0.5f)) / 2.0f;
    const float radians = static_cast<float>(angle * kPi / 180.0);
    const float sinA = static_cast<float>(std::sin(static_cast<double>(radians)));
    const float cosA = static_cast<float>(std::cos(static_cast<double>(radians)));

    // The modes and joints that read the part's colour see what the user saw.
    if (part.GetColorBind() == 0) part.FillColorFromAttribute();

    FRandom random;
    const unsigned char* list = colors.get();
    const float c0[3] = {list[0] / 255.0f, list[1] / 255.0f, list[2] / 255.0f};
    const float c1[3] = {colorCount > 1 ? list[3] / 255.0f : 0.0f,
                         colorCount > 1 ? list[4] / 255.0f : 0.0f,
                         colorCount > 1 ? list[5] / 255.0f : 0.0f};
    auto blend = [&](float* out) {
        const float u = random.GetFloat(0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) out[k] = c0[k] + (c1[k] - c0[k]) * u;
    };
    const float searchSize = 2.0f * (cw > ch ? cw : ch);
    // The part's own colour is searched for in a box around each tile's centre, held to the
    // canvas.
    uint64_t searched = 0;
    if (colorMode == kPartColor) {
        const double side = std::floor(static_cast<double>(searchSize)) + 2.0;
        searched = static_cast<uint64_t>(std::min(side, static_cast<double>(width))) *
                   static_cast<uint64_t>(std::min(side, static_cast<double>(height)));
    }
    for (int gi = 0; gi < gridRows; ++gi) {
        if (!CountWork(static_cast<uint64_t>(gridColumns), kEntryNs) ||
            !CountWork(static_cast<uint64_t>(gridColumns) * searched, kSearchPixelNs))
            return kWorkBoundCode;
        for (int gj = 0; gj < gridColumns; ++gj) {
            float* entry = grid.get() + 3 * (static_cast<size_t>(gi) * gridColumns + gj);
            switch (colorMode) {
                case kAlternate:
                    std::memcpy(entry, (gi + gj) % 2 == 0 ? c0 : c1, sizeof(c0));
                    break;
                case kRandomColor: {
                    const unsigned char* c = list + 3 * random.GetInt(0, colorCount - 1);
                    for (int k = 0; k < 3; ++k) entry[k] = c[k] / 255.0f;
                    break;
                }
                case kRandomPerChannel:
                    for (int k = 0; k < 3; ++k) entry[k] = random.GetFloat(c0[k], c1[k]);
                    break;
                case kRandomBlend:
                    blend(entry);
                    break;
                default: {  // kPartColor
                    float px = gj * cw + cw / 2.0f, py = gi * ch + ch / 2.0f;
                    const float maxX = width - 0.5f, maxY = height - 0.5f;
                    px = px < 0.5f ? 0.5f : (px > maxX ? maxX : px);
                    py = py < 0.5f ? 0.5f : (py > maxY ? maxY : py);
                    int qx, qy;
                    if (part.FindNearestCovered(px, py, searchSize, qx, qy)) {
                        const uchar* c = colorRows[qy] + 3 * qx;
                        for (int k = 0; k < 3; ++k) entry[k] = c[k] / 255.0f;
                    } else {
                        blend(entry);
                    }
                    break;
                }
            }
        }
    }
    const float joint[3] = {jointColor[0] / 255.0f, jointColor[1] / 255.0f, jointColor[2] / 255.0f};
    const float shift = triangle ? rowShift * 2.0f : rowShift;

    const uint64_t boxWidth = static_cast<uint64_t>(box.right - box.left + 1);
    const double sampleNs = kSampleNs + (maskBytes > kNearMaskBytes ? kFarMaskSampleNs : 0.0) +
                            (gridBytes > kNearGridBytes ? kFarGridSampleNs : 0.0);
    for (int y = box.top; y <= box.bottom; ++y) {
        if (!CountWork(boxWidth * 16, sampleNs) || !CountWork(boxWidth, kPixelNs))
            return kWorkBoundCode;
        for (int x = box.left; x <= box.right; ++x) {
            uchar* pixel = colorRows[y] + 3 * x;
            const float own[3] = {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f};
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (int b = 0; b < 4; ++b) {
                for (int a = 0; a < 4; ++a) {
                    float tx, ty;
                    image.RotatePointSinCos(x + 0.125f + 0.25f * a, y + 0.125f + 0.25f * b, sinA,
                                            cosA, cx, cy, 0, tx, ty);
                    tx = Wrap(tx, PX);
                    ty = Wrap(ty, PY);
                    int col = CellIndex(tx, cw, gridColumns);
                    const int row = CellIndex(ty, ch, gridRows);
                    if (shift > 0.0f && row % 2 == 1) {
                        tx = Wrap(tx + shift * cw, PX);
                        col = CellIndex(tx, cw, gridColumns);
                    }
                    float lx = tx - col * cw;
                    const float ly = ty - row * ch;
                    bool mirrored = false;
                    if ((triangle && (row + col) % 2 == 1) || (hexagon && col % 2 == 1)) {
                        lx = cw - lx;
                        mirrored = true;
                    }
                    const int cell = tile.CellAt(lx, ly);
                    const float* colour;
                    if (cell < 0) {
                        colour = transparentJoint ? own : joint;
                    } else {
                        int er = row, ec = col;
                        if (triangle) {
                            ec = (mirrored ? col - cell + 1 : col + cell) % gridColumns;
                        } else if (hexagon) {
                            if (cell == 2) {
                                er = (row + 1) % gridRows;
                                ec = mirrored ? col : (col + 1) % gridColumns;
                            } else {
                                ec = (mirrored ? col - cell + 1 : col + cell) % gridColumns;
                            }
                        }
                        colour = grid.get() + 3 * (static_cast<size_t>(er) * gridColumns + ec);
                    }
                    sum[0] += colour[0];
                    sum[1] += colour[1];
                    sum[2] += colour[2];
                }
            }
            for (int k = 0; k < 3; ++k) {
                const float v = sum[k] * 0.0625f;
                pixel[k] = static_cast<uchar>(255.0f * (v < 1.0f ? v : 1.0f));
            }
        }
    }
    grid.reset();

    // The softening counts its own rows.
    static const float kSoften[9] = {1, 2, 1, 2, 12, 2, 1, 2, 1};
    const int softened = part.FilterColor(1, kSoften);
    return softened == kWorkBoundCode ? softened : 0;
}
