// The polygon effect on a text part as the program makes one: the text drawn by the platform,
// its dark letters taken as the coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "FDib.h"
#include "FZEffectPolygon.h"
#include "FZPart.h"
#include "Gdi.h"
#include "Support/BoldTextPicture.h"

namespace {

double CoveredArea(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    double area = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) area += part.GetRateRows()[y][x] / 255.0;
    return area;
}

// The width of the columns that hold coverage, from the first to the last.
int CoveredWidth(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    int left = w, right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (part.GetRateRows()[y][x] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

}  // namespace

// ﾎﾟﾘｺﾞﾝ化 with its page's start values (pitch 20, no refining pass, relaxed, lines of width 0.25)
// on a bold 72-point "ABC": the strokes are narrower than the pitch, yet the facets cover about
// the text's own area and span all three letters.
TEST(FZEffectPolygonTextTest, StartValuesKeepABoldTextWhole)
{
    FDib picture;
    ASSERT_EQ(DrawBoldTextPicture(picture, "ABC", 72), 0);
    FZPart part;
    ASSERT_EQ(part.CreateFromImage(picture, 0, 0, 0.0f), 0);
    ASSERT_EQ(part.RateFromRed(), 0);
    part.GetImage().InvertRate();
    part.SetColorBind(0);
    const double text = CoveredArea(part);
    const int textWidth = CoveredWidth(part);
    ASSERT_GT(text, 1000);

    FZEffectPolygon e;
    e.SetGridSize(20);
    e.SetRefinePasses(0);
    e.SetDeform(1);
    e.SetEdgeMode(1);
    const uchar black[3] = {0, 0, 0};
    e.SetEdgeLine(0.25f, black);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_GT(CoveredArea(part), 0.8 * text);
    EXPECT_LT(CoveredArea(part), 1.02 * text);
    EXPECT_NEAR(CoveredWidth(part), textWidth, 3);
}
