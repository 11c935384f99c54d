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
class StoppableBuffer : public QBuffer {
public:
    StoppableBuffer(QByteArray* bytes, const std::atomic<bool>& stop) : QBuffer(bytes), stop(stop) {}

protected:
    qint64 readData(char* data, qint64 most) override
    {
        if (ClipboardDecodeReadHook hook = g_decodeReadHook.load()) hook(pos(), size());
        return stop.load(std::memory_order_relaxed) ? -1 : QBuffer::readData(data, most);
    }

private:
    const std::atomic<bool>& stop;
};

// Runs work on a thread of its own while this thread takes turns, a few in each of the work
// hook's periods. A turn that answers false sets stop (work gives up at its next step) and the
// call waits for work to end. Without a thread to spare, work runs here. false when stopped.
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

// The work's turns (PollBusyWork); with stoppable, a turn answering that the user stopped the
// work stops it.
std::function<bool()> WorkTurns(bool stoppable)
{
    return [stoppable] { return PollBusyWork() != FALSE || !stoppable; };
}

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

QString ReadablePictureFormat(const QStringList& offered)
{
    // Lossless formats first; a program offering several offers the same picture in each.
    static const char* const kPreferred[] = {"image/png", "image/bmp", "image/x-bmp",
                                             "image/tiff", "image/x-portable-pixmap"};
    for (const char* type : kPreferred)
        if (offered.contains(QLatin1String(type)) && ReadableTypes().contains(QByteArray(type)))
            return QString::fromLatin1(type);
    for (const QString& type : offered)
        if (type.startsWith(QLatin1String("image/")) && ReadableTypes().contains(type.toLatin1()))
            return type;
    return QString();
}

QSize ClipboardPictureSize(const QByteArray& bytes, const QString& format)
{
    QByteArray source = bytes;
    QBuffer device(&source);
    if (!device.open(QIODevice::ReadOnly)) return QSize();
    QImageReader reader(&device, ReaderKind(format));
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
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
            if (stop.load(std::memory_order_relaxed)) return;
            picture = read.convertToFormat(QImage::Format_RGB32);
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
