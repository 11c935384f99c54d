// DIBs and bitmaps: device bitmaps made, read and set as DIB rows, DIBs and bitmaps painted and
// stretched onto a context, and single pixels.
#include "Gdi.h"

#include "GdiInternal.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

using namespace gdi;

namespace {

// The layout of an uncompressed DIB (1, 4, 8, 24 or 32 bits): its size, row order and colour
// table. Not valid for any other kind or a size the rows cannot have.
struct DibLayout {
    int width = 0, height = 0, bitCount = 0, paletteSize = 0;
    bool bottomUp = true;
    size_t stride = 0;
    const RGBQUAD* palette = nullptr;
    bool valid = false;
};

DibLayout LayoutOf(const BITMAPINFOHEADER* h, const BITMAPINFO* info)
{
    DibLayout d;
    if (!h || h->biHeight == INT_MIN) return d;
    d.width = h->biWidth;
    d.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    d.bottomUp = h->biHeight > 0;
    d.bitCount = h->biBitCount;
    if (d.width <= 0 || d.height <= 0 || h->biCompression != BI_RGB) return d;
    if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8 && d.bitCount != 24 &&
        d.bitCount != 32)
        return d;
    // A table may count more entries than the pixels can index: the surplus names nothing.
    const uint64_t indexable = uint64_t{1} << d.bitCount;
    d.paletteSize =
        d.bitCount <= 8
            ? int(std::min<uint64_t>(h->biClrUsed ? h->biClrUsed : indexable, indexable))
            : 0;
    d.palette = info ? info->bmiColors : nullptr;
    d.stride = ((size_t(d.width) * size_t(d.bitCount) + 31) / 32) * 4;
    d.valid = true;
    return d;
}

// One row of a DIB's pixels as the picture's.
void DecodeDibRow(const DibLayout& d, const unsigned char* row, QRgb* out)
{
    for (int x = 0; x < d.width; ++x) {
        int index = -1;
        switch (d.bitCount) {
            case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
            case 8: index = row[x]; break;
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
        }
        if (index >= 0) {
            if (d.palette && index < d.paletteSize)
                out[x] = qRgb(d.palette[index].rgbRed, d.palette[index].rgbGreen,
                              d.palette[index].rgbBlue);
            else
                out[x] = qRgb(0, 0, 0);
        }
    }
}


}  // namespace

namespace gdi {

// Decodes a DIB (1, 4, 8, 24 or 32 bits, uncompressed) into a picture, top row first.
QImage ImageFromDib(const BITMAPINFOHEADER* h, const void* bits, const BITMAPINFO* info)
{
    const DibLayout d = LayoutOf(h, info);
    if (!bits || !d.valid) return QImage();
    QImage image(d.width, d.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const auto* data = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < d.height; ++y)
        DecodeDibRow(d, data + d.stride * size_t(d.bottomUp ? d.height - 1 - y : y),
                     reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

}  // namespace gdi

namespace {

void SetSmoothing(QPainter& p, const DeviceContext* c)
{
    p.setRenderHint(QPainter::SmoothPixmapTransform, c->stretchMode == HALFTONE);
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    GdiObject* o = NewObject(Kind::Bitmap);
    if (!o) return nullptr;
    o->image = std::move(image);
    return HandleOf(o);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT)
{
    if (!header) return nullptr;
    QImage image;
    if ((init & CBM_INIT) && bits) {
        image = ImageFromDib(header, bits, info);
    } else {
        // Its pixels are left for SetDIBits to set: a large bitmap's memory is written once, a
        // band at a time, not filled first.
        const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        if (header->biWidth > 0 && h > 0 && header->biHeight != INT_MIN)
            image = QImage(header->biWidth, h, QImage::Format_RGB32);
    }
    if (image.isNull()) return nullptr;
    GdiObject* o = NewObject(Kind::Bitmap);
    if (!o) return nullptr;
    o->image = std::move(image);
    return HandleOf(o);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = o->image.width(), height = o->image.height();
    if (!bits) {
        // Only the format is asked for.
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((width * 24 + 31) / 32) * 4 * height);
        return 1;
    }
    if (h.biBitCount != 24 || h.biWidth != width) return 0;
    const size_t stride = ((size_t(width) * 24 + 31) / 32) * 4;
    auto* out = static_cast<unsigned char*>(bits);
    int copied = 0;
    for (UINT line = start; line < start + lines && int(line) < height; ++line, ++copied) {
        // Line 0 of a bottom-up DIB is the picture's lowest row.
        const auto* src = reinterpret_cast<const QRgb*>(o->image.constScanLine(height - 1 - int(line)));
        unsigned char* dst = out + stride * size_t(line - start);
        std::memset(dst, 0, stride);
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = static_cast<unsigned char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<unsigned char>(qRed(src[x]));
        }
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || !info || !bits) return 0;
    const DibLayout d = LayoutOf(&info->bmiHeader, info);
    if (!d.valid || d.width != o->image.width() || d.height != o->image.height()) return 0;
    const auto* data = static_cast<const unsigned char*>(bits);
    int set = 0;
    for (UINT line = start; line < start + lines && line < UINT(d.height); ++line, ++set) {
        // Line 0 is the picture's lowest row in a bottom-up DIB, its top row in a top-down one.
        const int row = d.bottomUp ? d.height - 1 - int(line) : int(line);
        DecodeDibRow(d, data + d.stride * size_t(line - start),
                     reinterpret_cast<QRgb*>(o->image.scanLine(row)));
    }
    return set;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !info) return 0;
    const QImage image = ImageFromDib(&info->bmiHeader, bits, info);
    if (image.isNull()) return 0;
    ContextPainter p(c);
    if (!p.Ok()) return 0;
    SetSmoothing(*p, c);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // Source y counts from the bottom of a bottom-up DIB.
    const int top = info->bmiHeader.biHeight > 0 ? image.height() - ySrc - srcHeight : ySrc;
    p->drawImage(QRectF(xDest, yDest, destWidth, destHeight), image,
                 QRectF(xSrc, top, srcWidth, srcHeight));
    return srcHeight;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (StretchDIBits(dc, xDest, yDest, int(width), int(height), xSrc, ySrc, int(width), int(height),
                      bits, info, usage, SRCCOPY) == 0)
        return 0;
    return int(lines);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD)
{
    DeviceContext* d = ContextOf(dest);
    DeviceContext* s = ContextOf(src);
    if (!d || !s) return FALSE;
    QImage* source = TargetOf(s);
    if (!source || source->isNull()) return FALSE;
    // The source rectangle in the source's device coordinates.
    const QRectF from = MappingOf(s).mapRect(QRectF(xSrc, ySrc, srcWidth, srcHeight));
    // Copy first: the source and the destination may be the same picture.
    const QImage copy = source->copy(from.toAlignedRect());
    ContextPainter p(d);
    if (!p.Ok()) return FALSE;
    SetSmoothing(*p, d);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QRectF(x, y, width, height), copy, QRectF(0, 0, copy.width(), copy.height()));
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0;
    const int old = c->stretchMode;
    c->stretchMode = mode;
    return old;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    QImage* target = TargetOf(c);
    const QPoint p = ToDevice(c, x, y);
    if (!target || !target->valid(p)) return 0xFFFFFFFFu;  // CLR_INVALID
    return FromQRgb(target->pixel(p));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    QImage* target = TargetOf(c);
    const QPoint p = ToDevice(c, x, y);
    if (!target || !target->valid(p)) return 0xFFFFFFFFu;
    target->setPixel(p, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    Done(c);
    return colour;
}
