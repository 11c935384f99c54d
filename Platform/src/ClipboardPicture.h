// The clipboard's pictures as bytes: decoded from what another program offers and encoded for
// what the program offers, each on a thread of its own while the calling thread gives the
// program's work its turns (PollBusyWork), or keeps the windows painted while another program's
// request is answered. Only the bytes and pictures cross to that thread; the clipboard itself is
// left to the calling thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The picture format among offered (the clipboard's mime types) that the program reads, the
// most faithful first; empty when none is. A BMP file is read by the engine's own reader; the
// toolkit's image of another program (the toolkit's own type, sent as the bytes of a picture
// file) is read as whatever file its bytes are.
QString ReadablePictureFormat(const QStringList& offered);
// Whether the mime type format is a BMP file's.
bool IsBmpFileFormat(const QString& format);
// The toolkit's own type for a picture held as it is.
inline const char kToolkitImageType[] = "application/x-qt-image";

// What the header of bytes of the mime type format says of its picture, nothing decoded: its
// size, and the bytes a pixel of it takes once decoded (up to 8, a picture of 16 bits a channel).
struct PictureHeader {
    QSize size;
    int pixelBytes = 0;
};
// Empty size when the bytes hold no picture a reader takes.
PictureHeader ReadPictureHeader(const QByteArray& bytes, const QString& format);
// The size alone.
QSize ClipboardPictureSize(const QByteArray& bytes, const QString& format);

enum class PictureCoding { Done, Failed, Stopped };

// bytes of the mime type format decoded whole, in the reader's own format (what
// ReadPictureHeader weighed). Stopped when one of the work's turns answered that the user stopped
// the work: the decoder gives up at its next read. Failed when the bytes hold no picture, or end
// before their picture does (a decoder that asked for bytes past their end: the rows it made up
// are never shown). The picture's size is taken as its header gives it: the caller weighs it
// against what the program can hold before it asks for the decode, which lifts the toolkit's own
// ceiling on a decoded picture (far below the largest sheet) to this picture for its length.
PictureCoding DecodeClipboardPicture(const QByteArray& bytes, const QString& format, QImage& out);

// Runs work on a thread of its own while this thread takes turns, a few in each of the work
// hook's periods. A turn that answers false sets stop (work gives up at its next step) and the
// call waits for work to end. Without a thread to spare, work runs here. false when stopped.
bool RunWithTurns(const std::function<void()>& work, const std::function<bool()>& turn,
                  std::atomic<bool>& stop);
// The work's turns (PollBusyWork); with stoppable, a turn answering that the user stopped the
// work stops it.
std::function<bool()> WorkTurns(bool stoppable);

// Another program's clipboard read over a connection of the program's own to the X server, on a
// thread of its own while the work gets its turns (PollBusyWork), so that a slow or stopped
// program holds no window. Without the X server (the headless platform) the toolkit's clipboard
// is read instead.
enum class ClipboardFetch { Done, NoPicture, NoAnswer, Stopped, NoMemory };
// Whether the clipboard is read over the program's own connection.
bool FetchesOverOwnConnection();
// The types the clipboard's holder offers. NoPicture when nobody holds the clipboard.
ClipboardFetch FetchClipboardTypes(QStringList& out);
// The holder's bytes of the mime type format, to their end. NoPicture when the holder refused.
ClipboardFetch FetchClipboardBytes(const QString& format, std::vector<unsigned char>& out);
// How long the holder may stay silent before it is taken not to answer.
constexpr int kClipboardAnswerMs = 4000;
// The most bytes a holder's answer is taken at (more is NoMemory, refused before it is kept): the
// largest picture the program takes (64 M pixels) at 16 bytes a pixel, uncompressed with 16-bit
// channels, and room for its headers. Another program's announced or written size is held to it
// before any room is made.
constexpr uint64_t kMostClipboardBytes = (uint64_t(1) << 30) + (uint64_t(1) << 20);

// image encoded as PNG with fast compression, what other programs ask the clipboard for. With
// stoppable, Stopped when one of the work's turns answered that the user stopped the work (the
// encoding runs to its end all the same, a fraction of the decoding's time); without, the turns'
// answers are not heeded.
PictureCoding EncodeClipboardPng(const QImage& image, bool stoppable, QByteArray& out);

// image encoded as a BMP file for another program that asked the clipboard for one, while this
// thread keeps the program's windows painted in the busy mode (nothing a person does meanwhile
// starts anything). A request that comes while another is being answered is encoded at once.
PictureCoding EncodeClipboardBmp(const QImage& image, QByteArray& out);

// The mime types the program offers its own pictures as: PNG encoded when the picture is put
// there, BMP when another program asks for it.
inline const char kClipboardPngType[] = "image/png";
inline const char kClipboardBmpType[] = "image/bmp";
