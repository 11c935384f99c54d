// What the drawing sources (Gdi*.cpp) share beyond Gdi.h: the objects and device contexts behind
// the handles and their registries, the objects a fresh context holds, the mapping of a context
// from logical to device coordinates, the painter every drawing call opens on the context's target
// picture, and the decoding of a packed picture.
#pragma once

#include "Gdi.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QTransform>

#include <unordered_set>

namespace gdi {

enum class Kind { Bitmap, Font, Brush, Pen };

struct GdiObject {
    Kind kind;
    bool stock = false;
    int selectedIn = 0;  // number of contexts it is selected into
    bool deletePending = false;
    // Bitmap
    QImage image;
    // The picture encoded for the clipboard (PrepareClipboardBitmap), and the image's key when
    // it was: a picture changed since is encoded anew.
    QByteArray clipboardPng;
    qint64 clipboardKey = 0;
    // Font
    LOGFONTA logFont{};
    QFont font;
    bool vertical = false;
    int escapement = 0;
    // Brush and pen
    COLORREF colour = 0;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    bool null = false;
    int hatch = -1;  // brushes: a hatch style, or -1 for a solid brush
};

struct DeviceContext {
    CWnd* window = nullptr;   // a window context draws on the window's backing picture
    GdiObject* bitmap = nullptr;
    GdiObject* font = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* pen = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int charExtra = 0;
    int stretchMode = BLACKONWHITE;
    QPoint position;
    int mapMode = MM_TEXT;
    QPoint windowOrg, viewportOrg;
    QSize windowExt{1, 1}, viewportExt{1, 1};
    int graphicsMode = GM_COMPATIBLE;
    QTransform world;
    int rop2 = R2_COPYPEN;
};

// ---- objects and device contexts (Gdi.cpp) ----

// Every live object and context: a handle is looked up here, so that one already deleted or never
// made is refused instead of followed.
std::unordered_set<GdiObject*>& Objects();
std::unordered_set<DeviceContext*>& Contexts();
GdiObject* ObjectOf(HGDIOBJ handle);
inline HGDIOBJ HandleOf(GdiObject* o) { return reinterpret_cast<HGDIOBJ>(o); }
DeviceContext* ContextOf(HDC handle);
inline HDC HandleOf(DeviceContext* c) { return reinterpret_cast<HDC>(c); }
GdiObject* NewObject(Kind kind);
void FreeObject(GdiObject* o);

// What a context holds until another object of the kind is selected into it.
GdiObject* DefaultBitmap();
GdiObject* DefaultFont();
GdiObject* DefaultBrush();
GdiObject* DefaultPen();

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The picture the context draws on: its window's backing picture or its bitmap's.
QImage* TargetOf(DeviceContext* c);
// Logical to device: the world transform, then the window-to-viewport mapping.
QTransform MappingOf(const DeviceContext* c);
// The whole number nearest to a mapped coordinate, a half rounded up, held to [low, high]; not a
// number gives 0.
long long PixelOf(double v, long long low, long long high);
int IntPixelOf(double v);
QPoint ToDevice(const DeviceContext* c, int x, int y);
// Shows what was drawn on a window's context.
void Done(DeviceContext* c);

// A painter on the context's target with its mapping set, or an inactive one without a target.
class ContextPainter {
public:
    explicit ContextPainter(DeviceContext* c) : m_context(c)
    {
        QImage* target = TargetOf(c);
        if (!target || target->isNull()) return;
        m_painter.begin(target);
        m_painter.setTransform(MappingOf(c));
    }
    ~ContextPainter()
    {
        if (m_painter.isActive()) {
            m_painter.end();
            Done(m_context);
        }
    }
    bool Ok() const { return m_painter.isActive(); }
    QPainter& operator*() { return m_painter; }
    QPainter* operator->() { return &m_painter; }

private:
    DeviceContext* m_context;
    QPainter m_painter;
};

// ---- DIBs and bitmaps (GdiBitmaps.cpp) ----

// Decodes a DIB (1, 4, 8, 24 or 32 bits, uncompressed) into a picture, top row first; null for any
// other kind.
QImage ImageFromDib(const BITMAPINFOHEADER* h, const void* bits, const BITMAPINFO* info);

}  // namespace gdi
