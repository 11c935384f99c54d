#include "ClipboardPicture.h"

#include "BusyMode.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// A buffer that fails every read once stop is set, so that a decoder reading it gives up at its
// next step. (An encoder is left to end: the toolkit's PNG writer loses memory when a write
// fails, and the encoding is the shorter.)
class StoppableBuffer : public QBuffer {
public:
    StoppableBuffer(QByteArray* bytes, const std::atomic<bool>& stop) : QBuffer(bytes), stop(stop) {}

protected:
    qint64 readData(char* data, qint64 most) override
    {
        return stop.load(std::memory_order_relaxed) ? -1 : QBuffer::readData(data, most);
    }

private:
    const std::atomic<bool>& stop;
};

// Runs work on a thread of its own while this thread gives the program's work its turns, a few
// in each of the work hook's periods. With stoppable, a turn that answers that the work was
// stopped sets stop (work gives up at its next step) and the call waits for work to end. Without
// a thread to spare, work runs here. false when stopped.
bool RunWithTurns(const std::function<void()>& work, bool stoppable, std::atomic<bool>& stop)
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
        if (!PollBusyWork() && stoppable) stop.store(true, std::memory_order_relaxed);
        held.lock();
    }
    held.unlock();
    worker.join();
    return !stop.load(std::memory_order_relaxed);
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

PictureCoding DecodeClipboardPicture(const QByteArray& bytes, const QString& format, QImage& out)
{
    std::atomic<bool> stop{false};
    QImage picture;
    QByteArray source = bytes;
    const QByteArray kind = QImageReader::imageFormatsForMimeType(format.toLatin1()).value(0);
    const bool goOn = RunWithTurns(
        [&] {
            StoppableBuffer device(&source, stop);
            if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
            QImageReader reader(&device, kind);
            QImage read;
            if (!reader.read(&read) || stop.load(std::memory_order_relaxed)) return;
            picture = read.convertToFormat(QImage::Format_RGB32);
        },
        true, stop);
    if (!goOn) return PictureCoding::Stopped;
    if (picture.isNull()) return PictureCoding::Failed;
    out = std::move(picture);
    return PictureCoding::Done;
}

PictureCoding EncodeClipboardPng(const QImage& image, bool stoppable, QByteArray& out)
{
    std::atomic<bool> stop{false};
    QByteArray png;
    bool written = false;
    const QImage picture = image;
    const bool goOn = RunWithTurns(
        [&] {
            QBuffer device(&png);
            if (!device.open(QIODevice::WriteOnly)) return;
            QImageWriter writer(&device, "png");
            // zlib's fastest level: the bytes are sent to another program on this machine.
            writer.setQuality(80);
            written = writer.write(picture);
        },
        stoppable, stop);
    if (!goOn) return PictureCoding::Stopped;
    if (!written || png.isEmpty()) return PictureCoding::Failed;
    out = std::move(png);
    return PictureCoding::Done;
}
