// Device contexts, drawing objects and the clipboard over QImage and QPainter. Every drawing call
// opens a painter on the context's target picture for the length of the call, so a context may
// switch targets (select another bitmap) between calls.
#include "Gdi.h"

#include "BusyMode.h"
#include "CWnd.h"
#include "ClipboardPicture.h"
#include "LineClip.h"
#include "WindowInternal.h"

#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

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

GdiObject* ObjectOf(HGDIOBJ handle)
{
    GdiObject* o = reinterpret_cast<GdiObject*>(handle);
    return Objects().count(o) ? o : nullptr;
}

HGDIOBJ HandleOf(GdiObject* o) { return reinterpret_cast<HGDIOBJ>(o); }

DeviceContext* ContextOf(HDC handle)
{
    DeviceContext* c = reinterpret_cast<DeviceContext*>(handle);
    return Contexts().count(c) ? c : nullptr;
}

HDC HandleOf(DeviceContext* c) { return reinterpret_cast<HDC>(c); }

GdiObject* NewObject(Kind kind)
{
    GdiObject* o = new (std::nothrow) GdiObject;
    if (!o) return nullptr;
    o->kind = kind;
    Objects().insert(o);
    return o;
}

void FreeObject(GdiObject* o)
{
    Objects().erase(o);
    delete o;
}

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
    o->stock = true;
    stock[index] = o;
    return o;
}

// The 1 x 1 picture a fresh memory context holds until a bitmap is selected.
GdiObject* DefaultBitmap()
{
    static GdiObject* bitmap = [] {
        GdiObject* o = NewObject(Kind::Bitmap);
        o->stock = true;
        o->image = QImage(1, 1, QImage::Format_RGB32);
        o->image.fill(Qt::white);
        return o;
    }();
    return bitmap;
}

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

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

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
        page = QTransform::fromTranslate(c->viewportOrg.x() - c->windowOrg.x(),
                                         c->viewportOrg.y() - c->windowOrg.y());
    } else {
        double sx = c->windowExt.width() ? double(c->viewportExt.width()) / c->windowExt.width() : 1.0;
        double sy =
            c->windowExt.height() ? double(c->viewportExt.height()) / c->windowExt.height() : 1.0;
        if (c->mapMode == MM_ISOTROPIC) {
            const double size = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(size, sx);
            sy = std::copysign(size, sy);
        }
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
    if (std::isnan(v)) return 0;
    const double rounded = std::floor(v + 0.5);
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

void Done(DeviceContext* c)
{
    if (c->window) RepaintFromBacking(c->window);
}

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

QPen PenOf(const DeviceContext* c)
{
    const GdiObject* p = c->pen ? c->pen : DefaultPen();
    if (p->null || p->penStyle == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ToQColor(p->colour));
    pen.setWidth(std::max(1, p->penWidth));
    pen.setCosmetic(p->penWidth <= 1);
    pen.setStyle(p->penStyle == PS_DASH ? Qt::DashLine : p->penStyle == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The eight-by-eight pattern of a hatch style: true where the hatch colour goes.
bool HatchBit(int style, int x, int y)
{
    switch (style) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
        default: return false;
    }
}

// The context's brush for a painter set to the context's mapping. A hatch lies on the device's
// pixel grid whatever the mapping, so its pattern is undone from the painter's transform.
QBrush BrushOf(const DeviceContext* c)
{
    const GdiObject* b = c->brush ? c->brush : DefaultBrush();
    if (b->null) return QBrush(Qt::NoBrush);
    if (b->hatch < 0) return QBrush(ToQColor(b->colour));
    QImage tile(8, 8, QImage::Format_ARGB32);
    const QRgb ink = ToQColor(b->colour).rgba();
    const QRgb paper = c->bkMode == OPAQUE ? ToQColor(c->bkColour).rgba() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(b->hatch, x, y) ? ink : paper);
    QBrush brush(tile);
    brush.setTransform(MappingOf(c).inverted());
    return brush;
}

QRgb MixRop2(int rop, QRgb pen, QRgb dst)
{
    const uint32_t p = pen & 0xFFFFFFu, d = dst & 0xFFFFFFu;
    uint32_t r = d;
    switch (rop) {
        case R2_BLACK: r = 0; break;
        case R2_NOTMERGEPEN: r = ~(p | d); break;
        case R2_MASKNOTPEN: r = ~p & d; break;
        case R2_NOTCOPYPEN: r = ~p; break;
        case R2_MASKPENNOT: r = p & ~d; break;
        case R2_NOT: r = ~d; break;
        case R2_XORPEN: r = p ^ d; break;
        case R2_NOTMASKPEN: r = ~(p & d); break;
        case R2_MASKPEN: r = p & d; break;
        case R2_NOTXORPEN: r = ~(p ^ d); break;
        case R2_NOP: r = d; break;
        case R2_MERGENOTPEN: r = ~p | d; break;
        case R2_COPYPEN: r = p; break;
        case R2_MERGEPENNOT: r = p | ~d; break;
        case R2_MERGEPEN: r = p | d; break;
        case R2_WHITE: r = 0xFFFFFFu; break;
    }
    return 0xFF000000u | (r & 0xFFFFFFu);
}

// The layout of an uncompressed DIB (1, 4, 8, 24 or 32 bits): its size, row order and colour
// table. Not valid for any other kind or a size the rows cannot have.
struct DibLayout {
    int width = 0, height = 0, bitCount = 0, paletteSize = 0;
    bool bottomUp = true;
    size_t stride = 0;
    const RGBQUAD* palette = nullptr;
    bool valid = false;
};

DibLayout LayoutOf(const BITMAPINFOHEADER* h, const BITMAPINFO* info)
{
    DibLayout d;
    if (!h || h->biHeight == INT_MIN) return d;
    d.width = h->biWidth;
    d.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    d.bottomUp = h->biHeight > 0;
    d.bitCount = h->biBitCount;
    if (d.width <= 0 || d.height <= 0 || h->biCompression != BI_RGB) return d;
    if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8 && d.bitCount != 24 &&
        d.bitCount != 32)
        return d;
    // A table may count more entries than the pixels can index: the surplus names nothing.
    const uint64_t indexable = uint64_t{1} << d.bitCount;
    d.paletteSize =
        d.bitCount <= 8
            ? int(std::min<uint64_t>(h->biClrUsed ? h->biClrUsed : indexable, indexable))
            : 0;
    d.palette = info ? info->bmiColors : nullptr;
    d.stride = ((size_t(d.width) * size_t(d.bitCount) + 31) / 32) * 4;
    d.valid = true;
    return d;
}

// One row of a DIB's pixels as the picture's.
void DecodeDibRow(const DibLayout& d, const unsigned char* row, QRgb* out)
{
    for (int x = 0; x < d.width; ++x) {
        int index = -1;
        switch (d.bitCount) {
            case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
            case 8: index = row[x]; break;
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
        }
        if (index >= 0) {
            if (d.palette && index < d.paletteSize)
                out[x] = qRgb(d.palette[index].rgbRed, d.palette[index].rgbGreen,
                              d.palette[index].rgbBlue);
            else
                out[x] = qRgb(0, 0, 0);
        }
    }
}

// Decodes a DIB (1, 4, 8, 24 or 32 bits, uncompressed) into a picture, top row first.
QImage ImageFromDib(const BITMAPINFOHEADER* h, const void* bits, const BITMAPINFO* info)
{
    const DibLayout d = LayoutOf(h, info);
    if (!bits || !d.valid) return QImage();
    QImage image(d.width, d.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const auto* data = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < d.height; ++y)
        DecodeDibRow(d, data + d.stride * size_t(d.bottomUp ? d.height - 1 - y : y),
                     reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

void SetSmoothing(QPainter& p, const DeviceContext* c)
{
    p.setRenderHint(QPainter::SmoothPixmapTransform, c->stretchMode == HALFTONE);
}

// The faces the program names that are not installed here, with their character set and the
// installed families that stand in for them (the first one present is taken).
struct FaceAlias {
    const char* face;
    BYTE charSet;
    std::initializer_list<const char*> standIns;
};

const FaceAlias kFaceAliases[] = {
    {"ＭＳ ゴシック", SHIFTJIS_CHARSET, {"Noto Sans CJK JP", "IPAexGothic", "IPAGothic", "Noto Serif CJK JP"}},
    {"ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, {"Noto Sans CJK JP", "IPAexGothic", "IPAPGothic", "Noto Serif CJK JP"}},
    {"ＭＳ 明朝", SHIFTJIS_CHARSET, {"Noto Serif CJK JP", "IPAexMincho", "IPAMincho", "Noto Sans CJK JP"}},
    {"ＭＳ Ｐ明朝", SHIFTJIS_CHARSET, {"Noto Serif CJK JP", "IPAexMincho", "IPAPMincho", "Noto Sans CJK JP"}},
    {"Century", ANSI_CHARSET, {"DejaVu Serif", "Liberation Serif", "Noto Serif", "Noto Serif CJK JP"}},
    {"Symbol", SYMBOL_CHARSET, {"DejaVu Sans", "Noto Sans Symbols", "Noto Sans CJK JP"}},
};

const QStringList& InstalledFamilies()
{
    static const QStringList installed = QFontDatabase::families();
    return installed;
}

QString FirstInstalled(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (InstalledFamilies().contains(QString::fromUtf8(n))) return QString::fromUtf8(n);
    return QString();
}

// Installed families that stand in for the faces of the alias table and the usual Japanese faces.
QString AliasFace(const QString& face)
{
    if (InstalledFamilies().contains(face)) return face;
    for (const FaceAlias& alias : kFaceAliases) {
        if (face != QString::fromUtf8(alias.face)) continue;
        const QString standIn = FirstInstalled(alias.standIns);
        if (!standIn.isEmpty()) return standIn;
    }
    const bool serif = face.contains(QStringLiteral("明朝")) || face.contains(QStringLiteral("Mincho")) ||
                       face.contains(QStringLiteral("Serif")) || face.contains(QStringLiteral("Times"));
    QString alias = serif ? FirstInstalled({"Noto Serif CJK JP", "IPAexMincho", "IPAMincho", "Noto Sans CJK JP"})
                          : FirstInstalled({"Noto Sans CJK JP", "IPAexGothic", "IPAGothic", "Noto Serif CJK JP"});
    return alias.isEmpty() ? face : alias;
}

// Copies text into a field of size bytes, cut at the last whole UTF-8 character that leaves room
// for the terminator.
void CopyWholeCharacters(char* field, int size, const QByteArray& text)
{
    int length = std::min(static_cast<int>(text.size()), size - 1);
    // A cut inside a character would leave continuation bytes (10xxxxxx) after its lead byte.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, text.constData(), static_cast<size_t>(length));
}

// The largest pixel size a font is made in: far beyond any sheet, and well inside what the
// toolkit computes its glyphs with.
constexpr long long kMaxFontPixels = 1LL << 24;

void SetupFont(GdiObject* o, const LOGFONTA& lf)
{
    o->logFont = lf;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QString name = QString::fromUtf8(face);
    o->vertical = name.startsWith('@');
    if (o->vertical) name.remove(0, 1);
    o->escapement = lf.lfEscapement;
    QFont font(AliasFace(name));
    // A negative height is the character height; a positive one the cell height, of which the
    // character takes about 85 percent in the usual fonts. Any int may be asked for (a typed size):
    // worked out in 64 bits and held to a size the toolkit takes.
    const long long height = lf.lfHeight;
    long long pixels = height < 0 ? -height : height * 85 / 100;
    if (pixels == 0) pixels = 16;
    font.setPixelSize(static_cast<int>(std::clamp(pixels, 1LL, kMaxFontPixels)));
    font.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : lf.lfWeight > 0 && lf.lfWeight < FW_NORMAL ? QFont::Light
                                                                                                   : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfWidth > 0) {
        const QFontMetrics m(font);
        const int average = std::max(1, m.averageCharWidth());
        font.setStretch(static_cast<int>(
            std::clamp(static_cast<long long>(lf.lfWidth) * 100 / average, 1LL, 4000LL)));
    }
    font.setStyleStrategy(QFont::PreferAntialias);
    o->font = font;
}

const GdiObject* FontOf(const DeviceContext* c) { return c->font ? c->font : DefaultFont(); }

// How a character stands in a vertical line, as the vertical variant of a Japanese face sets it:
// full-width characters upright, one em each; their punctuation that marks a pause upright in the
// upper right corner of its cell; the long vowel mark, dashes, waves and brackets, whose shape
// follows the line, and every half-width character lying on its side like the line itself.
enum class VerticalForm { Lying, Upright, Corner };

bool IsFullWidth(char32_t ch)
{
    return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
           (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
           (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

// The full-width characters that do not stand upright in a vertical line, in ascending order:
// the pause marks, and what a vertical face sets in a vertical form that is the horizontal glyph
// turned with the line: every bracket and quotation bracket, the long vowel mark, the waves and
// the dashes, hyphens, equals and underlines. Every character outside the full-width ranges lies,
// so the ellipsis, the two-dot leader and the general dashes need no entry.
struct VerticalFormRange {
    char32_t first, last;
    VerticalForm form;
};
constexpr VerticalFormRange kVerticalForms[] = {
    {0x3001, 0x3002, VerticalForm::Corner},  // 、 。
    {0x3008, 0x3011, VerticalForm::Lying},   // 〈 〉 《 》 「 」 『 』 【 】
    {0x3014, 0x301F, VerticalForm::Lying},   // 〔 〕 〖 〗 〘 〙 〚 〛 〜 〝 〞 〟
    {0x3030, 0x3030, VerticalForm::Lying},   // 〰
    {0x30A0, 0x30A0, VerticalForm::Lying},   // ゠
    {0x30FC, 0x30FC, VerticalForm::Lying},   // ー
    {0xFF08, 0xFF09, VerticalForm::Lying},   // （ ）
    {0xFF0C, 0xFF0C, VerticalForm::Corner},  // ，
    {0xFF0D, 0xFF0D, VerticalForm::Lying},   // －
    {0xFF0E, 0xFF0E, VerticalForm::Corner},  // ．
    {0xFF1A, 0xFF1E, VerticalForm::Lying},   // ： ； ＜ ＝ ＞
    {0xFF3B, 0xFF3B, VerticalForm::Lying},   // ［
    {0xFF3D, 0xFF3D, VerticalForm::Lying},   // ］
    {0xFF3F, 0xFF3F, VerticalForm::Lying},   // ＿
    {0xFF5B, 0xFF60, VerticalForm::Lying},   // ｛ ｜ ｝ ～ ｟ ｠
    {0xFFE3, 0xFFE3, VerticalForm::Lying},   // ￣
};

constexpr bool Ascending(const VerticalFormRange* r, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (r[i].first > r[i].last || (i > 0 && r[i - 1].last >= r[i].first)) return false;
    return true;
}
static_assert(Ascending(kVerticalForms, std::size(kVerticalForms)),
              "the lookup needs ascending ranges");

VerticalForm VerticalFormOf(char32_t ch)
{
    if (!IsFullWidth(ch)) return VerticalForm::Lying;
    const auto range =
        std::lower_bound(std::begin(kVerticalForms), std::end(kVerticalForms), ch,
                         [](const VerticalFormRange& r, char32_t c) { return r.last < c; });
    if (range != std::end(kVerticalForms) && range->first <= ch) return range->form;
    return VerticalForm::Upright;
}

// The step along a line that one character takes, without the letter spacing. In a vertical line
// an upright character takes one em, the size the face is made in.
int Advance(const GdiObject* f, const QFontMetrics& m, char32_t code, const QString& one)
{
    if (f->vertical && VerticalFormOf(code) != VerticalForm::Lying)
        return std::max(1, f->font.pixelSize());
    return m.horizontalAdvance(one);
}

// The extent of a text along its line (cx) and across it (cy), with the context's letter spacing.
SIZE Extent(const DeviceContext* c, const QString& text)
{
    const GdiObject* f = FontOf(c);
    const QFontMetrics m(f->font);
    const QList<uint> codes = text.toUcs4();
    // Summed in 64 bits: a long text in a huge font or with a huge spacing passes any int; the
    // extent is held to the int range.
    long long run = 0;
    for (uint code : codes) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        run += Advance(f, m, code, one);
    }
    run += static_cast<long long>(c->charExtra) * codes.size();
    run = std::clamp(run, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    return SIZE{static_cast<LONG>(run), m.height()};
}

}  // namespace

QString FontFamilyForFace(const QString& face) { return AliasFace(face); }

const QImage* ImageOfBitmap(void* bitmap)
{
    GdiObject* o = ObjectOf(reinterpret_cast<HGDIOBJ>(bitmap));
    return o && o->kind == Kind::Bitmap ? &o->image : nullptr;
}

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
    Done(c);
    Contexts().erase(c);
    delete c;
    return 1;
}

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
        --o->selectedIn;
        if (o->deletePending && o->selectedIn == 0) FreeObject(o);
    }
    Contexts().erase(c);
    delete c;
    return TRUE;
}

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
    if (previous == o) return HandleOf(o);
    if (!o->stock) ++o->selectedIn;
    *slot = o;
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
        o->deletePending = true;
        return TRUE;
    }
    FreeObject(o);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) { return HandleOf(Stock(index)); }

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    GdiObject* o = ObjectOf(object);
    if (!o || !out) return 0;
    if (o->kind == Kind::Bitmap && size >= int(sizeof(BITMAP))) {
        BITMAP b{};
        b.bmWidth = o->image.width();
        b.bmHeight = o->image.height();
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

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    GdiObject* o = NewObject(Kind::Bitmap);
    if (!o) return nullptr;
    o->image = std::move(image);
    return HandleOf(o);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT)
{
    if (!header) return nullptr;
    QImage image;
    if ((init & CBM_INIT) && bits) {
        image = ImageFromDib(header, bits, info);
    } else {
        // Its pixels are left for SetDIBits to set: a large bitmap's memory is written once, a
        // band at a time, not filled first.
        const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        if (header->biWidth > 0 && h > 0 && header->biHeight != INT_MIN)
            image = QImage(header->biWidth, h, QImage::Format_RGB32);
    }
    if (image.isNull()) return nullptr;
    GdiObject* o = NewObject(Kind::Bitmap);
    if (!o) return nullptr;
    o->image = std::move(image);
    return HandleOf(o);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = o->image.width(), height = o->image.height();
    if (!bits) {
        // Only the format is asked for.
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((width * 24 + 31) / 32) * 4 * height);
        return 1;
    }
    if (h.biBitCount != 24 || h.biWidth != width) return 0;
    const size_t stride = ((size_t(width) * 24 + 31) / 32) * 4;
    auto* out = static_cast<unsigned char*>(bits);
    int copied = 0;
    for (UINT line = start; line < start + lines && int(line) < height; ++line, ++copied) {
        // Line 0 of a bottom-up DIB is the picture's lowest row.
        const auto* src = reinterpret_cast<const QRgb*>(o->image.constScanLine(height - 1 - int(line)));
        unsigned char* dst = out + stride * size_t(line - start);
        std::memset(dst, 0, stride);
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = static_cast<unsigned char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<unsigned char>(qRed(src[x]));
        }
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || !info || !bits) return 0;
    const DibLayout d = LayoutOf(&info->bmiHeader, info);
    if (!d.valid || d.width != o->image.width() || d.height != o->image.height()) return 0;
    const auto* data = static_cast<const unsigned char*>(bits);
    int set = 0;
    for (UINT line = start; line < start + lines && line < UINT(d.height); ++line, ++set) {
        // Line 0 is the picture's lowest row in a bottom-up DIB, its top row in a top-down one.
        const int row = d.bottomUp ? d.height - 1 - int(line) : int(line);
        DecodeDibRow(d, data + d.stride * size_t(line - start),
                     reinterpret_cast<QRgb*>(o->image.scanLine(row)));
    }
    return set;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !info) return 0;
    const QImage image = ImageFromDib(&info->bmiHeader, bits, info);
    if (image.isNull()) return 0;
    ContextPainter p(c);
    if (!p.Ok()) return 0;
    SetSmoothing(*p, c);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    // Source y counts from the bottom of a bottom-up DIB.
    const int top = info->bmiHeader.biHeight > 0 ? image.height() - ySrc - srcHeight : ySrc;
    p->drawImage(QRectF(xDest, yDest, destWidth, destHeight), image,
                 QRectF(xSrc, top, srcWidth, srcHeight));
    return srcHeight;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (StretchDIBits(dc, xDest, yDest, int(width), int(height), xSrc, ySrc, int(width), int(height),
                      bits, info, usage, SRCCOPY) == 0)
        return 0;
    return int(lines);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD)
{
    DeviceContext* d = ContextOf(dest);
    DeviceContext* s = ContextOf(src);
    if (!d || !s) return FALSE;
    QImage* source = TargetOf(s);
    if (!source || source->isNull()) return FALSE;
    // The source rectangle in the source's device coordinates.
    const QRectF from = MappingOf(s).mapRect(QRectF(xSrc, ySrc, srcWidth, srcHeight));
    // Copy first: the source and the destination may be the same picture.
    const QImage copy = source->copy(from.toAlignedRect());
    ContextPainter p(d);
    if (!p.Ok()) return FALSE;
    SetSmoothing(*p, d);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QRectF(x, y, width, height), copy, QRectF(0, 0, copy.width(), copy.height()));
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0;
    const int old = c->stretchMode;
    c->stretchMode = mode;
    return old;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    QImage* target = TargetOf(c);
    const QPoint p = ToDevice(c, x, y);
    if (!target || !target->valid(p)) return 0xFFFFFFFFu;  // CLR_INVALID
    return FromQRgb(target->pixel(p));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    QImage* target = TargetOf(c);
    const QPoint p = ToDevice(c, x, y);
    if (!target || !target->valid(p)) return 0xFFFFFFFFu;
    target->setPixel(p, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    Done(c);
    return colour;
}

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
    const QTransform back = MappingOf(c).inverted(&invertible);
    if (!invertible) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPointF l = back.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{IntPixelOf(l.x()), IntPixelOf(l.y())};
    }
    return TRUE;
}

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
    if (!c || x == 0 || y == 0) return FALSE;
    if (old) *old = SIZE{c->viewportExt.width(), c->viewportExt.height()};
    if (c->mapMode == MM_ANISOTROPIC || c->mapMode == MM_ISOTROPIC) c->viewportExt = QSize(x, y);
    return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || x == 0 || y == 0) return FALSE;
    if (old) *old = SIZE{c->windowExt.width(), c->windowExt.height()};
    if (c->mapMode == MM_ANISOTROPIC || c->mapMode == MM_ISOTROPIC) c->windowExt = QSize(x, y);
    return TRUE;
}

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
    c->world = QTransform(t->eM11, t->eM12, t->eM21, t->eM22, t->eDx, t->eDy);
    return TRUE;
}

BOOL ModifyWorldTransformIdentity(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    c->world = QTransform();
    return TRUE;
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

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* c = ContextOf(dc);
    GdiObject* b = ObjectOf(brush);
    if (!c || !rect || !b || b->kind != Kind::Brush) return 0;
    if (b->null) return 1;
    ContextPainter p(c);
    if (!p.Ok()) return 0;
    GdiObject* const selected = c->brush;
    c->brush = b;
    const QBrush paint = BrushOf(c);
    c->brush = selected;
    p->fillRect(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)), paint);
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !rect) return FALSE;
    QImage* target = TargetOf(c);
    if (!target || target->isNull()) return FALSE;
    const QRect device =
        MappingOf(c)
            .mapRect(QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)))
            .toAlignedRect()
            .normalized();
    if (device.width() < 1 || device.height() < 1) return TRUE;
    const int left = device.left();
    const int top = device.top();
    const int right = left + device.width() - 1;
    const int bottom = top + device.height() - 1;
    const auto invert = [target](int x, int y) {
        if ((x + y) % 2 != 0 || !target->valid(x, y)) return;
        target->setPixel(x, y, target->pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (int x = left; x <= right; ++x) {
        invert(x, top);
        if (bottom != top) invert(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left) invert(right, y);
    }
    Done(c);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* old)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (old) *old = POINT{c->position.x(), c->position.y()};
    c->position = QPoint(x, y);
    return TRUE;
}

namespace {

// Where a logical point lies on the device, in wide arithmetic: a zoomed mapping may put it past
// the range of an int.
QPointF DeviceOf(const DeviceContext* c, QPoint p) { return MappingOf(c).map(QPointF(p)); }

// A line's ends on the device as whole pixels, rounded as ToDevice rounds. An end further than
// kFar from the origin is first drawn in along the line to that distance, which keeps the stepping
// below in 64 bits; no picture comes near it.
constexpr double kFar = double(1 << 29);

bool DeviceEnds(QPointF a, QPointF b, long long (&ends)[4])
{
    // The part of the segment inside the square of half-side kFar; an end inside the square is
    // taken as it is, not recomputed from the other.
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (!ClipSegment(ax, ay, bx, by, -kFar, -kFar, kFar, kFar)) return false;
    constexpr long long kFarPixel = static_cast<long long>(kFar);
    ends[0] = PixelOf(ax, -kFarPixel, kFarPixel);
    ends[1] = PixelOf(ay, -kFarPixel, kFarPixel);
    ends[2] = PixelOf(bx, -kFarPixel, kFarPixel);
    ends[3] = PixelOf(by, -kFarPixel, kFarPixel);
    return true;
}

// The pixels of the device line from (ax, ay) toward (bx, by), the end excluded, that lie in a
// picture of w x h pixels: the midpoint walk takes one pixel per step of the longer axis, and
// after k steps the shorter axis has moved by (2 * shorter * k + longer) / (2 * longer) pixels.
// Only the steps whose longer coordinate lies in the picture are taken, so a line costs at most
// the picture's width or height whatever its length, and each pixel is the one the whole walk
// reaches there.
template <class Visit>
void WalkLineInPicture(long long ax, long long ay, long long bx, long long by, int w, int h,
                       Visit visit)
{
    const long long dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
    const bool xMajor = dx >= dy;
    const long long steps = xMajor ? dx : dy, shorter = xMajor ? dy : dx;
    if (steps == 0 || w <= 0 || h <= 0) return;
    const long long start = xMajor ? ax : ay;
    const long long size = xMajor ? w : h;
    const int along = (xMajor ? ax < bx : ay < by) ? 1 : -1;
    const int across = (xMajor ? ay < by : ax < bx) ? 1 : -1;
    // The steps k with start + along * k in 0 .. size - 1.
    long long first = along > 0 ? -start : start - (size - 1);
    long long last = along > 0 ? size - 1 - start : start;
    first = std::max(first, 0LL);
    last = std::min(last, steps - 1);
    if (first > last) return;
    const long long twice = 2 * steps;
    long long numerator = 2 * shorter * first + steps;
    long long moved = numerator / twice, remainder = numerator % twice;
    for (long long k = first; k <= last; ++k) {
        const long long major = start + along * k;
        const long long minor = (xMajor ? ay : ax) + across * moved;
        if (xMajor)
            visit(major, minor);
        else
            visit(minor, major);
        remainder += 2 * shorter;
        if (remainder >= twice) {
            remainder -= twice;
            ++moved;
        }
    }
}

// One thin line from one logical point to another, the end point excluded. With a mixing mode other
// than copying, every pixel of the line is visited exactly once on the device grid, so that
// inverting lines cancel out when drawn again.
bool DrawSegment(DeviceContext* c, QPoint from, QPoint to)
{
    if (c->rop2 == R2_COPYPEN) {
        ContextPainter p(c);
        if (!p.Ok()) return false;
        p->setPen(PenOf(c));
        if (from != to) {
            const QPointF d = QPointF(to - from);
            const double len = std::hypot(d.x(), d.y());
            const QPointF end = QPointF(to) - d / len * 0.5;
            p->drawLine(QPointF(from) + QPointF(0.5, 0.5), end + QPointF(0.5, 0.5));
        }
        return true;
    }
    QImage* target = TargetOf(c);
    if (!target || target->isNull()) return false;
    const GdiObject* pen = c->pen ? c->pen : DefaultPen();
    if (pen->null || pen->penStyle == PS_NULL || c->rop2 == R2_NOP) return true;
    const QRgb ink = ToQColor(pen->colour).rgb();
    long long ends[4];
    if (DeviceEnds(DeviceOf(c, from), DeviceOf(c, to), ends)) {
        const int rop = c->rop2;
        WalkLineInPicture(ends[0], ends[1], ends[2], ends[3], target->width(), target->height(),
                          [&](long long x, long long y) {
                              if (x < 0 || y < 0 || x >= target->width() ||
                                  y >= target->height())
                                  return;
                              QRgb* row = reinterpret_cast<QRgb*>(target->scanLine(int(y)));
                              row[x] = MixRop2(rop, ink, row[x]);
                          });
    }
    Done(c);
    return true;
}

}  // namespace

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    if (!DrawSegment(c, c->position, QPoint(x, y))) return FALSE;
    c->position = QPoint(x, y);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i)
        if (!DrawSegment(c, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y)))
            return FALSE;
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    const QRectF box(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    const QPointF centre = box.center();
    // Angles counterclockwise as seen on the screen (rows grow downwards).
    const double start = std::atan2(-(yStart - centre.y()), xStart - centre.x()) * 180.0 / M_PI;
    const double end = std::atan2(-(yEnd - centre.y()), xEnd - centre.x()) * 180.0 / M_PI;
    double span = end - start;
    while (span <= 0) span += 360.0;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(PenOf(c));
    p->setBrush(Qt::NoBrush);
    p->drawArc(box, int(std::lround(start * 16)), int(std::lround(span * 16)));
    return TRUE;
}

int SetROP2(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int old = c->rop2;
    c->rop2 = mode;
    return old;
}

int GetROP2(HDC dc)
{
    DeviceContext* c = ContextOf(dc);
    return c ? c->rop2 : 0;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QBrush brush = BrushOf(c);
    if (brush.style() != Qt::NoBrush) p->fillRect(r, brush);
    const QPen pen = PenOf(c);
    if (pen.style() != Qt::NoPen) {
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(PenOf(c));
    p->setBrush(BrushOf(c));
    p->drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !points || count < 2) return FALSE;
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    p->setPen(PenOf(c));
    p->setBrush(BrushOf(c));
    p->drawPolygon(poly);
    return TRUE;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // A face cut inside a character would name nothing: cut at a whole one.
    if (face) CopyWholeCharacters(lf.lfFaceName, LF_FACESIZE, QByteArray(face));
    return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font) return nullptr;
    GdiObject* o = NewObject(Kind::Font);
    if (!o) return nullptr;
    SetupFont(o, *font);
    return HandleOf(o);
}

int EnumFontFamiliesExA(HDC, LOGFONTA* font, FONTENUMPROCA proc, LPARAM lParam, DWORD)
{
    if (!font || !proc) return 0;
    char wanted[LF_FACESIZE + 1] = {};
    std::memcpy(wanted, font->lfFaceName, LF_FACESIZE);
    const QString face = QString::fromUtf8(wanted);
    const BYTE charSet = font->lfCharSet;
    QStringList names;
    QFontDatabase::WritingSystem system = QFontDatabase::Any;
    if (charSet == ANSI_CHARSET) system = QFontDatabase::Latin;
    if (charSet == SHIFTJIS_CHARSET) system = QFontDatabase::Japanese;
    if (charSet == SYMBOL_CHARSET) system = QFontDatabase::Symbol;
    if (charSet == ANSI_CHARSET || charSet == SHIFTJIS_CHARSET || charSet == SYMBOL_CHARSET ||
        charSet == DEFAULT_CHARSET) {
        for (const QString& family : QFontDatabase::families(system)) {
            names << family;
            if (charSet == SHIFTJIS_CHARSET) names << QStringLiteral("@") + family;
        }
        for (const FaceAlias& alias : kFaceAliases) {
            if (charSet != DEFAULT_CHARSET && alias.charSet != charSet) continue;
            names << QString::fromUtf8(alias.face);
            if (alias.charSet == SHIFTJIS_CHARSET) names << QStringLiteral("@") + QString::fromUtf8(alias.face);
        }
    }
    int answer = 1;
    for (const QString& name : names) {
        if (!face.isEmpty() && name != face) continue;
        ENUMLOGFONTEXA entry{};
        entry.elfLogFont.lfCharSet = charSet;
        entry.elfLogFont.lfWeight = FW_NORMAL;
        const QByteArray bytes = name.toUtf8();
        CopyWholeCharacters(entry.elfLogFont.lfFaceName, LF_FACESIZE, bytes);
        CopyWholeCharacters(reinterpret_cast<char*>(entry.elfFullName), sizeof entry.elfFullName, bytes);
        answer = proc(&entry.elfLogFont, nullptr, TRUETYPE_FONTTYPE, lParam);
        if (answer == 0) break;
    }
    return answer;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !text || !size || length < 0) return FALSE;
    *size = Extent(c, QString::fromUtf8(text, length));
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    DeviceContext* c = ContextOf(dc);
    if (!c || !text || length < 0) return FALSE;
    const QString s = QString::fromUtf8(text, length);
    const GdiObject* f = FontOf(c);
    const QFontMetrics m(f->font);
    ContextPainter p(c);
    if (!p.Ok()) return FALSE;
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setFont(f->font);
    // The reference point is the top-left corner of the text cell; escapement turns the line
    // counterclockwise in tenths of a degree.
    p->translate(x, y);
    p->rotate(-f->escapement / 10.0);
    if (c->bkMode == OPAQUE) {
        const SIZE e = Extent(c, s);
        p->fillRect(QRect(0, 0, e.cx, e.cy), ToQColor(c->bkColour));
    }
    p->setPen(ToQColor(c->textColour));
    // An upright character of a vertical line stands in an em square that runs along the line
    // and lies centred across the line's cell. Japanese faces draw their full-width glyphs in
    // that square with its lower edge an eighth of an em below the baseline.
    const int em = std::max(1, f->font.pixelSize());
    const double cell = m.height();
    const double baseline = em * 0.88;
    double advance = 0;
    for (uint code : s.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        const VerticalForm form = f->vertical ? VerticalFormOf(code) : VerticalForm::Lying;
        if (form != VerticalForm::Lying) {
            // Turned back against the line's quarter turn: across the line is the glyph's x,
            // along it the glyph's y, and the cell lies at x -cell..0 of that frame.
            const double wide = m.horizontalAdvance(one);
            double across = -cell + (cell - wide) / 2, along = baseline;
            if (form == VerticalForm::Corner) {
                // A pause mark sits low at the left in a line across, high at the right in a
                // column.
                across += em * 0.55;
                along -= em * 0.55;
            }
            p->save();
            p->translate(advance, 0);
            p->rotate(-90);
            p->drawText(QPointF(across, along), one);
            p->restore();
        } else {
            p->drawText(QPointF(advance, m.ascent()), one);
        }
        advance += Advance(f, m, code, one) + c->charExtra;
    }
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    const COLORREF old = c->textColour;
    c->textColour = colour;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0xFFFFFFFFu;
    const COLORREF old = c->bkColour;
    c->bkColour = colour;
    return old;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0;
    const int old = c->bkMode;
    c->bkMode = mode;
    return old;
}

int SetTextCharacterExtra(HDC dc, int extra)
{
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0x80000000;
    const int old = c->charExtra;
    c->charExtra = extra;
    return old;
}

// ---------------------------------------------------------------- global memory and clipboard

namespace {

// The bytes a long call writes between two of the work's polls (PollBusyWork).
constexpr size_t kPolledBytes = size_t(2) << 20;

struct GlobalBlock {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

std::unordered_set<GlobalBlock*>& Blocks()
{
    static std::unordered_set<GlobalBlock*> blocks;
    return blocks;
}

GlobalBlock* BlockOf(HGLOBAL h)
{
    GlobalBlock* b = static_cast<GlobalBlock*>(h);
    return Blocks().count(b) ? b : nullptr;
}

// The picture the program put on the clipboard: offered to other programs as PNG bytes encoded
// once, so that serving one only sends bytes, and read back by the program as it is.
class OwnClipboardPicture : public QMimeData {
public:
    OwnClipboardPicture(const QImage& picture, const QByteArray& png) : picture(picture)
    {
        setData(QString::fromLatin1(kClipboardPngType), png);
    }
    const QImage picture;
};

struct ClipboardState {
    bool open = false;
    GlobalBlock* dib = nullptr;  // the packed picture handed out by GetClipboardData
    // What the program put there last, while the clipboard holds it.
    QPointer<OwnClipboardPicture> own;
};

ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

void DropHandedOutDib()
{
    if (Clip().dib) {
        GlobalFree(Clip().dib);
        Clip().dib = nullptr;
    }
}

// The clipboard's picture: the program's own as it is; another program's fetched once in the
// most faithful format it offers and decoded on a thread of its own, the work given its turns
// meanwhile. Stopped when the user stopped the work on the way, nothing kept.
PictureCoding TakeClipboardPicture(QImage& out)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return PictureCoding::Failed;
    if (data == Clip().own.data()) {
        out = Clip().own->picture.convertToFormat(QImage::Format_RGB32);
        return out.isNull() ? PictureCoding::Failed : PictureCoding::Done;
    }
    const QStringList offered = data->formats();
    const QString format = ReadablePictureFormat(offered);
    if (format.isEmpty()) {
        // A picture put there by this process through the toolkit itself, held as it is: the
        // clipboard of another program always offers its picture as bytes of a format.
        if (!offered.contains(QLatin1String("application/x-qt-image"))) return PictureCoding::Failed;
        out = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        return out.isNull() ? PictureCoding::Failed : PictureCoding::Done;
    }
    // The one fetch; the clipboard is not touched again.
    const QByteArray bytes = data->data(format);
    if (bytes.isEmpty()) return PictureCoding::Failed;
    return DecodeClipboardPicture(bytes, format, out);
}

// Puts picture on the clipboard, offered as png (encoded here when empty, to the end).
bool OfferPicture(const QImage& picture, QByteArray png)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || picture.isNull()) return false;
    if (png.isEmpty() && EncodeClipboardPng(picture, false, png) != PictureCoding::Done)
        return false;
    auto* data = new (std::nothrow) OwnClipboardPicture(picture, png);
    if (!data) return false;
    // The clipboard owns it from now on.
    clipboard->setMimeData(data);
    Clip().own = data;
    return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes)
{
    GlobalBlock* b = new (std::nothrow) GlobalBlock;
    if (!b) return nullptr;
    try {
        // Zeroed a stretch at a time, the work's poll between: a block of a large picture is
        // hundreds of megabytes of fresh pages.
        b->bytes.reserve(bytes);
        while (b->bytes.size() < bytes) {
            b->bytes.resize(std::min(bytes, b->bytes.size() + kPolledBytes));
            PollBusyWork();
        }
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;
    }
    Blocks().insert(b);
    return b;
}

void* GlobalLock(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    GlobalBlock* b = BlockOf(block);
    if (!b) return block;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

BOOL OpenClipboard(HWND)
{
    if (Clip().open || !QGuiApplication::instance()) return FALSE;
    DropHandedOutDib();
    Clip().open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!Clip().open) return FALSE;
    Clip().open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!Clip().open) return FALSE;
    DropHandedOutDib();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!Clip().open || !data) return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return nullptr;
    if (format == CF_BITMAP) {
        GdiObject* o = ObjectOf(static_cast<HGDIOBJ>(data));
        if (!o || o->kind != Kind::Bitmap) return nullptr;
        const bool prepared = !o->clipboardPng.isEmpty() && o->clipboardKey == o->image.cacheKey();
        if (!OfferPicture(o->image, prepared ? o->clipboardPng : QByteArray())) return nullptr;
        // The clipboard owns it from now on (looked up again after the turns an encoding gave).
        if (GdiObject* taken = ObjectOf(static_cast<HGDIOBJ>(data))) DeleteObject(HandleOf(taken));
        return data;
    }
    if (format == CF_DIB) {
        GlobalBlock* b = BlockOf(data);
        if (!b || b->bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
        BITMAPINFOHEADER h;
        std::memcpy(&h, b->bytes.data(), sizeof(h));
        if (h.biSize < sizeof(h) || h.biSize > b->bytes.size()) return nullptr;
        // The header's sizes in 64 bits with every step checked: a lying header must not wrap
        // them into a size the block seems to hold. A table longer than the pixels can index, as
        // other programs write, keeps the rows after it; its surplus names nothing, and a count
        // whose table and rows the block does not hold is refused below.
        const uint64_t entries =
            h.biBitCount > 8 ? 0 : h.biClrUsed ? uint64_t{h.biClrUsed} : uint64_t{1} << h.biBitCount;
        const uint64_t paletteBytes = 4 * entries;
        const uint64_t height = h.biHeight < 0 ? uint64_t(-int64_t{h.biHeight}) : uint64_t(h.biHeight);
        const uint64_t stride = ((uint64_t(std::max<LONG>(h.biWidth, 0)) * h.biBitCount + 31) / 32) * 4;
        uint64_t rows = 0, total = 0;
        if (__builtin_mul_overflow(stride, height, &rows) ||
            __builtin_add_overflow(rows, uint64_t{h.biSize} + paletteBytes, &total) ||
            total > b->bytes.size())
            return nullptr;
        std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + paletteBytes + 4);
        std::memcpy(info.data(), &h, sizeof(h));
        std::memcpy(info.data() + sizeof(h), b->bytes.data() + h.biSize, paletteBytes);
        const QImage image = ImageFromDib(&h, b->bytes.data() + h.biSize + paletteBytes,
                                          reinterpret_cast<const BITMAPINFO*>(info.data()));
        if (image.isNull() || !OfferPicture(image, QByteArray())) return nullptr;
        GlobalFree(b);
        return data;
    }
    return nullptr;
}

BOOL PrepareClipboardBitmap(HBITMAP bitmap)
{
    GdiObject* o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || o->image.isNull()) return FALSE;
    const QImage picture = o->image;
    QByteArray png;
    if (EncodeClipboardPng(picture, true, png) != PictureCoding::Done) return FALSE;
    // Looked up again after the turns the encoding gave: only a bitmap still there, as it was
    // encoded, keeps the bytes.
    o = ObjectOf(bitmap);
    if (!o || o->kind != Kind::Bitmap || o->image.cacheKey() != picture.cacheKey()) return FALSE;
    o->clipboardPng = std::move(png);
    o->clipboardKey = picture.cacheKey();
    return TRUE;
}

HANDLE GetClipboardData(UINT format)
{
    if (!Clip().open || format != CF_DIB) return nullptr;
    QImage image;
    if (TakeClipboardPicture(image) != PictureCoding::Done) return nullptr;
    const int width = image.width(), height = image.height();
    const size_t stride = ((size_t(width) * 24 + 31) / 32) * 4;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * size_t(height));
    if (!block) return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * size_t(height));
    std::memcpy(bytes, &h, sizeof(h));
    const int polledRows = static_cast<int>(std::max<size_t>(1, kPolledBytes / std::max<size_t>(stride, 1)));
    for (int y = 0; y < height; ++y) {
        // Stopped on the way, nothing is handed out.
        if (y % polledRows == polledRows - 1 && !PollBusyWork()) {
            GlobalUnlock(block);
            GlobalFree(block);
            return nullptr;
        }
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
        unsigned char* dst = bytes + sizeof(h) + stride * size_t(y);
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = static_cast<unsigned char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<unsigned char>(qRed(src[x]));
        }
    }
    GlobalUnlock(block);
    DropHandedOutDib();
    Clip().dib = static_cast<GlobalBlock*>(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_DIB && format != CF_BITMAP) return FALSE;
    // By the formats offered alone: no picture is fetched or decoded to answer.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return FALSE;
    const QStringList offered = data->formats();
    return !ReadablePictureFormat(offered).isEmpty() ||
                   offered.contains(QLatin1String("application/x-qt-image"))
               ? TRUE
               : FALSE;
}

// ---------------------------------------------------------------- the C++ wrappers

namespace {

// Wrappers made for handles that no C++ object owns; they live as long as the handle does.
template <typename T>
T* TemporaryWrapper(HGDIOBJ handle)
{
    static std::unordered_map<HGDIOBJ, std::unique_ptr<T>> wrappers;
    if (!handle) return nullptr;
    // Forget wrappers of handles that are gone.
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = ObjectOf(it->first) ? std::next(it) : wrappers.erase(it);
    auto& slot = wrappers[handle];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->m_hObject = handle;
    }
    return slot.get();
}

}  // namespace

CGdiObject::~CGdiObject()
{
    if (m_hObject) ::DeleteObject(m_hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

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
    GdiObject* o = ObjectOf(handle);
    if (!o) return nullptr;
    if (o->stock) {
        static std::unordered_map<HGDIOBJ, std::unique_ptr<T>> stock;
        auto& slot = stock[handle];
        if (!slot) {
            slot = std::make_unique<T>();
            slot->m_hObject = handle;
        }
        return slot.get();
    }
    return TemporaryWrapper<T>(handle);
}

}  // namespace

CDC::~CDC()
{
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
    if (!m_hDC) return FALSE;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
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
    ContextPainter p(c);
    if (!p.Ok()) return;
    p->fillRect(QRect(x, y, width, height), ToQColor(colour));
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (brush) ::FillRect(m_hDC, rect, brush->m_hObject);
}

void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }

POINT CDC::MoveTo(int x, int y)
{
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
    return rect ? ::Arc(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y,
                        end.x, end.y)
                : FALSE;
}

BOOL CDC::TextOut(int x, int y, const char* text, int length)
{
    return ::TextOutA(m_hDC, x, y, text, length);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

SIZE CDC::GetTextExtent(const char* text, int length) const
{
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
    Attach(::GetDC(m_window));
}

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_window, Detach());
}
