#include "GlyphReference.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {

bool Dark(COLORREF c) { return GetRValue(c) < 128 || GetGValue(c) < 128 || GetBValue(c) < 128; }

// The box of the dark ink and the dark pixels of each of its columns.
struct DarkInk {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<int> columns;
};

DarkInk Measure(const std::vector<COLORREF>& pixels, int width)
{
    DarkInk ink;
    if (width <= 0) return ink;
    const int height = static_cast<int>(pixels.size()) / width;
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Dark(pixels[static_cast<size_t>(y) * width + x])) {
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
            if (Dark(pixels[static_cast<size_t>(y) * width + x])) ++ink.columns[static_cast<size_t>(x - left)];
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
    const int side = 4 * std::max(pixelSize, 1);
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font(QString::fromUtf8(family));
        font.setPixelSize(std::max(pixelSize, 1));
        p.setFont(font);
        p.setPen(Qt::black);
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
    const int needed = (*fullest * 3 + 3) / 4;
    int found = 0;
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
