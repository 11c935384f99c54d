// Another program holds a large picture on a real X server's clipboard (xclip, a client of its
// own), and the program, started in this process on that server, takes it with ﾌｧｲﾙ >
// ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成: the picture is fetched from the other client and decoded while the
// event loop keeps its turns (its longest stretch without one stays under half a second, as every
// command's), and becomes a new document of its size and pixels, up to the largest sheet; a
// picture past it is refused at once. 中止 clicked in the work's box while the picture is decoded
// ends the decode there and leaves the open document as it was, and says so. The program's own
// picture, copied with 画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ, reaches the other client as the picture, as PNG
// encoded once and as BMP.
//
// Run by xinput-test.sh, which starts the server; this program runs on it rather than offscreen.
#include "BusyMode.h"
#include "CDlgProgress.h"
#include "ControlTour.h"
#include "FDib.h"
#include "FBusyWork.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelHarness.h"
#include "KorvelIds.h"
#include "LoopGaps.h"
#include "PlatformHooks.h"
#include "PlatformTesting.h"
#include "WorkCount.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ToolkitTexts.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The longest stretch without a turn of the event loop that any command may take.
constexpr double kMostSeconds = 0.5;
constexpr int kSide = 4000;

// The picture's pixel at (x, y): every neighbour differs, so that a row or a column out of place
// shows.
QRgb PatternPixel(int x, int y)
{
    return qRgb((x * 7 + y * 3) & 255, (x + y * 5) & 255, ((x >> 4) ^ (y >> 4) ^ x) & 255);
}

// The pixel at (x, y) of a gradient, which compresses to little: a picture of the largest sheet
// is a few hundred kilobytes as PNG. Every 256 columns and rows it steps in blue.
QRgb GradientPixel(int x, int y)
{
    return qRgb(x & 255, y & 255, ((x >> 8) + (y >> 8) * 5) & 255);
}

// Set from the decoding thread once it is held past the middle of the picture's bytes, and from
// this one once 中止 has been clicked.
std::atomic<bool> g_decodeHeld{false};
std::atomic<bool> g_stopClicked{false};

// Holds the decoder at its first read past the middle of the bytes until 中止 has been clicked,
// as a slow machine holds it.
void HoldTheDecodeUntilStopped(long long read, long long size)
{
    if (read < size / 2 || g_stopClicked) return;
    g_decodeHeld = true;
    for (int i = 0; i < 6000 && !g_stopClicked; ++i) std::this_thread::sleep_for(10ms);
    // The turn that answered stores the stop as it returns, long before this.
    std::this_thread::sleep_for(50ms);
}

class XClipboardTest : public KorvelHarness {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run by xinput-test.sh, on its X server";
        const char* work = std::getenv("KORVEL_XINPUT_WORK");
        ASSERT_TRUE(work && *work);
        // Whole: the harness makes the program's folder the current one.
        m_work = std::filesystem::absolute(std::string(work) + "/clipboard").string();
        std::filesystem::create_directories(m_work);
        KorvelHarness::SetUp();
    }

    void TearDown() override
    {
        ReleaseClipboard();
        KorvelHarness::TearDown();
    }

    // The picture of kSide x kSide written as a PNG file once.
    std::string PictureFile()
    {
        const std::string name = m_work + "/picture.png";
        if (std::filesystem::exists(name)) return name;
        QImage image(kSide, kSide, QImage::Format_RGB32);
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kSide; ++x) row[x] = PatternPixel(x, y);
        }
        EXPECT_TRUE(image.save(QString::fromStdString(name), "PNG"));
        return name;
    }

    // A gradient of width x height written as a file of format ("PNG" or "BMP").
    std::string GradientFile(int width, int height, const char* format)
    {
        const std::string name = m_work + "/gradient-" + std::to_string(width) + "x" +
                                 std::to_string(height) + "." + format;
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) return std::string();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) row[x] = GradientPixel(x, y);
        }
        EXPECT_TRUE(image.save(QString::fromStdString(name), format));
        return name;
    }

    // xclip holds file on the clipboard as a picture of the mime type until another client
    // takes it; true once the clipboard offers it to this program from xclip.
    bool HoldInAnotherClient(const std::string& file, const char* type = "image/png")
    {
        ReleaseClipboard();
        m_holder.start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                        QStringLiteral("clipboard"), QStringLiteral("-t"),
                        QString::fromLatin1(type), QStringLiteral("-i"),
                        QString::fromStdString(file)});
        if (!m_holder.waitForStarted(10000)) return false;
        for (const auto end = Clock::now() + 30s; Clock::now() < end;) {
            QApplication::processEvents();
            // The program's own picture, put there by a test before, offers PNG too.
            QClipboard* clipboard = QGuiApplication::clipboard();
            const QMimeData* data = clipboard->mimeData();
            if (data && !clipboard->ownsClipboard() &&
                data->formats().contains(QString::fromLatin1(type)))
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // What xclip reads from the clipboard as the mime type (TARGETS: the types offered), with the
    // program's event loop turning meanwhile (it serves the request); empty when it got nothing.
    QByteArray ReadInAnotherClient(const char* type)
    {
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), QString::fromLatin1(type),
                                              QStringLiteral("-o")});
        if (!reader.waitForStarted(10000)) return QByteArray();
        QByteArray out;
        for (const auto end = Clock::now() + 60s;
             reader.state() != QProcess::NotRunning && Clock::now() < end;) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            out += reader.readAllStandardOutput();
        }
        if (reader.state() != QProcess::NotRunning) {
            reader.kill();
            reader.waitForFinished(10000);
            return QByteArray();
        }
        out += reader.readAllStandardOutput();
        return reader.exitCode() == 0 ? out : QByteArray();
    }

    void ReleaseClipboard()
    {
        if (m_holder.state() == QProcess::NotRunning) return;
        m_holder.kill();
        m_holder.waitForFinished(10000);
    }

    // The sheet's colour at (x, y), rows counted from the top as the eye sees them, as 0xRRGGBB
    // (the sheet counts its rows from the bottom).
    static QRgb SheetPixel(const FZScene& scene, int x, int y)
    {
        const FRgb c = scene.GetPart(0)->GetPixelColor(x, scene.GetHeight() - 1 - y);
        return qRgb(c.r, c.g, c.b) & 0xFFFFFFu;
    }

    std::string m_work;
    QProcess m_holder;
};

TEST_F(XClipboardTest, AnotherProgramsLargePictureBecomesADocumentWhileTheLoopKeepsItsTurns)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(HoldInAnotherClient(PictureFile())) << "xclip did not take the clipboard";
    FZScene* before = view->scene.get();
    ASSERT_NE(before, nullptr);
    const int widthBefore = before->GetWidth(), heightBefore = before->GetHeight();

    // 中止 clicked in the box while the picture is read: the work is held at its turns until the
    // box has come, as a slow machine holds it, and the click is a person's on the box.
    // The decoder is held past the middle of its bytes until then: the stop comes during the
    // decode, which must end there, not run to its end for the rows after it to see the stop.
    g_decodeHeld = false;
    g_stopClicked = false;
    SetClipboardDecodeReadHook(&HoldTheDecodeUntilStopped);
    SetBusyWorkPoll([]() -> BOOL {
        const bool goOn = PollWork();
        CDlgProgress* box = FBusyWork::Box();
        if (!g_stopClicked && (!g_decodeHeld || !box || !box->IsWindowVisible())) {
            std::this_thread::sleep_for(20ms);
        } else if (!g_stopClicked) {
            ClickAtCentre(box->GetDlgItem(IDCANCEL));
            QApplication::processEvents();
            g_stopClicked = true;
        }
        return goOn && PollWork() ? TRUE : FALSE;
    });
    statuses.clear();
    const ClipboardCodings codings = GetClipboardCodings();
    const bool ran = Command(ID_FILE_NEW_FROM_CLIPBOARD);
    SetClipboardDecodeReadHook(nullptr);
    FBusyWork::InstallHook();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(g_stopClicked) << "the box never came while the picture was decoded";
    EXPECT_EQ(GetClipboardCodings().decodesBegun, codings.decodesBegun + 1);
    EXPECT_EQ(GetClipboardCodings().decodesEnded, codings.decodesEnded)
        << "the decode ran to its end after 中止";
    EXPECT_EQ(view->scene.get(), before) << "a stopped read replaced the document";
    EXPECT_EQ(view->scene->GetWidth(), widthBefore);
    EXPECT_EQ(view->scene->GetHeight(), heightBefore);
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind(CKorvelView::kStoppedStatus, 0), 0u) << statuses.back();

    // Taken whole, with the loop's turns watched from the command's start.
    NameLoopWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成");
    ArmLoopGaps();
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    DisarmLoopGaps();
    std::printf("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成: %.3f s without a turn\n", LongestLoopGap());
    EXPECT_LT(LongestLoopGap(), kMostSeconds)
        << LongestLoopGap() << " s without a turn of the event loop";
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    ASSERT_NE(view->scene, nullptr);
    const FZScene& made = *view->scene;
    ASSERT_EQ(made.GetWidth(), kSide);
    ASSERT_EQ(made.GetHeight(), kSide);
    for (int y : {0, 1, 1999, kSide - 1})
        for (int x : {0, 1, 2500, kSide - 1})
            EXPECT_EQ(SheetPixel(made, x, y), PatternPixel(x, y) & 0xFFFFFFu) << x << "," << y;
}

// The program's picture handed to the clipboard is what another client reads from it, offered as
// PNG and as BMP. The PNG is the one encoded as the command readied it, handed over and served
// without a second encoding; the BMP is made only when asked for. The event loop keeps its turns
// while either is served.
TEST_F(XClipboardTest, TheProgramsPictureReachesAnotherProgramAsPngAndBmp)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(HoldInAnotherClient(PictureFile()));
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    ASSERT_EQ(view->scene->GetWidth(), kSide);
    ReleaseClipboard();

    const ClipboardCodings before = GetClipboardCodings();
    ASSERT_TRUE(Command(ID_FILE_COPY_IMAGE));
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_EQ(GetClipboardCodings().pngEncodes, before.pngEncodes + 1);
    EXPECT_EQ(GetClipboardCodings().bmpEncodes, before.bmpEncodes);
    const FDib* rendered = view->scene->GetRenderedImage();
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->GetWidth(), kSide);

    const QList<QByteArray> targets = ReadInAnotherClient("TARGETS").split('\n');
    EXPECT_TRUE(targets.contains("image/png")) << ReadInAnotherClient("TARGETS").constData();
    EXPECT_TRUE(targets.contains("image/bmp")) << ReadInAnotherClient("TARGETS").constData();

    // Another client asks for the picture; the program serves it from its event loop, whose
    // turns are watched meanwhile.
    for (const char* type : {"image/png", "image/bmp"}) {
        SCOPED_TRACE(type);
        NameLoopWork(type[6] == 'p' ? "another program takes the picture as PNG"
                                    : "another program takes the picture as BMP");
        ArmLoopGaps();
        const QByteArray bytes = ReadInAnotherClient(type);
        DisarmLoopGaps();
        std::printf("serving the picture as %s: %.3f s without a turn\n", type, LongestLoopGap());
        ASSERT_FALSE(bytes.isEmpty()) << "xclip never got the picture";
        EXPECT_LT(LongestLoopGap(), kMostSeconds)
            << LongestLoopGap() << " s without a turn of the event loop while serving the picture";
        const QImage copied = QImage::fromData(bytes, type[6] == 'p' ? "PNG" : "BMP");
        ASSERT_EQ(copied.size(), QSize(kSide, kSide));
        // The rendered sheet, rows bottom up in blue, green, red.
        for (int y : {0, 1999, kSide - 1})
            for (int x : {0, 2500, kSide - 1}) {
                const unsigned char* p = rendered->GetData() +
                                         size_t(rendered->GetStride()) * size_t(kSide - 1 - y) +
                                         3 * size_t(x);
                EXPECT_EQ(copied.pixel(x, y) & 0xFFFFFFu, qRgb(p[2], p[1], p[0]) & 0xFFFFFFu)
                    << x << "," << y;
            }
    }
    // The readied PNG was sent as it was; the BMP was made for its one request.
    EXPECT_EQ(GetClipboardCodings().pngEncodes, before.pngEncodes + 1);
    EXPECT_EQ(GetClipboardCodings().bmpEncodes, before.bmpEncodes + 1);
}

// Another program's picture past the toolkit's own ceiling on a decoded picture (128 MB, which a
// picture of some 5,800 x 5,800 passes) becomes a document of its size and pixels, as PNG and as
// BMP, up to the largest sheet; one past the largest sheet is refused at once with the message a
// picture of that size gets, nothing decoded and the document as it was.
TEST_F(XClipboardTest, AnotherProgramsPictureUpToTheLargestSheetBecomesADocument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    const struct {
        int width, height;
        const char* format;
        const char* type;
    } pictures[] = {
        {6000, 6000, "PNG", "image/png"},
        {6000, 6000, "BMP", "image/bmp"},
        {8000, 8000, "PNG", "image/png"},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height) + " " + p.format);
        ASSERT_TRUE(HoldInAnotherClient(GradientFile(p.width, p.height, p.format), p.type));
        ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
        ReleaseClipboard();
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
        ASSERT_NE(view->scene, nullptr);
        const FZScene& made = *view->scene;
        ASSERT_EQ(made.GetWidth(), p.width);
        ASSERT_EQ(made.GetHeight(), p.height);
        for (int y : {0, 1, 255, 256, 4097, p.height - 1})
            for (int x : {0, 1, 255, 256, 5003, p.width - 1})
                EXPECT_EQ(SheetPixel(made, x, y), GradientPixel(x, y) & 0xFFFFFFu) << x << "," << y;
        // Small again before the next, so that two large documents are never held at once.
        view->modified = 0;
        sheetRuns.push_back({IDOK, 64, 48});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 64);
    }

    // One row past the largest sheet (8192 x 8192).
    view->modified = 0;
    FZScene* before = view->scene.get();
    const int widthBefore = before->GetWidth(), heightBefore = before->GetHeight();
    ASSERT_TRUE(HoldInAnotherClient(GradientFile(8192, 8193, "PNG")));
    const ClipboardCodings codings = GetClipboardCodings();
    const size_t shown = boxes.Shown().size();
    statuses.clear();
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().text, "最大値を超えています。");
    EXPECT_EQ(GetClipboardCodings().decodesBegun, codings.decodesBegun) << "the picture was decoded";
    EXPECT_EQ(view->scene.get(), before);
    EXPECT_EQ(view->scene->GetWidth(), widthBefore);
    EXPECT_EQ(view->scene->GetHeight(), heightBefore);
}

}  // namespace

// The toolkit's X platform opens the session bus, whose library keeps a buffer to the end: not
// the program's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// The program runs on the server the script started, where the other client holds its picture.
int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    LoadToolkitTranslations();
    return RUN_ALL_TESTS();
}
