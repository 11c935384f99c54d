// Fonts and text on a device context: the stand-ins for the faces the program names, fonts made
// from a LOGFONTA, their enumeration, text extents and text drawn along a line, vertical lines
// included.
#include "Gdi.h"

#include "GdiInternal.h"
#include "WindowInternal.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <iterator>

using namespace gdi;

namespace {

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
