// Picture files made byte by byte for the clipboard's tests, as other programs write them: BMP
// files stored either way up, a header that claims more than it holds, a PNG whose header claims
// another size.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

namespace clipboard_bytes {

// The pixel (x, y) from the top of BmpFile's pictures.
inline QRgb BmpPixel(int x, int y)
{
    return qRgb((x * 40) & 255, (y * 50) & 255, (200 - x * 10) & 255);
}

// A BMP file of width x height, 24 bits a pixel, its rows stored top down when topDown (a
// negative height), each pixel (x, y) from the top (x * 40, y * 50, 200 - x * 10): written here
// byte by byte, as other programs write one.
inline QByteArray BmpFile(int width, int height, bool topDown)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray file(54 + stride * height, '\0');
    auto put32 = [&file](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(topDown ? -height : height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y) {
        const int stored = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            char* p = file.data() + 54 + stored * stride + 3 * x;
            p[0] = static_cast<char>((200 - x * 10) & 255);
            p[1] = static_cast<char>((y * 50) & 255);
            p[2] = static_cast<char>((x * 40) & 255);
        }
    }
    return file;
}

// A BMP file of width x height (width * height <= 256), 8 bits a pixel: pixel (x, y) from the
// top names entry y * width + x of a full table of 256, which holds BmpPixel(x, y); gap unused
// bytes lie between the table and the rows, where the file header's offset puts them.
inline QByteArray PalettedBmpFile(int width, int height, int gap)
{
    const int stride = (width + 3) / 4 * 4;
    const int rowsAt = 54 + 1024 + gap;
    QByteArray file(rowsAt + stride * height, '\0');
    auto put32 = [&file](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, static_cast<uint32_t>(rowsAt));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int entry = y * width + x;
            const QRgb c = BmpPixel(x, y);
            file[54 + 4 * entry] = static_cast<char>(qBlue(c));
            file[54 + 4 * entry + 1] = static_cast<char>(qGreen(c));
            file[54 + 4 * entry + 2] = static_cast<char>(qRed(c));
            file[rowsAt + (height - 1 - y) * stride + x] = static_cast<char>(entry);
        }
    return file;
}

// The header of a BMP file of width x height, 24 bits a pixel, and nothing more.
inline QByteArray BmpHeaderOnly(int width, int height)
{
    QByteArray file = BmpFile(1, 1, false).left(54);
    for (int i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<char>(static_cast<uint32_t>(width) >> (8 * i));
        file[22 + i] = static_cast<char>(static_cast<uint32_t>(height) >> (8 * i));
    }
    return file;
}

// The CRC-32 of a PNG chunk's type and data, worked out bit by bit.
inline uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// png with the size its header (IHDR, the first chunk) claims set to width x height, its
// checksum made good: the rows still hold the small picture's.
inline QByteArray PngClaiming(QByteArray png, uint32_t width, uint32_t height)
{
    auto put32 = [&png](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (8 * (3 - i)));
    };
    put32(16, width);
    put32(20, height);
    put32(29, Crc32(png.mid(12, 17)));
    return png;
}

inline QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture offered on the clipboard, and what the program answers when it is taken: the message
// the same bytes get as a file, or the picture of BmpFile's pixels taken.
struct PictureCase {
    const char* what;
    const char* type;
    QByteArray bytes;
    int limitSide;        // the picture limits' side for the case, 0: as they are
    const char* message;  // null: taken
    int width, height;    // the picture taken
};

// A short, a top-down, a too large and corrupt pictures of either format.
inline std::vector<PictureCase> PictureCases()
{
    static constexpr char kBadFile[] = "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。";
    static constexpr char kTooLarge[] = "最大値を超えています。";
    const QByteArray full = BmpFile(300, 200, false);
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    const QByteArray png = Encoded(small, "PNG");
    const QByteArray jpeg = Encoded(small, "JPEG");
    return {
        {"a whole BMP", "image/bmp", full, 0, nullptr, 300, 200},
        {"a BMP stored top down", "image/bmp", BmpFile(7, 5, true), 0, nullptr, 7, 5},
        {"a BMP of 8 bits with a gap before its rows", "image/bmp", PalettedBmpFile(6, 5, 10), 0,
         nullptr, 6, 5},
        {"a BMP of 8 bits short of its table", "image/bmp", PalettedBmpFile(6, 5, 0).left(600), 0,
         kBadFile, 0, 0},
        {"a BMP of 100 bytes", "image/bmp", full.left(100), 0, kBadFile, 0, 0},
        {"a BMP one byte short", "image/bmp", full.left(full.size() - 1), 0, kBadFile, 0, 0},
        {"a BMP of its file header alone", "image/bmp", full.left(14), 0, kBadFile, 0, 0},
        {"a BMP claiming 100000 x 100000", "image/bmp", BmpHeaderOnly(100000, 100000), 0, kBadFile,
         0, 0},
        {"a whole BMP past the largest picture", "image/bmp", full, 299, kTooLarge, 0, 0},
        {"a PNG claiming 100000 x 100000", "image/png", PngClaiming(png, 100000, 100000), 0,
         kTooLarge, 0, 0},
        {"a PNG cut short", "image/png", png.left(png.size() - 20), 0, kBadFile, 0, 0},
        {"a PNG of noise", "image/png", QByteArray(500, 'x'), 0, kBadFile, 0, 0},
        {"a BMP called a PNG", "image/png", full, 0, kBadFile, 0, 0},
        {"a JPEG cut short", "image/jpeg", jpeg.left(jpeg.size() / 2), 0, kBadFile, 0, 0},
    };
}

}  // namespace clipboard_bytes
