// A request or command whose result would be larger than the largest part (2^28 pixels) is
// refused at once, before anything changes, with a box that gives the result's size and the value
// that makes it smaller: 拡大/回転 at its largest scale and 45 degrees on a long part, and a
// combine of two long parts crossing each other, each run as a person runs it on the real
// libraries. The document (its parts, the journal's group and the modified flag) is as it was.
// The sizes the boxes give are worked out by hand from the parts and the values.
#include "RequestRunner.h"

#include "CDlgCombineParts.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PartBytes.h"

#include <string>
#include <vector>

namespace {

using namespace request_runner;

class KorvelTooLargeResultTest : public RequestRunner {
protected:
    // A part of width x height at (x, y) on the sheet, covered but for a pixel around its edge,
    // shown and selected; its index.
    int AddSlab(int x, int y, int width, int height)
    {
        FZScene& scene = *view->scene;
        FZPart slab;
        EXPECT_EQ(slab.Create(x, y, width, height, 0.0f), 0);
        for (int row = 1; row < height - 1; ++row)
            for (int column = 1; column < width - 1; ++column) {
                slab.GetRateRows()[row][column] = 255;
                slab.GetZRows()[row][column] = 4.0f;
            }
        const int index = scene.AppendPart(slab);
        EXPECT_GT(index, 0);
        ShowAsNew(index);
        return index;
    }

    struct Document {
        std::vector<PartBytes> parts;
        int group = 0, modified = 0;
        bool operator==(const Document&) const = default;
    };
    Document State() const
    {
        Document d;
        const FZScene& scene = *view->scene;
        for (int i = 0; i < scene.GetPartCount(); ++i) d.parts.push_back(BytesOf(*scene.GetPart(i)));
        d.group = view->journal->GetGroup();
        d.modified = view->modified;
        return d;
    }
};

TEST_F(KorvelTooLargeResultTest, TransformingAPartBeyondTheLargestSizeIsRefusedAtOnceNamingTheScale)
{
    // A slab of 10000 x 400 whose content, a pixel in from each edge, is columns 1 .. 9998 and
    // rows 1 .. 398, centred on (5000, 200). At the page's largest scale, 500 %, turned by 45
    // degrees, its corners (5000 +- 4999, 200 +- 199) go to the centre +- (24995 + 995) / sqrt 2 =
    // +- 18377.7 each way: columns -13377.7 .. 23377.7 and rows -18177.7 .. 18577.7, a square some
    // 36756 pixels a side, of which the affected rectangle keeps what lies within +-16384 of the
    // canvas's corner: -13377 .. 16384 by -16384 .. 16384. The canvas grows to it with five free
    // pixels beyond on every side where the content's one free pixel does not reach: by
    // 13377 + 1 + 4 = 13382 on the left, 16384 - 9998 + 4 = 6390 on the right, 16384 + 1 + 4 =
    // 16389 above and 16384 - 398 + 4 = 15990 below: 10000 + 13382 + 6390 = 29772 by
    // 400 + 16389 + 15990 = 32779 pixels, past the largest part's 2^28.
    const int index = AddSlab(0, 0, 10000, 400);
    const Document before = State();
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(Remote::Modeling, IDD_EFFECT_AFFIN, [](const Controls& c) {
        c.Type(IDC_AFFIN_X, "500");
        c.Type(IDC_AFFIN_Y, "500");
        c.Type(IDC_AFFIN_ANGLE, "45");
    });

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "できあがるﾊﾟｰﾂ（29772 x 32779 ﾋﾟｸｾﾙ）が大きすぎます。"
                              "「拡大率」を小さくしてください。"});
    EXPECT_TRUE(State() == before) << "the document changed";
    EXPECT_EQ(view->scene->GetPart(index)->GetWidth(), 10000);
    // The status line says what was refused, not that the request was done.
    ASSERT_FALSE(statuses.empty());
    const std::string refused = "できあがるﾊﾟｰﾂ（29772 x 32779 ﾋﾟｸｾﾙ）が大きすぎます。 処理時間";
    EXPECT_EQ(statuses.back().rfind(refused, 0), 0u) << statuses.back();
}

TEST_F(KorvelTooLargeResultTest, CombiningTwoPartsWhoseUnionIsBeyondTheLargestSizeIsRefusedAtOnce)
{
    // A long part across the sheet and a tall one crossing it near the sheet's corner: each is
    // small, together they span 16000 x 17000 pixels (the long one's columns 0 .. 15999, the tall
    // one's rows 0 .. 16999). The join builds its result on both canvases with a free pixel on
    // every side (no smoothing passes): 16002 x 17002 pixels, past the largest part's 2^28.
    AddSlab(0, 100, 16000, 40);
    AddSlab(100, 0, 40, 17000);
    const Document before = State();
    statuses.clear();
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    CDlgCombineParts* combine = view->combineDialog.get();
    ASSERT_NE(combine, nullptr);
    ClickControl(combine, IDC_COMBINE_JOIN);
    ClickControl(combine, IDC_COMBINE_START);
    boxes.Answer(IDOK);
    // The tall part lies on top: a click picks it, Ctrl and a click the long one below it.
    ClickSheet(120, 120);
    ClickSheet(120, 120, Qt::ControlModifier);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "できあがるﾊﾟｰﾂ（16002 x 17002 ﾋﾟｸｾﾙ）が大きすぎます。"
                              "ﾊﾟｰﾂどうしを近づけるか、ﾊﾟｰﾂを小さくしてください。"});
    EXPECT_TRUE(State() == before) << "the document changed";
    ASSERT_FALSE(statuses.empty());
    const std::string refused = "できあがるﾊﾟｰﾂ（16002 x 17002 ﾋﾟｸｾﾙ）が大きすぎます。 処理時間";
    EXPECT_EQ(statuses.back().rfind(refused, 0), 0u) << statuses.back();
}

}  // namespace
