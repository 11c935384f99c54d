// PicDeck loaded as its callers load it, driven through its dialog by control id with small BMP
// files written into a fresh folder per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CButton.h"
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "BuildPaths.h"

namespace {

struct PicDeck {
    void* (*Open)() = nullptr;
    void (*Close)() = nullptr;
    void (*SetDirectory)(char*) = nullptr;
    int (*DoModal)() = nullptr;
    int (*GetSelectedImage)(char*) = nullptr;
    void (*SetTitle)(const char*) = nullptr;
};

void* NoOpen() { return nullptr; }
void NoClose() {}
void NoSetDirectory(char*) {}
int NoDoModal() { return IDCANCEL; }
int NoGetSelectedImage(char*) { return 0; }
void NoSetTitle(const char*) {}

constexpr int kFirstCell = 8010;
constexpr int kLastRowFirstCell = 8022;

// Writes a width x height 24-bit BMP filled with one colour.
void WriteBmp(const std::filesystem::path& path, int width, int height, uchar r, uchar g, uchar b)
{
    FDib dib;
    ASSERT_EQ(dib.Create(width, height, 3, 0), 0);
    dib.Fill(r, g, b);
    ASSERT_EQ(dib.SaveBmp(path.string().c_str()), 0);
}

COLORREF PixelOf(CWnd* control, int x, int y)
{
    CDC* dc = control->GetDC();
    const COLORREF c = dc->GetPixel(x, y);
    control->ReleaseDC(dc);
    return c;
}

class PicDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_loader.Load("PicDeck", kPicDeckDir);
        m_loader.Add("DDImagePanel_Open", m_deck.Open, &NoOpen);
        m_loader.Add("DDImagePanel_Close", m_deck.Close, &NoClose);
        m_loader.Add("DDImagePanel_SetDirectory", m_deck.SetDirectory, &NoSetDirectory);
        m_loader.Add("DDImagePanel_DoModal", m_deck.DoModal, &NoDoModal);
        m_loader.Add("DDImagePanel_GetSelectedImage", m_deck.GetSelectedImage, &NoGetSelectedImage);
        m_loader.Add("DDImagePanel_SetTitle", m_deck.SetTitle, &NoSetTitle);
        ASSERT_TRUE(m_loader.BindAll());
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-picdeck-" + std::to_string(getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        m_deck.Close();
        std::filesystem::remove_all(m_dir);
    }
    void OpenOn(const std::filesystem::path& folder)
    {
        m_deck.Open();
        std::string text = folder.string();
        m_deck.SetDirectory(text.data());
    }
    // Pictures 00.bmp .. (count-1).bmp, each a different grey.
    void WritePictures(int count)
    {
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "%02d.bmp", i);
            WriteBmp(m_dir / name, 8, 8, static_cast<uchar>(10 * i), 0, 0);
        }
    }
    std::string Selected()
    {
        char buffer[260];
        std::memset(buffer, 'x', sizeof(buffer));
        if (!m_deck.GetSelectedImage(buffer)) return "";
        return buffer;
    }
    // A click at (x, y) of cell id's client area: the cells let the mouse through to the dialog.
    static void ClickInCell(CDialog& d, int id, int x, int y)
    {
        QWidget* cell = FindControl(&d, id)->GetWidget();
        QWidget* dialog = d.GetWidget();
        const QPoint at = cell->mapTo(dialog, QPoint(x, y));
        ASSERT_EQ(dialog->childAt(at), nullptr);  // nothing above the dialog there
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, at);
    }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    LibraryLoader m_loader;
    PicDeck m_deck;
    std::filesystem::path m_dir;
};

TEST_F(PicDeckTest, SeventeenPicturesFillOnePageAndOneCellOfTheNext)
{
    WritePictures(17);
    OpenOn(m_dir);
    ModalScript script;
    bool prev0 = true, next0 = false, prev1 = false, next1 = true;
    COLORREF firstCell = 0, secondCellOnPage1 = 0, lastCellOnPage0 = 0;
    std::string caption;
    script.Answer([&](CDialog& d) {
        caption = d.GetWindowText().Str();
        d.UpdateWindow();
        ProcessEvents();
        prev0 = Enabled(d, 8024);
        next0 = Enabled(d, 8025);
        lastCellOnPage0 = PixelOf(d.GetDlgItem(8027), 20, 20);
        ClickControl(&d, 8025);
        ProcessEvents();
        prev1 = Enabled(d, 8024);
        next1 = Enabled(d, 8025);
        firstCell = PixelOf(d.GetDlgItem(kFirstCell), 20, 20);
        secondCellOnPage1 = PixelOf(d.GetDlgItem(8011), 20, 20);
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(caption, "画像ﾘｽﾄ");
    EXPECT_FALSE(prev0);
    EXPECT_TRUE(next0);
    EXPECT_TRUE(prev1);
    EXPECT_FALSE(next1);
    // The directory's order decides which picture is last; any of them is red-only and not grey.
    EXPECT_EQ(GetGValue(lastCellOnPage0), 0);
    EXPECT_EQ(GetGValue(firstCell), 0);
    EXPECT_NE(secondCellOnPage1, RGB(128, 128, 128));
    EXPECT_NE(GetGValue(secondCellOnPage1), 0);  // never painted: no picture there
    EXPECT_EQ(Selected(), "");
}

// How many dark pixels each row of a button's face has, from the top.
std::vector<int> DarkPixelsPerRow(CWnd* button)
{
    const QImage face = button->GetWidget()->grab().toImage();
    std::vector<int> rows;
    for (int y = 0; y < face.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++dark;
        }
        if (dark > 0) rows.push_back(dark);
    }
    return rows;
}

TEST_F(PicDeckTest, PageButtonsShowTrianglesPointingUpAndDown)
{
    WritePictures(33);  // page 1 of three: both buttons enabled
    OpenOn(m_dir);
    ModalScript script;
    std::vector<int> up, down;
    std::string upText = "?", downText = "?";
    script.Answer([&](CDialog& d) {
        ClickControl(&d, 8025);
        d.UpdateWindow();
        ProcessEvents();
        EXPECT_TRUE(Enabled(d, 8024));
        EXPECT_TRUE(Enabled(d, 8025));
        for (int id : {8024, 8025})
            EXPECT_NE(dynamic_cast<CButton*>(d.GetDlgItem(id))->GetIcon(), nullptr) << id;
        upText = d.GetDlgItem(8024)->GetWindowText().Str();
        downText = d.GetDlgItem(8025)->GetWindowText().Str();
        up = DarkPixelsPerRow(d.GetDlgItem(8024));
        down = DarkPixelsPerRow(d.GetDlgItem(8025));
        return IDCANCEL;
    });
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    EXPECT_EQ(upText, "");
    EXPECT_EQ(downText, "");
    // A triangle of several rows, narrow at its point and wide at its base.
    ASSERT_GE(up.size(), 5u);
    ASSERT_GE(down.size(), 5u);
    EXPECT_LT(up.front() * 3, up.back());
    EXPECT_LT(down.back() * 3, down.front());
}

TEST_F(PicDeckTest, AClickInsideACellChoosesItAndOnItsEdgeNothing)
{
    WritePictures(2);
    OpenOn(m_dir);
    ModalScript script;
    COLORREF frame = 0;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        RECT r;
        d.GetDlgItem(kFirstCell)->GetClientRect(&r);
        ClickInCell(d, kFirstCell, 0, r.bottom / 2);  // the left edge: not strictly inside
        return IDOK;
    });
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        ClickInCell(d, kFirstCell + 2, 10, 10);  // a cell with no picture changes nothing
        return IDOK;
    });
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        ClickInCell(d, kFirstCell + 1, 1, 1);
        frame = PixelOf(d.GetDlgItem(kFirstCell + 1), 2, 10);
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    const std::string chosen = Selected();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.rfind(m_dir.string() + "/", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(frame, RGB(255, 0, 0));  // the third ring of the red frame
}

TEST_F(PicDeckTest, TheNextRunShowsTheLastPageAndChoiceAndCancelKeepsIt)
{
    WritePictures(18);
    OpenOn(m_dir);
    ModalScript script;
    script.Answer([&](CDialog& d) {
        ClickControl(&d, 8025);
        ProcessEvents();
        ClickInCell(d, kFirstCell + 1, 10, 10);
        return IDOK;
    });
    bool nextEnabled = true;
    bool prevEnabled = false;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        prevEnabled = Enabled(d, 8024);
        nextEnabled = Enabled(d, 8025);
        return IDCANCEL;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    const std::string chosen = Selected();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    EXPECT_TRUE(prevEnabled);
    EXPECT_FALSE(nextEnabled);
    EXPECT_EQ(Selected(), chosen);  // cancel leaves the earlier choice
    script.Answer([&](CDialog& d) {
        ClickControl(&d, 8024);  // turning the page clears the choice
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(Selected(), "");
}

TEST_F(PicDeckTest, AnUnreadablePictureIsAGreyCellAndAWholeOneIsCutToItsCorner)
{
    std::ofstream(m_dir / "a_broken.bmp") << "not a picture";
    // 400 x 400: red top-left quarter, the rest blue.
    FDib big;
    ASSERT_EQ(big.Create(400, 400, 3, 0), 0);
    big.Fill(0, 0, 255);
    for (int y = 200; y < 400; ++y) big.FillSpan(y, 0, 199, 255, 0, 0);  // rows count upward
    ASSERT_EQ(big.SaveBmp((m_dir / "b_big.bmp").string().c_str()), 0);
    OpenOn(m_dir);
    ModalScript script;
    COLORREF grey = 0;
    COLORREF fitted = 0;
    COLORREF corner = 0;
    int brokenCell = 0;
    int bigCell = 0;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        // The directory's order decides the cells; the red-free one is the broken file.
        const COLORREF a = PixelOf(d.GetDlgItem(kFirstCell), 30, 40);
        brokenCell = a == RGB(128, 128, 128) ? kFirstCell : kFirstCell + 1;
        bigCell = brokenCell == kFirstCell ? kFirstCell + 1 : kFirstCell;
        grey = PixelOf(d.GetDlgItem(brokenCell), 30, 40);
        RECT r;
        d.GetDlgItem(bigCell)->GetClientRect(&r);
        fitted =
            PixelOf(d.GetDlgItem(bigCell), r.right - 10, r.bottom / 2 + 5);  // whole: blue part
        ClickControl(&d, 8032);                                              // "全体表示" off
        ProcessEvents();
        corner = PixelOf(d.GetDlgItem(bigCell), r.right - 10, r.bottom / 2 + 5);  // 1:1: still red
        ClickInCell(d, brokenCell, 10, 10);  // a grey cell can still be chosen
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_EQ(grey, RGB(128, 128, 128));
    EXPECT_EQ(fitted, RGB(0, 0, 255));
    EXPECT_EQ(corner, RGB(255, 0, 0));
    EXPECT_EQ(Selected(), (m_dir / "a_broken.bmp").string());
}

// With 全体表示 off, a picture smaller than its cell takes the cell's top-left corner and the rest of
// the cell keeps the cell's grey.
TEST_F(PicDeckTest, OneToOneASmallPictureLeavesTheRestOfItsCellGrey)
{
    WriteBmp(m_dir / "small.bmp", 12, 9, 255, 0, 0);
    OpenOn(m_dir);
    ModalScript script;
    std::vector<std::pair<POINT, COLORREF>> seen;
    const POINT probes[] = {{3, 3}, {11, 8}, {12, 4}, {4, 9}, {20, 30}, {12, 9}};
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        ClickAtCentre(d.GetDlgItem(8032));  // 全体表示 off
        EXPECT_FALSE(d.IsDlgButtonChecked(8032));
        for (const POINT& p : probes)
            seen.push_back({p, PixelOf(d.GetDlgItem(kFirstCell), p.x, p.y)});
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), std::size(probes));
    for (const auto& [p, colour] : seen) {
        const bool onPicture = p.x < 12 && p.y < 9;
        EXPECT_EQ(colour, onPicture ? RGB(255, 0, 0) : RGB(128, 128, 128)) << p.x << "," << p.y;
    }
}

// An 8-bit picture whose rows begin after a gap, where its file header's pixel offset says, is
// drawn from its rows: 12 x 9, its left six columns red and its right six blue (palette entries 0
// and 1). Read from just after the colour table, the gap's bytes (0xEE, a colour the table does
// not hold) would fill its left edge and move the rest 3 pixels to the right.
TEST_F(PicDeckTest, APictureWhoseRowsFollowAGapIsDrawnFromThem)
{
    constexpr int kW = 12, kH = 9, kStride = 12, kGap = 3;
    std::vector<uchar> file = {'B', 'M'};
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uchar>(v >> (8 * i)));
    };
    auto put16 = [&file](unsigned v) {
        file.push_back(static_cast<uchar>(v));
        file.push_back(static_cast<uchar>(v >> 8));
    };
    const uint32_t rows = 14 + 40 + 2 * 4 + kGap;
    put32(rows + kStride * kH);
    put32(0);
    put32(rows);
    for (uint32_t v : {40u, uint32_t{kW}, uint32_t{kH}}) put32(v);
    put16(1);
    put16(8);
    for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u}) put32(v);
    for (uchar v : {0, 0, 255, 0, 255, 0, 0, 0}) file.push_back(v);  // red, blue
    file.insert(file.end(), kGap, 0xEE);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kStride; ++x) file.push_back(x < 6 ? 0 : 1);
    std::ofstream out(m_dir / "gap.bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    OpenOn(m_dir);
    ModalScript script;
    std::vector<COLORREF> seen;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        ClickAtCentre(d.GetDlgItem(8032));  // 全体表示 off: one pixel of the cell for each
        for (int x : {1, 4, 5, 6, 7, 10}) seen.push_back(PixelOf(d.GetDlgItem(kFirstCell), x, 4));
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    EXPECT_EQ(seen, (std::vector<COLORREF>{red, red, red, blue, blue, blue}));
}

// Dark pixels inside a cell, its one-pixel frame left out.
int DarkInside(CWnd* cell)
{
    RECT r;
    cell->GetClientRect(&r);
    CDC* dc = cell->GetDC();
    int dark = 0;
    for (int y = 1; y < r.bottom - 1; ++y)
        for (int x = 1; x < r.right - 1; ++x) {
            const COLORREF c = dc->GetPixel(x, y);
            dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    cell->ReleaseDC(dc);
    return dark;
}

// The pixels of the whole grid, cell by cell.
std::vector<COLORREF> GridPixels(CDialog& d)
{
    std::vector<COLORREF> pixels;
    for (int id : {8010, 8011, 8012, 8013, 8014, 8015, 8016, 8017, 8018, 8019, 8020, 8021, 8022,
                   8023, 8026, 8027}) {
        const std::vector<COLORREF> cell = ClientPixels(d.GetDlgItem(id));
        pixels.insert(pixels.end(), cell.begin(), cell.end());
    }
    return pixels;
}

// An empty grid says why in its cells: the folder is missing, or holds no picture; and it names
// the folder. A grid with pictures says nothing in its empty cells.
TEST_F(PicDeckTest, AnEmptyGridSaysWhetherTheFolderIsMissingOrEmptyAndWhereItIs)
{
    struct Run {
        std::filesystem::path folder;
        bool create;
        int pictures;
    };
    const Run runs[] = {
        {m_dir / "Image", false, 0},  // missing
        {m_dir / "Image", true, 0},   // there, but empty
        {m_dir / "Other", false, 0},  // missing, another place
        {m_dir / "Image", true, 1},   // one picture
    };
    std::vector<std::vector<COLORREF>> grids;
    std::vector<int> firstCellText, lastCellText;
    for (const Run& run : runs) {
        if (run.create) std::filesystem::create_directories(run.folder);
        for (int i = 0; i < run.pictures; ++i)
            WriteBmp(run.folder / ("p" + std::to_string(i) + ".bmp"), 8, 8, 0, 0, 255);
        OpenOn(run.folder);
        ModalScript script;
        script.Answer([&](CDialog& d) {
            ProcessEvents();
            grids.push_back(GridPixels(d));
            firstCellText.push_back(DarkInside(d.GetDlgItem(kFirstCell + 1)));
            lastCellText.push_back(DarkInside(d.GetDlgItem(kLastRowFirstCell)));
            return IDCANCEL;
        });
        EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    }
    ASSERT_EQ(grids.size(), 4u);
    // Text in the top row of cells; the bottom row stays clear.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(firstCellText[static_cast<size_t>(i)], 30) << i;
        EXPECT_EQ(lastCellText[static_cast<size_t>(i)], 0) << i;
    }
    EXPECT_NE(grids[0], grids[1]);  // missing and empty say different things
    EXPECT_NE(grids[0], grids[2]);  // the folder's name is shown
    EXPECT_EQ(firstCellText[3], 0);  // with a picture the other cells are plain
}

// The empty grid's notice reads as one text on the screen: no cell's frame runs through its lines,
// and no stroke is cut where the dialog shows between two cells. The folder is named by a row of
// box-drawing strokes, which join into one unbroken line when nothing cuts them.
TEST_F(PicDeckTest, TheEmptyGridsNoticeIsNeitherCrossedNorCutByTheCells)
{
    OpenOn(m_dir / "────────────────────");  // missing
    QImage shot;
    std::vector<QRect> topRow;
    ModalScript script;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        shot = d.GetWidget()->grab().toImage();
        for (int id : {8010, 8011, 8012, 8013}) {
            QWidget* cell = d.GetDlgItem(id)->GetWidget();
            topRow.emplace_back(cell->mapTo(d.GetWidget(), QPoint(0, 0)), cell->size());
        }
        return IDCANCEL;
    });
    ASSERT_EQ(m_deck.DoModal(), IDCANCEL);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(topRow.size(), 4u);
    const qreal scale = shot.devicePixelRatio();
    // Ink: well darker than the face (the thin strokes are drawn grey).
    auto dark = [&](int x, int y) {
        const QRgb c = shot.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        return qRed(c) < 160 && qGreen(c) < 160 && qBlue(c) < 160;
    };
    const int left = topRow.front().left() + 10;
    const int right = topRow.back().right() - 10;
    const int top = topRow.front().top() + 2;
    const int bottom = topRow.front().bottom() - 2;
    // The strokes' row: a dark run longer than two cells that does not reach across the whole grid
    // (as a frame's line would).
    int strokes = -1;
    for (int y = top; y <= bottom && strokes < 0; ++y) {
        int run = 0, longest = 0;
        for (int x = left; x <= right; ++x) {
            run = dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 2 * topRow.front().width() && longest < right - left + 1) strokes = y;
    }
    ASSERT_GE(strokes, 0) << "the folder's strokes are cut into pieces";
    // Above the strokes, through the notice's lines, the cells' side edges draw no line.
    for (const QRect& cell : topRow)
        for (int x : {cell.left(), cell.right()}) {
            if (x < left || x > right) continue;
            int rows = 0, darkRows = 0;
            for (int y = top + 4; y < strokes; ++y, ++rows) darkRows += dark(x, y) ? 1 : 0;
            EXPECT_LT(darkRows, rows / 2) << "a cell's edge runs through the notice at x " << x;
        }
}

// A 24-bit BMP file declaring width x height pixels: its header, then zeros (black) that take no
// room on the disk.
void WriteSparseBmp(const std::filesystem::path& path, int width, int height)
{
    FDib header;
    ASSERT_EQ(header.Create(1, 1, 3, 0), 0);
    ASSERT_EQ(header.SaveBmp(path.string().c_str()), 0);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const auto put32 = [&file](std::streamoff at, uint32_t v) {
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        file.seekp(at);
        file.write(bytes, 4);
    };
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file.close();
    const uintmax_t stride = (static_cast<uintmax_t>(width) * 3 + 3) / 4 * 4;
    std::filesystem::resize_file(path, 54 + stride * static_cast<uintmax_t>(height));
}

// The list reads of each picture only what its cell shows. A picture larger than any sheet
// (20000 x 20000, 1.2 GB) is refused unread and stays a grey cell that can still be chosen (it
// used to be read whole: 4.4 GB and ten seconds for its cell); the largest square sheet's picture
// (8192 x 8192) is drawn, and a 2000 x 2000 one shows its colours where a whole read would, fitted
// and at its top-left corner.
TEST_F(PicDeckTest, EachCellReadsOnlyWhatItShowsAndAPictureBeyondAnySheetIsGrey)
{
    WriteSparseBmp(m_dir / "huge.bmp", 20000, 20000);
    WriteSparseBmp(m_dir / "sheet.bmp", 8192, 8192);
    // Red top-left quarter, the rest blue.
    FDib large;
    ASSERT_EQ(large.Create(2000, 2000, 3, 0), 0);
    large.Fill(0, 0, 255);
    for (int y = 1000; y < 2000; ++y) large.FillSpan(y, 0, 999, 255, 0, 0);  // rows count upward
    ASSERT_EQ(large.SaveBmp((m_dir / "large.bmp").string().c_str()), 0);
    OpenOn(m_dir);
    ModalScript script;
    std::map<std::string, std::pair<COLORREF, COLORREF>> seen;  // whole, then top-left part
    int hugeCell = 0;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        RECT r;
        d.GetDlgItem(kFirstCell)->GetClientRect(&r);
        const POINT lowerRight{r.right - 10, r.bottom / 2 + 5};
        // The directory's order decides the cells: the grey one is the huge picture, the black
        // one the sheet's.
        std::vector<COLORREF> whole, part;
        for (int id = kFirstCell; id < kFirstCell + 3; ++id)
            whole.push_back(PixelOf(d.GetDlgItem(id), lowerRight.x, lowerRight.y));
        ClickControl(&d, 8032);  // "全体表示" off
        ProcessEvents();
        for (int id = kFirstCell; id < kFirstCell + 3; ++id)
            part.push_back(PixelOf(d.GetDlgItem(id), lowerRight.x, lowerRight.y));
        for (int i = 0; i < 3; ++i) {
            const std::string name = whole[i] == RGB(128, 128, 128) ? "huge"
                                     : whole[i] == RGB(0, 0, 0)    ? "sheet"
                                                                   : "large";
            seen[name] = {whole[i], part[i]};
            if (name == "huge") hugeCell = kFirstCell + i;
        }
        if (hugeCell) ClickInCell(d, hugeCell, 10, 10);
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen["huge"].second, RGB(128, 128, 128));
    EXPECT_EQ(seen["sheet"].second, RGB(0, 0, 0));
    EXPECT_EQ(seen["large"].first, RGB(0, 0, 255));
    EXPECT_EQ(seen["large"].second, RGB(255, 0, 0));
    EXPECT_EQ(Selected(), (m_dir / "huge.bmp").string());
}

// Where a colour lies inside a cell, its one-pixel frame left out: the rows and columns that hold
// it, and how many pixels.
struct Drawn {
    int left = 0, top = 0, right = -1, bottom = -1, pixels = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Drawn WhereDrawn(CWnd* cell, COLORREF colour)
{
    RECT r;
    cell->GetClientRect(&r);
    CDC* dc = cell->GetDC();
    Drawn d;
    d.left = r.right;
    d.top = r.bottom;
    for (int y = 1; y < r.bottom - 1; ++y)
        for (int x = 1; x < r.right - 1; ++x)
            if (dc->GetPixel(x, y) == colour) {
                ++d.pixels;
                d.left = std::min(d.left, x);
                d.right = std::max(d.right, x);
                d.top = std::min(d.top, y);
                d.bottom = std::max(d.bottom, y);
            }
    cell->ReleaseDC(dc);
    return d;
}

// A picture far longer than it is thick is drawn in its cell all the same, at least one pixel
// thick, across the cell's whole length and centred the other way, as a user sees a thin line in
// a thumbnail; pictures thick enough to fill several rows keep their proportions. Each picture has
// a colour of its own, so its cell is found by its colour whatever order the folder lists them in.
TEST_F(PicDeckTest, VeryThinPicturesAreDrawnAtLeastOnePixelThickAcrossTheirCell)
{
    const struct {
        int width, height;
        uchar r, g, b;
    } pictures[] = {
        {5000, 1, 0, 0, 255},   {3000, 1, 0, 255, 0},   {3000, 3, 255, 255, 0},
        {1, 5000, 0, 255, 255}, {2, 3000, 255, 0, 255}, {1601, 17, 255, 128, 0},
        {13, 1999, 0, 128, 255}, {400, 100, 128, 0, 255}, {30, 300, 0, 128, 0},
    };
    for (const auto& p : pictures) {
        char name[32];
        std::snprintf(name, sizeof(name), "%dx%d.bmp", p.width, p.height);
        WriteBmp(m_dir / name, p.width, p.height, p.r, p.g, p.b);
    }
    OpenOn(m_dir);
    ModalScript script;
    std::vector<Drawn> found(std::size(pictures));
    std::vector<int> cellsHolding(std::size(pictures), 0);
    RECT cell{};
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        d.GetDlgItem(kFirstCell)->GetClientRect(&cell);
        for (int id = kFirstCell; id < kFirstCell + 12; ++id) {  // the first three rows
            CWnd* c = d.GetDlgItem(id);
            if (!c) continue;
            for (size_t i = 0; i < std::size(pictures); ++i) {
                const auto& p = pictures[i];
                const Drawn drawn = WhereDrawn(c, RGB(p.r, p.g, p.b));
                if (drawn.pixels == 0) continue;
                ++cellsHolding[i];
                found[i] = drawn;
            }
        }
        return IDCANCEL;
    });
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    const int cw = cell.right, ch = cell.bottom;
    ASSERT_GT(cw, 20);
    ASSERT_GT(ch, 20);
    for (size_t i = 0; i < std::size(pictures); ++i) {
        const auto& p = pictures[i];
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height) + " in a cell of " +
                     std::to_string(cw) + " x " + std::to_string(ch));
        EXPECT_EQ(cellsHolding[i], 1) << "the picture is not drawn in exactly one cell";
        if (cellsHolding[i] != 1) continue;
        const Drawn& d = found[i];
        // Every pixel of the rectangle it spans is the picture's: one solid band.
        EXPECT_EQ(d.pixels, d.Width() * d.Height());
        const bool wide = p.width * ch > p.height * cw;
        // Across the cell's whole length (inside its frame), as thick as its proportions make it
        // there, and never less than one pixel; to within the pixel the reduction of a large
        // picture may add.
        const double thickness = wide ? static_cast<double>(cw) * p.height / p.width
                                      : static_cast<double>(ch) * p.width / p.height;
        const int along = wide ? d.Width() : d.Height();
        const int across = wide ? d.Height() : d.Width();
        EXPECT_EQ(along, (wide ? cw : ch) - 2);
        EXPECT_GE(across, 1);
        EXPECT_LE(std::abs(across - std::max(1.0, thickness)), 1.0) << "thickness " << thickness;
        // Centred the other way: as much room before the band as after it, to a pixel.
        const int before = wide ? d.top : d.left;
        const int after = (wide ? ch : cw) - 1 - (wide ? d.bottom : d.right);
        EXPECT_LE(std::abs(before - after), 1) << before << " before, " << after << " after";
    }
}

TEST_F(PicDeckTest, APathTheCallersBufferCannotHoldIsNotWritten)
{
    // A folder name long enough that folder, "/" and name pass 259 bytes.
    std::filesystem::path deep = m_dir / std::string(120, 'd') / std::string(120, 'e');
    std::filesystem::create_directories(deep);
    WriteBmp(deep / "long_enough_name.bmp", 4, 4, 1, 2, 3);
    OpenOn(deep);
    ModalScript script;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        ClickInCell(d, kFirstCell, 10, 10);
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    char buffer[300];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(m_deck.GetSelectedImage(buffer), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[259], 'x');
}

TEST_F(PicDeckTest, WithoutAPickerOrPicturesNothingIsChosen)
{
    char buffer[260] = "untouched";
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    EXPECT_EQ(m_deck.GetSelectedImage(buffer), 0);
    m_deck.SetDirectory(buffer);
    m_deck.SetTitle("x");
    EXPECT_STREQ(buffer, "untouched");
    OpenOn(m_dir / "missing");
    ModalScript script;
    bool next = true;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        next = Enabled(d, 8025);
        ClickInCell(d, kFirstCell, 10, 10);
        return IDOK;
    });
    EXPECT_EQ(m_deck.DoModal(), IDOK);
    EXPECT_FALSE(next);
    EXPECT_EQ(m_deck.GetSelectedImage(buffer), 0);
}

}  // namespace
