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

// The picture format among offered (the clipboard's mime types) that the program reads, the
// most faithful first; empty when none is.
QString ReadablePictureFormat(const QStringList& offered);

// The size of the picture that bytes of the mime type format hold, read from its header alone
// (nothing is decoded); empty when the bytes hold no picture a reader takes.
QSize ClipboardPictureSize(const QByteArray& bytes, const QString& format);

enum class PictureCoding { Done, Failed, Stopped };

// bytes of the mime type format decoded into an RGB32 picture. Stopped when one of the work's
// turns answered that the user stopped the work: the decoder gives up at its next read. The
// picture's size is taken as its header gives it: the caller weighs it against what the program
// can hold before it asks for the decode, which lifts the toolkit's own ceiling on a decoded
// picture (far below the largest sheet) to this picture for its length.
PictureCoding DecodeClipboardPicture(const QByteArray& bytes, const QString& format, QImage& out);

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
