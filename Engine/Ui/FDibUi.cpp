// FDib on the platform's drawing layer: device bitmaps, painting, the clipboard and text pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "BusyMode.h"
#include "CWnd.h"
#include "CountedRows.h"
#include "FDib.h"
#include "Gdi.h"
#include "PictureLimits.h"
#include "Rgb24Info.h"
#include "WorkCount.h"

namespace {

// A text picture's loops, by the pixel of its drawing: clearing, drawing and reading it back
// (the drawing's pixel grows dearer with the font's height: large letters are filled as paths);
// the search for its ink; and the copy of what is inked.
constexpr double kTextDrawNsPerPixel = 6.0;
constexpr double kTextDrawNsPerPixelAndHeight = 0.025;
constexpr double kInkNsPerPixel = 1.0;
constexpr double kTextCopyNsPerPixel = 1.5;

// Length in bytes of the UTF-8 character that starts at s[0].
int CharLength(const char* s, int available)
{
    const unsigned char c = static_cast<unsigned char>(s[0]);
    int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return n > available ? available : n;
}

// Start of the last UTF-8 character of s (length bytes).
int LastCharStart(const char* s, int length)
{
    int i = length - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && length - i < 4) --i;
    return i;
}

SIZE Measure(HDC dc, HFONT font, const char* text, int length)
{
    SIZE size{0, 0};
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text, length, &size);
    SelectObject(dc, old);
    return size;
}

}  // namespace

namespace {

// The header and colour table that describe the picture's pixels to the platform.
std::vector<unsigned char> BitmapInfoOf(const FDib& dib)
{
    // An 8-bit header announces 256 entries when it counts none, so the table always has them.
    const int entries =
        dib.bytesPerPixel == 1 ? (dib.paletteCount > 256 ? dib.paletteCount : 256) : 0;
    std::vector<unsigned char> buffer(sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries) +
                                      4);
    BITMAPINFOHEADER& h = reinterpret_cast<BITMAPINFO*>(buffer.data())->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = dib.width;
    h.biHeight = dib.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(dib.bytesPerPixel * 8);
    h.biCompression = BI_RGB;
    h.biClrUsed = static_cast<DWORD>(dib.paletteCount);
    unsigned char* table = buffer.data() + sizeof(BITMAPINFOHEADER);
    for (int i = 0; i < dib.paletteCount && dib.bytesPerPixel == 1; ++i) {
        table[4 * i] = dib.palette[3 * i + 2];
        table[4 * i + 1] = dib.palette[3 * i + 1];
        table[4 * i + 2] = dib.palette[3 * i];
    }
    return buffer;
}

// Turning a row of the picture into the device bitmap's, by the pixel: four bytes of the
// bitmap's fresh memory written for the first time, the picture's row read.
double BitmapNsPerPixel(uint64_t tableBytes) { return 4.0 * CopyNsPerByte(true, tableBytes); }

}  // namespace

HBITMAP FDib::CreateBitmap(HDC dc) const
{
    if (!data || width <= 0 || height <= 0) return nullptr;
    std::vector<unsigned char> buffer = BitmapInfoOf(*this);
    auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
    return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, data.get(), info, DIB_RGB_COLORS);
}

void FDib::Draw(CDC* dc) const { DrawRect(dc, 0, 0, width - 1, height - 1); }

void FDib::DrawRect(CDC* dc, int left, int top, int right, int bottom) const
{
    if (!data || !dc) return;
    // Only the picture's own pixels are copied: where the rectangle reaches past the picture, the
    // device keeps what it shows there (a box's background), instead of taking black from off the
    // bitmap.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    if (left > right || top > bottom) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    HBITMAP bitmap = CreateBitmap(dc->GetSafeHdc());
    if (!bitmap) return;
    HGDIOBJ old = memory.SelectObject(bitmap);
    dc->SetStretchBltMode(HALFTONE);
    // The picture's rows count upward; the device's downward.
    const int row = height - 1 - bottom;
    dc->BitBlt(left, row, right - left + 1, bottom - top + 1, &memory, left, row, SRCCOPY);
    memory.SelectObject(old);
    DeleteObject(bitmap);
}

void FDib::DrawFit(CDC* dc, int boxWidth, int boxHeight) const
{
    if (!data || !dc || boxWidth <= 0 || boxHeight <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    HBITMAP bitmap = CreateBitmap(dc->GetSafeHdc());
    if (!bitmap) return;
    HGDIOBJ old = memory.SelectObject(bitmap);
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    int x, y, w, h;
    if (static_cast<float>(boxHeight) / static_cast<float>(boxWidth) > ratio) {
        w = boxWidth;
        h = static_cast<int>(static_cast<float>(boxWidth) * ratio);
        x = 0;
        y = (boxHeight - h) / 2;
    } else {
        h = boxHeight;
        w = static_cast<int>(static_cast<float>(boxHeight) / ratio);
        x = (boxWidth - w) / 2;
        y = 0;
    }
    dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(x, y, w, h, &memory, 0, 0, width, height, SRCCOPY);
    memory.SelectObject(old);
    DeleteObject(bitmap);
}

int FDib::CopyToClipboard(CWnd* window) const
{
    if (!data || width <= 0 || height <= 0) return -1;
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    HDC dc = GetDC(hwnd);
    // The device bitmap is made before the clipboard is touched, its rows set a counted band at a
    // time: a large picture keeps the program's windows live, and a stop on the way leaves the
    // clipboard as it was.
    std::vector<unsigned char> buffer = BitmapInfoOf(*this);
    auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
    HBITMAP bitmap = CreateDIBitmap(dc, &info->bmiHeader, 0, nullptr, info, DIB_RGB_COLORS);
    bool made = bitmap != nullptr;
    const bool goOn =
        !made || ForCountedRows(
                     0, height - 1, width, BitmapNsPerPixel(GridBytes(width, height, 4)),
                     [&](int y0, int y1) {
                         const UINT lines = static_cast<UINT>(y1 - y0 + 1);
                         made = made && SetDIBits(dc, bitmap, static_cast<UINT>(y0), lines,
                                                  data.get() + static_cast<size_t>(y0) * stride,
                                                  info, DIB_RGB_COLORS) == static_cast<int>(lines);
                     });
    if (dc) ReleaseDC(hwnd, dc);
    // Encoded for other programs now, in the work's frame, so that handing it to one later only
    // sends bytes; stopped on the way, the clipboard is left as it was.
    bool stopped = !goOn;
    if (!stopped && made && !PrepareClipboardBitmap(bitmap)) {
        stopped = WorkPastBound() || !PollBusyWork();
        made = false;
    }
    // What is handed to the clipboard cannot be taken back: the work's last look comes first.
    if (stopped || (made && !PollWorkNow())) {
        if (bitmap) DeleteObject(bitmap);
        return kWorkBoundCode;
    }
    if (!made) {
        if (bitmap) DeleteObject(bitmap);
        return -1;
    }
    if (!OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        return -1;
    }
    bool ok = EmptyClipboard() != FALSE && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    // The clipboard owns the bitmap only once it took it.
    if (!ok) DeleteObject(bitmap);
    ok = CloseClipboard() != FALSE && ok;
    return ok ? 0 : -1;
}

namespace {

// The font of a text picture: a vertical one turns its Shift-JIS face on its side.
HFONT MakeTextFont(const LOGFONTA& font, int vertical)
{
    // The face name need not be terminated inside its 32 bytes.
    const size_t faceLength = strnlen(font.lfFaceName, LF_FACESIZE);
    char face[LF_FACESIZE + 2] = {};
    int escapement = 0;
    if (vertical == 1 && font.lfCharSet == SHIFTJIS_CHARSET) {
        face[0] = '@';
        std::memcpy(face + 1, font.lfFaceName, faceLength);
        escapement = -900;
    } else {
        std::memcpy(face, font.lfFaceName, faceLength);
    }
    return CreateFontA(font.lfHeight, font.lfWidth, escapement, 0, font.lfWeight, font.lfItalic,
                       font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                       font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily, face);
}

// Where a text lies on its picture: the picture's size and the text's origin, in 64 bits (a typed
// size or spacing may be any int).
struct TextLayout {
    long long wide = 0, high = 0, atX = 0, atY = 0;
};

TextLayout LayOutText(HDC target, HFONT hfont, const char* chars, int length, const LOGFONTA& font,
                      int vertical, int charExtra)
{
    const SIZE whole = Measure(target, hfont, chars, length);
    const SIZE first = Measure(target, hfont, chars, CharLength(chars, length));
    const int lastStart = LastCharStart(chars, length);
    const SIZE last = Measure(target, hfont, chars + lastStart, length - lastStart);
    const long long run = charExtra > 0 ? whole.cx + static_cast<long long>(charExtra) * (length - 1)
                                        : whole.cx;
    // A negative height asks for the character height; the margins only need its size.
    const long long fontHeight = std::llabs(static_cast<long long>(font.lfHeight));
    const long long half = fontHeight / 2;
    TextLayout l;
    if (vertical == 0) {
        l.wide = run + first.cx + last.cx;
        l.high = whole.cy + 2 * half;
        l.atX = first.cx;
        l.atY = half;
    } else {
        l.wide = whole.cy + 2 * half;
        l.high = run + first.cy + last.cy;
        l.atX = half + fontHeight;
        l.atY = first.cy;
    }
    return l;
}

}  // namespace

int FDib::GetTextPictureSize(CDC* dc, const CString& text, const LOGFONTA& font, int vertical,
                             int charExtra, long long& width, long long& height)
{
    width = height = 0;
    const int length = text.GetLength();
    if (length == 0) return -11;
    if (!dc) return -4;
    HFONT hfont = MakeTextFont(font, vertical);
    if (!hfont) return -1;
    const TextLayout l =
        LayOutText(dc->GetSafeHdc(), hfont, text.GetString(), length, font, vertical, charExtra);
    DeleteObject(hfont);
    width = l.wide;
    height = l.high;
    return 0;
}

int FDib::CreateFromText(CDC* dc, const CString& text, const LOGFONTA& font, int vertical,
                         int charExtra, COLORREF textColour, COLORREF backColour, int margin)
{
    const int length = text.GetLength();
    if (length == 0) return -11;
    if (!dc) return -4;
    if (margin < 0) margin = 0;
    const char* chars = text.GetString();
    HFONT hfont = MakeTextFont(font, vertical);
    if (!hfont) return -1;

    HDC target = dc->GetSafeHdc();
    const TextLayout layout = LayOutText(target, hfont, chars, length, font, vertical, charExtra);
    const long long wide = layout.wide, high = layout.high;
    const long long fontHeight = std::llabs(static_cast<long long>(font.lfHeight));
    // A picture wider or higher than a part can be is refused as beyond the limits.
    if (wide <= 0 || high <= 0) {
        DeleteObject(hfont);
        return -11;
    }
    if (wide > MaxPictureSide() || high > MaxPictureSide()) {
        DeleteObject(hfont);
        return -10;
    }
    const int pictureWidth = static_cast<int>(wide), pictureHeight = static_cast<int>(high);
    const int x = static_cast<int>(layout.atX), y = static_cast<int>(layout.atY);
    // The drawing's whole work is known now: a text past the work bound is refused before it is
    // drawn.
    if (!CountKnownWork(GridBytes(pictureWidth, pictureHeight, 1),
                        kTextDrawNsPerPixel +
                            kTextDrawNsPerPixelAndHeight * static_cast<double>(fontHeight))) {
        DeleteObject(hfont);
        return kWorkBoundCode;
    }

    // Drawn and read back a band of rows at a time, each band on a bitmap of its own with the text
    // moved up by the band's top (a whole number of pixels, so every band's pixels are those of
    // one drawing), the program given its turn between bands: a large text is never one long
    // stretch. The bands come back into one bottom-up 24-bit copy.
    const size_t stride24 = (static_cast<size_t>(pictureWidth) * 3 + 3) / 4 * 4;
    std::unique_ptr<unsigned char[]> pixels(
        new (std::nothrow) unsigned char[stride24 * static_cast<size_t>(pictureHeight)]);
    CDC memory;
    if (!pixels || !memory.CreateCompatibleDC(dc)) {
        DeleteObject(hfont);
        return -2;
    }
    constexpr size_t kBandBytes = size_t(16) << 20;
    const int bandRows = static_cast<int>(std::clamp<size_t>(kBandBytes / stride24, 1, static_cast<size_t>(pictureHeight)));
    bool read = true;
    for (int b0 = 0; read && b0 < pictureHeight; b0 += bandRows) {
        if (b0 > 0) PollWork();
        const int rows = std::min(bandRows, pictureHeight - b0);
        HBITMAP bitmap = CreateCompatibleBitmap(target, pictureWidth, rows);
        if (!bitmap) {
            read = false;
            break;
        }
        HGDIOBJ oldBitmap = memory.SelectObject(bitmap);
        memory.FillSolidRect(0, 0, pictureWidth, rows, backColour);
        HGDIOBJ oldFont = memory.SelectObject(hfont);
        const int oldMode = memory.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = memory.SetTextColor(textColour);
        memory.SetTextCharacterExtra(charExtra);
        memory.TextOut(x, y - b0, chars, length);
        memory.SelectObject(oldFont);
        memory.SetBkMode(oldMode);
        memory.SetTextColor(oldColour);
        memory.SelectObject(oldBitmap);
        BITMAPINFO info = Rgb24Info(pictureWidth, rows);
        // Bottom-up: the band's lowest row, row b0 + rows - 1 from the top, comes first.
        unsigned char* into = pixels.get() + stride24 * static_cast<size_t>(pictureHeight - b0 - rows);
        read = GetDIBits(target, bitmap, 0, static_cast<UINT>(rows), into, &info, DIB_RGB_COLORS) > 0;
        DeleteObject(bitmap);
    }
    DeleteObject(hfont);
    if (!read) return -2;

    // Row j counted from the top of the drawing.
    auto at = [&](int i, int j) {
        return pixels.get() + stride24 * static_cast<size_t>(pictureHeight - 1 - j) +
               static_cast<size_t>(i) * 3;
    };
    const uchar backR = GetRValue(backColour), backG = GetGValue(backColour),
                backB = GetBValue(backColour);
    auto ink = [&](int i, int j) {
        const unsigned char* p = at(i, j);
        return p[2] != backR || p[1] != backG || p[0] != backB;
    };
    int top = pictureHeight, bottom = 0, left = pictureWidth, right = 0;
    FWorkTally search(kInkNsPerPixel);
    for (int j = 0; j < pictureHeight; ++j) {
        if (!search.Add(static_cast<uint64_t>(pictureWidth))) return kWorkBoundCode;
        for (int i = 0; i < pictureWidth; ++i)
            if (ink(i, j)) {
                if (j < top) top = j;
                bottom = j;
                break;
            }
    }
    if (top > bottom) return -11;
    for (int j = top; j <= bottom; ++j) {
        if (!search.Add(static_cast<uint64_t>(pictureWidth))) return kWorkBoundCode;
        for (int i = 0; i < pictureWidth; ++i)
            if (ink(i, j)) {
                if (i < left) left = i;
                if (i > right) right = i;
            }
    }
    if (left > right) return -11;

    FDib out;
    const int rc = out.Create(right - left + 1 + 2 * margin, bottom - top + 1 + 2 * margin, 3, 0);
    if (rc != 0) return rc;
    out.Fill(backR, backG, backB);
    FWorkTally copying(kTextCopyNsPerPixel);
    for (int j = margin; j < out.height - margin; ++j) {
        if (!copying.Add(static_cast<uint64_t>(out.width))) return kWorkBoundCode;
        uchar* d = out.data.get() + static_cast<size_t>(out.height - 1 - j) * out.stride +
                   static_cast<size_t>(margin) * 3;
        for (int i = margin; i < out.width - margin; ++i, d += 3) {
            const unsigned char* p = at(i + left - margin, j + top - margin);
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
    *this = std::move(out);
    return 0;
}
