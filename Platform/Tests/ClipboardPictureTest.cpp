// The clipboard's picture between the program and other programs: asking whether there is one
// fetches nothing, reading one fetches it once in one format and decodes it with the work's turns
// between (a stop leaves the clipboard as it was and hands out nothing), and the program's own
// picture is offered as bytes encoded once, which it reads back as it put them there.
#include "BusyMode.h"
#include "Gdi.h"
#include "PlatformHooks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Another program's clipboard as the toolkit presents it: formats listed from what is offered,
// each one's bytes fetched only when asked for (and counted).
class OfferedPicture : public QMimeData {
public:
    mutable std::vector<std::string> fetched;

protected:
    QVariant retrieveData(const QString& type, QMetaType kind) const override
    {
        fetched.push_back(type.toStdString());
        return QMimeData::retrieveData(type, kind);
    }
};

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// A picture whose every pixel differs from its neighbours: the bytes decode to nothing else.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5 + x * 3) & 255, (x ^ y) & 255));
    return image;
}

// The pixel (x, y) of a packed 24-bit DIB handed out by the clipboard, as 0xRRGGBB.
QRgb DibPixel(const unsigned char* dib, int x, int y)
{
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const size_t stride = ((size_t(h.biWidth) * 24 + 31) / 32) * 4;
    const unsigned char* p = dib + sizeof h + stride * size_t(h.biHeight - 1 - y) + 3 * size_t(x);
    return qRgb(p[2], p[1], p[0]);
}

// A gradient of width x height that every row and column changes, which compresses to little:
// a picture past the toolkit's own ceiling costs a few hundred kilobytes as PNG.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = qRgb(x & 255, y & 255, ((x >> 8) + (y >> 8) * 7) & 255);
    }
    return image;
}

int g_polls = 0;
bool g_stop = false;

class ClipboardPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_polls = 0;
        g_stop = false;
        SetBusyWorkPoll([]() -> BOOL {
            ++g_polls;
            return g_stop ? FALSE : TRUE;
        });
    }
    void TearDown() override
    {
        SetBusyWorkPoll(nullptr);
        QGuiApplication::clipboard()->clear();
    }

    // offered put on the clipboard; the pointer stays valid while the clipboard holds it.
    static OfferedPicture* Offer(const std::vector<std::pair<const char*, QByteArray>>& formats)
    {
        auto* data = new OfferedPicture;
        for (const auto& [type, bytes] : formats) data->setData(QString::fromLatin1(type), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        data->fetched.clear();
        return data;
    }

    // The clipboard's picture as a packed DIB (bmpFile: as the BMP file handed out for the
    // engine's reader), or empty when none was handed out.
    static std::vector<unsigned char> Read(bool bmpFile = false)
    {
        EXPECT_TRUE(OpenClipboard(nullptr));
        HANDLE block = bmpFile ? GetClipboardBmpFile() : GetClipboardData(CF_DIB);
        std::vector<unsigned char> bytes;
        if (block) {
            const auto* at = static_cast<const unsigned char*>(GlobalLock(block));
            bytes.assign(at, at + GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }
};

// Asked whether there is a picture, the clipboard looks at the formats offered only; read, the
// picture is fetched once, in the most faithful readable format offered, and comes out whole: a
// BMP file as the bytes it came as, for the engine's reader of BMP files.
TEST_F(ClipboardPictureTest, AskingFetchesNothingAndReadingFetchesOneFormatOnce)
{
    const QImage picture = Pattern(37, 23);
    const QByteArray png = Encoded(picture, "PNG");
    const QByteArray bmp = Encoded(picture, "BMP");
    const QByteArray jpeg = Encoded(picture, "JPEG");
    const struct {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> offered;
        const char* read;  // the one format fetched; null: no picture
    } cases[] = {
        {"PNG alone", {{"image/png", png}}, "image/png"},
        {"BMP alone", {{"image/bmp", bmp}}, "image/bmp"},
        {"JPEG, BMP and PNG", {{"image/jpeg", jpeg}, {"image/bmp", bmp}, {"image/png", png}},
         "image/png"},
        {"text only", {{"text/plain", QByteArray("a picture")}}, nullptr},
        {"a format no reader knows", {{"image/x-unheard-of", png}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OfferedPicture* offered = Offer(c.offered);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB) != FALSE, c.read != nullptr);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP) != FALSE, c.read != nullptr);
        EXPECT_TRUE(offered->fetched.empty()) << "asking fetched " << offered->fetched.front();
        const std::vector<unsigned char> dib = Read();
        if (!c.read) {
            EXPECT_TRUE(dib.empty());
            EXPECT_TRUE(offered->fetched.empty()) << "fetched " << offered->fetched.front();
            continue;
        }
        if (std::string(c.read) == "image/bmp") {
            EXPECT_TRUE(dib.empty()) << "a BMP file was decoded by the toolkit";
            offered->fetched.clear();
            const std::vector<unsigned char> file = Read(true);
            EXPECT_EQ(offered->fetched, std::vector<std::string>{c.read});
            EXPECT_EQ(
                QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())),
                bmp);
            continue;
        }
        ASSERT_EQ(offered->fetched, std::vector<std::string>{c.read});
        ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + 112u * 23u);
        for (int y : {0, 11, 22})
            for (int x : {0, 18, 36})
                EXPECT_EQ(DibPixel(dib.data(), x, y) & 0xFFFFFFu, picture.pixel(x, y) & 0xFFFFFFu)
                    << x << "," << y;
    }
}

// Bytes that are no picture of the format they claim, or end before their picture does, hand out
// nothing (never a picture whose missing rows the decoder made up) and say why.
TEST_F(ClipboardPictureTest, BytesThatAreNoWholePictureHandOutNothing)
{
    const QImage picture = Pattern(40, 30);
    const QByteArray png = Encoded(picture, "PNG");
    const QByteArray jpeg = Encoded(picture, "JPEG");
    const QByteArray ppm = Encoded(picture, "PPM");
    const struct {
        const char* what;
        const char* type;
        QByteArray bytes;
    } cases[] = {
        {"noise as PNG", "image/png", QByteArray("not a picture")},
        {"half a PNG", "image/png", png.left(png.size() / 2)},
        {"a PNG without its end", "image/png", png.left(png.size() - 12)},
        {"half a JPEG", "image/jpeg", jpeg.left(jpeg.size() / 2)},
        {"a JPEG as PNG", "image/png", jpeg},
        {"half a PPM", "image/x-portable-pixmap", ppm.left(ppm.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OfferedPicture* offered = Offer({{c.type, c.bytes}});
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
        EXPECT_EQ(GetClipboardFailure(), kClipboardBadBytes);
        CloseClipboard();
        EXPECT_EQ(offered->fetched.size(), 1u);
    }
    // The same formats whole are read.
    for (const auto& [type, bytes] :
         {std::pair{"image/jpeg", jpeg}, std::pair{"image/x-portable-pixmap", ppm}}) {
        SCOPED_TRACE(type);
        Offer({{type, bytes}});
        EXPECT_EQ(Read().size(), sizeof(BITMAPINFOHEADER) + 120u * 30u);
    }
}

// A picture large enough to take a while to decode is decoded while the work gets its turns; a
// turn that answers that the user stopped the work ends the read with nothing handed out, the
// clipboard's picture left there, readable whole afterwards.
TEST_F(ClipboardPictureTest, TheDecodingGivesTheWorkItsTurnsAndAStopHandsOutNothing)
{
    // Noise, which no compression shortens: some tens of megabytes to inflate.
    constexpr int kSide = 3000;
    QImage noise(kSide, kSide, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    OfferedPicture* offered = Offer({{"image/png", Encoded(noise, "PNG")}});

    g_stop = true;
    EXPECT_TRUE(Read().empty()) << "a stopped read handed out a picture";
    EXPECT_GE(g_polls, 1);
    EXPECT_EQ(offered->fetched.size(), 1u);

    g_stop = false;
    g_polls = 0;
    offered->fetched.clear();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const std::vector<unsigned char> dib = Read();
    ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + size_t(kSide) * 3 * kSide);
    EXPECT_EQ(offered->fetched.size(), 1u);
    // The rows are written with the work's polls between too (2 MiB a stretch).
    EXPECT_GE(g_polls, 10);
    for (int y : {0, 1234, kSide - 1})
        for (int x : {0, 2047, kSide - 1})
            EXPECT_EQ(DibPixel(dib.data(), x, y) & 0xFFFFFFu, noise.pixel(x, y) & 0xFFFFFFu)
                << x << "," << y;
}

// The program's picture is offered to other programs as PNG bytes, there already (serving them
// encodes nothing), which are the picture; the program reads it back exactly.
TEST_F(ClipboardPictureTest, TheProgramsPictureIsOfferedAsEncodedBytesAndReadBackAsItIs)
{
    const QImage picture = Pattern(300, 200);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 300;
    info.bmiHeader.biHeight = -200;  // top down, as the picture's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, picture.constBits(), &info,
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ASSERT_NE(bitmap, nullptr);
    const ClipboardCodings before = GetClipboardCodings();
    ASSERT_TRUE(PrepareClipboardBitmap(bitmap));
    EXPECT_EQ(GetClipboardCodings().pngEncodes, before.pngEncodes + 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    ASSERT_TRUE(CloseClipboard());
    // The bytes readied before are the ones handed over: nothing is encoded again.
    EXPECT_EQ(GetClipboardCodings().pngEncodes, before.pngEncodes + 1);

    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->formats().contains(QStringLiteral("image/png")));
    EXPECT_TRUE(held->formats().contains(QStringLiteral("image/bmp")));
    // No BMP file is made until another program asks for one.
    EXPECT_EQ(GetClipboardCodings().bmpEncodes, before.bmpEncodes);
    // What another program is sent, as either: bytes that decode to the picture.
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QString type = format[0] == 'P' ? QStringLiteral("image/png") : QStringLiteral("image/bmp");
        const QImage sent = QImage::fromData(held->data(type), format);
        ASSERT_EQ(sent.size(), picture.size());
        for (int y : {0, 99, 199})
            for (int x : {0, 150, 299})
                EXPECT_EQ(sent.pixel(x, y) & 0xFFFFFFu, picture.pixel(x, y) & 0xFFFFFFu)
                    << x << "," << y;
    }
    EXPECT_EQ(GetClipboardCodings().pngEncodes, before.pngEncodes + 1);
    EXPECT_EQ(GetClipboardCodings().bmpEncodes, before.bmpEncodes + 1);

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const std::vector<unsigned char> dib = Read();
    ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + 900u * 200u);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 11)
            ASSERT_EQ(DibPixel(dib.data(), x, y) & 0xFFFFFFu, picture.pixel(x, y) & 0xFFFFFFu)
                << x << "," << y;
}

// Encoding a large picture for the clipboard gives the work its turns; stopped on the way, the
// bitmap is not readied and the clipboard keeps what it held.
TEST_F(ClipboardPictureTest, ReadyingABitmapGivesTheWorkItsTurnsAndAStopLeavesTheClipboard)
{
    OfferedPicture* before = Offer({{"image/png", Encoded(Pattern(8, 8), "PNG")}});
    constexpr int kSide = 3000;
    QImage noise(kSide, kSide, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap =
        CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, noise.constBits(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ASSERT_NE(bitmap, nullptr);

    g_stop = true;
    EXPECT_FALSE(PrepareClipboardBitmap(bitmap));
    EXPECT_GE(g_polls, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), before);
    EXPECT_TRUE(before->fetched.empty());

    g_stop = false;
    g_polls = 0;
    EXPECT_TRUE(PrepareClipboardBitmap(bitmap));
    EXPECT_GE(g_polls, 1);
    DeleteObject(bitmap);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), before);
}

// Another program's picture past the toolkit readers' own ceiling on a decoded picture (128 MB,
// some 5,800 x 5,800 pixels) is read whole, as PNG and as BMP. Its size comes from its header
// alone, nothing decoded yet, out of the one fetch that is then decoded; the ceiling is the
// toolkit's again afterwards.
TEST_F(ClipboardPictureTest, APicturePastTheToolkitsCeilingIsSizedFromItsHeaderAndReadWhole)
{
    constexpr int kSide = 6000;
    const QImage picture = Gradient(kSide, kSide);
    const int ceiling = QImageReader::allocationLimit();
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const char* type = format[0] == 'P' ? "image/png" : "image/bmp";
        OfferedPicture* offered = Offer({{type, Encoded(picture, format)}});
        const ClipboardCodings before = GetClipboardCodings();
        ASSERT_TRUE(OpenClipboard(nullptr));
        int width = 0, height = 0;
        EXPECT_TRUE(GetClipboardPictureSize(&width, &height));
        EXPECT_EQ(width, kSide);
        EXPECT_EQ(height, kSide);
        EXPECT_EQ(GetClipboardCodings().decodesBegun, before.decodesBegun)
            << "the size was read by decoding the picture";
        if (format[0] == 'B') {
            // The file's bytes as they came, for the engine's reader of BMP files.
            HANDLE file = GetClipboardBmpFile();
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(GlobalSize(file), 54 + size_t(kSide) * 3 * kSide);
            CloseClipboard();
            EXPECT_EQ(GetClipboardCodings().decodesBegun, before.decodesBegun);
            continue;
        }
        HANDLE block = GetClipboardData(CF_DIB);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(GlobalSize(block), sizeof(BITMAPINFOHEADER) + size_t(kSide) * 3 * kSide);
        const auto* dib = static_cast<const unsigned char*>(GlobalLock(block));
        for (int y : {0, 2999, kSide - 1})
            for (int x : {0, 4097, kSide - 1})
                EXPECT_EQ(DibPixel(dib, x, y) & 0xFFFFFFu,
                          qRgb(x & 255, y & 255, ((x >> 8) + (y >> 8) * 7) & 255) & 0xFFFFFFu)
                    << x << "," << y;
        GlobalUnlock(block);
        CloseClipboard();
        EXPECT_EQ(offered->fetched, std::vector<std::string>{type});
        EXPECT_EQ(GetClipboardCodings().decodesEnded, before.decodesEnded + 1);
        EXPECT_EQ(QImageReader::allocationLimit(), ceiling);
    }
}

std::atomic<bool> g_decodeHeld{false};
std::atomic<bool> g_stopAnswered{false};
std::atomic<long long> g_lastRead{0};

// A stop asked while the decoder is under way ends the decode there: its next read fails, the
// picture is never read to its end, and nothing is handed out. The decoder is held at its first
// read past the middle of the bytes until a turn has answered that the work was stopped, as a
// slow machine holds it; a decoder that read on regardless would end its picture.
TEST_F(ClipboardPictureTest, AStopDuringTheDecodeEndsItBeforeThePictureIsRead)
{
    const QByteArray png = Encoded(Gradient(3000, 3000), "PNG");
    Offer({{"image/png", png}});
    g_decodeHeld = false;
    g_stopAnswered = false;
    g_lastRead = 0;
    SetClipboardDecodeReadHook([](long long read, long long size) {
        g_lastRead = read;
        if (read < size / 2 || g_stopAnswered) return;
        g_decodeHeld = true;
        for (int i = 0; i < 3000 && !g_stopAnswered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The turn that answered stores the stop as it returns, long before this.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    SetBusyWorkPoll([]() -> BOOL {
        ++g_polls;
        if (!g_decodeHeld) return TRUE;
        g_stopAnswered = true;
        return FALSE;
    });
    const ClipboardCodings before = GetClipboardCodings();
    const bool handedOut = !Read().empty();
    SetClipboardDecodeReadHook(nullptr);
    EXPECT_FALSE(handedOut);
    ASSERT_TRUE(g_stopAnswered) << "the decoder never read past the middle of its bytes";
    EXPECT_EQ(GetClipboardCodings().decodesBegun, before.decodesBegun + 1);
    EXPECT_EQ(GetClipboardCodings().decodesEnded, before.decodesEnded)
        << "the decoder read its picture to the end after the stop";
    EXPECT_LT(g_lastRead, png.size());
}

}  // namespace
