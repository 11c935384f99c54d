// What the status line says once a request has ended, run as a person runs it on the real
// libraries: "処理終了。" and the time only where the request was done. A request refused for its
// known work or ended by a lack of memory says what its box said first (the advice after it stays
// in the box), with the time; the request done after it says "処理終了。" again. (A result larger
// than the largest part is told the same way, with its box, in KorvelTooLargeResultTest.) The
// commands that make a document or a part of a picture, from a file or from the clipboard, end
// the same way when a box ends them.
#include "RequestRunner.h"

#include "EndStatus.h"
#include "PictureLimits.h"

#include "BusyMode.h"
#include "FAllocate.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "PartBytes.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace request_runner;

// While installed, the engine's allocator refuses every block of kRefusedBytes or more asked for
// while work runs (the busy mode), as a machine without that memory would.
class ShortOfMemory {
public:
    static constexpr size_t kRefusedBytes = 4096;
    ShortOfMemory() : previous(SetAllocationHook(&Hook)) {}
    ~ShortOfMemory() { SetAllocationHook(previous); }
    ShortOfMemory(const ShortOfMemory&) = delete;
    ShortOfMemory& operator=(const ShortOfMemory&) = delete;

private:
    static bool Hook(size_t bytes) { return bytes < kRefusedBytes || !InBusyMode(); }
    FAllocationHook previous;
};

class KorvelRefusalStatusTest : public RequestRunner {
protected:
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        RequestRunner::TearDown();
    }

    uint64_t previousBound = GetWorkBound();
};

// 金網 at its page's settings: weighed before it starts, then the part kept and worked.
void NetAsItIs(const Controls&) {}

TEST_F(KorvelRefusalStatusTest, ARefusedRequestSaysWhatWasRefusedAndADoneOneThatItWasDone)
{
    const int text = AddText();
    FZScene& scene = *view->scene;
    const struct {
        const char* what;
        uint64_t bound;  // 0: the program's
        bool shortOfMemory;
        const char* box;     // how the box begins; null: none
        const char* status;  // how the status line begins
    } cases[] = {
        {"too much work", 1, false, "設定の処理量が多すぎます。",
         "設定の処理量が多すぎます。 処理時間"},
        {"no memory", 0, true, "ﾒﾓﾘｰ不足です。", "ﾒﾓﾘｰ不足です。 処理時間"},
        {"done", 0, false, nullptr, "処理終了。 処理時間"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PartBytes before = BytesOf(*scene.GetPart(text));
        const int group = view->journal->GetGroup();
        SetWorkBoundForTests(c.bound ? c.bound : previousBound);
        statuses.clear();
        const size_t shown = boxes.Shown().size();
        if (c.box) boxes.Answer(IDOK);
        {
            std::optional<ShortOfMemory> memory;
            if (c.shortOfMemory) memory.emplace();
            RunRequest(Remote::Modeling, IDD_EFFECT_NET, &NetAsItIs);
        }
        SetWorkBoundForTests(previousBound);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(c.status, 0), 0u) << statuses.back();
        EXPECT_NE(statuses.back().find("秒。"), std::string::npos) << statuses.back();
        if (!c.box) {
            EXPECT_EQ(boxes.Shown().size(), shown);
            EXPECT_NE(view->journal->GetGroup(), group) << "the request was not recorded";
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text.rfind(c.box, 0), 0u) << boxes.Shown().back().text;
        EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == before) << "the part changed";
        EXPECT_EQ(view->journal->GetGroup(), group);
    }
}

class KorvelPictureRefusalStatusTest : public KorvelHarness {
protected:
    void TearDown() override
    {
        SetPictureLimitsForTesting(0, 0);
        QGuiApplication::clipboard()->clear();
        KorvelHarness::TearDown();
    }

    // Another program's bytes on the clipboard, offered as kind.
    static void Offer(const char* kind, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kind), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    static QByteArray PngOf(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(qRgb(20, 140, 60));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "PNG"));
        return png;
    }
};

// Each command that takes a picture, refused by a box: the status line ends with the box's
// first sentence and the time, not with 処理終了。, and the document is as it was. The same
// commands done say 処理終了。.
TEST_F(KorvelPictureRefusalStatusTest, APictureCommandThatABoxEndsSaysTheBoxOnTheStatusLine)
{
    FDib picture;
    ASSERT_EQ(picture.Create(30, 20, 3, 0), 0);
    picture.Fill(200, 40, 10);
    ASSERT_EQ(picture.SaveBmp(PathOf("whole.bmp").c_str()), 0);
    // Cut within the pixels its header declares.
    WriteFile("cut.bmp", ReadFile("whole.bmp").substr(0, 100));
    const QByteArray png = PngOf(40, 30);
    QByteArray corrupt = png.left(60);
    corrupt.append(QByteArray(200, 'x'));

    const struct {
        const char* what;
        UINT command;
        std::function<void()> prepare;
        const char* box;  // the box's text; null: whatever the program says of such bytes
    } cases[] = {
        {"a document from a cut file", ID_FILE_NEW_FROM_IMAGE,
         [&] { files.Answer("cut.bmp"); }, "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
        {"a part from a cut file", ID_PART_NEW_FROM_IMAGE, [&] { files.Answer("cut.bmp"); },
         "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
        {"a document from an empty clipboard", ID_FILE_NEW_FROM_CLIPBOARD,
         [] { QGuiApplication::clipboard()->clear(); }, "ﾃﾞｰﾀがありません。"},
        {"a part from an empty clipboard", ID_PART_NEW_FROM_CLIPBOARD,
         [] { QGuiApplication::clipboard()->clear(); }, "ﾃﾞｰﾀがありません。"},
        {"a document from a picture past the largest", ID_FILE_NEW_FROM_CLIPBOARD,
         [&] {
             Offer("image/png", png);
             SetPictureLimitsForTesting(39, 39 * 39);
         },
         "最大値を超えています。"},
        {"a part from a picture past the largest", ID_PART_NEW_FROM_CLIPBOARD,
         [&] {
             Offer("image/png", png);
             SetPictureLimitsForTesting(39, 39 * 39);
         },
         "最大値を超えています。"},
        {"a document from a corrupt picture", ID_FILE_NEW_FROM_CLIPBOARD,
         [&] { Offer("image/png", corrupt); }, nullptr},
        {"a part from a corrupt picture", ID_PART_NEW_FROM_CLIPBOARD,
         [&] { Offer("image/png", corrupt); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FZScene* before = view->scene.get();
        ASSERT_NE(before, nullptr);
        const int parts = before->GetPartCount();
        c.prepare();
        statuses.clear();
        const size_t shown = boxes.Shown().size();
        const bool ran = Command(c.command);
        SetPictureLimitsForTesting(0, 0);
        ASSERT_TRUE(ran);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        const std::string box = boxes.Shown().back().text;
        if (c.box) EXPECT_EQ(box, c.box);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(EndStatusAfterBox(box), 0), 0u) << statuses.back();
        EXPECT_NE(statuses.back().find("秒。"), std::string::npos) << statuses.back();
        EXPECT_EQ(view->scene.get(), before);
        EXPECT_EQ(view->scene->GetPartCount(), parts);
    }

    // Done, each says so, with no box but the question whether to save the changed document.
    const struct {
        const char* what;
        UINT command;
        std::function<void()> prepare;
        size_t boxes;
    } done[] = {
        {"a part from a file", ID_PART_NEW_FROM_IMAGE, [&] { files.Answer("whole.bmp"); }, 0},
        {"a part from the clipboard", ID_PART_NEW_FROM_CLIPBOARD,
         [&] { Offer("image/png", png); }, 0},
        {"a document from a file", ID_FILE_NEW_FROM_IMAGE,
         [&] {
             files.Answer("whole.bmp");
             boxes.Answer(IDNO);
         },
         1},
    };
    for (const auto& d : done) {
        SCOPED_TRACE(d.what);
        d.prepare();
        statuses.clear();
        const size_t shown = boxes.Shown().size();
        ASSERT_TRUE(Command(d.command));
        EXPECT_EQ(boxes.Shown().size(), shown + d.boxes) << boxes.Shown().back().text;
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
    }
    EXPECT_EQ(view->scene->GetWidth(), 30);
}

}  // namespace
