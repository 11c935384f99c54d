// The processing time the frame command shows: it counts the whole wait after OK, from the
// record read back from the dialog to the sheet composited and shown, and it is shown only once
// the work's bound is no longer held. The clock is moved forward at those steps, as a slow machine
// would spend the time there, so the check needs no timing of its own.
#include "KorvelHarness.h"

#include "DeckLibraries.h"
#include "FZCreateFrame.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PlatformHooks.h"
#include "WorkCount.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Seconds the clock is moved forward after OK (while the record is read back) and once the sheet
// is composited.
constexpr DWORD kAfterOkMs = 100000;
constexpr DWORD kAfterCompositeMs = 200000;
constexpr char kDone[] = "処理終了。";
constexpr char kCompositeDone[] = "ｼｰﾝのﾚﾝﾀﾞﾘﾝｸﾞ終了。";

int frameReads = 0;
int FrameRun() { return IDOK; }
void FrameSet(FZCreateFrame&) {}
void FrameGet(FZCreateFrame& out)
{
    out = FZCreateFrame();
    out.SetType(FZCreateFrame::kTube);
    out.SetFrameWidth(20);
    out.SetClipBaseSheet(1);
    // The first read hands the dialog its record; the second is the command's, after OK.
    if (++frameReads == 2) AdvanceClockForTesting(kAfterOkMs);
}

// What the status line showed, and whether a bound was held while it showed it.
struct Shown {
    std::string text;
    bool bound;
};
std::vector<Shown> shown;

// A stop far beyond any work the command does: only the largest stretch passes it.
constexpr uint64_t kFarStop = uint64_t(1) << 58;

// Whether a work scope is held now: within one, the largest stretch passes the far stop (and ends
// the work there, as a stop does); outside every scope nothing is held.
bool BoundHeld() { return !CountWork(UINT64_MAX, 1.0); }

void Observe(const char* text)
{
    KorvelHarness::statuses.emplace_back(text);
    const std::string line = text;
    shown.push_back({line, line.rfind(kDone, 0) == 0 && BoundHeld()});
    if (line == kCompositeDone) AdvanceClockForTesting(kAfterCompositeMs);
}

class KorvelFrameStatusTest : public KorvelHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        frameReads = 0;
        shown.clear();
        DeckLibraries& decks = Decks();
        decks.DDFrame_DoModal = &FrameRun;
        decks.DDFrame_Get = &FrameGet;
        decks.DDFrame_Set = &FrameSet;
        CMainFrame::statusObserver = &Observe;
        previousStop = SetWorkStopForTests(kFarStop);
    }
    void TearDown() override
    {
        SetWorkStopForTests(previousStop);
        KorvelHarness::TearDown();
    }

    uint64_t previousStop = 0;
};

TEST_F(KorvelFrameStatusTest, TheTimeShownCoversTheWholeWaitAfterOk)
{
    const int parts = view->scene->GetPartCount();
    ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
    ASSERT_EQ(view->scene->GetPartCount(), parts + 1);
    ASSERT_EQ(frameReads, 2);

    // The composite is shown before the time, and the time is the last text.
    ASSERT_FALSE(shown.empty());
    bool composited = false;
    for (const Shown& s : shown) composited = composited || s.text == kCompositeDone;
    EXPECT_TRUE(composited);
    const Shown& last = shown.back();
    ASSERT_EQ(last.text.rfind(kDone, 0), 0u) << last.text;
    EXPECT_FALSE(last.bound) << "the time was shown while the work's bound was still held";

    // "処理終了。 処理時間 S秒。": S holds both steps the clock was moved forward at.
    const size_t at = last.text.find("処理時間");
    ASSERT_NE(at, std::string::npos) << last.text;
    const double seconds =
        std::strtod(last.text.c_str() + at + std::string("処理時間").size(), nullptr);
    EXPECT_GE(seconds, (kAfterOkMs + kAfterCompositeMs) / 1000.0) << last.text;
}

}  // namespace
