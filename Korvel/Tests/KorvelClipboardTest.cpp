// The commands that take another program's picture from the clipboard read it in their frame of
// long work: its box comes while the picture is read, and 中止 clicked in it while the picture is
// decoded ends the decode there and leaves the document as it was, the status line saying so. A
// picture the program cannot take is refused by its size before it is decoded. A dialog library's long call runs in the same frame
// through the program's runner.
#include "KorvelHarness.h"

#include "BusyMode.h"
#include "CDlgProgress.h"
#include "CString.h"
#include "ControlTour.h"
#include "FBusyWork.h"
#include "FDib.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PictureLimits.h"
#include "PlatformHooks.h"
#include "WorkCount.h"
#include "WorkMemory.h"

// After the program's headers: it brings the toolkit's.
#include "ClipboardPictureBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class KorvelClipboardTest : public KorvelHarness {
protected:
    void TearDown() override
    {
        SetClipboardDecodeReadHook(nullptr);
        FBusyWork::InstallHook();
        QGuiApplication::clipboard()->clear();
        KorvelHarness::TearDown();
    }

    // Another program's picture of side x side on the clipboard, offered as PNG bytes only.
    static void OfferLargePicture(int side)
    {
        QImage noise(side, side, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < side; ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "PNG", 90));
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // The window layer's poll, as the program installs it, holding the work at its turns until
    // the box has come (as a slow machine would) and then clicking 中止 in it as a person does.
    // duringTheDecode: the clipboard's decoder is held past the middle of the picture's bytes
    // until then, so that the stop comes while the picture is decoded.
    static void StopOnceTheBoxShows(bool duringTheDecode = false)
    {
        g_clicked = false;
        g_decodeHeld = false;
        g_boxName.clear();
        if (duringTheDecode)
            SetClipboardDecodeReadHook([](long long read, long long size) {
                if (read < size / 2 || g_clicked) return;
                g_decodeHeld = true;
                for (int i = 0; i < 6000 && !g_clicked; ++i) std::this_thread::sleep_for(10ms);
                // The turn that answered stores the stop as it returns, long before this.
                std::this_thread::sleep_for(50ms);
            });
        else
            g_decodeHeld = true;
        SetBusyWorkPoll([]() -> BOOL {
            const bool goOn = PollWork();
            CDlgProgress* box = FBusyWork::Box();
            if (!g_clicked && (!g_decodeHeld || !box || !box->IsWindowVisible())) {
                std::this_thread::sleep_for(50ms);
            } else if (!g_clicked) {
                CString name;
                box->GetDlgItemText(IDC_PROGRESS_NAME, name);
                g_boxName = name.GetString();
                ClickAtCentre(box->GetDlgItem(IDCANCEL));
                QApplication::processEvents();
                g_clicked = true;
            }
            return goOn && PollWork() ? TRUE : FALSE;
        });
    }

    static std::atomic<bool> g_clicked;
    static std::atomic<bool> g_decodeHeld;
    static std::string g_boxName;
};

std::atomic<bool> KorvelClipboardTest::g_clicked{false};
std::atomic<bool> KorvelClipboardTest::g_decodeHeld{false};
std::string KorvelClipboardTest::g_boxName;

TEST_F(KorvelClipboardTest, AStopWhileTheClipboardsPictureIsReadLeavesTheDocument)
{
    const struct {
        const char* what;
        UINT command;
        const char* box;
    } commands[] = {
        {"a new document", ID_FILE_NEW_FROM_CLIPBOARD, "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から）"},
        {"a new part", ID_PART_NEW_FROM_CLIPBOARD, "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から抽出）"},
    };
    ASSERT_NO_FATAL_FAILURE(OfferLargePicture(2000));
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        FZScene* before = view->scene.get();
        ASSERT_NE(before, nullptr);
        const int parts = before->GetPartCount();
        const int width = before->GetWidth();
        const int group = view->journal ? view->journal->GetGroup() : 0;
        StopOnceTheBoxShows(true);
        statuses.clear();
        const ClipboardCodings codings = GetClipboardCodings();
        const bool ran = Command(c.command);
        SetClipboardDecodeReadHook(nullptr);
        FBusyWork::InstallHook();
        ASSERT_TRUE(ran);
        EXPECT_TRUE(g_clicked) << "the box never came while the picture was decoded";
        // The decode ended at the stop, not at the picture's end for the rows to see the stop.
        EXPECT_EQ(GetClipboardCodings().decodesBegun, codings.decodesBegun + 1);
        EXPECT_EQ(GetClipboardCodings().decodesEnded, codings.decodesEnded);
        EXPECT_EQ(g_boxName, c.box);
        EXPECT_EQ(view->scene.get(), before);
        EXPECT_EQ(view->scene->GetPartCount(), parts);
        EXPECT_EQ(view->scene->GetWidth(), width);
        if (view->journal) {
            EXPECT_EQ(view->journal->GetGroup(), group);
        }
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(CKorvelView::kStoppedStatus, 0), 0u) << statuses.back();
        EXPECT_EQ(FBusyWork::Box(), nullptr);
        EXPECT_FALSE(InBusyMode());
        // The picture stays on the clipboard, and the command takes it when not stopped.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    }
    const int parts = view->scene->GetPartCount();
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_CLIPBOARD));
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_EQ(view->scene->GetPartCount(), parts + 1);
    // The changed document is not saved.
    boxes.Answer(IDNO);
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_CLIPBOARD));
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(view->scene->GetWidth(), 2000);
    EXPECT_EQ(view->scene->GetHeight(), 2000);
}

// Another program's picture that the program cannot take is refused by the size its header
// gives, before anything of it is decoded: one larger than any sheet or part says
// 最大値を超えています。, one the work memory cannot hold ﾒﾓﾘｰ不足です。, and the document stays as it
// was. (The limits are lowered to show on a small picture what happens past the largest.)
TEST_F(KorvelClipboardTest, APictureTheProgramCannotTakeIsRefusedFromItsSizeBeforeItIsDecoded)
{
    ASSERT_NO_FATAL_FAILURE(OfferLargePicture(300));
    const struct {
        const char* what;
        int side;             // the picture limits' side, 0: as they are
        uint64_t budget;      // the work memory's budget, 0: as it is
        const char* message;
    } refusals[] = {
        {"past the largest picture", 299, 0, "最大値を超えています。"},
        {"more than the work memory holds", 0, 100000, "ﾒﾓﾘｰ不足です。"},
    };
    const struct {
        const char* what;
        UINT command;
    } commands[] = {
        {"a new document", ID_FILE_NEW_FROM_CLIPBOARD},
        {"a new part", ID_PART_NEW_FROM_CLIPBOARD},
    };
    for (const auto& r : refusals)
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(r.what) + ", " + c.what);
            FZScene* before = view->scene.get();
            ASSERT_NE(before, nullptr);
            const int parts = before->GetPartCount();
            const int width = before->GetWidth();
            const size_t shown = boxes.Shown().size();
            const long decodes = GetClipboardCodings().decodesBegun;
            if (r.side) SetPictureLimitsForTesting(r.side, int64_t{r.side} * r.side);
            const uint64_t budget = r.budget ? SetWorkMemoryBudget(r.budget) : 0;
            const bool ran = Command(c.command);
            if (r.budget) SetWorkMemoryBudget(budget);
            SetPictureLimitsForTesting(0, 0);
            ASSERT_TRUE(ran);
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text, r.message);
            EXPECT_EQ(GetClipboardCodings().decodesBegun, decodes) << "the picture was decoded";
            EXPECT_EQ(view->scene.get(), before);
            EXPECT_EQ(view->scene->GetPartCount(), parts);
            EXPECT_EQ(view->scene->GetWidth(), width);
        }
    // Within the limits and the budget, the same picture is taken.
    const int parts = view->scene->GetPartCount();
    const long decoded = GetClipboardCodings().decodesEnded;
    ASSERT_TRUE(Command(ID_PART_NEW_FROM_CLIPBOARD));
    EXPECT_EQ(GetClipboardCodings().decodesEnded, decoded + 1);
    EXPECT_EQ(BoxTexts().size(), 4u);
    EXPECT_EQ(view->scene->GetPartCount(), parts + 1);
}

// The clipboard's picture is read as the same bytes are as a file: a BMP file by the reader BMP
// files go through, so that both refuse a short one, take one stored top down and refuse a picture
// past the largest; any other format decoded whole or refused with the bad file's message, never
// with pixels made up. Each answer is the one the same bytes get through 画像から新規作成, and
// the one worked out by hand.
TEST_F(KorvelClipboardTest, TheClipboardsPictureGetsTheAnswerItsBytesGetAsAFile)
{
    using namespace clipboard_bytes;
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.what);
        const bool bmp = std::string(c.type) == "image/bmp";
        if (bmp) WriteFile("same.bmp", c.bytes.toStdString());
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(c.type), c.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        if (c.limitSide) SetPictureLimitsForTesting(c.limitSide, int64_t{c.limitSide} * c.limitSide);
        for (const UINT command : {ID_FILE_NEW_FROM_CLIPBOARD, ID_FILE_NEW_FROM_IMAGE}) {
            if (command == ID_FILE_NEW_FROM_IMAGE && !bmp) continue;
            SCOPED_TRACE(command == ID_FILE_NEW_FROM_IMAGE ? "the file" : "the clipboard");
            view->modified = 0;
            FZScene* before = view->scene.get();
            const size_t shown = boxes.Shown().size();
            if (command == ID_FILE_NEW_FROM_IMAGE) files.Answer("same.bmp");
            ASSERT_TRUE(Command(command));
            if (c.message) {
                ASSERT_EQ(boxes.Shown().size(), shown + 1);
                EXPECT_EQ(boxes.Shown().back().text, c.message);
                EXPECT_EQ(view->scene.get(), before);
                continue;
            }
            EXPECT_EQ(boxes.Shown().size(), shown);
            ASSERT_NE(view->scene, nullptr);
            ASSERT_EQ(view->scene->GetWidth(), c.width);
            ASSERT_EQ(view->scene->GetHeight(), c.height);
            // The pixel (x, y) from the top, the sheet's rows counted from the bottom.
            for (int y : {0, 1, c.height - 1})
                for (int x : {0, 3, c.width - 1}) {
                    const FRgb got =
                        view->scene->GetPart(0)->GetPixelColor(x, c.height - 1 - y);
                    EXPECT_EQ(qRgb(got.r, got.g, got.b), BmpPixel(x, y)) << x << "," << y;
                }
        }
        SetPictureLimitsForTesting(0, 0);
    }
}

// Reading another program's picture is weighed at its largest moment, each stage let go once it
// has served: a 300 x 300 PNG of one colour (E bytes) is decoded at 4 bytes a pixel (360000)
// beside its bytes; they go, and the decoded picture is made a packed one of 3 bytes a pixel
// (270000) beside it; it goes, and the record (270000) is made beside the packed one. The most
// held at once past the bytes already held is then 360000 + 270000 - E, not 10 bytes a pixel.
TEST_F(KorvelClipboardTest, ReadingAPictureIsWeighedAtItsLargestMoment)
{
    QImage flat(300, 300, QImage::Format_RGB32);
    flat.fill(qRgb(30, 60, 90));
    const QByteArray png = clipboard_bytes::Encoded(flat, "PNG");
    ASSERT_FALSE(png.isEmpty());
    const uint64_t most = 360000 + 270000 - uint64_t(png.size());
    constexpr uint64_t kHeld = uint64_t(1) << 30;
    const struct {
        uint64_t room;  // the budget past what the program holds
        int code;
    } cases[] = {
        {most + 1000, 0},
        {most - 1000, -2},
        {300000, -2},
        // What 10 bytes a pixel would ask for, and more.
        {900000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
        const uint64_t held = SetHeldMemoryForTests(kHeld);
        const uint64_t budget = SetWorkMemoryBudget(kHeld + c.room);
        FDib picture;
        const int code = picture.PasteFromClipboard(nullptr);
        SetWorkMemoryBudget(budget);
        SetHeldMemoryForTests(held);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(picture.GetWidth(), c.code == 0 ? 300 : 0);
    }
}

// A dialog library's long call runs in a frame of the program's own: its box with the name the
// library gives, 中止 in it answered through the window layer's poll, the call's stop reported
// as the work count's code and on the status line; not stopped, the call's own code comes back.
TEST_F(KorvelClipboardTest, ALibrarysLongCallRunsInTheProgramsFrameAndStops)
{
    StopOnceTheBoxShows();
    statuses.clear();
    const int stopped = RunBusyWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", [&] {
        // A read that gives up once a turn answers that the work was stopped.
        for (const auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end;)
            if (!PollBusyWork()) return -1;
        return 0;
    });
    FBusyWork::InstallHook();
    EXPECT_TRUE(g_clicked) << "the box never came";
    EXPECT_EQ(g_boxName, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像");
    EXPECT_EQ(stopped, kWorkBoundCode);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), CKorvelView::kStoppedStatus);
    EXPECT_EQ(FBusyWork::Box(), nullptr);
    EXPECT_FALSE(InBusyMode());
    EXPECT_FALSE(WorkStopped());

    EXPECT_EQ(RunBusyWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", [] { return -11; }), -11);
    EXPECT_EQ(statuses.back(), "処理終了。");
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
}

}  // namespace
