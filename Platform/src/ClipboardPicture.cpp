#include "ClipboardPicture.h"

#include "BusyMode.h"
#include "PlatformHooks.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<long> g_decodesBegun{0}, g_decodesEnded{0}, g_pngEncodes{0}, g_bmpEncodes{0};
std::atomic<ClipboardDecodeReadHook> g_decodeReadHook{nullptr};

// A buffer that fails every read once stop is set, so that a decoder reading it gives up at its
// next step. (An encoder is left to end: the toolkit's PNG writer loses memory when a write
// fails, and the encoding is the shorter.)
//
// A decoder that asks for bytes once they are all read has met their end before its picture's: a
// picture cut short, whose rows the decoder makes up (the toolkit's readers of several formats
// then answer that they read it). That is noted (pastEnd) and the picture refused.
class StoppableBuffer : public QBuffer {
public:
    StoppableBuffer(QByteArray* bytes, const std::atomic<bool>& stop) : QBuffer(bytes), stop(stop) {}
    bool pastEnd = false;

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (ClipboardDecodeReadHook hook = g_decodeReadHook.load()) hook(pos(), size());
        if (stop.load(std::memory_order_relaxed)) return -1;
        if (most > 0 && pos() >= size()) pastEnd = true;
        return QBuffer::readData(data, most);
    }

private:
    const std::atomic<bool>& stop;
};

// The toolkit reader's name of the mime type format.
QByteArray ReaderKind(const QString& format)
{
    return QImageReader::imageFormatsForMimeType(format.toLatin1()).value(0);
}

// Lifts the toolkit readers' ceiling on a decoded picture (128 MB by default, which a picture of
// some 5,800 x 5,800 passes) to a picture of size for as long as it lives: 8 bytes a pixel, as a
// picture of 16 bits a channel is decoded. The ceiling is the process's: a lower one is put back.
class AllocationCeiling {
public:
    explicit AllocationCeiling(QSize size) : previous(QImageReader::allocationLimit())
    {
        const uint64_t bytes = uint64_t(size.width()) * uint64_t(size.height()) * 8u;
        const uint64_t mebibytes = (bytes >> 20) + 1;
        if (previous > 0 && mebibytes > uint64_t(previous))
            QImageReader::setAllocationLimit(int(std::min<uint64_t>(mebibytes, INT32_MAX)));
    }
    ~AllocationCeiling() { QImageReader::setAllocationLimit(previous); }
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;

private:
    const int previous;
};

// image encoded in the toolkit writer's format kind (with quality, -1 for the writer's own)
// while turn gives the turns: false when a turn stopped it or the writing failed.
PictureCoding Encode(const QImage& image, const char* kind, int quality,
                     const std::function<bool()>& turn, QByteArray& out)
{
    std::atomic<bool> stop{false};
    QByteArray bytes;
    bool written = false;
    const QImage picture = image;
    const bool goOn = RunWithTurns(
        [&] {
            QBuffer device(&bytes);
            if (!device.open(QIODevice::WriteOnly)) return;
            QImageWriter writer(&device, kind);
            writer.setQuality(quality);
            written = writer.write(picture);
        },
        turn, stop);
    if (!goOn) return PictureCoding::Stopped;
    if (!written || bytes.isEmpty()) return PictureCoding::Failed;
    out = std::move(bytes);
    return PictureCoding::Done;
}

// The readers' mime types, read once.
const QList<QByteArray>& ReadableTypes()
{
    static const QList<QByteArray> types = QImageReader::supportedMimeTypes();
    return types;
}

}  // namespace

bool RunWithTurns(const std::function<void()>& work, const std::function<bool()>& turn,
                  std::atomic<bool>& stop)
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // Memory running out on the way fails the work; nothing leaves the thread.
            try {
                work();
            } catch (...) {
            }
            const std::lock_guard<std::mutex> held(lock);
            finished = true;
            done.notify_one();
        });
    } catch (const std::system_error&) {
        try {
            work();
        } catch (...) {
        }
        return true;
    }
    constexpr auto kLook = std::chrono::milliseconds(8);
    std::unique_lock<std::mutex> held(lock);
    while (!done.wait_for(held, kLook, [&finished] { return finished; })) {
        held.unlock();
        if (!turn()) stop.store(true, std::memory_order_relaxed);
        held.lock();
    }
    held.unlock();
    worker.join();
    return !stop.load(std::memory_order_relaxed);
}

std::function<bool()> WorkTurns(bool stoppable)
{
    return [stoppable] { return PollBusyWork() != FALSE || !stoppable; };
}

bool IsBmpFileFormat(const QString& format)
{
    return format.compare(QLatin1String("image/bmp"), Qt::CaseInsensitive) == 0 ||
           format.compare(QLatin1String("image/x-bmp"), Qt::CaseInsensitive) == 0 ||
           format.compare(QLatin1String("image/x-ms-bmp"), Qt::CaseInsensitive) == 0;
}

QString ReadablePictureFormat(const QStringList& offered)
{
    // Lossless formats first; a program offering several offers the same picture in each.
    static const char* const kPreferred[] = {"image/png",   "image/bmp",
                                             "image/x-bmp", "image/x-ms-bmp",
                                             "image/tiff",  "image/x-portable-pixmap"};
    for (const char* type : kPreferred) {
        const QString name = QString::fromLatin1(type);
        if (!IsBmpFileFormat(name) && !ReadableTypes().contains(QByteArray(type))) continue;
        for (const QString& one : offered)
            if (one.compare(name, Qt::CaseInsensitive) == 0) return one;
    }
    for (const QString& type : offered)
        if (type.startsWith(QLatin1String("image/")) && ReadableTypes().contains(type.toLatin1()))
            return type;
    if (offered.contains(QLatin1String(kToolkitImageType)))
        return QString::fromLatin1(kToolkitImageType);
    return QString();
}

PictureHeader ReadPictureHeader(const QByteArray& bytes, const QString& format)
{
    PictureHeader header;
    QByteArray source = bytes;
    QBuffer device(&source);
    if (!device.open(QIODevice::ReadOnly)) return header;
    QImageReader reader(&device, ReaderKind(format));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return header;
    header.size = size;
    // A format the header does not name is weighed as the widest the readers make.
    const QImage::Format kind = reader.imageFormat();
    const int bits =
        kind == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(kind).bitsPerPixel();
    header.pixelBytes = bits > 0 ? std::max(1, (bits + 7) / 8) : 8;
    return header;
}

QSize ClipboardPictureSize(const QByteArray& bytes, const QString& format)
{
    return ReadPictureHeader(bytes, format).size;
}

PictureCoding DecodeClipboardPicture(const QByteArray& bytes, const QString& format, QImage& out)
{
    const QSize size = ClipboardPictureSize(bytes, format);
    if (size.isEmpty()) return PictureCoding::Failed;
    const AllocationCeiling ceiling(size);
    std::atomic<bool> stop{false};
    QImage picture;
    QByteArray source = bytes;
    const QByteArray kind = ReaderKind(format);
    ++g_decodesBegun;
    const bool goOn = RunWithTurns(
        [&] {
            StoppableBuffer device(&source, stop);
            if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
            QImageReader reader(&device, kind);
            QImage read;
            if (!reader.read(&read)) return;
            // Counted before the stop is looked at: a decoder that read on after a stop shows.
            ++g_decodesEnded;
            if (stop.load(std::memory_order_relaxed) || device.pastEnd || read.size() != size)
                return;
            picture = std::move(read);
        },
        WorkTurns(true), stop);
    if (!goOn) return PictureCoding::Stopped;
    if (picture.isNull()) return PictureCoding::Failed;
    out = std::move(picture);
    return PictureCoding::Done;
}

PictureCoding EncodeClipboardPng(const QImage& image, bool stoppable, QByteArray& out)
{
    ++g_pngEncodes;
    // zlib's fastest level: the bytes are sent to another program on this machine.
    return Encode(image, "png", 80, WorkTurns(stoppable), out);
}

PictureCoding EncodeClipboardBmp(const QImage& image, QByteArray& out)
{
    static bool answering = false;
    ++g_bmpEncodes;
    // Asked again while the windows are kept painted for an earlier request: the windows wait.
    if (answering) return Encode(image, "bmp", -1, [] { return true; }, out);
    answering = true;
    BeginBusyMode();
    const PictureCoding coding = Encode(image, "bmp", -1,
                                        [] {
                                            PumpBusyEvents();
                                            return true;
                                        },
                                        out);
    EndBusyMode();
    answering = false;
    return coding;
}

ClipboardCodings GetClipboardCodings()
{
    ClipboardCodings c;
    c.decodesBegun = g_decodesBegun.load();
    c.decodesEnded = g_decodesEnded.load();
    c.pngEncodes = g_pngEncodes.load();
    c.bmpEncodes = g_bmpEncodes.load();
    return c;
}

void SetClipboardDecodeReadHook(ClipboardDecodeReadHook hook) { g_decodeReadHook.store(hook); }
