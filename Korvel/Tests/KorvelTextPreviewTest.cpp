// The text dialog's preview against the picture OK makes the part of, in vertical writing, in every
// face the dialog offers: the corner brackets of 「日」 lie turned in the preview exactly where and
// as they lie in the part's picture (the shape of each ink run compared, a mark turned or upright
// telling itself apart).
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "GlyphReference.h"
#include "KorvelHarness.h"
#include "KorvelIds.h"

#include "CButton.h"
#include "CComboBox.h"
#include "ControlTour.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// GlyphDeck's controls, by the numbers the library gives them.
constexpr int kText = 5000;
constexpr int kPreview = 5004;
constexpr int kSize = 5005;
constexpr int kFaces = 5008;
constexpr int kVertical = 5016;

class KorvelTextPreviewTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        CopyLibraries({"libGlyphDeck.so"});
        Start();
    }

    // The picture the part is made of for the dialog's last values, as OK makes it, row by row
    // from the top; width receives its width.
    std::vector<COLORREF> PartPicture(const std::string& text, int& width)
    {
        LOGFONTA font{};
        int vertical = 0, spacing = 0;
        DeckLibraries& decks = Decks();
        if (decks.DDText_GetLogFont) decks.DDText_GetLogFont(font, vertical, spacing);
        EXPECT_EQ(vertical, 1);
        FDib picture;
        CClientDC dc(view);
        EXPECT_EQ(picture.CreateFromText(&dc, CString(text.c_str()), font, vertical, spacing, RGB(0, 0, 0),
                                         RGB(255, 255, 255), 2),
                  0);
        width = picture.GetWidth();
        std::vector<COLORREF> pixels;
        for (int j = 0; j < picture.GetHeight(); ++j)
            for (int i = 0; i < width; ++i) {
                uchar r = 0, g = 0, b = 0;
                picture.GetPixel(i, picture.GetHeight() - 1 - j, &r, &g, &b);
                pixels.push_back(RGB(r, g, b));
            }
        return pixels;
    }
};

std::string EntryText(CComboBox* list, int i)
{
    CString s;
    list->GetLBText(i, s);
    return s.GetString();
}

TEST_F(KorvelTextPreviewTest, TheVerticalPreviewTurnsTheBracketsAsThePartDoesInEveryFaceOffered)
{
    const std::string text = "「日」";
    std::vector<std::string> faces;
    {
        ModalScript script;
        script.Answer([&](CDialog& d) {
            auto* list = dynamic_cast<CComboBox*>(d.GetDlgItem(kFaces));
            if (list)
                for (int i = 0; i < list->GetCount(); ++i) faces.push_back(EntryText(list, i));
            return IDCANCEL;
        });
        ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    }
    ASSERT_FALSE(faces.empty());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "ＭＳ ゴシック"), faces.end());
    for (size_t f = 0; f < faces.size(); ++f) {
        SCOPED_TRACE(faces[f]);
        std::vector<COLORREF> preview;
        int previewWidth = 0;
        ModalScript script;
        script.Answer([&](CDialog& d) {
            if (d.IsDlgButtonChecked(kVertical) != BST_CHECKED) ClickAtCentre(d.GetDlgItem(kVertical));
            SelectItem(&d, kFaces, static_cast<int>(f));
            TypeInto(&d, kSize, "72");
            // Typed as an input method hands a word over: the whole text at once.
            d.SetDlgItemText(kText, text.c_str());
            ProcessEvents();
            d.UpdateWindow();
            CWnd* area = d.GetDlgItem(kPreview);
            preview = ClientPixels(area);
            RECT r;
            area->GetClientRect(&r);
            previewWidth = r.right;
            return IDCANCEL;
        });
        ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
        int partWidth = 0;
        const std::vector<COLORREF> part = PartPicture(text, partWidth);
        const auto previewRuns = InkRowRuns(preview, previewWidth);
        const auto partRuns = InkRowRuns(part, partWidth);
        ASSERT_EQ(previewRuns.size(), 3u) << "the preview's line is not three characters one below the other";
        ASSERT_EQ(partRuns.size(), 3u) << "the part's line is not three characters one below the other";
        for (size_t c = 0; c < 3; ++c) {
            SCOPED_TRACE("character " + std::to_string(c + 1));
            EXPECT_EQ(DifferentInk(PictureRows(part, partWidth, partRuns[c].first, partRuns[c].second), partWidth,
                                   PictureRows(preview, previewWidth, previewRuns[c].first, previewRuns[c].second),
                                   previewWidth),
                      "");
        }
    }
}

}  // namespace
