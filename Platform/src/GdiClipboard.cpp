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
    // The block handed out by GetClipboardData or GetClipboardBmpFile, let go when the clipboard
    // is closed.
    GlobalBlock* handedOut = nullptr;
    // What the program put there last, while the clipboard holds it.
    QPointer<OwnClipboardPicture> own;
    // The clipboard's picture as fetched while the clipboard is open, once: its size, then the
    // picture, come from the one fetch.
    bool fetched = false;
    int state = kClipboardNoPicture;
    ClipboardPictureInfo info;
    QString format;
    std::vector<unsigned char> bytes;   // another program's, as it sent them
    QImage picture;                     // a picture held as it is: the program's own
    int failure = kClipboardNoPicture;  // why the last block was not handed out
};

ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

void DropHandedOut()
{
    if (Clip().handedOut) {
        GlobalFree(Clip().handedOut);
        Clip().handedOut = nullptr;
    }
}

void DropFetched()
{
    ClipboardState& clip = Clip();
    clip.fetched = false;
    clip.state = kClipboardNoPicture;
    clip.info = ClipboardPictureInfo{};
    clip.format.clear();
    std::vector<unsigned char>().swap(clip.bytes);
    clip.picture = QImage();
}

// The program's own picture while the clipboard holds it (nothing is asked of the X server for
// it).
const OwnClipboardPicture* OwnPicture()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !Clip().own) return nullptr;
    if (FetchesOverOwnConnection() && !clipboard->ownsClipboard()) return nullptr;
    return clipboard->mimeData() == Clip().own.data() ? Clip().own.data() : nullptr;
}

int StateOf(ClipboardFetch fetch)
{
    switch (fetch) {
        case ClipboardFetch::Done:
            return kClipboardDecodable;
        case ClipboardFetch::NoPicture:
            return kClipboardNoPicture;
        case ClipboardFetch::NoAnswer:
            return kClipboardNoAnswer;
        case ClipboardFetch::Stopped:
            return kClipboardStopped;
        case ClipboardFetch::NoMemory:
            return kClipboardNoMemory;
    }
    return kClipboardNoPicture;
}

// The types another program offers: asked of it over the program's own connection, or of the
// toolkit's clipboard on the headless platform. Its mime data when the toolkit's is read.
int OfferedTypes(QStringList& offered, const QMimeData** data)
{
    *data = nullptr;
    if (FetchesOverOwnConnection()) return StateOf(FetchClipboardTypes(offered));
    QClipboard* clipboard = QGuiApplication::clipboard();
    *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!*data) return kClipboardNoPicture;
    offered = (*data)->formats();
    return kClipboardDecodable;
}

// The clipboard's picture fetched, once while the clipboard is open: the program's own as it is;
// another program's in the most faithful format it offers, its bytes held as they came and its
// size read from its header alone.
int Fetch()
{
    ClipboardState& clip = Clip();
    if (clip.fetched) return clip.state;
    clip.fetched = true;
    clip.state = kClipboardNoPicture;
    if (const OwnClipboardPicture* own = OwnPicture()) {
        clip.picture = own->picture;
        clip.info.width = clip.picture.width();
        clip.info.height = clip.picture.height();
        clip.info.decodedPixelBytes = 4;
        clip.state = clip.picture.isNull() ? kClipboardNoPicture : kClipboardDecodable;
        return clip.state;
    }
    QStringList offered;
    const QMimeData* data = nullptr;
    if (const int got = OfferedTypes(offered, &data); got != kClipboardDecodable)
        return clip.state = got;
    const QString format = ReadablePictureFormat(offered);
    if (format.isEmpty()) return clip.state;
    if (data && format == QLatin1String(kToolkitImageType)) {
        // A picture put there by this process through the toolkit itself, held as it is: the
        // clipboard of another program offers its picture as bytes of a format.
        clip.picture = qvariant_cast<QImage>(data->imageData());
        if (clip.picture.isNull()) return clip.state;
        clip.info.width = clip.picture.width();
        clip.info.height = clip.picture.height();
        clip.info.decodedPixelBytes = 4;
        return clip.state = kClipboardDecodable;
    }
    if (data) {
        const QByteArray bytes = data->data(format);
        try {
            clip.bytes.assign(bytes.constBegin(), bytes.constEnd());
        } catch (const std::bad_alloc&) {
            return clip.state = kClipboardNoMemory;
        }
    } else if (const int got = StateOf(FetchClipboardBytes(format, clip.bytes));
               got != kClipboardDecodable) {
        return clip.state = got;
    }
    clip.format = format;
    clip.info.encodedBytes = clip.bytes.size();
    if (IsBmpFileFormat(format)) {
        // The engine's reader of BMP files decides everything of these bytes; the size is only
        // what the header says, where it says it.
        if (clip.bytes.size() >= 26 && clip.bytes[0] == 'B' && clip.bytes[1] == 'M') {
            int32_t width = 0, height = 0;
            std::memcpy(&width, clip.bytes.data() + 18, 4);
            std::memcpy(&height, clip.bytes.data() + 22, 4);
            clip.info.width = width;
            clip.info.height = height == INT32_MIN ? 0 : std::abs(height);
        }
        return clip.state = kClipboardBmpFile;
    }
    const PictureHeader header =
        ReadPictureHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(clip.bytes.data()),
                                                  static_cast<qsizetype>(clip.bytes.size())),
                          format);
    if (header.size.isEmpty()) return clip.state = kClipboardBadBytes;
    clip.info.width = header.size.width();
    clip.info.height = header.size.height();
    clip.info.decodedPixelBytes = header.pixelBytes;
    return clip.state = kClipboardDecodable;
}

// The clipboard's picture decoded whole; the bytes it came as let go once it is.
// kClipboardDecodable, or why not.
int TakeClipboardPicture(QImage& out)
{
    ClipboardState& clip = Clip();
    if (Fetch() != kClipboardDecodable)
        return clip.state == kClipboardBmpFile ? kClipboardBadBytes : clip.state;
    if (!clip.picture.isNull()) {
        out = std::move(clip.picture);
        clip.picture = QImage();
        return kClipboardDecodable;
    }
    if (clip.bytes.empty()) return kClipboardBadBytes;
    QImage decoded;
    const PictureCoding coding = DecodeClipboardPicture(
        QByteArray::fromRawData(reinterpret_cast<const char*>(clip.bytes.data()),
                                static_cast<qsizetype>(clip.bytes.size())),
        clip.format, decoded);
    if (coding == PictureCoding::Stopped) return kClipboardStopped;
    // Decoded or not, the bytes have served: the picture is fetched again if asked for again.
    std::vector<unsigned char>().swap(clip.bytes);
    clip.fetched = false;
    if (coding != PictureCoding::Done) return kClipboardBadBytes;
    out = std::move(decoded);
    return kClipboardDecodable;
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
    DropHandedOut();
    DropFetched();
    Clip().open = true;
    Clip().failure = kClipboardNoPicture;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!Clip().open) return FALSE;
    Clip().open = false;
    // What was handed out served while the clipboard was open: it goes now, as the bytes do.
    DropHandedOut();
    DropFetched();
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!Clip().open) return FALSE;
    DropHandedOut();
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

int FetchClipboardPicture(ClipboardPictureInfo* info)
{
    if (!Clip().open) return kClipboardNoPicture;
    const int state = Fetch();
    if (info) *info = Clip().info;
    return state;
}

BOOL GetClipboardPictureSize(int* width, int* height)
{
    if (!Clip().open || !width || !height) return FALSE;
    const int state = Fetch();
    if (state != kClipboardDecodable && state != kClipboardBmpFile) return FALSE;
    if (Clip().info.width <= 0 || Clip().info.height <= 0) return FALSE;
    *width = Clip().info.width;
    *height = Clip().info.height;
    return TRUE;
}

int GetClipboardFailure() { return Clip().failure; }

HANDLE GetClipboardBmpFile()
{
    ClipboardState& clip = Clip();
    if (!clip.open) return nullptr;
    const int state = Fetch();
    if (state != kClipboardBmpFile) {
        clip.failure = state == kClipboardDecodable ? kClipboardNoPicture : state;
        return nullptr;
    }
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) {
        clip.failure = kClipboardNoMemory;
        return nullptr;
    }
    // The bytes move into the block as they are: the engine's reader makes them a packed
    // picture in place.
    block->bytes = std::move(clip.bytes);
    clip.bytes.clear();
    clip.fetched = false;
    Blocks().insert(block);
    DropHandedOut();
    clip.handedOut = block;
    return block;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& clip = Clip();
    if (!clip.open || format != CF_DIB) return nullptr;
    QImage image;
    if (const int taken = TakeClipboardPicture(image); taken != kClipboardDecodable) {
        clip.failure = taken;
        return nullptr;
    }
    const int width = image.width(), height = image.height();
    const size_t stride = ((size_t(width) * 24 + 31) / 32) * 4;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * size_t(height));
    if (!block) {
        clip.failure = PollBusyWork() ? kClipboardNoMemory : kClipboardStopped;
        return nullptr;
    }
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
    // The picture is in the reader's own format: a band of its rows at a time is made RGB, so
    // that no second picture of its size is held beside it.
    const int bandRows = static_cast<int>(
        std::max<size_t>(1, kPolledBytes / std::max<size_t>(size_t(width) * 4, 1)));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        // Stopped on the way, nothing is handed out.
        if (top > 0 && !PollBusyWork()) {
            GlobalUnlock(block);
            GlobalFree(block);
            clip.failure = kClipboardStopped;
            return nullptr;
        }
        const QImage band =
            (image.format() == QImage::Format_RGB32 ? image : image.copy(0, top, width, rows))
                .convertToFormat(QImage::Format_RGB32);
        const int first = image.format() == QImage::Format_RGB32 ? top : 0;
        if (band.isNull()) {
            GlobalUnlock(block);
            GlobalFree(block);
            clip.failure = kClipboardNoMemory;
            return nullptr;
        }
        for (int y = top; y < top + rows; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(first + y - top));
            unsigned char* dst = bytes + sizeof(h) + stride * size_t(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                dst[x * 3] = static_cast<unsigned char>(qBlue(src[x]));
                dst[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
                dst[x * 3 + 2] = static_cast<unsigned char>(qRed(src[x]));
            }
        }
    }
    GlobalUnlock(block);
    // The decoded picture has served.
    image = QImage();
    DropHandedOut();
    clip.handedOut = static_cast<GlobalBlock*>(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_DIB && format != CF_BITMAP) return FALSE;
    // By the formats offered alone: no picture is fetched or decoded to answer.
    if (OwnPicture()) return TRUE;
    QStringList offered;
    const QMimeData* data = nullptr;
    if (OfferedTypes(offered, &data) != kClipboardDecodable) return FALSE;
    return ReadablePictureFormat(offered).isEmpty() ? FALSE : TRUE;
}
