// StageDeck loaded as the program loads it and driven by control id on real widgets, with a host
// window that records the requests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BusyMode.h"
#include "CButton.h"
#include "CDialog.h"
#include "CScrollBar.h"
#include "CommonDialogScripts.h"
#include "FramedCalls.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"
#include "FZLight.h"
#include "FZShadow.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "StageIds.h"
#include "BuildPaths.h"

namespace {

// Tests of a scene remote through its C functions and its real controls. The fixture loads the
// library, binds its functions into a table and sets up a scratch folder; a test then opens the
// remote with a recording host, or with none, and finds the window and its pages by template id.
// Values go in as pushed records, scroll actions, typed text or mouse presses, and come back
// through the getters. Many checks turn on the gap between the two: what a control shows and what
// the record holds need not agree.
constexpr UINT WM_REMOTE_SCENE = 0x81F7;

// The library's entry points, null until SetUp has bound them. A getter fills a record the caller
// passes in, so a test can preset a field and see whether the call wrote to it.
struct StageDeck {
    BOOL (*Open)(CWnd*, UINT) = nullptr;
    void (*Close)() = nullptr;
    void (*ShowWindow)(int) = nullptr;
    int (*GetShow)() = nullptr;
    void (*SetTitle)(const char*) = nullptr;
    void (*GetLight)(int, FZLight&) = nullptr;
    void (*SetLight)(int, FZLight&) = nullptr;
    void (*GetShadow)(FZShadowEx&) = nullptr;
    void (*SetShadow)(FZShadowEx&) = nullptr;
    void (*GetPartBaseZ)(float&) = nullptr;
    void (*SetPartBaseZ)(float) = nullptr;
    void (*GetBackground)(FZBackgroundEx&) = nullptr;
    void (*SetBackground)(FZBackgroundEx&) = nullptr;
    void (*GetGlare)(FZGlare&) = nullptr;
    void (*SetGlare)(FZGlare&) = nullptr;
};

// Fn is deduced from the slot as a bare function type, so the null passed as third argument has
// the slot's exact pointer type and one helper serves every signature.
template <typename Fn>
void Bind(LibraryLoader& loader, const char* name, Fn*& slot)
{
    loader.Add(name, slot, static_cast<Fn*>(nullptr));
}

// The window of the remote: the top-level widget with the remote's caption.
CDialog* SceneWindow()
{
    // The walk takes hidden windows too, since visibility is not asked for. The match is on the
    // template id, so it does not depend on the title, which SetTitle may change.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == IDD_SCENE && d->GetWidget()) return d;
    }
    return nullptr;
}

// The page of the remote with the given template id.
CDialog* Page(UINT id)
{
    CDialog* scene = SceneWindow();
    if (!scene) return nullptr;
    CWnd* frame = scene->GetDlgItem(IDC_PAGE_FRAME);
    // Pages are direct children of the frame's widget. children() also returns objects that are
    // not widgets, so these must be skipped before the static_cast. A hidden page is returned as
    // well, which lets a test work on a page that was not chosen.
    for (QObject* child : frame->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (d && d->m_nIDHelp == id) return d;
    }
    return nullptr;
}

// The cast is unchecked: id must name a scroll bar of this page.
int Position(CWnd* page, int id)
{
    return static_cast<CScrollBar*>(page->GetDlgItem(id))->GetScrollPos();
}
bool Checked(CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

// Holds one loaded library per test. m_loader is declared first and so destroyed last, after the
// other members; TearDown has by then closed the remote through a pointer into that library.
class StageDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        {
            // The picker is bound from beside the program, as an import would be.
            ExecutablePathScope picker(std::string(kPicDeckDir) + "/Korvel");
            // Loading and binding happen inside the inner scope because the picker is looked up
            // relative to the program path in force at that time. The scope ends before the
            // scratch path is set, so the two overrides never overlap.
            m_loader.Load("StageDeck", kStageDeckDir);
            Bind(m_loader, "DDScene_Open", m_deck.Open);
            Bind(m_loader, "DDScene_Close", m_deck.Close);
            Bind(m_loader, "DDScene_ShowWindow", m_deck.ShowWindow);
            Bind(m_loader, "DDScene_GetShow", m_deck.GetShow);
            Bind(m_loader, "DDScene_SetTitle", m_deck.SetTitle);
            Bind(m_loader, "DDScene_GetLight", m_deck.GetLight);
            Bind(m_loader, "DDScene_SetLight", m_deck.SetLight);
            Bind(m_loader, "DDScene_GetShadow", m_deck.GetShadow);
            Bind(m_loader, "DDScene_SetShadow", m_deck.SetShadow);
            Bind(m_loader, "DDScene_GetPartBaseZ", m_deck.GetPartBaseZ);
            Bind(m_loader, "DDScene_SetPartBaseZ", m_deck.SetPartBaseZ);
            Bind(m_loader, "DDScene_GetBackground", m_deck.GetBackground);
            Bind(m_loader, "DDScene_SetBackground", m_deck.SetBackground);
            Bind(m_loader, "DDScene_GetGlare", m_deck.GetGlare);
            Bind(m_loader, "DDScene_SetGlare", m_deck.SetGlare);
            ASSERT_TRUE(m_loader.BindAll());
        }
        // The process id and the fixture's address keep test runs going on at the same time out of
        // each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-stage-" + std::to_string(getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test opens the window.
        std::ofstream(m_dir / "DDScene.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
    }
    void TearDown() override
    {
        // Close is null if binding failed, as TearDown runs even then. The window goes first,
        // while the program path still points to the scratch folder; the folder is deleted last.
        if (m_deck.Close) m_deck.Close();
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    // A null host is allowed. The window is looked up here as well, because the tests go on to use
    // SceneWindow() without checking it.
    void Open(CWnd* host)
    {
        ASSERT_TRUE(m_deck.Open(host, WM_REMOTE_SCENE));
        ASSERT_NE(SceneWindow(), nullptr);
    }
    // A bar touched and brought back: one step away and one back, each a whole scroll action.
    static void Touch(CWnd* page, int id)
    {
        // The first step must really move the bar. At 0 a step up would be lost at the end of the
        // range, so it goes 0, 1, 0; from 3 it goes 3, 2, 3. The position ends where it began, but
        // the finished actions make the bar's value replace the pushed one.
        const int before = Position(page, id);
        ScrollControl(page, id, before > 0 ? SB_LINEUP : SB_LINEDOWN);
        ScrollControl(page, id, before > 0 ? SB_LINEDOWN : SB_LINEUP);
    }

    LibraryLoader m_loader;
    StageDeck m_deck;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(StageDeckTest, UpdateSendsTheKeyOfTheChosenPageAndSpaceOnAPageDoesTheSame)
{
    RecordingHost host;
    Open(&host);
    CDialog* scene = SceneWindow();
    EXPECT_EQ(scene->GetWindowText(), "ｼｰﾝ ﾘﾓｺﾝ");
    EXPECT_FALSE(scene->GetDlgItem(IDOK)->IsWindowVisible());
    // The light page is the one chosen when the window opens.
    EXPECT_EQ(scene->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "光源");
    ClickControl(scene, IDC_RADIO_BACKGROUND);
    EXPECT_EQ(scene->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "ﾄﾞｰﾑ");
    EXPECT_TRUE(Page(IDD_SCENE_BACKGROUND)->IsWindowVisible());
    EXPECT_FALSE(Page(IDD_SCENE_LIGHT)->IsWindowVisible());
    ClickControl(scene, IDC_BUTTON_UPDATE);
    ClickControl(scene, IDC_RADIO_GLARE);
    // The focus sits on a scroll bar so that the space key has a control that could take it. The
    // unchanged position below shows that the key became a request and did not move the bar.
    FocusControl(Page(IDD_SCENE_GLARE), IDC_GLARE_SENSITIVITY);
    const int sensitivity = Position(Page(IDD_SCENE_GLARE), IDC_GLARE_SENSITIVITY);
    PressKey(scene, VK_SPACE);
    EXPECT_EQ(Position(Page(IDD_SCENE_GLARE), IDC_GLARE_SENSITIVITY), sensitivity);
    ClickControl(scene, IDC_RADIO_SHADOW);
    ClickControl(scene, IDC_BUTTON_UPDATE);
    const auto requests = host.Of(WM_REMOTE_SCENE);
    // Two requests come from the button and one from the key, in the order they were made. A fatal
    // check is needed here because the entries are indexed next.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, "background");
    // wParam is the length of the text plus one: "background" has 10 letters and gives 11, "glare"
    // has 5 and gives 6.
    EXPECT_EQ(requests[0].wParam, 11u);
    EXPECT_EQ(requests[1].text, "glare");
    EXPECT_EQ(requests[1].wParam, 6u);
    EXPECT_EQ(requests[2].text, "shadow");
}

TEST_F(StageDeckTest, WithoutAHostUpdateShowsABoxAndSendsNothing)
{
    // The script has to exist before the click, since it is what answers the box.
    MessageBoxScript boxes;
    Open(nullptr);
    ClickControl(SceneWindow(), IDC_BUTTON_UPDATE);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "送信相手がいない。");
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK);
}

TEST_F(StageDeckTest, DomeBarsMapPositionsToTheRecordWhenAScrollActionEnds)
{
    RecordingHost host;
    Open(&host);
    ClickControl(SceneWindow(), IDC_RADIO_BACKGROUND);
    CDialog* page = Page(IDD_SCENE_BACKGROUND);
    FZBackgroundEx pushed;  // distance 2.0, blur 2
    m_deck.SetBackground(pushed);
    // Position p stands for the distance 1 + 9 * p / 32. Pushing 2.0 gives 32 / 9 = 3.55, cut to
    // 3.
    EXPECT_EQ(Position(page, IDC_BG_DISTANCE), 3);
    EXPECT_EQ(Position(page, IDC_BG_BLUR), 3);
    EXPECT_EQ(Position(page, IDC_BG_BOUNDARY), 16);
    EXPECT_EQ(Position(page, IDC_BG_BLEND), 3);
    EXPECT_EQ(Position(page, IDC_BG_SCALE), 16);
    FZBackgroundEx read;
    // A value nobody pushed, so that the 2.0 read back can only have been written by the getter.
    read.SetDistance(-7.0f);
    m_deck.GetBackground(read);
    EXPECT_EQ(read.GetDistance(), 2.0f);  // untouched bars leave the pushed values

    Touch(page, IDC_BG_DISTANCE);
    Touch(page, IDC_BG_BLUR);
    m_deck.GetBackground(read);
    // Once touched, the bar speaks for itself: position 3 is 1 + 27 / 32 = 1.84375, no longer the
    // pushed 2.0.
    EXPECT_EQ(read.GetDistance(), 1.84375f);
    float scale = 0.0f;
    int blur = 0;
    read.GetImageParams(scale, blur);
    // The blur loses its pushed value in the same way: 2 was shown at position 3, and position 3
    // reads as 1.
    EXPECT_EQ(blur, 1);

    // More pages than needed; the bar stops at its end, 32. By the formula that would be 10.0, but
    // the last position is a case of its own.
    for (int i = 0; i < 16; ++i) ScrollControl(page, IDC_BG_DISTANCE, SB_PAGEDOWN);
    m_deck.GetBackground(read);
    EXPECT_EQ(read.GetDistance(), 0.0f);  // 32: no dome
    ScrollControl(page, IDC_BG_DISTANCE, SB_LINEUP);
    m_deck.GetBackground(read);
    // One step back from the end the formula holds again: 1 + 9 * 31 / 32 = 9.71875.
    EXPECT_EQ(read.GetDistance(), 9.71875f);
}

TEST_F(StageDeckTest, PushedValuesOutsideTheControlsLeaveThemEmptyAndReadBackUnchanged)
{
    RecordingHost host;
    Open(&host);
    // The background page is not chosen in this test. It exists from the opening of the window on,
    // and takes pushed values while hidden.
    CDialog* page = Page(IDD_SCENE_BACKGROUND);
    FZBackgroundEx pushed;
    pushed.SetType(FZBackgroundEx::kTypeNone);
    const float c[3] = {0.5f, 0.5f, 0.5f};
    // 7 names none of the three axes, so no axis button may end up checked.
    pushed.SetGradation(7, 0.0f, 0.1f, c, c);
    pushed.SetDistance(std::numeric_limits<float>::quiet_NaN());
    m_deck.SetBackground(pushed);
    EXPECT_FALSE(Checked(page, IDC_BG_GRADATION));
    EXPECT_FALSE(Checked(page, IDC_BG_IMAGE));
    EXPECT_FALSE(Checked(page, IDC_BG_AXIS_X) || Checked(page, IDC_BG_AXIS_Y) ||
                 Checked(page, IDC_BG_AXIS_Z));
    EXPECT_EQ(Position(page, IDC_BG_DISTANCE), 0);  // NaN saturates to 0
    pushed.SetDistance(1e30f);
    m_deck.SetBackground(pushed);
    EXPECT_EQ(Position(page, IDC_BG_DISTANCE), 32);  // held to the bar's range
    FZBackgroundEx read;
    m_deck.GetBackground(read);
    // The type comes back although no button stands for it: a getter must not take unchecked
    // buttons for a choice.
    EXPECT_EQ(read.GetType(), FZBackgroundEx::kTypeNone);
}

TEST_F(StageDeckTest, DraggingTheBoundaryThumbChangesNothingUntilRelease)
{
    RecordingHost host;
    Open(&host);
    ClickControl(SceneWindow(), IDC_RADIO_BACKGROUND);
    CDialog* page = Page(IDD_SCENE_BACKGROUND);
    QWidget* bar = page->GetDlgItem(IDC_BG_BOUNDARY)->GetWidget();
    const QPoint centre = bar->rect().center();  // the thumb of position 16 of 0..32
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(bar, centre + QPoint(bar->width() / 4, 0));
    // The thumb follows the mouse at once, so this position is already the new one while the
    // record still holds the old.
    const int dragged = Position(page, IDC_BG_BOUNDARY);
    FZBackgroundEx read;
    m_deck.GetBackground(read);
    int axis = 0;
    // 5.0 lies outside the values the bar can give, which run from -1 to 1, so the 0.0 expected
    // below must come from the getter.
    float boundary = 5.0f, blend = 0.0f, c1[3], c2[3];
    read.GetGradation(axis, boundary, blend, c1, c2);
    EXPECT_GT(dragged, 16);
    EXPECT_EQ(boundary, 0.0f);
    // Released at the point of the last move, so the position that takes effect is the one stored
    // in dragged.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, centre + QPoint(bar->width() / 4, 0));
    m_deck.GetBackground(read);
    read.GetGradation(axis, boundary, blend, c1, c2);
    // Position 16 gives 0 and 24 would give 0.5. The factor is 1 / 32, a power of two, so the
    // float result is exact and can be compared for equality.
    EXPECT_EQ(boundary, 2.0f * dragged * 0.03125f - 1.0f);
}

TEST_F(StageDeckTest, APressOnTheLightPreviewSetsTheDirection)
{
    RecordingHost host;
    FZLight before;
    m_deck.GetLight(0, before);  // no window yet: nothing happens
    Open(&host);
    CDialog* page = Page(IDD_SCENE_LIGHT);
    CWnd* preview = page->GetDlgItem(IDC_LIGHT_PREVIEW);
    RECT r;
    preview->GetClientRect(&r);
    const int cx = r.right / 2;
    const int cy = r.bottom / 2;
    // The knob is drawn on this circle, 13 pixels inside the shorter half of the preview. The
    // pixel check below depends on the same figure.
    const int radius = std::min(cx, cy) - 13;
    FZLight light;
    m_deck.GetLight(0, light);
    float d[3];
    light.GetDirection(d);
    ASSERT_EQ(d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f, true)
        << "the light starts with no direction";
    EXPECT_EQ(light.GetIntensity(), 2.0f);
    CDC* dc = preview->GetDC();
    EXPECT_EQ(dc->GetPixel(cx + radius, cy), RGB(255, 255, 0));  // the knob, at full glow
    preview->ReleaseDC(dc);

    QWidget* surface = preview->GetWidget();
    // The row is counted from the bottom. With a height of 101, cy is 50 and the press goes to row
    // 51, which is 50 up from the bottom edge; row 50 would be one off the centre and tilt the
    // direction. With an even height both rows are the same.
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(cx, r.bottom - cy));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(cx, r.bottom - cy));
    m_deck.GetLight(0, light);
    light.GetDirection(d);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[1], 0.0f);
    // The centre of the circle means light travelling straight into the picture.
    EXPECT_EQ(d[2], -1.0f);

    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    FZLight index3;
    // Another index returns the same light: direction, intensity and type are compared with those
    // of index 0 below.
    m_deck.GetLight(3, index3);
    index3.GetDirection(d);
    EXPECT_EQ(d[2], 0.0f);  // outside the circle: horizontal
    EXPECT_GT(d[0], 0.0f);  // from the upper left, travelling right and down
    EXPECT_LT(d[1], 0.0f);
    m_deck.GetLight(0, light);
    float d0[3];
    light.GetDirection(d0);
    // A comparison of bytes, stricter than ==: 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(d0, d, sizeof(d)), 0);
    EXPECT_EQ(light.GetIntensity(), index3.GetIntensity());
    EXPECT_EQ(light.GetType(), index3.GetType());

    FZLight pushed;
    float dir[3] = {0.0f, 0.0f, -1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    pushed.SetParallel(1.0f, dir, white);
    m_deck.SetLight(0, pushed);
    // Intensity 1.0 is half of the full 2.0 and puts the bar at 16. The pages that follow take it
    // to its end.
    EXPECT_EQ(Position(page, IDC_LIGHT_BRIGHTNESS), 16);
    for (int i = 0; i < 8; ++i) ScrollControl(page, IDC_LIGHT_BRIGHTNESS, SB_PAGEDOWN);
    m_deck.GetLight(0, light);
    EXPECT_EQ(light.GetIntensity(), 2.0f);
}

TEST_F(StageDeckTest, ShadowBarsAndDistanceReadAsTheirPositionsAndNumbers)
{
    RecordingHost host;
    Open(&host);
    CDialog* page = Page(IDD_SCENE_SHADOW);
    FZShadowEx shadow;
    shadow.SetDensity(0.33f);
    shadow.SetSoftness(0.5f);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    shadow.SetColor(red);
    m_deck.SetShadow(shadow);
    // The bar has 20 steps to 1.0: 0.33 * 20 = 6.6 is cut to 6. Unlike the dome's distance, the
    // density is then read from the position even when untouched, as 6 / 20 = 0.3.
    EXPECT_EQ(Position(page, IDC_SHADOW_DENSITY), 6);
    EXPECT_EQ(Position(page, IDC_SHADOW_SOFTNESS), 10);
    FZShadowEx read;
    // Type and mode have no part in what the getter writes; the values set here must still be in
    // the record afterwards.
    read.SetType(0);
    read.SetMode(3);
    m_deck.GetShadow(read);
    EXPECT_EQ(read.GetDensity(), 0.3f);
    EXPECT_EQ(read.GetSoftness(), 0.5f);
    EXPECT_EQ(read.GetType(), 0);
    EXPECT_EQ(read.GetMode(), 3);
    float c[3];
    read.GetColor(c);
    EXPECT_EQ(c[0], 1.0f);

    const struct {
        const char* typed;
        // The field is held to 1..999, and text that is no number counts as below the range.
        float expected;
    } cases[] = {{"0", 1.0f}, {"-5", 1.0f}, {"abc", 1.0f}, {"1200", 999.0f}, {"37", 37.0f}};
    for (const auto& each : cases) {
        TypeInto(page, IDC_SHADOW_DISTANCE, each.typed);
        float z = -1.0f;
        m_deck.GetPartBaseZ(z);
        EXPECT_EQ(z, each.expected) << each.typed;
    }
    // The number is rounded for display: cutting off the fraction would show 9.
    m_deck.SetPartBaseZ(9.95f);
    CString shown;
    page->GetDlgItemText(IDC_SHADOW_DISTANCE, shown);
    EXPECT_EQ(shown, "10");
    m_deck.SetPartBaseZ(std::numeric_limits<float>::quiet_NaN());  // saturates, then the range
    page->GetDlgItemText(IDC_SHADOW_DISTANCE, shown);
    EXPECT_EQ(shown, "1");
}

TEST_F(StageDeckTest, GlareReadsClampTypedNumbersAndAlwaysTheFreshRotation)
{
    RecordingHost host;
    Open(&host);
    CDialog* page = Page(IDD_SCENE_GLARE);
    EXPECT_TRUE(Checked(page, IDC_GLARE_NONE));
    // Corners matter only for the star, so the field is enabled by that shape and disabled again
    // by the circle.
    EXPECT_FALSE(page->GetDlgItem(IDC_GLARE_CORNERS)->IsWindowEnabled());
    FZGlare pushed;
    pushed.SetShape(FZGlare::kTypeStar, 40, 1.5f, 6, 0.5f);
    // 7 matches no colour button, so all three stay unchecked and the getter has no mode to
    // report.
    pushed.SetColorMode(7);
    m_deck.SetGlare(pushed);
    EXPECT_TRUE(Checked(page, IDC_GLARE_STAR));
    EXPECT_FALSE(Checked(page, IDC_GLARE_AUTO) || Checked(page, IDC_GLARE_SINGLE) ||
                 Checked(page, IDC_GLARE_RAINBOW));
    EXPECT_TRUE(page->GetDlgItem(IDC_GLARE_CORNERS)->IsWindowEnabled());

    // Typed numbers are corrected in the record that is read: corners 1 becomes 2, size 100000
    // becomes 200, interval 0 becomes 1.
    TypeInto(page, IDC_GLARE_CORNERS, "1");
    TypeInto(page, IDC_GLARE_SIZE, "100000");
    TypeInto(page, IDC_GLARE_INTERVAL, "0");
    FZGlare read;
    read.SetColorMode(FZGlare::kColorRainbow);
    m_deck.GetGlare(read);
    int type = 0, size = 0, corners = 0;
    float rotation = 0.0f, width = 0.0f;
    read.GetShape(type, size, rotation, corners, width);
    EXPECT_EQ(type, FZGlare::kTypeStar);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(corners, 2);
    // The pushed rotation of 1.5 is not kept; reading yields 0.2 in its place, while the pushed
    // width of 0.5 survives.
    EXPECT_EQ(rotation, 0.2f);
    EXPECT_EQ(width, 0.5f);
    EXPECT_EQ(read.GetInterval(), 1);
    EXPECT_EQ(read.GetColorMode(), FZGlare::kColorRainbow);  // no mode checked: the caller's stays

    ClickControl(page, IDC_GLARE_CIRCLE);
    ClickControl(page, IDC_GLARE_SINGLE);
    m_deck.GetGlare(read);
    EXPECT_EQ(read.GetType(), FZGlare::kTypeCircle);
    EXPECT_EQ(read.GetColorMode(), FZGlare::kColorSingle);
    EXPECT_FALSE(page->GetDlgItem(IDC_GLARE_CORNERS)->IsWindowEnabled());
}

TEST_F(StageDeckTest, PicturesComeFromThePickerOrAFileAndAFailedLoadKeepsThePrevious)
{
    std::filesystem::create_directories(m_dir / "Image");
    FDib red;
    ASSERT_EQ(red.Create(8, 4, 3, 0), 0);
    red.Fill(255, 0, 0);
    ASSERT_EQ(red.SaveBmp((m_dir / "Image" / "red.bmp").string().c_str()), 0);
    std::ofstream(m_dir / "broken.bmp") << "BM but not really";
    const std::filesystem::path before = std::filesystem::current_path();
    // The file dialog's answer further down is a bare file name, so the working folder must be the
    // one that holds it.
    std::filesystem::current_path(m_dir);

    RecordingHost host;
    Open(&host);
    ClickControl(SceneWindow(), IDC_RADIO_BACKGROUND);
    CDialog* page = Page(IDD_SCENE_BACKGROUND);
    ModalScript script;
    // The picker's modal run does not return until it is answered, so the answer is queued before
    // the click that opens it.
    script.Answer([](CDialog& picker) {
        // Pending events are handled first so that the picker is laid out before the cell's place
        // in it is computed.
        ProcessEvents();
        QWidget* cell = FindControl(&picker, 8010)->GetWidget();
        // The click goes to the picker's own widget, at a point inside the cell translated to the
        // picker's coordinates.
        QTest::mouseClick(picker.GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          cell->mapTo(picker.GetWidget(), QPoint(10, 10)));
        return IDOK;
    });
    ClickControl(page, IDC_BG_PICKER);
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{2000}));
    FZBackgroundEx read;
    m_deck.GetBackground(read);
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_EQ(read.GetImage()->GetWidth(), 8);
    // Choosing a picture must leave the process's working folder as it was.
    EXPECT_EQ(std::filesystem::current_path(), m_dir);

    MessageBoxScript boxes;
    FileDialogScript files;
    files.Answer("broken.bmp");
    ClickControl(page, IDC_BG_FILE);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。");
    m_deck.GetBackground(read);
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_EQ(read.GetImage()->GetWidth(), 8);
    // The working folder belongs to the whole process, so it is put back before TearDown deletes
    // the scratch folder.
    std::filesystem::current_path(before);
}

// The clipboard's picture is taken in the program's frame of long work (its box and 中止): taken
// whole, it is the background's; stopped, the background keeps its picture, with no box.
TEST_F(StageDeckTest, TheClipboardPictureIsTakenInTheProgramsFrameAndAStopKeepsThePrevious)
{
    RecordingHost host;
    Open(&host);
    ClickControl(SceneWindow(), IDC_RADIO_BACKGROUND);
    CDialog* page = Page(IDD_SCENE_BACKGROUND);
    // The list is global and may hold names from an earlier test.
    g_framed.clear();
    SetBusyWorkRunner(&FrameCall);
    // A grey picture of width x height handed to the clipboard.
    auto put = [](int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // Each row of a 24-bit picture is padded to a multiple of 4 bytes: a width of 11 takes 33
        // bytes, padded to 36, while a width of 8 takes exactly 24.
        const std::vector<unsigned char> rows(size_t((width * 3 + 3) / 4 * 4) * height, 128);
        HDC dc = GetDC(nullptr);
        HBITMAP bitmap = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, rows.data(), &info,
                                        DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // From here on the clipboard owns the bitmap, so it is not deleted in this test.
        EXPECT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
        CloseClipboard();
    };
    put(8, 4);
    MessageBoxScript boxes;
    g_stopInFrame = false;
    ClickControl(page, IDC_BG_CLIPBOARD);
    FZBackgroundEx read;
    m_deck.GetBackground(read);
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_EQ(read.GetImage()->GetWidth(), 8);

    // A different width from the first picture, so that the width alone tells which of the two the
    // background holds.
    put(11, 5);
    g_stopInFrame = true;
    ClickControl(page, IDC_BG_CLIPBOARD);
    // The runner is global too and is taken out as soon as the last framed call is done.
    SetBusyWorkRunner(nullptr);
    m_deck.GetBackground(read);
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_EQ(read.GetImage()->GetWidth(), 8) << "a stopped paste replaced the picture";
    // The streamed text is evaluated only when the check fails, so the list is not indexed while
    // empty.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    // Both pastes went through the frame under the same name, the stopped one included.
    EXPECT_EQ(g_framed, (std::vector<std::string>{"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像"}));
}

TEST_F(StageDeckTest, WithoutAWindowGettersLeaveRecordsAndTheShowStateIsMinusOne)
{
    // GetShow tells three states apart: -1 for no window, 1 for shown, 2 for hidden.
    EXPECT_EQ(m_deck.GetShow(), -1);
    FZShadowEx shadow;
    shadow.SetDensity(0.9f);
    m_deck.GetShadow(shadow);
    EXPECT_EQ(shadow.GetDensity(), 0.9f);
    float z = 42.0f;
    m_deck.GetPartBaseZ(z);
    EXPECT_EQ(z, 42.0f);
    FZGlare glare;
    glare.SetInterval(77);
    m_deck.GetGlare(glare);
    EXPECT_EQ(glare.GetInterval(), 77);
    FZBackgroundEx background;
    background.SetDistance(5.0f);
    m_deck.GetBackground(background);
    EXPECT_EQ(background.GetDistance(), 5.0f);

    RecordingHost host;
    Open(&host);
    EXPECT_EQ(m_deck.GetShow(), 1);
    // Closing the widget does not destroy the remote: the state becomes 2, and only the library's
    // Close brings it back to -1.
    SceneWindow()->GetWidget()->close();  // the close box hides it
    EXPECT_EQ(m_deck.GetShow(), 2);
    // TearDown calls Close once more after this, so the call has to accept that there is no
    // window.
    m_deck.Close();
    EXPECT_EQ(m_deck.GetShow(), -1);
    m_deck.GetShadow(shadow);
    EXPECT_EQ(shadow.GetDensity(), 0.9f);
}

}  // namespace
