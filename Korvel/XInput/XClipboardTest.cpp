// Another program holds a picture on a real X server's clipboard (xclip, a client of its own),
// and the program, started in this process on that server, takes it with ﾌｧｲﾙ >
// ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成: the picture is fetched from the other client and decoded off the
// user-interface thread while the work gets its polls, and becomes a new document of its size and
// pixels, up to the largest sheet; a picture past it is refused at once, and every picture gets
// the answer its bytes get as a file. A holder that does not answer holds no window: the work's
// box comes, and the program says that the clipboard's holder did not answer. 中止 clicked in the
// work's box while the picture is decoded ends the decode there and leaves the open document as
// it was, and says so. The program's own picture, copied with 画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ, reaches the
// other client as the picture, as PNG encoded once and as BMP. (How long the event loop goes
// without a turn meanwhile is measured in bench/ClipboardPasteBench.cpp: seconds depend on the
// machine's load.)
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
#include "PlatformHooks.h"
#include "PictureLimits.h"
#include "PlatformTesting.h"
#include "WorkCount.h"

// After the program's headers: it brings the toolkit's.
#include "ClipboardPictureBytes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/types.h>

#include "ToolkitTexts.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSide = 4000;
// The bytes the user-interface thread writes at most between two of the work's polls while it
// makes the decoded picture a packed one (GdiClipboard.cpp).
constexpr size_t kPolledBytes = size_t(2) << 20;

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
// Whether a read of the decoder ran on the user-interface thread.
std::atomic<bool> g_decodeOnMainThread{false};
std::thread::id g_mainThread;
// The work's polls, and whether the work's box showed at one of them.
std::atomic<long> g_polls{0};
std::atomic<bool> g_boxShown{false};

void NoteTheDecodersThread(long long, long long)
{
    if (std::this_thread::get_id() == g_mainThread) g_decodeOnMainThread = true;
}

// The program's poll, counted, noting whether the work's box is up.
BOOL CountedPoll()
{
    ++g_polls;
    CDlgProgress* box = FBusyWork::Box();
    if (box && box->IsWindowVisible()) g_boxShown = true;
    return PollWork() ? TRUE : FALSE;
}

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
        // Until the toolkit has seen the clipboard go, it still lists the gone holder's types,
        // which the next holder's would be taken for.
        for (const auto end = Clock::now() + 5s; Clock::now() < end;) {
            QApplication::processEvents();
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            if (!data || data->formats().isEmpty()) break;
            std::this_thread::sleep_for(20ms);
        }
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

    // Taken whole: decoded off the user-interface thread, which polls the work at least once for
    // each stretch of the packed picture it writes (what holds on a machine of any load).
    g_mainThread = std::this_thread::get_id();
    g_decodeOnMainThread = false;
    g_polls = 0;
    SetClipboardDecodeReadHook(&NoteTheDecodersThread);
    SetBusyWorkPoll(&CountedPoll);
    const long decodes = GetClipboardCodings().decodesEnded;
    const bool taken = Command(ID_FILE_NEW_FROM_CLIPBOARD);
    SetClipboardDecodeReadHook(nullptr);
    FBusyWork::InstallHook();
    ASSERT_TRUE(taken);
    EXPECT_EQ(GetClipboardCodings().decodesEnded, decodes + 1);
    EXPECT_FALSE(g_decodeOnMainThread) << "the picture was decoded on the user-interface thread";
    EXPECT_GE(size_t(g_polls.load()), size_t(kSide) * 3 * kSide / kPolledBytes);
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
        const QByteArray bytes = ReadInAnotherClient(type);
        ASSERT_FALSE(bytes.isEmpty()) << "xclip never got the picture";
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

// Every picture gets the answer its bytes get as a file (what 画像から新規作成 says of a file of
// them): a BMP file short of its header or its rows, one stored top down, pictures past the
// largest and bytes that are no whole picture, each offered by another client.
TEST_F(XClipboardTest, AnotherProgramsPictureGetsTheAnswerItsBytesGetAsAFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    using namespace clipboard_bytes;
    int index = 0;
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.what);
        const std::string file = m_work + "/case-" + std::to_string(index++) + ".bmp";
        {
            QFile out(QString::fromStdString(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(c.bytes), c.bytes.size());
        }
        ASSERT_TRUE(HoldInAnotherClient(file, c.type));
        if (c.limitSide) SetPictureLimitsForTesting(c.limitSide, int64_t{c.limitSide} * c.limitSide);
        const bool bmp = std::string(c.type) == "image/bmp";
        for (const UINT command : {ID_FILE_NEW_FROM_CLIPBOARD, ID_FILE_NEW_FROM_IMAGE}) {
            if (command == ID_FILE_NEW_FROM_IMAGE && !bmp) continue;
            SCOPED_TRACE(command == ID_FILE_NEW_FROM_IMAGE ? "the file" : "the clipboard");
            view->modified = 0;
            FZScene* before = view->scene.get();
            const size_t shown = boxes.Shown().size();
            if (command == ID_FILE_NEW_FROM_IMAGE) files.Answer(file);
            ASSERT_TRUE(Command(command));
            if (c.message) {
                ASSERT_EQ(boxes.Shown().size(), shown + 1);
                EXPECT_EQ(boxes.Shown().back().text, c.message);
                EXPECT_EQ(view->scene.get(), before);
                continue;
            }
            EXPECT_EQ(boxes.Shown().size(), shown);
            ASSERT_EQ(view->scene->GetWidth(), c.width);
            ASSERT_EQ(view->scene->GetHeight(), c.height);
            for (int y : {0, 1, c.height - 1})
                for (int x : {0, 3, c.width - 1})
                    EXPECT_EQ(SheetPixel(*view->scene, x, y), BmpPixel(x, y) & 0xFFFFFFu)
                        << x << "," << y;
        }
        SetPictureLimitsForTesting(0, 0);
        ReleaseClipboard();
    }
}

// A picture another program of the toolkit's offers only as the toolkit's own type comes as the
// bytes of a picture file: it is fetched once and read as those bytes are, as every format is.
TEST_F(XClipboardTest, APictureOfferedOnlyAsTheToolkitsTypeIsReadAsItsBytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(HoldInAnotherClient(GradientFile(300, 200, "PNG"), "application/x-qt-image"));
    const ClipboardCodings before = GetClipboardCodings();
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_EQ(GetClipboardCodings().decodesBegun, before.decodesBegun + 1);
    ASSERT_EQ(view->scene->GetWidth(), 300);
    ASSERT_EQ(view->scene->GetHeight(), 200);
    for (int y : {0, 199})
        for (int x : {0, 299}) EXPECT_EQ(SheetPixel(*view->scene, x, y), GradientPixel(x, y) & 0xFFFFFFu);
}

// A holder that has stopped (a stopped process, as a program that hangs) holds no window: the
// program keeps polling its work, its box comes and 中止 in it ends the wait; not stopped, once
// the holder has stayed silent the program says that the clipboard's holder did not answer; the
// document stays as it was either way. A
// holder that answers is then read as usual.
TEST_F(XClipboardTest, AHolderThatDoesNotAnswerIsNamedAndHoldsNoWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(HoldInAnotherClient(GradientFile(64, 48, "PNG")));
    const qint64 holder = m_holder.processId();
    ASSERT_GT(holder, 0);
    ASSERT_EQ(::kill(pid_t(holder), SIGSTOP), 0);
    FZScene* before = view->scene.get();

    // 中止 clicked in the box while the holder is silent ends the wait there.
    g_stopClicked = false;
    SetBusyWorkPoll([]() -> BOOL {
        CDlgProgress* box = FBusyWork::Box();
        if (!g_stopClicked && box && box->IsWindowVisible()) {
            ClickAtCentre(box->GetDlgItem(IDCANCEL));
            QApplication::processEvents();
            g_stopClicked = true;
        }
        return PollWork() ? TRUE : FALSE;
    });
    statuses.clear();
    const size_t shownBefore = boxes.Shown().size();
    const bool stopped = Command(ID_FILE_NEW_FROM_CLIPBOARD);
    FBusyWork::InstallHook();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(g_stopClicked) << "the work's box never came while the holder was silent";
    EXPECT_EQ(boxes.Shown().size(), shownBefore);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind(CKorvelView::kStoppedStatus, 0), 0u) << statuses.back();
    EXPECT_EQ(view->scene.get(), before);

    g_polls = 0;
    g_boxShown = false;
    SetBusyWorkPoll(&CountedPoll);
    const size_t shown = boxes.Shown().size();
    const bool ran = Command(ID_FILE_NEW_FROM_CLIPBOARD);
    FBusyWork::InstallHook();
    ::kill(pid_t(holder), SIGCONT);
    ASSERT_TRUE(ran);
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像を持つﾌﾟﾛｸﾞﾗﾑが応答しません。");
    EXPECT_TRUE(g_boxShown) << "the work's box never came while the holder was silent";
    EXPECT_EQ(view->scene.get(), before);

    // The stopped holder, let go on, meets the requests it missed for a window that is gone (and
    // xclip ends there): a holder that answers is read as usual.
    ASSERT_TRUE(HoldInAnotherClient(GradientFile(64, 48, "PNG")));
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    EXPECT_EQ(boxes.Shown().size(), shown + 1) << boxes.Shown().back().text;
    EXPECT_EQ(view->scene->GetWidth(), 64);
    EXPECT_EQ(view->scene->GetHeight(), 48);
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
