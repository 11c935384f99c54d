// Device contexts and drawing objects over QImage and QPainter: the handles' registries, creating,
// selecting and deleting objects and contexts, and a context's mapping from logical to device
// coordinates. Every drawing call opens a painter on the context's target picture for the length
// of the call (ContextPainter), so a context may switch targets (select another bitmap) between
// calls.
#include "Gdi.h"

#include "CWnd.h"
#include "GdiInternal.h"
#include "WindowInternal.h"

#include <QFontDatabase>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <unordered_set>

using namespace gdi;

namespace {

// Creates a stock object on the first request and returns the same one afterwards. Only the null
// brush and null pen are known; another index gives null and leaves nothing in the table.
GdiObject* Stock(int index)
{
    // Stock objects live as long as the process: the table is never destroyed, so they stay
    // reachable after static destructors have run.
    static auto* const stockTable = new std::map<int, GdiObject*>;
    std::map<int, GdiObject*>& stock = *stockTable;
    auto it = stock.find(index);
    if (it != stock.end()) return it->second;
    GdiObject* o = nullptr;
    switch (index) {
        case NULL_BRUSH: o = NewObject(Kind::Brush); o->null = true; break;
        case NULL_PEN: o = NewObject(Kind::Pen); o->null = true; o->penStyle = PS_NULL; break;
        default: return nullptr;
    }
    // The stock mark makes DeleteObject refuse the object and keeps it out of the selection
    // counts.
    o->stock = true;
    stock[index] = o;
    return o;
}

}  // namespace

namespace gdi {

std::unordered_set<GdiObject*>& Objects()
{
    static std::unordered_set<GdiObject*> objects;
    return objects;
}

std::unordered_set<DeviceContext*>& Contexts()
{
    static std::unordered_set<DeviceContext*> contexts;
    return contexts;
}

// A handle is the object's address. The set is searched by pointer value alone, so a handle of a
// freed object gives null without being dereferenced. The kind is not checked here; callers that
// need a certain kind must test it.
GdiObject* ObjectOf(HGDIOBJ handle)
{
    GdiObject* o = reinterpret_cast<GdiObject*>(handle);
    return Objects().count(o) ? o : nullptr;
}

// The same lookup for contexts: a released or deleted context's handle gives null.
DeviceContext* ContextOf(HDC handle)
{
    DeviceContext* c = reinterpret_cast<DeviceContext*>(handle);
    return Contexts().count(c) ? c : nullptr;
}

// Objects must be created here, because a handle resolves only once its object is in the registry.
GdiObject* NewObject(Kind kind)
{
    GdiObject* o = new (std::nothrow) GdiObject;
    if (!o) return nullptr;
    o->kind = kind;
    Objects().insert(o);
    return o;
}

// The handle stops resolving as soon as the entry is erased. Call this only when no context has
// the object selected, or that context's slot would dangle.
void FreeObject(GdiObject* o)
{
    Objects().erase(o);
    delete o;
}

// The 1 x 1 picture a fresh memory context holds until a bitmap is selected.
GdiObject* DefaultBitmap()
{
    // Built once and shared by the memory contexts that have no bitmap of their own selected.
    static GdiObject* bitmap = [] {
        GdiObject* o = NewObject(Kind::Bitmap);
        o->stock = true;
        o->image = QImage(1, 1, QImage::Format_RGB32);
        o->image.fill(Qt::white);
        return o;
    }();
    return bitmap;
}

// Stands for an empty font slot: SelectObject reports it as the previous font, so a caller can
// select it back later. The default brush and pen serve their slots the same way.
GdiObject* DefaultFont()
{
    static GdiObject* font = [] {
        GdiObject* o = NewObject(Kind::Font);
        o->stock = true;
        o->font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        o->font.setPixelSize(16);
        return o;
    }();
    return font;
}

GdiObject* DefaultBrush()
{
    static GdiObject* brush = [] {
        GdiObject* o = NewObject(Kind::Brush);
        o->stock = true;
        o->colour = RGB(255, 255, 255);
        return o;
    }();
    return brush;
}

GdiObject* DefaultPen()
{
    static GdiObject* pen = [] {
        GdiObject* o = NewObject(Kind::Pen);
        o->stock = true;
        o->colour = RGB(0, 0, 0);
        return o;
    }();
    return pen;
}

// A window context draws on its window's backing image, a memory context on its selected bitmap.
// The pointer leads into the live picture, so fetch it again for each call rather than keeping it
// across a selection or deletion.
QImage* TargetOf(DeviceContext* c)
{
    if (c->window) return BackingImageOf(c->window);
    return c->bitmap ? &c->bitmap->image : nullptr;
}

// Logical to device: the world transform, then the window-to-viewport mapping.
QTransform MappingOf(const DeviceContext* c)
{
    QTransform page;
    if (c->mapMode == MM_TEXT) {
        // Extents play no part in this mode. With window origin 10 and viewport origin 50, logical
        // x 10 lands on device x 50.
        page = QTransform::fromTranslate(c->viewportOrg.x() - c->windowOrg.x(),
                                         c->viewportOrg.y() - c->windowOrg.y());
    } else {
        // A zero window extent counts as scale 1 instead of dividing by zero. A viewport extent of
        // 100 over a window extent of 200 gives 0.5.
        double sx = c->windowExt.width() ? double(c->viewportExt.width()) / c->windowExt.width() : 1.0;
        double sy =
            c->windowExt.height() ? double(c->viewportExt.height()) / c->windowExt.height() : 1.0;
        if (c->mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller magnitude and keep their own sign, so a flipped axis
            // stays flipped: 2 and -0.5 become 0.5 and -0.5.
            const double size = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(size, sx);
            sy = std::copysign(size, sy);
        }
        // QTransform products apply from left to right, so the order matters. With window origin
        // 10, scale 0.5 and viewport origin 100, logical 30 becomes 20, then 10, then 110.
        page = QTransform::fromTranslate(-c->windowOrg.x(), -c->windowOrg.y()) *
               QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(c->viewportOrg.x(), c->viewportOrg.y());
    }
    return c->world * page;
}

// The whole number nearest to a mapped coordinate, a half rounded up, held to [low, high]: a zoomed
// mapping may put a point past any range. Not a number gives 0.
long long PixelOf(double v, long long low, long long high)
{
    // Tested first because a NaN fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    const double rounded = std::floor(v + 0.5);
    // The limits are compared as doubles before the cast, since casting an out-of-range double is
    // undefined.
    if (rounded <= static_cast<double>(low)) return low;
    if (rounded >= static_cast<double>(high)) return high;
    return static_cast<long long>(rounded);
}

int IntPixelOf(double v) { return static_cast<int>(PixelOf(v, INT_MIN, INT_MAX)); }

QPoint ToDevice(const DeviceContext* c, int x, int y)
{
    const QPointF p = MappingOf(c).map(QPointF(x, y));
    return QPoint(IntPixelOf(p.x()), IntPixelOf(p.y()));
}

// Call after changing pixels: a window context has only altered the backing image, which still has
// to reach the screen. Memory contexts need nothing.
void Done(DeviceContext* c)
{
    if (c->window) RepaintFromBacking(c->window);
}

}  // namespace gdi

// The picture belongs to the bitmap object, so the pointer is good only while that object lives.
const QImage* ImageOfBitmap(void* bitmap)
{
    GdiObject* o = ObjectOf(reinterpret_cast<HGDIOBJ>(bitmap));
    return o && o->kind == Kind::Bitmap ? &o->image : nullptr;
}

// Each call makes a new context, to be ended with ReleaseDC; DeleteDC refuses window contexts. A
// window without a backing image gets none.
HDC GetDC(HWND hwnd)
{
    CWnd* window = CWnd::FromHandle(hwnd);
    if (!window || !BackingImageOf(window)) return nullptr;
    DeviceContext* c = new (std::nothrow) DeviceContext;
    if (!c) return nullptr;
    c->window = window;
    Contexts().insert(c);
    return HandleOf(c);
}

int ReleaseDC(HWND, HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !c->window) return 0;
    // Repaints while the context still exists, as Done reads the window from it.
    Done(c);
    Contexts().erase(c);
    delete c;
    return 1;
}

// The context passed in is ignored. The default bitmap gives the new one a target from the start.
HDC CreateCompatibleDC(HDC)
{
    DeviceContext* c = new (std::nothrow) DeviceContext;
    if (!c) return nullptr;
    c->bitmap = DefaultBitmap();
    Contexts().insert(c);
    return HandleOf(c);
}

BOOL DeleteDC(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || c->window) return FALSE;
    for (GdiObject* o : {c->bitmap, c->font, c->brush, c->pen}) {
        if (!o || o->stock) continue;
        // The context gives up its hold on each selected object. One whose deletion was requested
        // while selected is freed here if this was its last hold.
        --o->selectedIn;
        if (o->deletePending && o->selectedIn == 0) FreeObject(o);
    }
    Contexts().erase(c);
    delete c;
    return TRUE;
}

// Puts the object in the slot for its kind and returns what was there, so the caller can restore
// it. An empty slot reports the default object of that kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* c = ContextOf(dc);
    GdiObject* o = ObjectOf(object);
    if (!c || !o) return nullptr;
    GdiObject** slot = nullptr;
    GdiObject* fallback = nullptr;
    switch (o->kind) {
        case Kind::Bitmap:
            if (c->window) return nullptr;  // only memory contexts hold bitmaps
            slot = &c->bitmap;
            fallback = DefaultBitmap();
            break;
        case Kind::Font: slot = &c->font; fallback = DefaultFont(); break;
        case Kind::Brush: slot = &c->brush; fallback = DefaultBrush(); break;
        case Kind::Pen: slot = &c->pen; fallback = DefaultPen(); break;
    }
    GdiObject* previous = *slot ? *slot : fallback;
    // Reselecting the current object leaves its count alone.
    if (previous == o) return HandleOf(o);
    if (!o->stock) ++o->selectedIn;
    *slot = o;
    // Taken before the previous object may be freed. If it is freed below, the returned handle no
    // longer resolves.
    const HGDIOBJ previousHandle = HandleOf(previous);
    if (!previous->stock && --previous->selectedIn == 0 && previous->deletePending)
        FreeObject(previous);
    return previousHandle;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* o = ObjectOf(object);
    if (!o || o->stock) return FALSE;
    // An object still selected somewhere goes when the last context lets go of it.
    if (o->selectedIn > 0) {
        // A pen selected in one context has count 1, so deleting it only marks it; selecting
        // another pen there drops the count to 0 and frees it.
        o->deletePending = true;
        return TRUE;
    }
    FreeObject(o);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) { return HandleOf(Stock(index)); }

// Returns the number of bytes written, or 0 for an unknown handle, another kind of object or a
// buffer too small for the structure.
int GetObjectA(HGDIOBJ object, int size, void* out)
{
    GdiObject* o = ObjectOf(object);
    if (!o || !out) return 0;
    if (o->kind == Kind::Bitmap && size >= int(sizeof(BITMAP))) {
        BITMAP b{};
        b.bmWidth = o->image.width();
        b.bmHeight = o->image.height();
        // Rows are described as 24-bit, padded to 4 bytes, the form GetDIBits delivers, not as the
        // picture stores them. Width 5 gives 120 bits, hence 16 bytes.
        b.bmWidthBytes = ((o->image.width() * 24 + 31) / 32) * 4;
        b.bmPlanes = 1;
        b.bmBitsPixel = 24;
        std::memcpy(out, &b, sizeof(b));
        return sizeof(BITMAP);
    }
    if (o->kind == Kind::Font && size >= int(sizeof(LOGFONTA))) {
        std::memcpy(out, &o->logFont, sizeof(LOGFONTA));
        return sizeof(LOGFONTA);
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    GdiObject* o = NewObject(Kind::Brush);
    if (!o) return nullptr;
    o->colour = colour;
    return HandleOf(o);
}

HBRUSH CreateHatchBrush(int style, COLORREF colour)
{
    // The hatch styles are consecutive numbers, so a range check covers them.
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
    GdiObject* o = NewObject(Kind::Brush);
    if (!o) return nullptr;
    o->colour = colour;
    o->hatch = style;
    return HandleOf(o);
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    GdiObject* o = NewObject(Kind::Pen);
    if (!o) return nullptr;
    o->penStyle = style;
    o->penWidth = width;
    o->colour = colour;
    return HandleOf(o);
}

// Returns the previous mode, or 0 for an unknown context. Origins and extents are left as they
// are.
int SetMapMode(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0;
    const int old = c->mapMode;
    c->mapMode = mode;
    return old;
}

int GetMapMode(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    return c ? c->mapMode : 0;
}

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
        // Points are converted in place and rounded to whole pixels, so a round trip may not be
        // exact: at scale 0.5, logical 3 maps to 2, which DPtoLP turns into 4.
        const QPoint d = ToDevice(c, points[i].x, points[i].y);
        points[i] = POINT{d.x(), d.y()};
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 0) return FALSE;
    bool invertible = false;
    // Inverted once for all points. A world transform that flattens the plane has no inverse; the
    // call then fails with the points untouched.
    const QTransform back = MappingOf(c).inverted(&invertible);
    if (!invertible) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPointF l = back.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{IntPixelOf(l.x()), IntPixelOf(l.y())};
    }
    return TRUE;
}

// The viewport origin is in device units, the window origin in logical ones; the mapping puts the
// second on the first.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (old) *old = POINT{c->viewportOrg.x(), c->viewportOrg.y()};
    c->viewportOrg = QPoint(x, y);
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (old) *old = POINT{c->windowOrg.x(), c->windowOrg.y()};
    c->windowOrg = QPoint(x, y);
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old)
{
    DeviceContext* c = ContextOf(dc);
    // Zero is refused because it would collapse an axis; negative extents are accepted and flip
    // it.
    if (!c || x == 0 || y == 0) return FALSE;
    if (old) *old = SIZE{c->viewportExt.width(), c->viewportExt.height()};
    // In other modes the call succeeds and reports the old extents but changes nothing.
    if (c->mapMode == MM_ANISOTROPIC || c->mapMode == MM_ISOTROPIC) c->viewportExt = QSize(x, y);
    return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old)
{
    DeviceContext* c = ContextOf(dc);
    // A zero here would leave the mapping without a divisor.
    if (!c || x == 0 || y == 0) return FALSE;
    if (old) *old = SIZE{c->windowExt.width(), c->windowExt.height()};
    if (c->mapMode == MM_ANISOTROPIC || c->mapMode == MM_ISOTROPIC) c->windowExt = QSize(x, y);
    return TRUE;
}

// GM_ADVANCED must be set before SetWorldTransform will work. Returns the previous mode, or 0 on
// failure.
int SetGraphicsMode(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    const int old = c->graphicsMode;
    c->graphicsMode = mode;
    return old;
}

BOOL SetWorldTransform(HDC dc, const XFORM* t)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !t || c->graphicsMode != GM_ADVANCED) return FALSE;
    // Replaces the current transform rather than adding to it. XFORM and QTransform order their
    // elements alike: x becomes eM11 * x + eM21 * y + eDx, so eM11 2 and eDx 5 take (10, 0) to x
    // 25.
    c->world = QTransform(t->eM11, t->eM12, t->eM21, t->eM22, t->eDx, t->eDy);
    return TRUE;
}

// Works in either graphics mode, unlike SetWorldTransform; the page mapping stays.
BOOL ModifyWorldTransformIdentity(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    c->world = QTransform();
    return TRUE;
}
