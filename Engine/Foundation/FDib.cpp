/*
 * Keeps a picture as one block of rows padded to multiples of four bytes, with an optional colour
 * table and name, and builds, reads, paints, pastes and converts it. Create, CopyFrom and
 * ConvertTo24Bit fill a separate record through Allocate and move it into place only once it is
 * complete, so a stopped job leaves the old picture whole. Three-byte pixels are stored blue,
 * green, red, while the colour table holds red, green, blue. The painting and averaging methods
 * work on three-byte pictures only.
 */
#include "FDib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "CountedRows.h"
#include "FRect.h"
#include "WorkCount.h"

namespace {

// Float to int toward zero, held inside the int range so that far-away or invalid coordinates
// cannot overflow the conversion; only used where the result is clipped to the picture anyway.
int TruncToInt(float v)
{
    // Casting NaN to int is undefined, so it gets a fixed value; as an upper bound it leaves the
    // caller's pixel range empty.
    if (std::isnan(v)) return INT_MIN;
    // 2147483520 is the largest float below 2^31, so larger values are caught before the cast. The
    // answer stops one short of INT_MAX, which leaves room to add 1.
    if (v >= 2147483520.0f) return INT_MAX - 1;
    if (v <= -2147483520.0f) return INT_MIN + 1;
    return static_cast<int>(v);
}

// The caller's colour is clamped in place, as the callers expect to see it afterwards.
void ClampToBytes(FColor& c, uchar* r, uchar* g, uchar* b)
{
    // The argument order matters for NaN: max(0, NaN) keeps its first argument, so a NaN channel
    // becomes 0 before it is cast to a byte.
    c.r = std::min(1.0f, std::max(0.0f, c.r));
    c.g = std::min(1.0f, std::max(0.0f, c.g));
    c.b = std::min(1.0f, std::max(0.0f, c.b));
    *r = static_cast<uchar>(static_cast<int>(c.r * 255.0f));
    *g = static_cast<uchar>(static_cast<int>(c.g * 255.0f));
    *b = static_cast<uchar>(static_cast<int>(c.b * 255.0f));
}

// Rounds a row up to a multiple of four bytes: 5 pixels of 3 bytes make 15, and (15 + 3) / 4 * 4
// gives 16. The 64-bit result lets Allocate check the size before narrowing it.
int64_t StrideFor(int64_t width, int64_t bytesPerPixel)
{
    return (width * bytesPerPixel + 3) / 4 * 4;
}

}  // namespace

FDib::FDib() = default;

// The record starts empty, so a copy that fails stays empty with width 0, which Tile uses to
// notice the failure.
FDib::FDib(const FDib& src) { *this = src; }

FDib::FDib(FDib&& src) noexcept { *this = std::move(src); }

FDib::~FDib() = default;

FDib& FDib::operator=(const FDib& src)
{
    // Assignment cannot answer: out of memory or stopped by the count (WorkPastBound() then
    // tells), the picture stays as it was.
    CopyFrom(src);
    return *this;
}

// Builds the copy in a local record and moves it in last, so an error return leaves this picture
// untouched.
int FDib::CopyFrom(const FDib& src)
{
    if (this == &src) return 0;
    // A copy of the empty record is empty.
    if (src.bytesPerPixel == 0) {
        Free();
        return 0;
    }
    FDib made;
    int code = made.Allocate(src.width, src.height, src.bytesPerPixel, src.paletteCount, false);
    if (code != 0) return code;
    if (src.name && src.name[0]) {
        // SetName reports nothing, so a name still missing afterwards is the sign that its
        // allocation failed.
        made.SetName(src.name.get());
        if (!made.name) return -2;
    }
    if (made.paletteCount > 0 && src.palette)
        std::memcpy(made.palette.get(), src.palette.get(),
                    static_cast<size_t>(made.paletteCount) * 3);
    if (made.dataSize > 0) {
        const size_t bytes = static_cast<size_t>(made.dataSize);
        // Allocate was told not to clear the block, so a source that has a size but no pixels must
        // be answered with zeros here.
        code = src.data ? (CountedCopy(made.data.get(), src.data.get(), bytes,
                                       CopyNsPerByte(true, bytes))
                               ? 0
                               : kWorkBoundCode)
                        : made.ZeroPixels();
        if (code != 0) return code;
    }
    *this = std::move(made);
    return 0;
}

FDib& FDib::operator=(FDib&& src) noexcept
{
    if (this == &src) return *this;
    name = std::move(src.name);
    palette = std::move(src.palette);
    data = std::move(src.data);
    // The sizes are zeroed along with the moved pointers, so the source is left a consistent empty
    // record and not one with dimensions but no pixels.
    width = std::exchange(src.width, 0);
    height = std::exchange(src.height, 0);
    bytesPerPixel = std::exchange(src.bytesPerPixel, 0);
    stride = std::exchange(src.stride, 0);
    paletteCount = std::exchange(src.paletteCount, 0);
    dataSize = std::exchange(src.dataSize, 0);
    return *this;
}

void FDib::Free()
{
    name.reset();
    palette.reset();
    data.reset();
    width = height = bytesPerPixel = stride = paletteCount = dataSize = 0;
}

// The new block is allocated before the old one is released, so both exist for a moment.
int FDib::Create(int w, int h, int bpp, int count)
{
    FDib made;
    const int code = made.Allocate(w, h, bpp, count, true);
    if (code != 0) {
        // A bad size or no memory leaves an empty record, as callers have always found it; a
        // stop leaves the picture as it was, to be put back whole.
        if (code != kWorkBoundCode) Free();
        return code;
    }
    *this = std::move(made);
    return 0;
}

int FDib::Allocate(int w, int h, int bpp, int count, bool zeroed)
{
    if (w < 0 || h < 0 || bpp < 1 || bpp > 4 || count < 0) return -4;
    const int64_t s = StrideFor(w, bpp);
    // Dividing avoids forming a product that is too large. With 30000 pixels of 3 bytes the stride
    // is 90000: 23860 rows pass, while 23861 rows would need 2147490000 bytes and give -2.
    if (s > INT_MAX || (h > 0 && s > INT_MAX / h)) return -2;
    const int64_t size = s * h;
    std::unique_ptr<uchar[]> pixels;
    if (size > 0) {
        pixels.reset(new (std::nothrow) uchar[static_cast<size_t>(size)]);
        if (!pixels) return -2;
    }
    std::unique_ptr<uchar[]> entries;
    if (count > 0) {
        // The trailing parentheses zero the colour table, so new entries are black. The pixel
        // block above has none and holds undefined bytes until it is cleared or written.
        entries.reset(new (std::nothrow) uchar[static_cast<size_t>(count) * 3]());
        if (!entries) return -2;
    }
    // Reached only when both blocks exist, so the failures above change nothing. A stop in
    // ZeroPixels comes after this point, which is why the callers run Allocate on a local record.
    Free();
    width = w;
    height = h;
    bytesPerPixel = bpp;
    stride = static_cast<int>(s);
    dataSize = static_cast<int>(size);
    paletteCount = count;
    data = std::move(pixels);
    palette = std::move(entries);
    return zeroed ? ZeroPixels() : 0;
}

// Clears the pad bytes as well as the pixels; a picture without pixels counts as done.
int FDib::ZeroPixels()
{
    if (!data || dataSize <= 0) return 0;
    const size_t bytes = static_cast<size_t>(dataSize);
    return CountedFill(data.get(), 0, bytes, FillNsPerByte(true, bytes)) ? 0 : kWorkBoundCode;
}

// Null, empty text or a failed allocation keeps the earlier name. The copy is made before the old
// name is released, so text may point into that name.
void FDib::SetName(const char* text)
{
    if (!text || !*text) return;
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
    if (!copy) return;
    std::memcpy(copy.get(), text, n);
    name = std::move(copy);
}

int FDib::GetName(char* out) const
{
    if (!name) return -11;
    std::strcpy(out, name.get());
    return 0;
}

// x and y must lie inside the picture. Without pixels, or at 2 or 4 bytes per pixel, the outputs
// are left as they were.
void FDib::GetPixel(int x, int y, uchar* r, uchar* g, uchar* b) const
{
    if (!data) return;
    const uchar* p =
        data.get() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytesPerPixel;
    if (bytesPerPixel == 3) {
        *b = p[0];
        *g = p[1];
        *r = p[2];
    } else if (bytesPerPixel == 1) {
        // Pictures from outside may hold indices past their colour table; those show as black.
        const int i = p[0];
        if (i < paletteCount && palette) {
            *r = palette[3 * i];
            *g = palette[3 * i + 1];
            *b = palette[3 * i + 2];
        } else {
            *r = *g = *b = 0;
        }
    }
}

void FDib::GetPaletteEntry(int index, uchar* r, uchar* g, uchar* b) const
{
    if (index < 0 || index >= paletteCount || !palette) return;
    *r = palette[3 * index];
    *g = palette[3 * index + 1];
    *b = palette[3 * index + 2];
}

void FDib::SetPaletteEntry(int index, uchar r, uchar g, uchar b)
{
    // An index outside the table is ignored, so the table never grows here; its length is fixed by
    // Allocate.
    if (index < 0 || index >= paletteCount || !palette) return;
    palette[3 * index] = r;
    palette[3 * index + 1] = g;
    palette[3 * index + 2] = b;
}

void FDib::Fill(uchar r, uchar g, uchar b)
{
    for (int y = 0; y < height; ++y) FillRow(y, r, g, b);
}

void FDib::Fill(FColor& colour)
{
    uchar r, g, b;
    ClampToBytes(colour, &r, &g, &b);
    Fill(r, g, b);
}

void FDib::FillRow(int y, FColor& colour)
{
    uchar r, g, b;
    ClampToBytes(colour, &r, &g, &b);
    FillRow(y, r, g, b);
}

void FDib::FillSpan(int y, int x0, int x1, FColor& colour)
{
    uchar r, g, b;
    ClampToBytes(colour, &r, &g, &b);
    FillSpan(y, x0, x1, r, g, b);
}

void FDib::FillRow(int y, uchar r, uchar g, uchar b) { FillSpan(y, 0, width - 1, r, g, b); }

// Both ends are inclusive and are clipped to the row, so x0 = 2 and x1 = 4 paint three pixels, or
// 9 bytes. The other fills end up here, so they too do nothing unless pixels have three bytes.
void FDib::FillSpan(int y, int x0, int x1, uchar r, uchar g, uchar b)
{
    if (y < 0 || y >= height || bytesPerPixel != 3 || !data) return;
    x1 = std::min(x1, width - 1);
    x0 = std::max(x0, 0);
    if (x1 < x0) return;
    uchar* p = data.get() + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 3;
    // With three equal channels the byte order does not matter, so one memset covers the span.
    if (r == g && g == b) {
        std::memset(p, r, static_cast<size_t>(x1 - x0 + 1) * 3);
        return;
    }
    for (int x = x0; x <= x1; ++x, p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

// Averages the square around (x, y), clipped to the picture, and returns how many pixels it used;
// 0 means the outputs were not written.
int FDib::GetMeanColor(int x, int y, int size, uchar* r, uchar* g, uchar* b) const
{
    if (bytesPerPixel != 3 || !data) return 0;
    // Half the size goes to each side of the centre, so sizes 4 and 5 both span 5 pixels. At the
    // corner (0, 0) clipping leaves 3 by 3, and the result is 9. The 64-bit type keeps x + c from
    // overflowing.
    const int64_t c = size / 2;
    const int64_t y0 = std::max<int64_t>(0, y - c), y1 = std::min<int64_t>(y + c, height - 1);
    const int64_t x0 = std::max<int64_t>(0, x - c), x1 = std::min<int64_t>(x + c, width - 1);
    if (y1 < y0 || x1 < x0) return 0;
    int64_t sr = 0, sg = 0, sb = 0;
    for (int64_t j = y0; j <= y1; ++j) {
        const uchar* p = data.get() + j * stride + x0 * 3;
        for (int64_t i = x0; i <= x1; ++i, p += 3) {
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
    }
    const int64_t count = (y1 - y0 + 1) * (x1 - x0 + 1);
    const float inv = 1.0f / static_cast<float>(count);
    *r = static_cast<uchar>(static_cast<int>(static_cast<float>(sr) * inv));
    *g = static_cast<uchar>(static_cast<int>(static_cast<float>(sg) * inv));
    *b = static_cast<uchar>(static_cast<int>(static_cast<float>(sb) * inv));
    return static_cast<int>(count);
}

// Averages a w by h box centred on (x, y), weighting each pixel by the area the box covers of it.
// Channels come out as 0..1, and the return value is the covered area inside the picture.
float FDib::GetAreaMeanColor(float x, float y, float w, float h, float* r, float* g, float* b) const
{
    if (bytesPerPixel != 3 || !data) return 0.0f;
    const float hw = static_cast<float>(static_cast<double>(w) / 2.0);
    const float hh = static_cast<float>(static_cast<double>(h) / 2.0);
    const float xa = x - hw, xb = x + hw, ya = y - hh, yb = y + hh;
    const int i0 = std::max(0, TruncToInt(xa));
    int i1 = TruncToInt(xb);
    // One column beyond the truncated edge is included, as truncation can round a negative edge
    // up; columns without overlap drop out below. Testing against width - 1 first also keeps i1 +
    // 1 from overflowing.
    i1 = i1 >= width - 1 ? width - 1 : i1 + 1;
    const int j0 = std::max(0, TruncToInt(ya));
    int j1 = TruncToInt(yb);
    j1 = j1 >= height - 1 ? height - 1 : j1 + 1;
    float sr = 0.0f, sg = 0.0f, sb = 0.0f, total = 0.0f;
    for (int j = j0; j <= j1; ++j) {
        const float fy =
            std::min(yb, static_cast<float>(j + 1)) - std::max(ya, static_cast<float>(j));
        if (!(fy > 0.0f)) continue;
        const uchar* p = data.get() + static_cast<size_t>(j) * stride + static_cast<size_t>(i0) * 3;
        for (int i = i0; i <= i1; ++i, p += 3) {
            // Pixel i spans i to i + 1. For x = 2 and w = 1 the box runs from 1.5 to 2.5, so
            // pixels 1 and 2 each weigh 0.5 and pixel 3 gives -0.5 and is skipped.
            const float fx =
                std::min(xb, static_cast<float>(i + 1)) - std::max(xa, static_cast<float>(i));
            if (!(fx > 0.0f)) continue;
            const float weight = fx * fy;
            sb += p[0] / 255.0 * weight;
            sg += p[1] / 255.0 * weight;
            sr += p[2] / 255.0 * weight;
            total += weight;
        }
    }
    // A box wholly outside the picture, or one with no area, leaves the outputs alone. Dividing by
    // the covered area keeps a box that hangs over the edge from turning darker.
    if (total == 0.0f) return 0.0f;
    const float inv = 1.0f / total;
    *r = sr * inv;
    *g = sg * inv;
    *b = sb * inv;
    return total;
}

void FDib::SetRow(int y, const uchar* src, int len, int bits)
{
    if (!data || y < 0 || y >= height || len < 0) return;
    uchar* row = data.get() + static_cast<size_t>(y) * stride;
    len = std::min(len, stride);
    if (bits == 1 || bits == 4) {
        const int perByte = bits == 1 ? 8 : 2;
        // Rounded up to whole source bytes: 10 pixels at 1 bit take 2 bytes, which unpack to 16
        // entries.
        const int sourceBytes = (width + perByte - 1) / perByte;
        const int unpacked = sourceBytes * perByte;
        std::unique_ptr<uchar[]> temp(new (std::nothrow)
                                          uchar[static_cast<size_t>(unpacked) + 1]());
        if (!temp) return;
        for (int k = 0; k < sourceBytes; ++k) {
            const uchar v = src[k];
            if (bits == 1) {
                // The highest bit is the leftmost pixel, so 0xA0 unpacks to 1, 0, 1 and five
                // zeros.
                for (int bit = 0; bit < 8; ++bit) temp[k * 8 + bit] = (v >> (7 - bit)) & 1;
            } else {
                // The high half comes first: 0x3C unpacks to 3 and then 12.
                temp[k * 2] = v >> 4;
                temp[k * 2 + 1] = v & 0x0f;
            }
        }
        len = std::min(len, unpacked);
        std::memcpy(row, temp.get(), static_cast<size_t>(len));
    } else {
        std::memcpy(row, src, static_cast<size_t>(len));
    }
    // Clears the rest of the row including its padding, so nothing of the earlier contents remains
    // behind the new bytes.
    std::memset(row + len, 0, static_cast<size_t>(stride - len));
}

void FDib::SetRows(int size, const void* src, int srcStride, int bits)
{
    if (!data || !src || size <= 0) return;
    const uchar* s = static_cast<const uchar*>(src);
    // Rows laid out alike need no unpacking or padding, so one copy does, limited to the smaller
    // of the two blocks.
    if (bits % 8 == 0 && srcStride == stride) {
        std::memcpy(data.get(), s, static_cast<size_t>(std::min(size, dataSize)));
        return;
    }
    if (srcStride <= 0) return;
    // Only complete source rows count: 100 bytes at a stride of 32 give 3 rows. Picture rows
    // beyond them keep their pixels.
    const int rows = std::min(height, size / srcStride);
    for (int y = 0; y < rows; ++y)
        SetRow(y, s + static_cast<size_t>(y) * srcStride, srcStride, bits);
}

// Pastes src with its top left pixel at (x, y), clipping what falls outside; no overlap is a
// success that changes nothing. Pixel bytes are copied as they are, so indexed pictures need
// matching colour tables.
int FDib::PutImage(int x, int y, const FDib& src)
{
    if (bytesPerPixel != src.bytesPerPixel) return -4;
    if (width == 0 || height == 0 || src.width == 0 || src.height == 0) return -11;
    if (!data || !src.data) return -11;
    // Offsets this far out cannot overlap, and the rectangles below would overflow.
    if (std::llabs(static_cast<long long>(x)) > static_cast<long long>(width) + src.width ||
        std::llabs(static_cast<long long>(y)) > static_cast<long long>(height) + src.height)
        return 0;
    // s is the visible part in source coordinates and t the same part in this picture's. With x =
    // -2, a source 5 wide and a picture 4 wide, s covers columns 2 to 4 and t columns 0 to 2.
    FRect s{0, 0, src.width - 1, src.height - 1};
    if (!s.IntersectBounds(-x, -y, width - x - 1, height - y - 1)) return 0;
    FRect t{0, 0, width - 1, height - 1};
    if (!t.IntersectBounds(x, y, src.width + x - 1, src.height + y - 1)) return 0;
    const size_t bytes = static_cast<size_t>(t.right - t.left + 1) * bytesPerPixel;
    for (int ty = t.top, sy = s.top; ty <= t.bottom; ++ty, ++sy) {
        std::memcpy(data.get() + static_cast<size_t>(ty) * stride +
                        static_cast<size_t>(t.left) * bytesPerPixel,
                    src.data.get() + static_cast<size_t>(sy) * src.stride +
                        static_cast<size_t>(s.left) * bytesPerPixel,
                    bytes);
    }
    return 0;
}

int FDib::Tile(const FDib& src, int columns, int rows)
{
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (src.width == 0 || src.height == 0) return -11;
    // Create below replaces this record, which would destroy the source, so tiling a picture with
    // itself works from a copy. The second call gets a different object and does not come back
    // here.
    if (&src == this) {
        const FDib copy(src);
        // The source width is not 0 at this point, so a differing width means that the copy failed
        // and is empty.
        if (copy.width != src.width) return -2;
        return Tile(copy, columns, rows);
    }
    const int64_t w = static_cast<int64_t>(columns) * src.width;
    const int64_t h = static_cast<int64_t>(rows) * src.height;
    if (w > INT_MAX || h > INT_MAX) return -2;
    const int rc =
        Create(static_cast<int>(w), static_cast<int>(h), src.bytesPerPixel, src.paletteCount);
    if (rc != 0) return rc;
    // PutImage moves only indices, so the colour table has to come along for them to keep their
    // colours.
    if (paletteCount > 0 && src.palette)
        std::memcpy(palette.get(), src.palette.get(), static_cast<size_t>(paletteCount) * 3);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) PutImage(i * src.width, j * src.height, src);
    return 0;
}

// Pictures that are not one byte per pixel are left alone and count as success. The result has
// neither colour table nor name, since the whole record is replaced.
int FDib::ConvertTo24Bit()
{
    if (bytesPerPixel != 1) return 0;
    FDib out;
    const int rc = out.Allocate(width, height, 3, 0, false);
    if (rc != 0) return rc;
    // Each pixel writes three bytes of fresh memory from its index's palette entry; the pad
    // bytes at a row's end are zeroed with it.
    const double nsPerPixel = 3.0 * CopyNsPerByte(true, static_cast<uint64_t>(out.dataSize));
    const size_t pad = static_cast<size_t>(out.stride) - static_cast<size_t>(width) * 3;
    if (!ForCountedRows(0, height - 1, width, nsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const uchar* s = data.get() + static_cast<size_t>(y) * stride;
                uchar* d = out.data.get() + static_cast<size_t>(y) * out.stride;
                for (int x = 0; x < width; ++x, d += 3) {
                    const int i = s[x];
                    if (i < paletteCount && palette) {
                        d[0] = palette[3 * i + 2];
                        d[1] = palette[3 * i + 1];
                        d[2] = palette[3 * i];
                    } else {
                        d[0] = d[1] = d[2] = 0;
                    }
                }
                // d has reached the end of the pixels here. At width 5 the stride is 16, so one
                // pad byte is left, and it must be written because the block was not cleared.
                std::memset(d, 0, pad);
            }
        }))
        return kWorkBoundCode;
    *this = std::move(out);
    return 0;
}

// The pixels go to CountedRelease while the picture still owns them; the reset then destroys it.
// The pointer is null afterwards, so a second call does nothing.
void FreeCounted(std::unique_ptr<FDib>& picture)
{
    if (picture && picture->GetData() && picture->GetDataSize() > 0)
        CountedRelease(picture->GetData(), static_cast<size_t>(picture->GetDataSize()));
    picture.reset();
}

// Works in the same order as FreeCounted, but hands the pixels to ReleaseInTurns.
void FreeInTurns(std::unique_ptr<FDib>& picture)
{
    if (picture && picture->GetData() && picture->GetDataSize() > 0)
        ReleaseInTurns(picture->GetData(), static_cast<size_t>(picture->GetDataSize()));
    picture.reset();
}
