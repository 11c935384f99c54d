// Global memory blocks and the clipboard: the program's pictures offered to other programs as
// encoded bytes, and another program's picture fetched once and decoded on a thread of its own
// (ClipboardPicture.h) while the work gets its turns.
#include "Gdi.h"

#include "BusyMode.h"
#include "ClipboardPicture.h"
#include "GdiInternal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

using namespace gdi;

namespace {

// The bytes a long call writes between two of the work's polls (PollBusyWork).
constexpr size_t kPolledBytes = size_t(2) << 20;

struct GlobalBlock {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

std::unordered_set<GlobalBlock*>& Blocks()
{
    static std::unordered_set<GlobalBlock*> blocks;
    return blocks;
}

GlobalBlock* BlockOf(HGLOBAL h)
{
    GlobalBlock* b = static_cast<GlobalBlock*>(h);
    return Blocks().count(b) ? b : nullptr;
}

// The picture the program put on the clipboard: offered to other programs as PNG bytes encoded
// once, so that serving one only sends bytes, and as a BMP file made when one asks for it (kept
// by no one: a picture of the largest sheet would hold some 200 MB for as long as it stays
// there); read back by the program as it is.
class OwnClipboardPicture : public QMimeData {
public:
    OwnClipboardPicture(const QImage& picture, const QByteArray& png) : picture(picture)
    {
        setData(QString::fromLatin1(kClipboardPngType), png);
    }
    QStringList formats() const override
    {
        QStringList offered = QMimeData::formats();
        offered << QString::fromLatin1(kClipboardBmpType);
        return offered;
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }
    const QImage picture;

protected:
    QVariant retrieveData(const QString& type, QMetaType kind) const override
    {
        if (type != QLatin1String(kClipboardBmpType)) return QMimeData::retrieveData(type, kind);
        // The windows are kept painted while the file is made, and the clipboard may take
        // another program's picture meanwhile and let this one go: only the picture, shared
        // before, is used.
        const QImage shared = picture;
        QByteArray bmp;
        if (EncodeClipboardBmp(shared, bmp) != PictureCoding::Done) return QVariant();
        return bmp;
    }
};

struct ClipboardState {
    bool open = false;
    GlobalBlock* dib = nullptr;  // the packed picture handed out by GetClipboardData
    // What the program put there last, while the clipboard holds it.
    QPointer<OwnClipboardPicture> own;
    // Another program's picture fetched while the clipboard is open, in its format, so that its
    // size and then the picture are read from one fetch.
    QPointer<const QMimeData> fetchedFrom;
    QString fetchedFormat;
    QByteArray fetched;
};

ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

void DropHandedOutDib()
{
    if (Clip().dib) {
        GlobalFree(Clip().dib);
        Clip().dib = nullptr;
    }
}

void DropFetched()
{
    Clip().fetchedFrom = nullptr;
    Clip().fetchedFormat.clear();
    Clip().fetched = QByteArray();
}

// The bytes of data's picture in format, fetched from the other program the first time they are
// asked for while the clipboard is open; the clipboard is not touched again for them.
const QByteArray& FetchedBytes(const QMimeData* data, const QString& format)
{
    ClipboardState& clip = Clip();
    if (clip.fetchedFrom != data || clip.fetchedFormat != format) {
        clip.fetched = data->data(format);
        clip.fetchedFrom = data;
        clip.fetchedFormat = format;
    }
    return clip.fetched;
}

// The clipboard's picture: the program's own as it is; another program's fetched once in the
// most faithful format it offers and decoded on a thread of its own, the work given its turns
// meanwhile. Stopped when the user stopped the work on the way, nothing kept.
PictureCoding TakeClipboardPicture(QImage& out)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return PictureCoding::Failed;
    if (data == Clip().own.data()) {
        out = Clip().own->picture.convertToFormat(QImage::Format_RGB32);
        return out.isNull() ? PictureCoding::Failed : PictureCoding::Done;
    }
    const QStringList offered = data->formats();
    const QString format = ReadablePictureFormat(offered);
    if (format.isEmpty()) {
        // A picture put there by this process through the toolkit itself, held as it is: the
        // clipboard of another program always offers its picture as bytes of a format.
        if (!offered.contains(QLatin1String("application/x-qt-image"))) return PictureCoding::Failed;
        out = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        return out.isNull() ? PictureCoding::Failed : PictureCoding::Done;
    }
    const QByteArray bytes = FetchedBytes(data, format);
    if (bytes.isEmpty()) return PictureCoding::Failed;
    return DecodeClipboardPicture(bytes, format, out);
}

// Puts picture on the clipboard, offered as png (encoded here when empty, to the end).
bool OfferPicture(const QImage& picture, QByteArray png)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || picture.isNull()) return false;
    if (png.isEmpty() && EncodeClipboardPng(picture, false, png) != PictureCoding::Done)
        return false;
    auto* data = new (std::nothrow) OwnClipboardPicture(picture, png);
    if (!data) return false;
    // The clipboard owns it from now on.
    clipboard->setMimeData(data);
    Clip().own = data;
    return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes)
{
    GlobalBlock* b = new (std::nothrow) GlobalBlock;
    if (!b) return nullptr;
    try {
        // Zeroed a stretch at a time, the work's poll between: a block of a large picture is
        // hundreds of megabytes of fresh pages.
        b->bytes.reserve(bytes);
        while (b->bytes.size() < bytes) {
            b->bytes.resize(std::min(bytes, b->bytes.size() + kPolledBytes));
            PollBusyWork();
        }
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;
    }
    Blocks().insert(b);
    return b;
}

void* GlobalLock(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b) return block;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

BOOL OpenClipboard(HWND)
{
    if (Clip().open || !QGuiApplication::instance()) return FALSE;
    DropHandedOutDib();
    DropFetched();
    Clip().open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!Clip().open) return FALSE;
    Clip().open = false;
    DropFetched();
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!Clip().open) return FALSE;
    DropHandedOutDib();
    DropFetched();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!Clip().open || !data) return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return nullptr;
    if (format == CF_BITMAP) {
        GdiObject* o = ObjectOf(static_cast<HGDIOBJ>(data));
        if (!o || o->kind != Kind::Bitmap) return nullptr;
        const bool prepared = !o->clipboardPng.isEmpty() && o->clipboardKey == o->image.cacheKey();
        if (!OfferPicture(o->image, prepared ? o->clipboardPng : QByteArray())) return nullptr;
        // The clipboard owns it from now on (looked up again after the turns an encoding gave).
        if (GdiObject* taken = ObjectOf(static_cast<HGDIOBJ>(data))) DeleteObject(HandleOf(taken));
        return data;
    }
    if (format == CF_DIB) {
        GlobalBlock* b = BlockOf(data);
        if (!b || b->bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
        BITMAPINFOHEADER h;
        std::memcpy(&h, b->bytes.data(), sizeof(h));
        if (h.biSize < sizeof(h) || h.biSize > b->bytes.size()) return nullptr;
        // The header's sizes in 64 bits with every step checked: a lying header must not wrap
        // them into a size the block seems to hold. A table longer than the pixels can index, as
        // other programs write, keeps the rows after it; its surplus names nothing, and a count
        // whose table and rows the block does not hold is refused below.
        const uint64_t entries =
            h.biBitCount > 8 ? 0 : h.biClrUsed ? uint64_t{h.biClrUsed} : uint64_t{1} << h.biBitCount;
        const uint64_t paletteBytes = 4 * entries;
        const uint64_t height = h.biHeight < 0 ? uint64_t(-int64_t{h.biHeight}) : uint64_t(h.biHeight);
        const uint64_t stride = ((uint64_t(std::max<LONG>(h.biWidth, 0)) * h.biBitCount + 31) / 32) * 4;
        uint64_t rows = 0, total = 0;
        if (__builtin_mul_overflow(stride, height, &rows) ||
            __builtin_add_overflow(rows, uint64_t{h.biSize} + paletteBytes, &total) ||
            total > b->bytes.size())
            return nullptr;
        std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + paletteBytes + 4);
        std::memcpy(info.data(), &h, sizeof(h));
        std::memcpy(info.data() + sizeof(h), b->bytes.data() + h.biSize, paletteBytes);
        const QImage image = ImageFromDib(&h, b->bytes.data() + h.biSize + paletteBytes,
                                          reinterpret_cast<const BITMAPINFO*>(info.data()));
        if (image.isNull() || !OfferPicture(image, QByteArray())) return nullptr;
        GlobalFree(b);
        return data;
    }
    return nullptr;
}

BOOL PrepareClipboardBitmap(HBITMAP bitmap)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || o->image.isNull()) return FALSE;
    const QImage picture = o->image;
    QByteArray png;
    if (EncodeClipboardPng(picture, true, png) != PictureCoding::Done) return FALSE;
    // Looked up again after the turns the encoding gave: only a bitmap still there, as it was
    // encoded, keeps the bytes.
    o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || o->image.cacheKey() != picture.cacheKey()) return FALSE;
    o->clipboardPng = std::move(png);
    o->clipboardKey = picture.cacheKey();
    return TRUE;
}

BOOL GetClipboardPictureSize(int* width, int* height)
{
    if (!Clip().open || !width || !height) return FALSE;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return FALSE;
    QSize size;
    if (data == Clip().own.data()) {
        size = Clip().own->picture.size();
    } else {
        const QStringList offered = data->formats();
        const QString format = ReadablePictureFormat(offered);
        if (!format.isEmpty())
            size = ClipboardPictureSize(FetchedBytes(data, format), format);
        else if (offered.contains(QLatin1String("application/x-qt-image")))
            size = qvariant_cast<QImage>(data->imageData()).size();
    }
    if (size.isEmpty()) return FALSE;
    *width = size.width();
    *height = size.height();
    return TRUE;
}

HANDLE GetClipboardData(UINT format)
{
    if (!Clip().open || format != CF_DIB) return nullptr;
    QImage image;
    if (TakeClipboardPicture(image) != PictureCoding::Done) return nullptr;
    const int width = image.width(), height = image.height();
    const size_t stride = ((size_t(width) * 24 + 31) / 32) * 4;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * size_t(height));
    if (!block) return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * size_t(height));
    std::memcpy(bytes, &h, sizeof(h));
    const int polledRows = static_cast<int>(std::max<size_t>(1, kPolledBytes / std::max<size_t>(stride, 1)));
    for (int y = 0; y < height; ++y) {
        // Stopped on the way, nothing is handed out.
        if (y % polledRows == polledRows - 1 && !PollBusyWork()) {
            GlobalUnlock(block);
            GlobalFree(block);
            return nullptr;
        }
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        unsigned char* dst = bytes + sizeof(h) + stride * size_t(y);
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = static_cast<unsigned char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<unsigned char>(qRed(src[x]));
        }
    }
    GlobalUnlock(block);
    DropHandedOutDib();
    Clip().dib = static_cast<GlobalBlock*>(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_DIB && format != CF_BITMAP) return FALSE;
    // By the formats offered alone: no picture is fetched or decoded to answer.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return FALSE;
    const QStringList offered = data->formats();
    return !ReadablePictureFormat(offered).isEmpty() ||
                   offered.contains(QLatin1String("application/x-qt-image"))
               ? TRUE
               : FALSE;
}
