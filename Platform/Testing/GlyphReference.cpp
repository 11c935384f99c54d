/*
 * Draws reference characters with Qt on white and compares them with pixels drawn elsewhere. A
 * picture is a row-by-row vector whose height follows from its size and width, and each comparison
 * returns an empty string for agreement or a text of the differences. Measure finds the ink boxes
 * that MissingStroke and DifferentInk align on, so a glyph's place in its picture does not matter
 * to them. DifferentBracketedLine first splits a line into characters with InkRowRuns, then checks
 * its brackets against ToolkitGlyph's drawings.
 */
#include "GlyphReference.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// A pixel with a channel below level: 128 is dark ink, the body of a stroke; higher levels take in
// the grey edges of strokes as well.
bool Dark(COLORREF c, int level = 128)
{
    // One low channel is enough, so pure red counts as dark too. A grey of 200 is dark at level
    // 240 but not at 192 or 128.
    return GetRValue(c) < level || GetGValue(c) < level || GetBValue(c) < level;
}

// The box of the dark ink and the dark pixels of each of its columns.
struct DarkInk {
    // A width of 0 means that no ink was found, which callers test before they use the rest.
    // Otherwise columns has width entries, counted from left and not from the picture's edge.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<int> columns;
};

DarkInk Measure(const std::vector<COLORREF>& pixels, int width, int level = 128)
{
    DarkInk ink;
    if (width <= 0) return ink;
    const int height = static_cast<int>(pixels.size()) / width;
    // The box starts inside out, so the first dark pixel sets all four edges, and right stays
    // below left when there is none.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Dark(pixels[static_cast<size_t>(y) * width + x], level)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left) return ink;
    ink.left = left;
    ink.top = top;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    ink.columns.assign(static_cast<size_t>(ink.width), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (Dark(pixels[static_cast<size_t>(y) * width + x], level))
                ++ink.columns[static_cast<size_t>(x - left)];
    return ink;
}

}  // namespace

bool ToolkitHasFamily(const char* family)
{
    return QFontDatabase::families().contains(QString::fromUtf8(family));
}

std::vector<COLORREF> ToolkitGlyph(const char* text, const char* family, int pixelSize, bool turned,
                                   int& width)
{
    // Four times the size leaves the glyph a margin round the centre, upright or turned. At 16
    // pixels the picture is 64 wide and high.
    const int side = 4 * std::max(pixelSize, 1);
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is read, since a QPainter finishes
        // its work when it is destroyed.
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font(QString::fromUtf8(family));
        font.setPixelSize(std::max(pixelSize, 1));
        p.setFont(font);
        p.setPen(Qt::black);
        // The origin moves to the centre first, so that the turn goes round the middle of the
        // picture and not its corner. At 16 pixels the baseline starts at (24, 40) upright;
        // turned, that point lands at (24, 24) and the text runs downwards.
        p.translate(side / 2.0, side / 2.0);
        if (turned) p.rotate(90);
        p.drawText(QPointF(-pixelSize / 2.0, pixelSize / 2.0), QString::fromUtf8(text));
    }
    width = side;
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb c = picture.pixel(x, y);
            pixels.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
        }
    return pixels;
}

std::string MissingStroke(const std::vector<COLORREF>& reference, int referenceWidth,
                          const std::vector<COLORREF>& drawing, int drawingWidth)
{
    const DarkInk want = Measure(reference, referenceWidth);
    const DarkInk have = Measure(drawing, drawingWidth);
    if (want.width == 0) return "the reference has no ink";
    if (have.width == 0) return "the drawing has no ink";
    const auto fullest = std::max_element(want.columns.begin(), want.columns.end());
    const int column = static_cast<int>(fullest - want.columns.begin());
    // Three quarters rounded up: a fullest column of 10 dark pixels needs 8, and one of 1 still
    // needs 1.
    const int needed = (*fullest * 3 + 3) / 4;
    int found = 0;
    // The stroke may fall a pixel aside, so the neighbouring columns are tried as well. When the
    // drawing's box is too narrow to reach them, the loop does not run and found stays 0, which is
    // below needed.
    for (int c = std::max(0, column - 1); c <= std::min(have.width - 1, column + 1); ++c)
        found = std::max(found, have.columns[static_cast<size_t>(c)]);
    std::string why;
    if (std::abs(have.width - want.width) > 1)
        why += "ink " + std::to_string(have.width) + " wide, the reference's " +
               std::to_string(want.width) + "; ";
    if (found < needed)
        why += "column " + std::to_string(column) + " of the ink holds " + std::to_string(found) +
               " dark pixels, the reference's " + std::to_string(*fullest);
    return why;
}

std::string DifferentInk(const std::vector<COLORREF>& reference, int referenceWidth,
                         const std::vector<COLORREF>& drawing, int drawingWidth)
{
    // Thin strokes of small glyphs are grey: the ink counted reaches into the grey, and a pixel of
    // it is matched by the faintest ink of the other picture near it.
    constexpr int kInk = 192, kFaint = 240;
    const DarkInk want = Measure(reference, referenceWidth, kInk);
    const DarkInk have = Measure(drawing, drawingWidth, kInk);
    if (want.width == 0) return "the reference has no ink";
    if (have.width == 0) return "the drawing has no ink";
    std::string why;
    if (std::abs(have.width - want.width) > 2 || std::abs(have.height - want.height) > 2)
        why += "ink " + std::to_string(have.width) + " x " + std::to_string(have.height) +
               ", the reference's " + std::to_string(want.width) + " x " +
               std::to_string(want.height) + "; ";
    // The ink pixels of one box, box-relative, with no ink of the other within a pixel.
    auto stray = [](const std::vector<COLORREF>& pixels, int width, const DarkInk& own,
                    const std::vector<COLORREF>& others, int otherWidth, const DarkInk& other,
                    int& dark) {
        const int otherHeight = static_cast<int>(others.size()) / otherWidth;
        auto otherDark = [&](int x, int y) {
            // x and y count from the other ink box's corner, which lays the two boxes on each
            // other. Neighbours off the picture count as no ink, so the bounds are tested before
            // the pixel is read.
            const int ox = other.left + x, oy = other.top + y;
            return x >= 0 && y >= 0 && ox < otherWidth && oy < otherHeight &&
                   Dark(others[static_cast<size_t>(oy) * otherWidth + ox], kFaint);
        };
        int alone = 0;
        dark = 0;
        for (int y = 0; y < own.height; ++y)
            for (int x = 0; x < own.width; ++x) {
                if (!Dark(pixels[static_cast<size_t>(own.top + y) * width + own.left + x], kInk))
                    continue;
                ++dark;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = otherDark(x + dx, y + dy);
                if (!near) ++alone;
            }
        return alone;
    };
    int wantDark = 0, haveDark = 0;
    // Both directions are needed: a drawing with an additional stroke still covers the whole
    // reference, so only the second count shows it.
    const int missing =
        stray(reference, referenceWidth, want, drawing, drawingWidth, have, wantDark);
    const int extra = stray(drawing, drawingWidth, have, reference, referenceWidth, want, haveDark);
    // Multiplying by 20 keeps the twentieth in whole numbers. Of 200 ink pixels 10 may be alone
    // and 11 may not; below 20 ink pixels a single one is too many.
    if (missing * 20 > wantDark)
        why += std::to_string(missing) + " of the reference's " + std::to_string(wantDark) +
               " ink pixels have no ink near them; ";
    if (extra * 20 > haveDark)
        why += std::to_string(extra) + " of the drawing's " + std::to_string(haveDark) +
               " ink pixels lie where the reference has none";
    return why;
}

std::string DifferentInkCentre(const std::vector<COLORREF>& reference, int referenceWidth,
                               const std::vector<COLORREF>& drawing, int drawingWidth)
{
    // The centre of the ink, each pixel weighing as dark as it is (the thin strokes of a small
    // glyph are grey), as fractions of the box of every pixel that is not white.
    auto centre = [](const std::vector<COLORREF>& pixels, int width, double& x, double& y) {
        if (width <= 0) return false;
        const int height = static_cast<int>(pixels.size()) / width;
        int left = width, right = -1, top = height, bottom = -1;
        double sumX = 0, sumY = 0, total = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const COLORREF c = pixels[static_cast<size_t>(j) * width + i];
                // White weighs 0 and drops out, black weighs 255. The lowest channel decides, so
                // pure red weighs as much as black.
                const int weight = 255 - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
                if (weight == 0) continue;
                left = std::min(left, i);
                right = std::max(right, i);
                top = std::min(top, j);
                bottom = std::max(bottom, j);
                // The half puts the weight at the middle of the pixel: a lone pixel in column 10
                // averages 10.5, and (10.5 - 10) / 1 gives a centre of 0.5.
                sumX += weight * (i + 0.5);
                sumY += weight * (j + 0.5);
                total += weight;
            }
        if (right < left) return false;
        x = (sumX / total - left) / (right - left + 1);
        y = (sumY / total - top) / (bottom - top + 1);
        return true;
    };
    double wantX = 0, wantY = 0, haveX = 0, haveY = 0;
    if (!centre(reference, referenceWidth, wantX, wantY)) return "the reference has no ink";
    if (!centre(drawing, drawingWidth, haveX, haveY)) return "the drawing has no ink";
    // Fractions of each box make the check independent of the glyph's size and place. A centre at
    // 0.35 across passes against 0.30 but fails against 0.20.
    if (std::abs(haveX - wantX) <= 0.1 && std::abs(haveY - wantY) <= 0.1) return "";
    auto percent = [](double v) { return std::to_string(static_cast<int>(v * 100 + 0.5)) + "%"; };
    return "ink centred at " + percent(haveX) + ", " + percent(haveY) +
           " of its box, the reference's at " + percent(wantX) + ", " + percent(wantY);
}

std::span<const VerticalFormSample> VerticalFormSamples()
{
    // Static storage keeps the array alive for the span that is returned. An entry with nullptr is
    // judged by shape alone in DifferentVerticalForm.
    static const VerticalFormSample samples[] = {
        {"「", "﹁"},    {"」", "﹂"},    {"『", "﹃"},    {"』", "﹄"},    {"（", "︵"},
        {"）", "︶"},    {"｛", "︷"},    {"｝", "︸"},    {"〔", "︹"},    {"〕", "︺"},
        {"【", "︻"},    {"】", "︼"},    {"《", "︽"},    {"》", "︾"},    {"〈", "︿"},
        {"〉", "﹀"},    {"［", "﹇"},    {"］", "﹈"},    {"〖", "︗"},    {"〗", "︘"},
        {"…", "︙"},     {"‥", "︰"},     {"〝", nullptr}, {"〟", nullptr}, {"〜", nullptr},
        {"～", nullptr}, {"ー", nullptr}, {"＝", nullptr}, {"－", nullptr}, {"゠", nullptr},
        {"〘", nullptr}, {"〙", nullptr}, {"〚", nullptr}, {"〛", nullptr},
    };
    return samples;
}

std::vector<std::pair<int, int>> InkRowRuns(const std::vector<COLORREF>& pixels, int width)
{
    std::vector<std::pair<int, int>> runs;
    if (width <= 0) return runs;
    const int height = static_cast<int>(pixels.size()) / width;
    bool inRun = false;
    for (int y = 0; y < height; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
        // Even the faintest grey counts here, unlike in Measure, so soft edges belong to the
        // character's run.
        const bool ink =
            std::any_of(row, row + width, [](COLORREF c) { return c != RGB(255, 255, 255); });
        // Ink on rows 3, 4, 5 and 7 gives the runs 3..5 and 7..7. A character with a blank row
        // inside would therefore make two runs.
        if (ink && !inRun) runs.emplace_back(y, y);
        if (ink) runs.back().second = y;
        inRun = ink;
    }
    return runs;
}

std::vector<COLORREF> PictureRows(const std::vector<COLORREF>& pixels, int width, int first,
                                  int last)
{
    // The row last belongs to the cut, hence the 1 added. Both rows must lie in the picture, as
    // the runs of InkRowRuns do.
    return std::vector<COLORREF>(pixels.begin() + static_cast<std::ptrdiff_t>(first) * width,
                                 pixels.begin() + static_cast<std::ptrdiff_t>(last + 1) * width);
}

std::string DifferentBracketedLine(const std::vector<COLORREF>& drawing, int width,
                                   const std::vector<COLORREF>& forms, int formsWidth,
                                   const char* family, int pixelSize)
{
    const std::vector<std::pair<int, int>> runs = InkRowRuns(drawing, width);
    const std::vector<std::pair<int, int>> formRuns = InkRowRuns(forms, formsWidth);
    // The checks below pair the runs by index and take the first and last as the brackets, so any
    // other number ends here.
    if (runs.size() != 4 || formRuns.size() != 4)
        return std::to_string(runs.size()) + " and " + std::to_string(formRuns.size()) +
               " characters one below the other, not 4";
    std::string why;
    for (size_t i = 0; i < runs.size(); ++i)
        if (std::abs(runs[i].first - formRuns[i].first) > 2 ||
            std::abs(runs[i].second - formRuns[i].second) > 2)
            why += "character " + std::to_string(i + 1) + " on rows " +
                   std::to_string(runs[i].first) + ".." + std::to_string(runs[i].second) +
                   ", in the line of vertical forms on rows " + std::to_string(formRuns[i].first) +
                   ".." + std::to_string(formRuns[i].second) + "; ";
    const struct {
        const char* character;
        const char* form;
        std::pair<int, int> rows;
    } brackets[] = {{"「", "﹁", runs.front()}, {"」", "﹂", runs.back()}};
    for (const auto& b : brackets) {
        // Only the bracket's own rows go on, because DifferentInk and DifferentInkCentre would
        // otherwise measure one box round the whole line.
        const std::vector<COLORREF> drawn =
            PictureRows(drawing, width, b.rows.first, b.rows.second);
        int referenceWidth = 0;
        const std::vector<COLORREF> turned =
            ToolkitGlyph(b.character, family, pixelSize, true, referenceWidth);
        const std::string shape = DifferentInk(turned, referenceWidth, drawn, width);
        const std::vector<COLORREF> form =
            ToolkitGlyph(b.form, family, pixelSize, false, referenceWidth);
        const std::string weight = DifferentInkCentre(form, referenceWidth, drawn, width);
        if (!shape.empty() || !weight.empty())
            why += std::string(b.character) + ": " + shape + weight + "; ";
    }
    return why;
}

std::string DifferentVerticalForm(const VerticalFormSample& sample, const char* family,
                                  int pixelSize, const std::vector<COLORREF>& drawing,
                                  int drawingWidth)
{
    int width = 0;
    const std::vector<COLORREF> turned =
        ToolkitGlyph(sample.character, family, pixelSize, true, width);
    // The drawing should hold this one character only, since its ink box is taken over the whole
    // picture.
    std::string differs = DifferentInk(turned, width, drawing, drawingWidth);
    if (sample.form) {
        const std::vector<COLORREF> form = ToolkitGlyph(sample.form, family, pixelSize, false, width);
        const std::string weight = DifferentInkCentre(form, width, drawing, drawingWidth);
        if (!weight.empty()) differs += (differs.empty() ? "" : "; ") + weight;
    }
    return differs;
}
