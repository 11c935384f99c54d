// What the status line says once a request has ended, run as a person runs it on the real
// libraries: "処理終了。" and the time only where the request was done. A request refused for its
// known work or ended by a lack of memory says what its box said first (the advice after it stays
// in the box), with the time; the request done after it says "処理終了。" again. (A result larger
// than the largest part is told the same way, with its box, in KorvelTooLargeResultTest.)
#include "RequestRunner.h"

#include "BusyMode.h"
#include "FAllocate.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "PartBytes.h"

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

}  // namespace
