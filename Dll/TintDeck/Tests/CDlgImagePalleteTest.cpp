// The image-source panel on real widgets inside the colouring remote: pictures from the picker
// (PicDeck over an "Image" folder beside a stand-in executable), from a file through the scripted
// file dialog and from the platform's clipboard; the painted picture box read back pixel by pixel.
#include "BusyMode.h"
#include "CButton.h"
#include "CDlgColor.h"
#include "CDlgImagePallete.h"
#include "CFileDialog.h"
#include "CommonDialogScripts.h"
#include "FramedCalls.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FZMapping.h"
#include "Gdi.h"
#include "PictureLimits.h"
#include "PlatformTesting.h"
#include "TintDeck.h"
#include "TintDeckIds.h"
#include "TintDeckTesting.h"
#include "WorkMemory.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_QUERY_IS_IMAGE_SET = 0x83EC;
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// A 24-bit picture in one colour, with an optional second colour over its top-left corner
// (cornerW x cornerH pixels as the eye sees it, rows counted from the top).
FDib MakePicture(int width, int height, QRgb fill, QRgb corner = 0, int cornerW = 0,
                 int cornerH = 0)
{
    FDib dib;
    EXPECT_EQ(dib.Create(width, height, 3, 0), 0);
    dib.Fill(qRed(fill), qGreen(fill), qBlue(fill));
    for (int row = 0; row < cornerH; ++row)
        dib.FillSpan(height - 1 - row, 0, cornerW - 1, qRed(corner), qGreen(corner), qBlue(corner));
    return dib;
}

// A 24-bit picture of noise (each byte its own), so that a painting that samples the picture
// otherwise than before shows.
FDib MakeNoise(int width, int height, uint32_t seed)
{
    FDib dib;
    EXPECT_EQ(dib.Create(width, height, 3, 0), 0);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        uchar* row = dib.GetData() + static_cast<size_t>(y) * dib.GetStride();
        for (int i = 0; i < width * 3; ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<uchar>(state >> 24);
        }
    }
    return dib;
}

// The box as it was painted before, each time straight from the picture: on a context of the
// box's size, grey, then the picture fitted (whole) or its top-left part of the box's size 1:1
// from the picture's engine painting, then the black frame.
QImage PaintedStraight(const FDib& picture, bool whole, QSize size)
{
    const int w = size.width(), h = size.height();
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, w, h));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(128, 128, 128));
    if (whole)
        picture.DrawFit(&dc, w, h);
    else
        picture.DrawRect(&dc, 0, picture.GetHeight() - h, w - 1, picture.GetHeight() - 1);
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            out.setPixel(x, y, frame ? kBlack : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    dc.SelectObject(old);
    return out;
}

// The largest difference of a channel between two pictures of one size (256 for another size).
int LargestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

void WriteBmp(const std::filesystem::path& path, const FDib& dib)
{
    ASSERT_EQ(dib.SaveBmp(path.string().c_str()), 0);
}

class CDlgImagePalleteTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-imagepanel-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir / "Image");
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        std::ofstream(m_dir / "DDColor.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
        ASSERT_NE(RemoteWindow(), nullptr);
        ClickControl(RemoteWindow(), IDC_RADIO_IMAGE_MAPPING);
        ASSERT_TRUE(Panel().IsWindowVisible());
    }
    void TearDown() override
    {
        DDColor_Close();
        std::filesystem::current_path(m_before);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    static CDlgImagePallete& Panel() { return ColorImagePanel(); }
    static int Query()
    {
        return static_cast<int>(RemoteWindow()->SendMessage(WM_QUERY_IS_IMAGE_SET));
    }
    static int HeldWidth() { return Panel().GetImage() ? Panel().GetImage()->GetWidth() : 0; }
    // The picture box's client size in pixels.
    static QSize BoxSize()
    {
        RECT r;
        Panel().GetDlgItem(IDC_IMG_BOX)->GetClientRect(&r);
        return QSize(r.right - r.left, r.bottom - r.top);
    }
    // The panel as the screen shows it, cut to the picture box.
    static QImage Box()
    {
        const QImage panel = Panel().GetWidget()->grab().toImage();
        const QRect box = Panel().GetDlgItem(IDC_IMG_BOX)->GetWidget()->geometry();
        return panel.copy(box).convertToFormat(QImage::Format_RGB32);
    }
    // The picker: a click inside its first cell, then OK.
    static void PickFirstCell(ModalScript& script)
    {
        script.Answer([](CDialog& picker) {
            ProcessEvents();
            QWidget* cell = FindControl(&picker, 8010)->GetWidget();
            QTest::mouseClick(picker.GetWidget(), Qt::LeftButton, Qt::NoModifier,
                              cell->mapTo(picker.GetWidget(), QPoint(10, 10)));
            return IDOK;
        });
    }

    RecordingHost m_host;
    std::filesystem::path m_dir;
    std::filesystem::path m_before;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(CDlgImagePalleteTest, AnEmptyPanelShowsAGreyFramedBoxAndAnswersNoPicture)
{
    EXPECT_EQ(Panel().GetDlgItem(IDC_IMG_LIST)->GetWindowText(), "画像ﾘｽﾄ");
    EXPECT_EQ(Panel().GetDlgItem(IDC_IMG_FILE)->GetWindowText(), "画像ﾌｧｲﾙ");
    EXPECT_EQ(Panel().GetDlgItem(IDC_IMG_CLIPBOARD)->GetWindowText(), "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
    EXPECT_TRUE(Panel().IsDlgButtonChecked(IDC_IMG_WHOLE));
    EXPECT_EQ(Query(), 0);
    const QImage box = Box();
    ASSERT_EQ(box.size(), BoxSize());
    const int w = box.width(), h = box.height();
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                     QPoint(w / 2, 0), QPoint(0, h / 2)})
        EXPECT_EQ(box.pixel(p), kBlack) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 1), QPoint(w / 2, h / 2), QPoint(w - 2, h - 2)})
        EXPECT_EQ(box.pixel(p), kGrey) << p.x() << "," << p.y();
}

TEST_F(CDlgImagePalleteTest, ThePickerListsTheImageFolderAndItsChoiceIsHeld)
{
    WriteBmp(m_dir / "Image" / "a.bmp", MakePicture(8, 4, qRgb(255, 0, 0)));
    {
        ModalScript script;
        PickFirstCell(script);
        ClickControl(&Panel(), IDC_IMG_LIST);
        EXPECT_EQ(script.Runs(), (std::vector<UINT>{2000}));
    }
    EXPECT_EQ(HeldWidth(), 8);
    EXPECT_EQ(Panel().GetImage()->GetBytesPerPixel(), 3);
    EXPECT_EQ(Query(), 1);
    EXPECT_EQ(std::filesystem::current_path(), m_dir);
    // The host's mapping record gets it.
    FZMapping record;
    float sx = -1.0f, sy = -1.0f;
    DDColor_GetMapping(record, sx, sy);
    ASSERT_NE(record.GetImage(), nullptr);
    EXPECT_EQ(record.GetImage()->GetWidth(), 8);
    EXPECT_EQ(sx, 0.0f);

    // A cancelled picker changes nothing.
    std::filesystem::remove(m_dir / "Image" / "a.bmp");
    std::ofstream(m_dir / "Image" / "broken.bmp") << "BM but not really";
    {
        MessageBoxScript boxes;
        ModalScript script;
        script.Answer(IDCANCEL);
        ClickControl(&Panel(), IDC_IMG_LIST);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(HeldWidth(), 8);
    }
    // A chosen file that cannot be read shows why, and the panel then holds no picture: the box
    // is grey within its frame, and the remote answers that none is set.
    {
        MessageBoxScript boxes;
        ModalScript script;
        PickFirstCell(script);
        ClickControl(&Panel(), IDC_IMG_LIST);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。");
    }
    EXPECT_EQ(Panel().GetImage(), nullptr);
    EXPECT_EQ(Query(), 0);
    const QImage box = Box();
    EXPECT_EQ(box.pixel(box.width() / 2, box.height() / 2), kGrey);
    EXPECT_EQ(box.pixel(1, 1), kGrey);
    EXPECT_EQ(box.pixel(0, 0), kBlack);
    // A good one chosen then is held.
    std::filesystem::remove(m_dir / "Image" / "broken.bmp");
    WriteBmp(m_dir / "Image" / "a.bmp", MakePicture(8, 4, qRgb(255, 0, 0)));
    {
        ModalScript script;
        PickFirstCell(script);
        ClickControl(&Panel(), IDC_IMG_LIST);
    }
    EXPECT_EQ(HeldWidth(), 8);
    // OK without a choice (turning the page clears it) changes nothing either.
    for (int i = 0; i < 16; ++i)
        WriteBmp(m_dir / "Image" / ("p" + std::to_string(i) + ".bmp"),
                 MakePicture(2, 2, qRgb(0, 255, 0)));
    {
        ModalScript script;
        script.Answer([](CDialog& picker) {
            ProcessEvents();
            EXPECT_TRUE(picker.GetDlgItem(8025)->IsWindowEnabled());
            ClickControl(&picker, 8025);
            return IDOK;
        });
        ClickControl(&Panel(), IDC_IMG_LIST);
        EXPECT_EQ(script.Runs().size(), 1u);
    }
    EXPECT_EQ(HeldWidth(), 8);
}

TEST_F(CDlgImagePalleteTest, FilesLoadThroughTheOpenDialogAndAFailedLoadLeavesNoPicture)
{
    WriteBmp(m_dir / "wide.bmp", MakePicture(12, 5, qRgb(0, 0, 255)));
    std::ofstream(m_dir / "photo.jpg") << "not a bitmap";
    std::ofstream(m_dir / "broken.bmp") << "BM but not really";
    MessageBoxScript boxes;
    FileDialogScript files;

    // Nothing held yet: a failed load leaves the panel empty.
    files.Answer("photo.jpg");
    ClickControl(&Panel(), IDC_IMG_FILE);
    ASSERT_EQ(files.Shown().size(), 1u);
    const FileDialogRecord& shown = files.Shown()[0];
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.filter, "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||");
    EXPECT_EQ(shown.defaultExt, "bmp");
    EXPECT_EQ(shown.fileName, "");
    EXPECT_EQ(std::filesystem::path(shown.initialDir), m_dir);
    EXPECT_NE(shown.flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_NE(shown.flags & OFN_HIDEREADONLY, 0u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "未対応のﾃﾞｰﾀ形式です。");
    EXPECT_EQ(boxes.Shown()[0].owner, Panel().GetSafeHwnd());
    EXPECT_EQ(Query(), 0);
    QImage box = Box();
    EXPECT_EQ(box.pixel(box.width() / 2, box.height() / 2), kGrey);
    EXPECT_EQ(box.pixel(0, 0), kBlack);

    files.Answer("wide.bmp");
    ClickControl(&Panel(), IDC_IMG_FILE);
    EXPECT_EQ(HeldWidth(), 12);
    EXPECT_EQ(Query(), 1);

    // A cancelled dialog changes nothing.
    size_t before = boxes.Shown().size();
    files.Cancel();
    ClickControl(&Panel(), IDC_IMG_FILE);
    EXPECT_EQ(boxes.Shown().size(), before);
    EXPECT_EQ(HeldWidth(), 12);

    // A picture held: an unsupported or a broken file shows why, and the panel then holds none,
    // its box grey within the frame; a good file after it is held again.
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {{"photo.jpg", "未対応のﾃﾞｰﾀ形式です。"},
                          {"broken.bmp", "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.Answer("wide.bmp");
        ClickControl(&Panel(), IDC_IMG_FILE);
        ASSERT_EQ(HeldWidth(), 12);
        box = Box();
        ASSERT_EQ(box.pixel(box.width() / 2, box.height() / 2), qRgb(0, 0, 255));
        before = boxes.Shown().size();
        files.Answer(c.name);
        ClickControl(&Panel(), IDC_IMG_FILE);
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown()[before].text, c.message);
        EXPECT_EQ(Panel().GetImage(), nullptr);
        EXPECT_EQ(Query(), 0);
        box = Box();
        EXPECT_EQ(box.pixel(box.width() / 2, box.height() / 2), kGrey);
        EXPECT_EQ(box.pixel(1, 1), kGrey);
        EXPECT_EQ(box.pixel(0, 0), kBlack);
    }
}

TEST_F(CDlgImagePalleteTest, TheClipboardPictureIsHeldIn24BitsAndAFailedPasteKeepsThePrevious)
{
    FDib palettised;
    ASSERT_EQ(palettised.Create(6, 2, 1, 2), 0);
    palettised.SetPaletteEntry(0, 0, 200, 0);
    palettised.SetPaletteEntry(1, 0, 200, 0);
    ASSERT_EQ(palettised.CopyToClipboard(nullptr), 0);
    MessageBoxScript boxes;
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(HeldWidth(), 6);
    EXPECT_EQ(Panel().GetImage()->GetBytesPerPixel(), 3);
    uchar r = 0, g = 0, b = 0;
    Panel().GetImage()->GetPixel(2, 1, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 200, 0}));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "ﾃﾞｰﾀがありません。");
    EXPECT_EQ(HeldWidth(), 6);
    EXPECT_EQ(Query(), 1);
}

// A clipboard picture larger than any the program takes says 最大値を超えています。 and one the
// work memory cannot hold ﾒﾓﾘｰ不足です。, refused by its size before it is read, the picture held
// before staying. (The limits are lowered to show on a small picture what happens past them.)
TEST_F(CDlgImagePalleteTest, AClipboardPictureTheProgramCannotTakeIsRefusedAndThePreviousKept)
{
    FDib first = MakePicture(7, 3, qRgb(0, 0, 255));
    ASSERT_EQ(first.CopyToClipboard(nullptr), 0);
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    ASSERT_EQ(HeldWidth(), 7);
    FDib second = MakePicture(9, 4, qRgb(255, 0, 0));
    ASSERT_EQ(second.CopyToClipboard(nullptr), 0);
    MessageBoxScript boxes;
    SetPictureLimitsForTesting(8, 64);
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    SetPictureLimitsForTesting(0, 0);
    const uint64_t budget = SetWorkMemoryBudget(1);
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    SetWorkMemoryBudget(budget);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "最大値を超えています。");
    EXPECT_EQ(boxes.Shown()[1].text, "ﾒﾓﾘｰ不足です。");
    EXPECT_EQ(HeldWidth(), 7);
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    EXPECT_EQ(HeldWidth(), 9);
}

// The clipboard's picture is taken in the program's frame of long work (its box and 中止): taken
// whole, it is held; stopped, the picture held before stays, with no box.
TEST_F(CDlgImagePalleteTest, TheClipboardPictureIsTakenInTheProgramsFrameAndAStopKeepsThePrevious)
{
    g_framed.clear();
    SetBusyWorkRunner(&FrameCall);
    FDib first = MakePicture(7, 3, qRgb(0, 0, 255));
    ASSERT_EQ(first.CopyToClipboard(nullptr), 0);
    MessageBoxScript boxes;
    g_stopInFrame = false;
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    EXPECT_EQ(HeldWidth(), 7);

    FDib second = MakePicture(9, 4, qRgb(255, 0, 0));
    ASSERT_EQ(second.CopyToClipboard(nullptr), 0);
    g_stopInFrame = true;
    ClickControl(&Panel(), IDC_IMG_CLIPBOARD);
    SetBusyWorkRunner(nullptr);
    EXPECT_EQ(HeldWidth(), 7) << "a stopped paste replaced the picture";
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    EXPECT_EQ(g_framed, (std::vector<std::string>{"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像"}));
}

TEST_F(CDlgImagePalleteTest, OneToOneDrawsFromTheTopLeftAndWholeCentresTheFittedPicture)
{
    const QSize size = BoxSize();
    ASSERT_GT(size.width(), 20);
    ASSERT_GT(size.height(), 20);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    ClickControl(&Panel(), IDC_IMG_WHOLE);
    ASSERT_FALSE(Panel().IsDlgButtonChecked(IDC_IMG_WHOLE));

    // Smaller than the box: at the top-left corner, grey beyond it, the frame over its edge.
    Panel().SetImage(std::make_unique<FDib>(MakePicture(10, 6, blue, red, 1, 1)));
    QImage box = Box();
    EXPECT_EQ(box.pixel(0, 0), kBlack);
    EXPECT_EQ(box.pixel(1, 1), blue);
    EXPECT_EQ(box.pixel(9, 5), blue);
    EXPECT_EQ(box.pixel(10, 5), kGrey);
    EXPECT_EQ(box.pixel(9, 6), kGrey);
    EXPECT_EQ(box.pixel(size.width() / 2, size.height() / 2), kGrey);

    // Larger: its top-left part, cut at the right and bottom edges.
    const int w = size.width() + 30, h = size.height() + 20;
    Panel().SetImage(
        std::make_unique<FDib>(MakePicture(w, h, blue, red, size.width() - 1, size.height() - 1)));
    box = Box();
    EXPECT_EQ(box.pixel(1, 1), red);
    EXPECT_EQ(box.pixel(size.width() - 2, size.height() - 2), red);
    EXPECT_EQ(box.pixel(size.width() - 1, size.height() / 2), kBlack);
    EXPECT_EQ(box.pixel(size.width() / 2, size.height() - 1), kBlack);

    // Whole picture: a wide one fills the width and sits in the middle, grey above and below.
    ClickControl(&Panel(), IDC_IMG_WHOLE);
    const int pw = size.width() * 2, ph = size.width() / 2;  // 4:1
    Panel().SetImage(std::make_unique<FDib>(MakePicture(pw, ph, red)));
    box = Box();
    const int drawnH = static_cast<int>(static_cast<float>(size.width()) * 0.25f);
    const int top = (size.height() - drawnH) / 2;
    ASSERT_GT(top, 2);
    EXPECT_EQ(box.pixel(size.width() / 2, size.height() / 2), red);
    EXPECT_EQ(box.pixel(2, top + 1), red);
    EXPECT_EQ(box.pixel(size.width() - 3, top + drawnH - 2), red);
    EXPECT_EQ(box.pixel(size.width() / 2, top - 2), kGrey);
    EXPECT_EQ(box.pixel(size.width() / 2, top + drawnH + 1), kGrey);
    // A tall one fills the height and sits in the middle, grey left and right.
    Panel().SetImage(std::make_unique<FDib>(MakePicture(4, 40, blue)));
    box = Box();
    const int drawnW = static_cast<int>(static_cast<float>(size.height()) / 10.0f);
    const int left = (size.width() - drawnW) / 2;
    EXPECT_EQ(box.pixel(size.width() / 2, size.height() / 2), blue);
    EXPECT_EQ(box.pixel(left - 2, size.height() / 2), kGrey);
    EXPECT_EQ(box.pixel(left + drawnW + 1, size.height() / 2), kGrey);
}

// The box shows what it showed when it was painted straight from the picture on every repaint,
// at every scale of picture to box (enlarged, near the box's size, reduced many times, wide and
// tall), fitted and 1:1, and again after the box changes size: within one step of a channel (the
// stretch's rounding may fall otherwise where the picture lands at another place of a device).
TEST_F(CDlgImagePalleteTest, TheBoxShowsWhatPaintingStraightFromThePictureShowed)
{
    const QSize size = BoxSize();
    ASSERT_GT(size.width(), 20);
    const struct {
        int width, height;
    } pictures[] = {
        {3, 2},
        {size.width() + 1, size.height() - 1},
        {size.width() * 13 + 5, size.height() * 11 + 3},
        {1200, 31},
        {27, 900},
    };
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int click = 0; click < 2; ++click) {
            // 全体表示 clicked as a person clicks it: each click repaints the box the other way.
            ClickControl(&Panel(), IDC_IMG_WHOLE);
            const bool whole = Panel().IsDlgButtonChecked(IDC_IMG_WHOLE) == BST_CHECKED;
            SCOPED_TRACE(whole ? "fitted" : "1:1");
            const QImage shown = Box();
            ASSERT_EQ(shown.size(), BoxSize());
            const QImage straight = PaintedStraight(*Panel().GetImage(), whole, BoxSize());
            EXPECT_LE(LargestDifference(shown, straight), 1);
        }
    };
    uint32_t seed = 11;
    for (const auto& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
        Panel().SetImage(std::make_unique<FDib>(MakeNoise(p.width, p.height, seed++)));
        compare("as held");
    }
    // A box of another size is painted for its size.
    CWnd* box = Panel().GetDlgItem(IDC_IMG_BOX);
    RECT r;
    box->GetWindowRect(&r);
    Panel().ScreenToClient(&r);
    box->MoveWindow(r.left, r.top, r.right - r.left - 9, r.bottom - r.top - 5);
    ASSERT_NE(BoxSize(), size);
    compare("resized");
}

// A repaint copies what was painted for the picture and the box, and reads nothing of the
// picture: pixels changed behind the panel's back (as nothing in the program changes them) stay
// unseen through repaints of both kinds, and a picture handed to the panel is painted anew.
TEST_F(CDlgImagePalleteTest, ARepaintReadsNothingOfThePicture)
{
    const QSize size = BoxSize();
    const FDib original = MakeNoise(size.width() * 6, size.height() * 5, 5);
    Panel().SetImage(std::make_unique<FDib>(original));
    QImage before[2];
    for (int click = 0; click < 2; ++click) {
        ClickControl(&Panel(), IDC_IMG_WHOLE);
        before[Panel().IsDlgButtonChecked(IDC_IMG_WHOLE) == BST_CHECKED ? 1 : 0] = Box();
    }
    ASSERT_NE(before[0], before[1]);
    // Behind the panel's back.
    Panel().GetImage()->Fill(255, 255, 0);
    for (int click = 0; click < 4; ++click) {
        ClickControl(&Panel(), IDC_IMG_WHOLE);
        Panel().DrawImage();
        const bool whole = Panel().IsDlgButtonChecked(IDC_IMG_WHOLE) == BST_CHECKED;
        EXPECT_EQ(Box(), before[whole ? 1 : 0]) << (whole ? "fitted" : "1:1");
        EXPECT_LE(LargestDifference(Box(), PaintedStraight(original, whole, size)), 1);
    }
    // Handed a picture, the panel paints it.
    Panel().SetImage(
        std::make_unique<FDib>(MakePicture(size.width() * 3, size.height() * 3, qRgb(0, 0, 255))));
    for (int click = 0; click < 2; ++click) {
        ClickControl(&Panel(), IDC_IMG_WHOLE);
        const QImage box = Box();
        EXPECT_EQ(box.pixel(size.width() / 2, size.height() / 2), qRgb(0, 0, 255));
    }
}

TEST_F(CDlgImagePalleteTest, ANewWindowOfTheRemoteStartsWithoutAPicture)
{
    Panel().SetImage(std::make_unique<FDib>(MakePicture(5, 5, qRgb(1, 2, 3))));
    ASSERT_EQ(Query(), 1);
    DDColor_Close();
    EXPECT_EQ(Panel().GetImage(), nullptr);
    ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
    EXPECT_EQ(Query(), 0);
    EXPECT_TRUE(Panel().IsDlgButtonChecked(IDC_IMG_WHOLE));
}

}  // namespace
