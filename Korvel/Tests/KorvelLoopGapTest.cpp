// Every command a person gives keeps the window answering: on a document of several parts, no
// command (menu, remote request, dialog, undo and redo, file) holds the user-interface thread for
// more than half a second without a turn of its event loop, the box showing and 中止 answering
// within that time. The sheet is one whose whole run takes a few minutes on two processors;
// bench/LoopGapBench runs the same driver on the largest sheet.
#include "LoopGapDriver.h"

namespace {

constexpr double kMostSeconds = 0.5;
constexpr int kWidth = 1024, kHeight = 768;
constexpr const char kSaveQuestion[] = "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？";

class KorvelLoopGapTest : public LoopGapDriver {
protected:
    void SetUp() override
    {
        sheetWidth = kWidth;
        sheetHeight = kHeight;
        LoopGapDriver::SetUp();
    }
};

TEST_F(KorvelLoopGapTest, NoCommandHoldsTheWindowHalfASecondWithoutATurnOfItsLoop)
{
    RunEveryCommand();
    Print(stdout);
    for (const LoopGapRecord& r : Records()) {
        EXPECT_LE(r.gap, kMostSeconds) << r.name << ": " << r.gap << " s without a turn";
        // Each command did its work: no refusal or error stood in its place (the manual's
        // command says where the manual is, as there is no program to open it).
        for (const std::string& box : r.boxes)
            if (box != kSaveQuestion && r.name != "説明書を開く")
                ADD_FAILURE() << r.name << " showed " << box;
    }
}

}  // namespace
