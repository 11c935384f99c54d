// The main program's own dialogs, typed into as a person types and left with Tab: numbers far
// beyond a number field's range either way (beyond the int too) reach what the dialog hands on (the combine's
// smoothing passes, the margin of a part picture, the margin of the fit around all parts) as the
// ends of the range, and a number inside the range as typed; the field shows what is used.
#include <cstdio>
#include <functional>
#include <string>

#include "CDlgCombineParts.h"
#include "CDlgPartSaveImage.h"
#include "CDlgResize.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DlgPartSaveImage2.h"
#include "FDib.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelHarness.h"
#include "KorvelIds.h"
#include "WinMessages.h"

namespace {

class KorvelFieldRangeTest : public KorvelHarness {
protected:
    // A part fully covering sheet columns x0..x1 and rows y0..y1, shaded and rendered.
    int AddBlock(int x0, int y0, int x1, int y1)
    {
        FZScene* scene = view->scene.get();
        const int index = scene->AddEmptyPart(x0 - 1, y0 - 1, x1 - x0 + 3, y1 - y0 + 3);
        EXPECT_GE(index, 1);
        FZPart* part = scene->GetPart(index);
        for (int y = 1; y <= y1 - y0 + 1; ++y)
            for (int x = 1; x <= x1 - x0 + 1; ++x) part->GetImage().GetRateRow(y)[x] = 255;
        part->Prepare();
        view->ShadeAllParts();
        view->CompositeAll();
        return index;
    }
    // The width of the picture a dialog saved as name, and the file gone again.
    int SavedWidth(const std::string& name)
    {
        FDib picture;
        EXPECT_EQ(picture.LoadBmp(PathOf(name).c_str()), 0) << name;
        std::remove(PathOf(name).c_str());
        return picture.GetWidth();
    }
};

void Click(CWnd& dialog, int id)
{
    CWnd* control = FindControl(&dialog, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(ClickAtCentre(control), control) << DescribeControl(control);
}

TEST_F(KorvelFieldRangeTest, TypedNumbersBeyondAFieldsRangeArriveAsItsEnds)
{
    // One block covers sheet columns 100..139 and rows 100..119 of the 720 x 480 sheet.
    const int part = AddBlock(100, 100, 139, 119);
    view->scene->SetSelectedIndex(part);
    ASSERT_TRUE(Command(ID_COMBINE_PARTS));
    Click(*view->combineDialog, static_cast<int>(IDC_COMBINE_SMOOTH));

    struct Field {
        const char* name;
        // Types text into the field as a person does and returns what the dialog hands on; shown
        // gets what the field shows once left (untouched where the test does not look).
        std::function<int(const char* text, std::string& shown)> typeAndRead;
        int top, bottom;
        const char* inside;
        int insideValue;
    };
    // Leaves field id of dialog as a person does and answers what it shows then.
    auto leave = [](CWnd* dialog, int id) {
        ProcessEvents();
        PressKey(dialog, VK_TAB);
        ProcessEvents();
        CWnd* field = FindControl(dialog, id);
        return field ? std::string(field->GetWindowText().Str()) : std::string();
    };
    const Field fields[] = {
        {"合成 ｽﾑｰｼﾞﾝｸﾞ 回数 (0 .. 50)",
         [this, leave](const char* text, std::string& shown) {
             TypeInto(view->combineDialog.get(), static_cast<int>(IDC_COMBINE_PASSES), text);
             shown = leave(view->combineDialog.get(), static_cast<int>(IDC_COMBINE_PASSES));
             int method = 0, passes = -1, remove = 0;
             view->combineDialog->GetCombineSettings(method, passes, remove);
             return passes;
         },
         50, 0, "20", 20},
        // The picture is the covered box widened by the margin on every side.
        {"ﾊﾟｰﾂ画像を保存 余白 (0 .. 64)",
         [this, leave](const char* text, std::string& shown) {
             files.Answer("part.bmp");
             ModalScript script;
             script.Answer([text, leave, &shown](CDialog& d) {
                 TypeInto(&d, IDC_PART_IMAGE_MARGIN, text);
                 shown = leave(&d, IDC_PART_IMAGE_MARGIN);
                 Click(d, IDC_PART_IMAGE_FILE);
                 return IDOK;
             });
             EXPECT_TRUE(Command(ID_PART_SAVE_IMAGE));
             return (SavedWidth("part.bmp") - 40) / 2;
         },
         64, 0, "10", 10},
        // The older picture dialog, which no command opens: the same margin and arrows.
        {"ﾊﾟｰﾂ画像を保存 (older) 余白 (0 .. 64)",
         [this, part, leave](const char* text, std::string& shown) {
             CDlgPartSaveImage dialog(view);
             dialog.SetPart(view->scene->GetPart(part));
             files.Answer("older.bmp");
             ModalScript script;
             script.Answer([text, leave, &shown](CDialog& d) {
                 TypeInto(&d, IDC_OLD_IMAGE_MARGIN, text);
                 shown = leave(&d, IDC_OLD_IMAGE_MARGIN);
                 Click(d, IDC_OLD_IMAGE_FILE);
                 return IDOK;
             });
             dialog.DoModal();
             return (SavedWidth("older.bmp") - 40) / 2;
         },
         64, 0, "10", 10},
        // ﾊﾟｰﾂを全て含む: the rectangle reaches from the first covered column less the margin to
        // the last covered column plus the margin.
        // A field without arrows, held by the same rule.
        {"台紙ｻｲｽﾞ変更 余白 (0 .. 100)",
         [this, leave](const char* text, std::string& shown) {
             int width = 0;
             ModalScript script;
             script.Answer([text, leave, &shown, &width](CDialog& d) {
                 TypeInto(&d, IDC_RESIZE_MARGIN, text);
                 shown = leave(&d, IDC_RESIZE_MARGIN);
                 Click(d, IDC_RESIZE_FIT);
                 width = static_cast<CDlgResize&>(d).width;
                 return IDCANCEL;
             });
             EXPECT_TRUE(Command(ID_RESIZE_SHEET));
             return (width - 39) / 2;
         },
         100, 0, "10", 10},
    };
    for (const Field& field : fields) {
        const struct {
            std::string typed;
            int used;
        } cases[] = {{"2147483647", field.top},
                     {"-2147483648", field.bottom},
                     {"99999999", field.top},
                     {"-99999999", field.bottom},
                     // Beyond the int: its nearer end, and so the field's.
                     {"999999999999", field.top},
                     {"-999999999999", field.bottom},
                     {"99999999999999999999", field.top},
                     {std::to_string(field.top + 1), field.top},
                     {field.inside, field.insideValue}};
        for (const auto& c : cases) {
            std::string shown = "(not looked at)";
            EXPECT_EQ(field.typeAndRead(c.typed.c_str(), shown), c.used)
                << field.name << ": typed " << c.typed;
            if (shown != "(not looked at)") {
                EXPECT_EQ(shown, std::to_string(c.used)) << field.name << ": typed " << c.typed;
            }
        }
    }
}

}  // namespace
