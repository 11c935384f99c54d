// Checks a screenshot of the main program just after start-up: somewhere on the screen there must
// be the white 720 x 480 sheet, its edge pixels inverted to black by the outline of the selected
// base sheet, and right beside it the view's grey hatch (140, 140, 140).
// Usage: KorvelScreenshotCheck SHOT.png. Exit code 0 when found.
#include <QImage>

#include <cstdio>

namespace {

constexpr int kSheetW = 720, kSheetH = 480;

bool White(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
bool Black(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }
bool Hatch(QRgb c) { return qRed(c) == 140 && qGreen(c) == 140 && qBlue(c) == 140; }

// Whether the sheet at (x, y) is white inside its black outline.
bool WholeSheet(const QImage& shot, int x, int y)
{
    if (x + kSheetW > shot.width() || y + kSheetH > shot.height()) return false;
    for (int j = 0; j < kSheetH; ++j)
        for (int i = 0; i < kSheetW; ++i) {
            const bool edge = i == 0 || j == 0 || i == kSheetW - 1 || j == kSheetH - 1;
            if (!(edge ? Black : White)(shot.pixel(x + i, y + j))) return false;
        }
    return true;
}

// Hatch pixels in the band just right of and just below the sheet.
int HatchBeside(const QImage& shot, int x, int y)
{
    int n = 0;
    for (int j = 0; j < kSheetH && y + j < shot.height(); ++j)
        for (int i = kSheetW; i < kSheetW + 16 && x + i < shot.width(); ++i)
            n += Hatch(shot.pixel(x + i, y + j)) ? 1 : 0;
    for (int j = kSheetH; j < kSheetH + 16 && y + j < shot.height(); ++j)
        for (int i = 0; i < kSheetW && x + i < shot.width(); ++i)
            n += Hatch(shot.pixel(x + i, y + j)) ? 1 : 0;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHOT.png\n", argv[0]);
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read the screenshot %s\n", argv[1]);
        return 1;
    }
    // The sheet's top left corner: a black pixel with white inside it diagonally.
    for (int y = 0; y + kSheetH <= shot.height(); ++y)
        for (int x = 0; x + kSheetW <= shot.width(); ++x) {
            if (!Black(shot.pixel(x, y)) || !White(shot.pixel(x + 1, y + 1))) continue;
            if (!WholeSheet(shot, x, y)) continue;
            const int hatch = HatchBeside(shot, x, y);
            // A hatch line crosses every 8th pixel of a band, so thousands of its pixels show.
            if (hatch > 1000) {
                std::printf("screenshot: white %d x %d sheet at (%d, %d) beside %d hatch pixels\n",
                            kSheetW, kSheetH, x, y, hatch);
                return 0;
            }
            std::fprintf(stderr, "white sheet at (%d, %d) but only %d hatch pixels beside it\n", x, y,
                         hatch);
            return 1;
        }
    std::fprintf(stderr, "no white %d x %d sheet on the screen\n", kSheetW, kSheetH);
    return 1;
}
