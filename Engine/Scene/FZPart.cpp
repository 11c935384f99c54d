#include "FZPart.h"

#include "CountedRows.h"
#include "FAllocate.h"
#include "FContourSet.h"
#include "FDib.h"
#include "FPolyline.h"
#include "WorkCount.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Rows of width x perPixel elements in one block, with a table of row pointers; both null for an
// empty size. The block is zeroed, band by band and counted as fresh memory whatever its size,
// unless the caller writes all of it at once. False when memory runs out or the count stopped
// the zeroing.
template <typename T>
bool AllocateRows(int width, int height, int perPixel, std::unique_ptr<T*[]>& rows,
                  std::unique_ptr<T[]>& data, bool zeroed = true)
{
    rows.reset();
    data.reset();
    if (width <= 0 || height <= 0) return true;
    const size_t rowLength = static_cast<size_t>(width) * static_cast<size_t>(perPixel);
    const size_t count = rowLength * static_cast<size_t>(height);
    std::unique_ptr<T[]> block = NewTableForOverwrite<T>(count);
    std::unique_ptr<T*[]> table = NewTableForOverwrite<T*>(static_cast<size_t>(height));
    if (!block || !table) return false;
    if (zeroed &&
        !CountedFill(block.get(), 0, count * sizeof(T), FillNsPerByte(true, count * sizeof(T))))
        return false;
    for (int y = 0; y < height; ++y) table[y] = block.get() + rowLength * static_cast<size_t>(y);
    rows = std::move(table);
    data = std::move(block);
    return true;
}

// rows and data = a copy of count elements of from, band by band, counted as fresh memory
// written from memory read. 0, -2 or kWorkBoundCode.
template <typename T>
int CopyRows(int width, int height, int perPixel, const T* from, std::unique_ptr<T*[]>& rows,
             std::unique_ptr<T[]>& data)
{
    if (!AllocateRows(width, height, perPixel, rows, data, false)) return -2;
    if (!data) return 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                         static_cast<size_t>(perPixel) * sizeof(T);
    return CountedCopy(data.get(), from, bytes, CopyNsPerByte(true, bytes)) ? 0 : kWorkBoundCode;
}

// The code of an allocation that failed: the count may have stopped it.
int FailedAllocation() { return WorkPastBound() ? kWorkBoundCode : -2; }

// The bytes a pixel of a part's canvas holds (coverage and height, colours).
constexpr uint64_t kCanvasBytes = 5, kColourBytes = 3;

}  // namespace

uint64_t FZPart::CopyBytes(const FZPart& part)
{
    return kCanvasBytes + (part.colorRows ? kColourBytes : 0);
}

double FZPart::CopyNsPerPixel(const FZPart& part)
{
    int w = 0, h = 0;
    part.image.GetSize(w, h);
    const uint64_t bytes = CopyBytes(part);
    return static_cast<double>(bytes) * CopyNsPerByte(true, GridBytes(w, h, bytes));
}

namespace {

// The farthest a glow reaches, in pixels: well inside the int range even after a rectangle is
// grown by it.
constexpr float kMaxGlowRadius = 1 << 24;

// The fields a copy does not set (content box, height range, map position), taken from one part
// onto another: a copy keeps the target's, a copy with shading takes the source's.
void CopyUncopiedFields(const FZPart& from, FZPart& made)
{
    made.contentLeft = from.contentLeft;
    made.contentRight = from.contentRight;
    made.contentTop = from.contentTop;
    made.contentBottom = from.contentBottom;
    made.lowestZ = from.lowestZ;
    made.highestZ = from.highestZ;
    made.mapLeft = from.mapLeft;
    made.mapTop = from.mapTop;
}

}  // namespace

FZPart::FZPart() = default;

FZPart::FZPart(const FZPart& source) { *this = source; }

FZPart::~FZPart()
{
    Free();
    contours.reset();
}

void FZPart::FreeInTurns()
{
    // The tables go back a band at a time, the work polled between, each as large as the image
    // (the colours, the highlights) or as the shadow map.
    int w = 0, h = 0;
    image.GetSize(w, h);
    const size_t pixels =
        w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    image.FreeInTurns();
    colorRows.reset();
    ::FreeInTurns(colorData, 3 * pixels);
    GiveHookTurn();
    ::FreeInTurns(shadedImage);
    GiveHookTurn();
    highlightRows.reset();
    ::FreeInTurns(highlightData, pixels);
    GiveHookTurn();
    mapRows.reset();
    ::FreeInTurns(mapData, static_cast<size_t>(std::max(mapWidth, 0)) *
                               static_cast<size_t>(std::max(mapHeight, 0)));
    FreeTransmissionMap();
    GiveHookTurn();
    Free();
}

void FZPart::Free()
{
    name.reset();
    FreeColorRows();
    shadedImage.reset();
    FreeHighlightRows();
    FreeTransmissionMap();
    shadowMapOutOfDate = 0;
    image.Free();
}

int FZPart::GetWidth() const
{
    int w, h;
    image.GetSize(w, h);
    return w;
}

int FZPart::GetHeight() const
{
    int w, h;
    image.GetSize(w, h);
    return h;
}

int FZPart::AllocateColorRows()
{
    int w, h;
    image.GetSize(w, h);
    return AllocateRows(w, h, 3, colorRows, colorData) ? 0 : FailedAllocation();
}

int FZPart::AllocateColorRowsForOverwrite()
{
    int w, h;
    image.GetSize(w, h);
    return AllocateRows(w, h, 3, colorRows, colorData, false) ? 0 : -2;
}

void FZPart::FreeColorRows()
{
    colorRows.reset();
    colorData.reset();
}

int FZPart::AllocateTransmissionMap(int left, int top, int width, int height)
{
    FreeTransmissionMap();
    if (!AllocateRows(width, height, 1, mapRows, mapData)) return FailedAllocation();
    mapLeft = left;
    mapTop = top;
    mapWidth = width > 0 && height > 0 ? width : 0;
    mapHeight = width > 0 && height > 0 ? height : 0;
    return 0;
}

void FZPart::FreeTransmissionMap()
{
    mapRows.reset();
    mapData.reset();
    mapWidth = 0;
    mapHeight = 0;
}

int FZPart::AllocateHighlightRows()
{
    int w, h;
    image.GetSize(w, h);
    return AllocateRows(w, h, 1, highlightRows, highlightData) ? 0 : FailedAllocation();
}

void FZPart::FreeHighlightRows()
{
    highlightRows.reset();
    highlightData.reset();
}

void FZPart::DropShading()
{
    shadedImage.reset();
    FreeHighlightRows();
}

int FZPart::Create(int left, int top, int width, int height, float baseZ)
{
    return CreateFilled(left, top, width, height, baseZ, 0, 0.0f, nullptr);
}

int FZPart::CreateFilled(int left, int top, int width, int height, float baseZ, int rate,
                         float z, const FDib* picture)
{
    // Built beside this part, so that a failure or a stop leaves the part as it was.
    FZImage made;
    int code = made.CreateFilled(left, top, width, height, baseZ, rate, z);
    if (code != 0) return code;
    // The normals' contents are unset until the preparation computes them.
    if (made.AllocateNormals() != 0) return -2;
    std::unique_ptr<uchar*[]> rows;
    std::unique_ptr<uchar[]> data;
    if (!AllocateRows(width, height, 3, rows, data, picture == nullptr)) return FailedAllocation();
    if (picture && data) {
        // Part row y takes stored row y: both count from the bottom of the picture. A pixel's
        // three bytes are read and written to fresh memory.
        const uchar* in = picture->GetData();
        const size_t stride = static_cast<size_t>(picture->GetStride());
        const double nsPerPixel =
            3.0 * CopyNsPerByte(true, GridBytes(width, height, 3));
        if (!ForCountedRows(0, height - 1, width, nsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    const uchar* from = in + stride * static_cast<size_t>(y);
                    uchar* out = rows[y];
                    for (int x = 0; x < width; ++x) {
                        out[3 * x] = from[3 * x + 2];
                        out[3 * x + 1] = from[3 * x + 1];
                        out[3 * x + 2] = from[3 * x];
                    }
                }
            }))
            return kWorkBoundCode;
    }
    FreeInTurns();
    image.Swap(made);
    colorRows = std::move(rows);
    colorData = std::move(data);
    spareFlag = 0;
    colorBind = 1;
    visible = 1;
    receiveShadow = 0;
    castShadow = 1;
    spareValue = 50.0f;
    return 0;
}

int FZPart::CreateFromImage(const FDib& picture, int left, int top, float baseZ)
{
    // The colours are read as 3-byte pixels; a palettised picture is converted on a copy.
    const FDib* source = &picture;
    FDib converted;
    if (picture.GetBytesPerPixel() != 3) {
        converted = picture;
        if (picture.GetData() && !converted.GetData())
            return WorkPastBound() ? kWorkBoundCode : -2;
        const int code = converted.ConvertTo24Bit();
        if (code == kWorkBoundCode) return code;
        if (code != 0) return -4;
        source = &converted;
    }
    return CreateFilled(left, top, source->GetWidth(), source->GetHeight(), baseZ, 255, 0.0f,
                        source);
}

FZPart& FZPart::operator=(const FZPart& source)
{
    Copy(source);
    return *this;
}

int FZPart::Copy(const FZPart& source)
{
    if (&source == this) return 0;
    int w = 0, h = 0;
    source.image.GetSize(w, h);
    // The copy is built beside this part and swapped in whole, so that running out of memory
    // or a stop half way never leaves an empty or colourless part that a later save would write.
    FZPart made;
    int code = made.image.CopyCounted(source.image);
    if (code != 0) return code;
    made.attribute = source.attribute;
    made.spareFlag = source.spareFlag;
    made.colorBind = source.colorBind;
    made.visible = source.visible;
    made.receiveShadow = source.receiveShadow;
    made.castShadow = source.castShadow;
    made.spareValue = source.spareValue;
    if (source.name && made.SetName(source.name.get()) != 0) return -2;
    if (source.colorRows) {
        code = CopyRows(w, h, 3, source.colorData.get(), made.colorRows, made.colorData);
        if (code != 0) return code;
    }
    made.id = source.id;
    CopyUncopiedFields(*this, made);
    Swap(made);
    made.FreeInTurns();
    return 0;
}

int FZPart::CopyForWork(const FZPart& source)
{
    if (&source == this) return 0;
    FZPart made;
    int code = made.Copy(source);
    if (code != 0) return code;
    if (source.image.GetNormalRows()) {
        code = made.image.ClearNormals();
        if (code != 0) return code;
    }
    Swap(made);
    made.FreeInTurns();
    return 0;
}

int FZPart::CopyShaded(const FZPart& source)
{
    if (&source == this) return 0;
    int w = 0, h = 0;
    source.image.GetSize(w, h);
    // Every table is copied once, band by band, each counting its own bytes.
    FZPart made;
    int code = made.Copy(source);
    if (code != 0) return code;
    code = made.image.CopyNormalsFrom(source.image);
    if (code != 0) return code;
    if (source.shadedImage) {
        std::unique_ptr<FDib> shaded(new (std::nothrow) FDib);
        if (!shaded) return -2;
        code = shaded->CopyFrom(*source.shadedImage);
        if (code != 0) return code;
        made.shadedImage = std::move(shaded);
    }
    if (source.highlightRows) {
        code = CopyRows(w, h, 1, source.highlightData.get(), made.highlightRows,
                        made.highlightData);
        if (code != 0) return code;
    }
    if (source.mapRows && !source.shadowMapOutOfDate) {
        code = CopyRows(source.mapWidth, source.mapHeight, 1, source.mapData.get(), made.mapRows,
                        made.mapData);
        if (code != 0) return code;
        made.mapWidth = source.mapWidth;
        made.mapHeight = source.mapHeight;
    }
    made.shadowMapOutOfDate = source.mapRows ? source.shadowMapOutOfDate : 1;
    CopyUncopiedFields(source, made);
    Swap(made);
    made.FreeInTurns();
    return 0;
}

void FZPart::Swap(FZPart& other) noexcept
{
    image.Swap(other.image);
    std::swap(attribute, other.attribute);
    std::swap(spareFlag, other.spareFlag);
    std::swap(colorBind, other.colorBind);
    std::swap(visible, other.visible);
    std::swap(receiveShadow, other.receiveShadow);
    std::swap(castShadow, other.castShadow);
    std::swap(spareValue, other.spareValue);
    std::swap(name, other.name);
    std::swap(colorRows, other.colorRows);
    std::swap(colorData, other.colorData);
    std::swap(mapLeft, other.mapLeft);
    std::swap(mapTop, other.mapTop);
    std::swap(mapWidth, other.mapWidth);
    std::swap(mapHeight, other.mapHeight);
    std::swap(mapRows, other.mapRows);
    std::swap(mapData, other.mapData);
    std::swap(shadowMapOutOfDate, other.shadowMapOutOfDate);
    std::swap(shadedImage, other.shadedImage);
    std::swap(highlightRows, other.highlightRows);
    std::swap(highlightData, other.highlightData);
    std::swap(id, other.id);
    std::swap(contentLeft, other.contentLeft);
    std::swap(contentRight, other.contentRight);
    std::swap(contentTop, other.contentTop);
    std::swap(contentBottom, other.contentBottom);
    std::swap(lowestZ, other.lowestZ);
    std::swap(highestZ, other.highestZ);
    std::swap(contours, other.contours);
}

void FZPart::ClearAll()
{
    image.Clear();
    ClearColors();
}

void FZPart::ClearColors()
{
    if (!colorRows) return;
    int w, h;
    image.GetSize(w, h);
    // Memory in use, cleared whole as the image's fills are.
    CountedFillAll(colorData.get(), 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 3u,
                   kFillNsPerByte);
}

int CopyPartToTwo(const FZPart& source, FZPart& a, FZPart& b)
{
    FZPart first, second;
    int code = first.Copy(source);
    if (code == 0) code = second.Copy(source);
    if (code != 0) return code;
    CopyUncopiedFields(a, first);
    CopyUncopiedFields(b, second);
    a.Swap(first);
    b.Swap(second);
    return 0;
}

void FZPart::SetAttribute(const FZAttributeEx& value)
{
    // Only the values that enter the transmission map make it stale.
    if (value.transparency != attribute.transparency || value.refraction != attribute.refraction ||
        value.incidenceDependency != attribute.incidenceDependency ||
        value.attenuation != attribute.attenuation)
        shadowMapOutOfDate = 1;
    attribute = value;
}

int FZPart::SetName(const char* text)
{
    name.reset();
    if (!text) return 0;
    const size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy = NewTableForOverwrite<char>(n + 1);
    if (!copy) return -2;
    std::memcpy(copy.get(), text, n + 1);
    name = std::move(copy);
    return 0;
}

FRgb FZPart::GetColor(int x, int y) const
{
    const uchar* p = colorRows[y] + 3 * x;
    FRgb c;
    c.r = p[0];
    c.g = p[1];
    c.b = p[2];
    return c;
}

int FZPart::GetColorRowExtent(int y, int& first, int& last) const
{
    int w, h;
    image.GetSize(w, h);
    first = w;
    last = -1;
    if (!colorRows || y < 0 || y >= h) return 0;
    const uchar* row = colorRows[y];
    for (int x = 0; x < w; ++x)
        if (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) {
            first = x;
            break;
        }
    for (int x = w - 1; x >= first; --x)
        if (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) {
            last = x;
            break;
        }
    return last >= first ? 1 : 0;
}

int FZPart::SheetToLocal(int x, int y, int& localX, int& localY) const
{
    int left, top, w, h;
    image.GetPos(left, top);
    image.GetSize(w, h);
    localX = x - left;
    localY = y - top;
    return localX < 0 || localY < 0 || localX >= w || localY >= h ? -4 : 0;
}

int FZPart::FindNearestCovered(float x, float y, float size, int& px, int& py) const
{
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    if (!rates || w <= 0 || h <= 0) return 0;
    const float half = size * 0.5f;
    const float boxLeft = std::max(0.0f, x - half), boxRight = std::min(static_cast<float>(w), x + half);
    const float boxBottom = std::max(0.0f, y - half), boxTop = std::min(static_cast<float>(h), y + half);
    if (!(boxLeft <= boxRight) || !(boxBottom <= boxTop)) return 0;
    float best = 1e20f;
    int bestX = -1, bestY = -1;
    const int rowLast = std::min(static_cast<int>(boxTop), h - 1);
    const int colLast = std::min(static_cast<int>(boxRight), w - 1);
    for (int i = static_cast<int>(boxBottom); i <= rowLast; ++i) {
        const float oy = std::min(boxTop, static_cast<float>(i + 1)) - std::max(boxBottom, static_cast<float>(i));
        if (oy <= 0.0f) continue;
        const float cy = (std::min(boxTop, static_cast<float>(i + 1)) + std::max(boxBottom, static_cast<float>(i))) * 0.5f;
        for (int j = static_cast<int>(boxLeft); j <= colLast; ++j) {
            const uchar rate = rates[i][j];
            if (rate == 0) continue;
            const float lo = std::max(boxLeft, static_cast<float>(j));
            const float hi = std::min(boxRight, static_cast<float>(j + 1));
            const float ox = hi - lo;
            const float u = ox * oy * static_cast<float>(rate);
            if (u <= 0.0f) continue;
            const float dx = (lo + hi) * 0.5f - x, dy = cy - y;
            const float score = (dx * dx + dy * dy) / u;
            if (score < best) {
                best = score;
                bestX = j;
                bestY = i;
            }
        }
    }
    if (bestX < 0) return 0;
    px = bestX;
    py = bestY;
    return 1;
}

int FZPart::GetBrightnessRange(float& lo, float& hi) const
{
    if (!colorRows) return -11;
    lo = 0.0f;
    hi = 1.0f;
    return 0;
}

int GlowRadius(int width, int height, float emission)
{
    if (!(emission > 0.0f)) return 0;
    const float radius = std::sqrt(emission) * static_cast<float>(std::min(width, height));
    // A huge emission from a file must not convert out of the int range; no glow reaches
    // further than a part could be wide anyway.
    if (!(radius < kMaxGlowRadius)) return static_cast<int>(kMaxGlowRadius);
    return static_cast<int>(radius);
}

int FZPart::GetGlowRadius() const
{
    if (!(attribute.emission > 0.0f) || contentRight < contentLeft || contentBottom < contentTop)
        return 0;
    return GlowRadius(contentRight - contentLeft + 1, contentBottom - contentTop + 1,
                      attribute.emission);
}

int FZPart::GetGlowRect(FRect& out) const
{
    if (!(attribute.emission > 0.0f) || contentRight < contentLeft || contentBottom < contentTop)
        return 0;
    out = FRect{contentLeft, contentTop, contentRight, contentBottom};
    out.Inflate(GetGlowRadius());
    return 1;
}

void FZPart::GetContentRect(FRect& out) const
{
    out = FRect{contentLeft, contentTop, contentRight, contentBottom};
}

void FZPart::SetContentRect(const FRect& rect)
{
    contentLeft = rect.left;
    contentTop = rect.top;
    contentRight = rect.right;
    contentBottom = rect.bottom;
}

void FZPart::GetZRange(float& lowest, float& highest) const
{
    lowest = lowestZ;
    highest = highestZ;
}

void FZPart::SetZRange(float lowest, float highest)
{
    lowestZ = lowest;
    highestZ = highest;
}

int FZPart::BuildContours()
{
    contours.reset();
    std::unique_ptr<FContourSet> set(new (std::nothrow) FContourSet);
    if (!set) return -2;
    int w, h;
    image.GetSize(w, h);
    uchar** rates = image.GetRateRows();
    std::unique_ptr<float[]> grid;
    std::vector<const float*> rows;
    if (rates && w > 0 && h > 0) {
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        grid = NewTableForOverwrite<float>(pixels);
        if (!grid || !AllocateTable(rows, static_cast<size_t>(h))) return MemoryOrBoundCode();
        // The coverage as units, a counted band of rows at a time (the grid's first touch).
        constexpr double kUnitNsPerPixel = 0.5;
        if (!ForCountedRows(0, h - 1, w, kUnitNsPerPixel + FreshNsPerByte(pixels * sizeof(float)) *
                                                                 sizeof(float),
                            [&](int y0, int y1) {
                                for (int y = y0; y <= y1; ++y) {
                                    float* row = grid.get() + static_cast<size_t>(w) * y;
                                    for (int x = 0; x < w; ++x)
                                        row[x] = static_cast<float>(rates[y][x]) / 255.0f;
                                    rows[y] = row;
                                }
                            }))
            return kWorkBoundCode;
    }
    const int r = set->Build(w, h, rows.empty() ? nullptr : rows.data());
    contours = std::move(set);
    return r;
}

int FZPart::GetContourCount() const { return contours ? contours->count : 0; }

void FZPart::GetContour(int index, FPolyline& out) const
{
    if (contours) contours->GetPolyline(index, out);
}

void FZPart::FreeContours() { contours.reset(); }
