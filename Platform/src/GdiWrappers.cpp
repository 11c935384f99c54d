// The C++ wrappers of drawing objects and device contexts (CGdiObject and its kinds, CDC,
// CClientDC) over the handle functions.
#include "Gdi.h"

#include "CWnd.h"
#include "GdiInternal.h"

#include <QPainter>
#include <QRect>

#include <iterator>
#include <memory>
#include <unordered_map>

using namespace gdi;

namespace {

// Wrappers made for handles that no C++ object owns; they live as long as the handle does.
template <typename T>
T* TemporaryWrapper(HGDIOBJ handle)
{
    // Each T has a map of its own, so one handle asked for as two kinds gets two separate
    // wrappers.
    static std::unordered_map<HGDIOBJ, std::unique_ptr<T>> wrappers;
    if (!handle) return nullptr;
    // Forget wrappers of handles that are gone.
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = ObjectOf(it->first) ? std::next(it) : wrappers.erase(it);
    // Indexing inserts an empty slot for a new handle, which is filled below. While the handle
    // lives, later calls return the same pointer. Once it is gone, the next call for this T
    // destroys the wrapper, so callers should not store the pointer.
    auto& slot = wrappers[handle];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->m_hObject = handle;
    }
    return slot.get();
}

}  // namespace

// A wrapper deletes the handle it still holds; call Detach first if the handle must outlive it.
CGdiObject::~CGdiObject()
{
    if (m_hObject) ::DeleteObject(m_hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // Refusing a second handle keeps the first from being lost. Refusing null lets the Create
    // methods pass the result of a handle function straight in and return FALSE when it failed.
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

// Ownership passes to the caller, as the destructor then finds nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    // The handle is dropped even if the deletion failed, so the destructor does not try again.
    m_hObject = nullptr;
    return ok;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* out) const { return GetObjectA(m_hObject, sizeof(BITMAP), out); }

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TemporaryWrapper<CBitmap>(bitmap); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }

CFont* CFont::FromHandle(HFONT font) { return TemporaryWrapper<CFont>(font); }

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }

BOOL CBrush::CreateHatchBrush(int hatchStyle, COLORREF colour)
{
    return Attach(::CreateHatchBrush(hatchStyle, colour));
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    return Attach(::CreatePen(style, width, colour));
}

namespace {

// Temporary wrappers of stock objects must not delete them.
template <typename T>
T* Previous(HGDIOBJ handle)
{
    // An unknown handle, such as the null of a failed selection, gives no wrapper.
    GdiObject* o = ObjectOf(handle);
    if (!o) return nullptr;
    if (o->stock) {
        // Entries of this map are never pruned, unlike those of TemporaryWrapper.
        static std::unordered_map<HGDIOBJ, std::unique_ptr<T>> stock;
        auto& slot = stock[handle];
        if (!slot) {
            slot = std::make_unique<T>();
            slot->m_hObject = handle;
        }
        return slot.get();
    }
    // The result is a wrapper from the map, not the C++ object that was selected earlier: after
    // selecting pen a and then pen b, the second call returns another CPen with the handle of a.
    // Compare handles, not pointers.
    return TemporaryWrapper<T>(handle);
}

}  // namespace

CDC::~CDC()
{
    // Only a context made by CreateCompatibleDC is owned; one taken in through Attach is left to
    // whoever got it.
    if (m_owned && m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC dc)
{
    if (m_hDC || !dc) return FALSE;
    m_hDC = dc;
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

CDC* CDC::FromHandle(HDC dc)
{
    static std::unordered_map<HDC, std::unique_ptr<CDC>> wrappers;
    if (!dc) return nullptr;
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = ContextOf(it->first) ? std::next(it) : wrappers.erase(it);
    auto& slot = wrappers[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // Attach leaves the wrapper unowned, so pruning it never deletes a context.
        slot->Attach(dc);
    }
    return slot.get();
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->GetSafeHdc() : nullptr);
    m_owned = m_hDC != nullptr;
    return m_hDC ? TRUE : FALSE;
}

BOOL CDC::DeleteDC()
{
    // Ownership is not checked here, only in the destructor: an attached context is deleted too.
    if (!m_hDC) return FALSE;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // A null bitmap selects nothing and returns null. The overloads differ only in the kind of
    // wrapper they return.
    return bitmap ? Previous<CBitmap>(::SelectObject(m_hDC, bitmap->m_hObject)) : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font ? Previous<CFont>(::SelectObject(m_hDC, font->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? Previous<CBrush>(::SelectObject(m_hDC, brush->m_hObject)) : nullptr;
}

CPen* CDC::SelectObject(CPen* pen)
{
    return pen ? Previous<CPen>(::SelectObject(m_hDC, pen->m_hObject)) : nullptr;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    // A null source is passed on as a null handle, for raster operations that read no source.
    return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc,
                        srcWidth, srcHeight, rop);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    DeviceContext* c = ContextOf(m_hDC);
    if (!c) return;
    // Painting directly with the colour leaves the context's selected brush untouched.
    ContextPainter p(c);
    if (!p.Ok()) return;
    p->fillRect(QRect(x, y, width, height), ToQColor(colour));
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    // The right and bottom edges are excluded: left 10 and right 110 give width 100, columns 10 to
    // 109.
    if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (brush) ::FillRect(m_hDC, rect, brush->m_hObject);
}

// The pixels are inverted, so a second call with the same rectangle and mapping restores the
// picture.
void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }

POINT CDC::MoveTo(int x, int y)
{
    // Preset because MoveToEx writes nothing when there is no context; the caller then gets (0,
    // 0).
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

BOOL CDC::Rectangle(const RECT* rect)
{
    return rect ? ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::Ellipse(const RECT* rect)
{
    return rect ? ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CDC::Arc(const RECT* rect, POINT start, POINT end)
{
    // The arc runs counterclockwise from start to end; points in the same direction from the
    // centre give the whole ellipse.
    return rect ? ::Arc(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y,
                        end.x, end.y)
                : FALSE;
}

BOOL CDC::TextOut(int x, int y, const char* text, int length)
{
    // The length counts bytes of UTF-8, not characters; a negative one draws nothing and returns
    // FALSE.
    return ::TextOutA(m_hDC, x, y, text, length);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

SIZE CDC::GetTextExtent(const char* text, int length) const
{
    // Stays zero when the measuring fails, for instance on a null text.
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &s);
    return s;
}

SIZE CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetViewportExt(int x, int y)
{
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &old);
    return old;
}

SIZE CDC::SetWindowExt(int x, int y)
{
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &old);
    return old;
}

CClientDC::CClientDC(CWnd* window) : m_window(window ? window->GetSafeHwnd() : nullptr)
{
    // Attach marks the context as not owned, so it goes back through ReleaseDC and not DeleteDC.
    // The window is kept because ReleaseDC needs it.
    Attach(::GetDC(m_window));
}

CClientDC::~CClientDC()
{
    // Detach empties the wrapper before the base destructor runs. A context the caller has already
    // detached is not released here.
    if (m_hDC) ::ReleaseDC(m_window, Detach());
}
