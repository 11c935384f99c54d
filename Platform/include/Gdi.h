// The drawing layer of the platform: device contexts over pictures (a window's backing picture or
// a bitmap selected into a memory context), bitmaps, fonts, brushes and pens, the transfer and
// stretch of pictures, text, a world mapping, and the clipboard's picture formats. Handles are
// opaque; the C++ classes CDC, CBitmap, CFont, CBrush and CPen wrap them in the usual way.
// Free of any toolkit header.
#pragma once

#include "CString.h"
#include "WinDef.h"

struct HDC__;
typedef HDC__* HDC;
struct HGDIOBJ__;
typedef HGDIOBJ__* HGDIOBJ;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HPEN;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct XFORM {
    float eM11;
    float eM12;
    float eM21;
    float eM22;
    float eDx;
    float eDy;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD CBM_INIT = 4;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int BLACKONWHITE = 1;
// HALFTONE and COLORONCOLOR are in WinDef.h.

constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

constexpr int OUT_DEFAULT_PRECIS = 0;
constexpr int CLIP_DEFAULT_PRECIS = 0;
constexpr int DEFAULT_QUALITY = 0;
constexpr int ANTIALIASED_QUALITY = 4;
constexpr int DEFAULT_PITCH = 0;

constexpr int NULL_BRUSH = 5;
constexpr int NULL_PEN = 8;

// Hatch styles: eight-pixel patterns laid on the device's pixel grid, drawn in the brush colour over
// the background colour (OPAQUE) or over what is there (TRANSPARENT).
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Mixing of pen and destination for lines (SetROP2). Lines drawn with anything but R2_COPYPEN
// touch each pixel of a thin line once, end point excluded, so R2_NOT and R2_XORPEN drawn twice
// restore the picture.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Device contexts and objects.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
int GetObjectA(HGDIOBJ object, int size, void* out);

// Bitmaps. A compatible bitmap is a 24-bit colour picture, black when created. A DIB bitmap made
// without CBM_INIT has pixels of no particular colour until SetDIBits sets them.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Sets lines start .. start + lines - 1 of a bitmap from a DIB of the bitmap's size (bits holds
// those lines only, line 0 being the lowest row of a bottom-up DIB); the lines set.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// Reads lines of a bitmap as a bottom-up 24-bit DIB (the header's biBitCount must be 24).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// Mapping from logical to device coordinates. In MM_ISOTROPIC one logical unit has the same size
// on both axes: the axis whose viewport-to-window ratio is larger in size takes the smaller ratio
// (keeping its sign). Device points are rounded to the nearest pixel both ways.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
int SetGraphicsMode(HDC dc, int mode);
BOOL SetWorldTransform(HDC dc, const XFORM* transform);
BOOL ModifyWorldTransformIdentity(HDC dc);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Brushes, pens and shapes.
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int style, COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The focus rectangle: every other pixel of the rectangle's one-pixel edge inverted, on a pattern
// fixed to the device, so that it shows on any colour and a second call takes it away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
// Connected lines through the points with the current pen; the current position is not used or
// moved, and the last point is not drawn.
BOOL Polyline(HDC dc, const POINT* points, int count);
// The part of the ellipse in the bounding box that runs counterclockwise from the ray towards the
// start point to the ray towards the end point; equal rays give the whole ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

// Text. Faces are looked up through an alias table that maps the usual Japanese faces to the CJK
// fonts installed here. A face starting with '@' is the vertical variant: drawn with an escapement
// of -900 its line runs downwards, full-width characters stand upright one em apart and
// half-width ones lie on their side, tops to the right.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* font);

// Font enumeration. The callback receives an ENUMLOGFONTEXA (through its first member) per family:
// lfFaceName holds the family cut to 31 bytes at a whole character, elfFullName the family cut to
// 63 bytes. With an empty face, every family of lfCharSet is reported (ANSI_CHARSET: the Latin
// families, SHIFTJIS_CHARSET: the Japanese ones, each also as its "@" vertical variant,
// SYMBOL_CHARSET: the symbol ones, DEFAULT_CHARSET: all), followed by the faces of the alias
// table for that character set; with a face, only the families of that name. Enumeration stops
// when the callback returns 0; the result is the callback's last answer (1 when none was made).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr DWORD TRUETYPE_FONTTYPE = 4;

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[64];
    BYTE elfStyle[32];
    BYTE elfScript[32];
};

typedef int (*FONTENUMPROCA)(const LOGFONTA* font, const void* textMetric, DWORD fontType, LPARAM lParam);
int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM lParam, DWORD flags);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
int SetTextCharacterExtra(HDC dc, int extra);

// Global memory blocks, used for packed pictures on the clipboard.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

// The clipboard: pictures out as CF_BITMAP (the clipboard takes the bitmap), in as CF_DIB (a packed
// 24-bit DIB owned by the clipboard until it is closed). Other programs are offered the
// program's picture as PNG bytes, encoded when it is put there (or before, by
// PrepareClipboardBitmap), so that serving them only sends bytes, and as a BMP file made when one
// asks for it, the windows kept painted meanwhile; the program reads its own picture back as it
// is. Another program's picture is fetched once while the clipboard is open, in the most
// faithful format it offers, and decoded on a thread of its own while the work gets its turns
// (PollBusyWork): when a turn answers that the user stopped the work, the decoder gives up at
// its next read and GetClipboardData hands out nothing. IsClipboardFormatAvailable answers from
// the formats offered, fetching no picture.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The size of the clipboard's picture, with the clipboard open: read from the header of the bytes
// fetched (which GetClipboardData then decodes without fetching them again), nothing decoded, so
// that the caller can weigh it before asking for the picture. FALSE when there is no picture or
// its header cannot be read.
BOOL GetClipboardPictureSize(int* width, int* height);

// The clipboard's picture fetched with the clipboard open, once, from the program that holds it:
// over a connection of the program's own to the X server, on a thread of its own while the work
// gets its turns (PollBusyWork), so that a slow or stopped holder holds no window; on the
// headless platform from the toolkit's clipboard. What the fetch found:
enum ClipboardPictureState {
    // A picture that GetClipboardData decodes; info holds its size from its header alone.
    kClipboardDecodable = 0,
    // A BMP file, handed out as it came by GetClipboardBmpFile for the engine's reader to decide.
    kClipboardBmpFile = 1,
    kClipboardNoPicture = -1,  // nothing the program reads is offered
    kClipboardBadBytes = -2,   // bytes that hold no picture of their format, or too few for it
    kClipboardNoAnswer = -3,   // the holder did not answer, or stopped answering on the way
    kClipboardStopped = -4,    // the user stopped the work (PollBusyWork answered FALSE)
    kClipboardNoMemory = -5,
};
// What reading the picture holds at once: the bytes as they came, and the decoded picture's
// bytes a pixel (up to 8) beside them until they are let go.
struct ClipboardPictureInfo {
    int width = 0;
    int height = 0;
    unsigned long long encodedBytes = 0;
    int decodedPixelBytes = 0;
};
int FetchClipboardPicture(ClipboardPictureInfo* info);
// A BMP file's bytes as the other program sent them, in a block the clipboard owns until it is
// closed (the fetched bytes move into it: nothing is copied); null, with GetClipboardFailure
// saying why, when the picture is none.
HANDLE GetClipboardBmpFile();
// Why the last GetClipboardData or GetClipboardBmpFile handed out nothing (a negative
// ClipboardPictureState).
int GetClipboardFailure();
// Encodes bitmap's picture for other programs now, before the clipboard is touched, with the
// work's turns meanwhile: FALSE when it cannot, or when the user stopped the work on the way
// (the bitmap stays as it was). A bitmap changed after it is encoded again when handed over.
BOOL PrepareClipboardBitmap(HBITMAP bitmap);

// The C++ wrappers.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    HGDIOBJ m_hObject = nullptr;
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* out) const;
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA* font);
    static CFont* FromHandle(HFONT font);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(int hatchStyle, COLORREF colour) { CreateHatchBrush(hatchStyle, colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int hatchStyle, COLORREF colour);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    static CDC* FromHandle(HDC dc);

    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop);
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    void DrawFocusRect(const RECT* rect);
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }

    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Rectangle(int left, int top, int right, int bottom)
    {
        return ::Rectangle(m_hDC, left, top, right, bottom);
    }
    BOOL Rectangle(const RECT* rect);
    BOOL Ellipse(int left, int top, int right, int bottom)
    {
        return ::Ellipse(m_hDC, left, top, right, bottom);
    }
    BOOL Ellipse(const RECT* rect);
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
    {
        return ::Arc(m_hDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    }
    BOOL Arc(const RECT* rect, POINT start, POINT end);
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }

    BOOL TextOut(int x, int y, const char* text, int length);
    BOOL TextOut(int x, int y, const CString& text);
    SIZE GetTextExtent(const char* text, int length) const;
    SIZE GetTextExtent(const CString& text) const;
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }

    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void LPtoDP(RECT* rect) const { ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void DPtoLP(RECT* rect) const { ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    POINT SetViewportOrg(int x, int y);
    POINT SetWindowOrg(int x, int y);
    SIZE SetViewportExt(int x, int y);
    SIZE SetWindowExt(int x, int y);

    HDC m_hDC = nullptr;

private:
    bool m_owned = false;  // created here (CreateCompatibleDC), deleted with the object
};

// A device context on a window's backing picture, released when it goes out of scope.
class CClientDC : public CDC {
public:
    explicit CClientDC(class CWnd* window);
    ~CClientDC() override;

private:
    HWND m_window;
};
