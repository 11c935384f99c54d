// Each part command's change walked back with undo to the document's bytes before it, and forward
// again with redo to the bytes after it.
#include "../Core/Tests/UndoSteps.h"
#include "FDib.h"
#include "KorvelIds.h"
#include "RealDecksHarness.h"

#include <functional>
#include <string>

namespace {

class KorvelViewPartsUndoTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        RealDecksHarness::SetUp();
        // A small sheet keeps every rendering quick.
        sheetRuns.push_back({IDOK, 64, 48});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 64);
    }
    std::vector<uint8_t> Bytes() const { return undosteps::DocumentBytes(*view->scene); }
};

TEST_F(KorvelViewPartsUndoTest, EveryCommandUndoesToTheDocumentBeforeAndRedoesToTheOneAfter)
{
    FDib picture;
    ASSERT_EQ(picture.Create(12, 8, 3, 0), 0);
    picture.Fill(200, 40, 40);
    ASSERT_EQ(picture.SaveBmp(PathOf("small.bmp").c_str()), 0);
    struct Step {
        std::string name;
        std::function<void()> run;
        std::function<void()> prepare = [] {};
    };
    const std::vector<Step> steps = {
        {"picture part", [&] { files.Answer("small.bmp"); ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE)); }},
        {"paste", [&] { ASSERT_TRUE(Command(ID_PART_PASTE)); }, [&] { ASSERT_TRUE(Command(ID_PART_COPY)); }},
        {"key move", [&] { QTest::keyClick(view->GetWidget(), Qt::Key_Up, Qt::ShiftModifier); }},
        {"to the back", [&] { ASSERT_TRUE(Command(ID_PART_BOTTOM)); }},
        {"unblur", [&] { ASSERT_TRUE(Command(ID_PART_UNBLUR)); },
         [&] {
             // A half-covered pixel, and a journal that starts from it.
             view->scene->GetSelectedPart()->GetRateRows()[4][4] = 100;
             view->RestartJournal();
         }},
        {"single colour", [&] { ASSERT_TRUE(Command(ID_PART_SINGLE_COLOR)); }},
        {"cast shadow", [&] { ASSERT_TRUE(Command(ID_PART_CAST_SHADOW)); }},
        {"colour paste", [&] { ASSERT_TRUE(Command(ID_COLOR_PASTE)); },
         [&] {
             // A texture of another colour, and a journal that starts from it.
             view->scene->GetPart(1)->GetAttributePtr()->color[0] = 7;
             view->RestartJournal();
             ASSERT_TRUE(Command(ID_ATTRIBUTE_COPY));
             ASSERT_TRUE(Command(ID_SELECT_UPPER));
         }},
        {"centring", [&] { ASSERT_TRUE(Command(ID_CENTERING)); }},
        {"delete", [&] { ASSERT_TRUE(Command(ID_PART_DELETE)); }},
        {"rendering as base sheet", [&] { ASSERT_TRUE(Command(ID_PASTE_RENDERING)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.prepare();
        const std::vector<uint8_t> before = Bytes();
        step.run();
        const std::vector<uint8_t> after = Bytes();
        ASSERT_NE(after, before);
        ASSERT_TRUE(Command(ID_EDIT_UNDO));
        EXPECT_EQ(Bytes(), before);
        ASSERT_TRUE(Command(ID_EDIT_REDO));
        EXPECT_EQ(Bytes(), after);
    }
}

}  // namespace
