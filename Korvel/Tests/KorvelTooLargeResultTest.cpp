// A request or command whose result would be larger than the largest part (2^28 pixels) is
// refused at once, before anything changes, with a box that gives the result's size and the value
// that makes it smaller: 拡大/回転 at its largest scale and 45 degrees on a long part, and a
// combine of two long parts crossing each other, each run as a person runs it on the real
// libraries. The document (its parts, the journal's group and the modified flag) is as it was.
#include "RequestRunner.h"

#include "CDlgCombineParts.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "TooLargeBox.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace request_runner;

// The largest part the program makes.
constexpr long long kLargestPixels = 1LL << 28;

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
    // Content of 9998 x 398 turned by 45 degrees at the page's largest scale (above three times)
    // covers a square of more than 3 x 10396 / sqrt 2, some 22000 pixels a side: past the largest
    // part's 16384.
    const int index = AddSlab(0, 0, 10000, 400);
    const Document before = State();
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(Remote::Modeling, IDD_EFFECT_AFFIN, [](const Controls& c) {
        c.Type(IDC_AFFIN_X, "500");
        c.Type(IDC_AFFIN_Y, "500");
        c.Type(IDC_AFFIN_ANGLE, "45");
    });

    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    long long width = 0, height = 0;
    ASSERT_TRUE(TooLargeSizeIn(texts.front(), width, height)) << texts.front();
    // The canvas the request asks for: the turned box and a few free pixels around it.
    const double side = 3.0 * (9998 + 398) / std::sqrt(2.0);
    EXPECT_GE(static_cast<double>(width), side);
    EXPECT_GE(static_cast<double>(height), side);
    EXPECT_GT(width * height, kLargestPixels);
    EXPECT_EQ(texts.front(), TooLargeBox(width, height, "拡大率"));
    EXPECT_TRUE(State() == before) << "the document changed";
    EXPECT_EQ(view->scene->GetPart(index)->GetWidth(), 10000);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
}

TEST_F(KorvelTooLargeResultTest, CombiningTwoPartsWhoseUnionIsBeyondTheLargestSizeIsRefusedAtOnce)
{
    // A long part across the sheet and a tall one crossing it near the sheet's corner: each is
    // small, together they span 16000 x 17000 pixels.
    AddSlab(0, 100, 16000, 40);
    AddSlab(100, 0, 40, 17000);
    const Document before = State();
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    CDlgCombineParts* combine = view->combineDialog.get();
    ASSERT_NE(combine, nullptr);
    ClickControl(combine, IDC_COMBINE_JOIN);
    ClickControl(combine, IDC_COMBINE_START);
    boxes.Answer(IDOK);
    // The tall part lies on top: a click picks it, Ctrl and a click the long one below it.
    ClickSheet(120, 120);
    ClickSheet(120, 120, Qt::ControlModifier);

    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    long long width = 0, height = 0;
    ASSERT_TRUE(TooLargeSizeIn(texts.front(), width, height)) << texts.front();
    // The union, with room for the seam on every side.
    EXPECT_GE(width, 16000);
    EXPECT_LE(width, 16000 + 8);
    EXPECT_GE(height, 17000);
    EXPECT_LE(height, 17000 + 8);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "できあがるﾊﾟｰﾂ（%lld x %lld ﾋﾟｸｾﾙ）が大きすぎます。"
                  "ﾊﾟｰﾂどうしを近づけるか、ﾊﾟｰﾂを小さくしてください。",
                  width, height);
    EXPECT_EQ(texts.front(), expected);
    EXPECT_TRUE(State() == before) << "the document changed";
}

}  // namespace
