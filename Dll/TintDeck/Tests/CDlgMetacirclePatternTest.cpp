// The density-pattern page inside the real colouring remote, driven by control id along real
// input's paths (typing, clicks, scroll-bar keys, list choices), checking what the remote's getter
// hands the host.
#include "CButton.h"
#include "CDlgColor.h"
#include "CDlgColorPallete.h"
#include "CDlgImagePallete.h"
#include "CDlgMetacirclePattern.h"
#include "CListBox.h"
#include "CommonDialogScripts.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZEffectDensityPattern.h"
#include "Gdi.h"
#include "SysApi.h"
#include "TintDeck.h"
#include "TintDeckIds.h"
#include "TintDeckTesting.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A tick count that moves on by one at every seed, as the real one moves between requests.
uint32_t g_tick = 0;
// Hands back the value before stepping it, so after g_tick = 1000 the next seeds are 1000, 1001,
// 1002. Putting the counter back to the same number replays the same run of seeds.
uint32_t CountingTick() { return g_tick++; }
// A clock that stands still, so whatever is seeded from it does not depend on when the test runs.
uint32_t FixedClock() { return 1234567u; }

// Each test gets a newly opened remote with the density page in front. The page and the two panels
// come from global accessors, so the helpers below can be static.
class CDlgMetacirclePatternTest : public testing::Test {
protected:
    // The order matters: the executable path is redirected and the ini file written before the
    // remote opens. A failed ASSERT here skips the test body, but TearDown still runs, so TearDown
    // must not rely on m_remote.
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the fixture's address
        // tells live fixtures within one process apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-density-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before DDColor_Open runs.
        std::ofstream(m_dir / "DDColor.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
        m_remote = RemoteWindow();
        ASSERT_NE(m_remote, nullptr);
        ClickControl(m_remote, IDC_RADIO_METACIRCLE_PATTERN);
    }
    // Undoes SetUp in reverse: the window closes first, then the path scope ends, and the
    // directory goes last. A test may already have closed the remote itself, so DDColor_Close has
    // to accept a second call.
    void TearDown() override
    {
        DDColor_Close();
        // The panels outlive the remote's window: leave no picture behind for the next test.
        ColorImagePanel().SetImage(nullptr);
        // Both sources are cleared after each test, even one that never set them, so that no
        // pinned clock or tick carries over.
        SetRandomClockSource(nullptr);
        SetRandomTickSource(nullptr);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }

    static CDlgMetacirclePattern& Page() { return ColorDensityPage(); }
    // The cast is unchecked: it holds only as long as IDC_DENS_TYPE names a list box.
    static CListBox* List() { return static_cast<CListBox*>(Page().GetDlgItem(IDC_DENS_TYPE)); }
    // Takes a position in the list, not a type number. Position 3 is type 4, and position 8 is
    // type 13.
    static void Choose(int index) { SelectItem(&Page(), IDC_DENS_TYPE, index); }
    // Copies the text out of the local CString, so the result can be compared with plain literals
    // and outlives the call.
    static std::string Text(int id)
    {
        CString text;
        Page().GetDlgItemText(id, text);
        return std::string(static_cast<const char*>(text));
    }
    // The control is dereferenced without a null test, so the id must exist on the page.
    static bool Enabled(int id) { return Page().GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // The remote is opened with this object's address, so it must outlive the window. TearDown
    // closes the window before the members are destroyed.
    RecordingHost m_host;
    // Borrowed, never deleted here. It is read once in SetUp, so a test that closes and reopens
    // the remote must fetch the window again before using it.
    CDlgColor* m_remote = nullptr;
    std::filesystem::path m_dir;
    // Held by pointer so that the scope can start once m_dir is known and end before the directory
    // is removed.
    std::unique_ptr<ExecutablePathScope> m_exe;
};

// Pins the defaults twice, once as the controls show them and once as the getter writes them.
// Other tests count from these values, such as the border bar's start at 3.
TEST_F(CDlgMetacirclePatternTest, TheOpeningSettingsReachTheRecord)
{
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_EQ(m_remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "等値線模様");
    // The order is part of the check, because the other tests pick entries by position.
    const std::vector<std::string> names = {"ｸﾞﾗﾃﾞｰｼｮﾝ", "等値線",   "放射線",     "等値線と放射線",
                                            "ﾁｪｯｸ",      "水玉",     "ぎざぎざ",   "ゆらぎ",
                                            "画像-ｾﾙ",   "画像-ﾀｲﾙ", "画像-万華鏡"};
    // Stops the test on a mismatch, since names[i] below would run past the vector if the list
    // were longer.
    ASSERT_EQ(List()->GetCount(), static_cast<int>(names.size()));
    for (int i = 0; i < List()->GetCount(); ++i) {
        CString text;
        List()->GetText(i, text);
        EXPECT_EQ(std::string(static_cast<const char*>(text)), names[i]);
    }
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_EQ(Text(IDC_DENS_POINTS), "2");
    EXPECT_EQ(Text(IDC_DENS_ISOLINE), "12");
    EXPECT_EQ(Text(IDC_DENS_RAYS), "30");
    EXPECT_EQ(Text(IDC_DENS_IMAGE_SIZE), "50");

    FZEffectDensityPattern record;
    record.SetSubsamples(7);  // not the page's: it stays as the host made it
    DDColor_GetDensityPattern(record);
    // Type numbers start at 1: position 0 in the list gives type 1.
    EXPECT_EQ(record.GetType(), 1);
    EXPECT_EQ(record.GetReferencePointCount(), 2);
    EXPECT_EQ(record.GetIsolineWidth(), 12.0f);
    EXPECT_EQ(record.GetRayCount(), 30);
    EXPECT_EQ(record.GetImageSize(), 50.0f);
    EXPECT_EQ(record.GetBorderColor().r, 0.0f);
    EXPECT_EQ(record.GetBorderColor().g, 0.0f);
    EXPECT_EQ(record.GetBorderColor().b, 0.0f);
    // The bar opens at position 3 of 20. The expected value is written as the same float division,
    // because the comparison is exact.
    EXPECT_EQ(record.GetBorderWidth(), 3.0f / 20.0f);
    EXPECT_EQ(record.GetBorderStyle(), 0);
    EXPECT_EQ(record.GetRoughness(), 0.0f);
    EXPECT_EQ(record.GetSwirl(), 0.0f);
    EXPECT_EQ(record.GetRemoveJaggies(), 1);
    EXPECT_EQ(record.GetInvert(), 0);
    // The two colours come from the palette. A new record holds none, as the untouched one below
    // shows.
    EXPECT_EQ(record.GetColorCount(), 2);
    EXPECT_EQ(record.GetImage(), nullptr);

    // Without the remote's window the getter leaves the record alone.
    DDColor_Close();
    FZEffectDensityPattern untouched;
    // Type 6 and 7 rays differ from the page's 1 and 30, so a getter that wrote its defaults would
    // be noticed.
    untouched.SetType(6);
    untouched.SetRayCount(7);
    DDColor_GetDensityPattern(untouched);
    EXPECT_EQ(untouched.GetType(), 6);
    EXPECT_EQ(untouched.GetRayCount(), 7);
    EXPECT_EQ(untouched.GetColorCount(), 0);
}

// Checks the value the getter hands over rather than the text left in the field, first for typed
// text and then for the arrows.
TEST_F(CDlgMetacirclePatternTest, TypedNumbersAreHeldToTheSpinRanges)
{
    Choose(3);  // 等値線と放射線: every number field is enabled but the picture size
    struct Case {
        int id;
        const char* typed;
        float expected;
    };
    // Brings the four getters to float so that one table can hold the expected values. Any id
    // without its own case falls through to the picture size, so a new field needs a case here.
    auto value = [](const FZEffectDensityPattern& r, int id) {
        switch (id) {
            case IDC_DENS_POINTS:
                return static_cast<float>(r.GetReferencePointCount());
            case IDC_DENS_ISOLINE:
                return r.GetIsolineWidth();
            case IDC_DENS_RAYS:
                return static_cast<float>(r.GetRayCount());
            default:
                return r.GetImageSize();
        }
    };
    // Text is read as far as it is a number: "77x" gives 77, while "abc" comes out like "0" and is
    // lifted to the lower limit of 2.
    const Case cases[] = {
        // Each keeps to its arrows: 1 .. 10 points, 2 .. 100 wide, 2 .. 60 rays, 10 .. 200
        // pixels.
        {IDC_DENS_POINTS, "7", 7.0f},        {IDC_DENS_POINTS, "50", 10.0f},
        {IDC_DENS_POINTS, "0", 1.0f},        {IDC_DENS_POINTS, "-4", 1.0f},
        {IDC_DENS_ISOLINE, "500", 100.0f},   {IDC_DENS_ISOLINE, "1", 2.0f},
        {IDC_DENS_ISOLINE, "0", 2.0f},       {IDC_DENS_ISOLINE, "abc", 2.0f},
        {IDC_DENS_RAYS, "99", 60.0f},        {IDC_DENS_RAYS, "1", 2.0f},
        {IDC_DENS_RAYS, "-2", 2.0f},         {IDC_DENS_IMAGE_SIZE, "500", 200.0f},
        {IDC_DENS_IMAGE_SIZE, "5", 10.0f},   {IDC_DENS_IMAGE_SIZE, "-5", 10.0f},
        {IDC_DENS_IMAGE_SIZE, "77x", 77.0f},
    };
    // Position 9 is type 14, which enables the picture size. Position 3 is type 4, which enables
    // the other three number fields.
    for (const Case& c : cases) {
        // The picture size is enabled only for the picture types.
        Choose(c.id == IDC_DENS_IMAGE_SIZE ? 9 : 3);
        TypeInto(&Page(), c.id, c.typed);
        // A new record for each case, so a value left over from the case before cannot pass for
        // this one.
        FZEffectDensityPattern record;
        DDColor_GetDensityPattern(record);
        EXPECT_EQ(value(record, c.id), c.expected) << c.id << " " << c.typed;
    }

    // The spin arrows keep to their ranges: 1 to 10 points, 2 to 100 wide.
    Choose(3);
    // The arrow keys go to whichever control has the focus, so it is set before any key is
    // pressed.
    FocusControl(&Page(), IDC_DENS_POINTS);
    TypeInto(&Page(), IDC_DENS_POINTS, "2");
    // Twelve steps up from 2 would reach 14, so the field has to stop at 10. Twelve down from
    // there would reach -2, so it has to stop at 1.
    for (int i = 0; i < 12; ++i) PressKey(&Page(), VK_UP);
    EXPECT_EQ(Text(IDC_DENS_POINTS), "10");
    for (int i = 0; i < 12; ++i) PressKey(&Page(), VK_DOWN);
    EXPECT_EQ(Text(IDC_DENS_POINTS), "1");
    TypeInto(&Page(), IDC_DENS_ISOLINE, "3");
    // Three steps down from 3 would reach 0, but the field stops at 2.
    for (int i = 0; i < 3; ++i) PressKey(&Page(), VK_DOWN);
    EXPECT_EQ(Text(IDC_DENS_ISOLINE), "2");
    FZEffectDensityPattern record;
    DDColor_GetDensityPattern(record);
    EXPECT_EQ(record.GetReferencePointCount(), 1);
    EXPECT_EQ(record.GetIsolineWidth(), 2.0f);
}

// Reads each bar through the getter, which hands over position divided by maximum.
TEST_F(CDlgMetacirclePatternTest, BarsMoveByLineAndPageWithinTheirRanges)
{
    Choose(3);  // 等値線と放射線: all three bars enabled
    struct Case {
        int id;
        int maximum;
        int start;
    };
    auto value = [](const FZEffectDensityPattern& r, int id) {
        return id == IDC_DENS_SWIRL       ? r.GetSwirl()
               : id == IDC_DENS_ROUGHNESS ? r.GetRoughness()
                                          : r.GetBorderWidth();
    };
    // The maximum is also the divisor: swirl at position 1 is 1/20, roughness at position 1 is
    // 1/10. Only the border width opens away from zero.
    const Case cases[] = {
        {IDC_DENS_SWIRL, 20, 0}, {IDC_DENS_ROUGHNESS, 10, 0}, {IDC_DENS_BORDER_WIDTH, 20, 3}};
    for (const Case& c : cases) {
        // Divides as floats just as the record's value is expected to be, so that EXPECT_EQ can
        // compare exactly.
        auto expect = [&](int position) {
            FZEffectDensityPattern record;
            DDColor_GetDensityPattern(record);
            EXPECT_EQ(value(record, c.id),
                      static_cast<float>(position) / static_cast<float>(c.maximum))
                << c.id << " at " << position;
        };
        expect(c.start);
        // A line moves the bar by 1 and a page by 2. The border width, starting at 3, goes to 4,
        // then 6, then back to 5.
        ScrollControl(&Page(), c.id, SB_LINEDOWN);
        expect(c.start + 1);
        ScrollControl(&Page(), c.id, SB_PAGEDOWN);
        expect(c.start + 3);
        ScrollControl(&Page(), c.id, SB_LINEUP);
        expect(c.start + 2);
        // Twelve pages make 24 steps, more than the longest bar's 20, so the end is reached from
        // any start and further pages must leave it there. The way back works the same.
        for (int i = 0; i < 12; ++i) ScrollControl(&Page(), c.id, SB_PAGEDOWN);
        expect(c.maximum);
        for (int i = 0; i < 12; ++i) ScrollControl(&Page(), c.id, SB_PAGEUP);
        expect(0);
    }
}

TEST_F(CDlgMetacirclePatternTest, RadiosChecksAndTheBorderColour)
{
    Choose(1);  // 等値線: border, fading and inversion enabled
    // The page opens with style 0, so the "none" button is clicked last. Its check then shows a
    // real return to 0 and not merely the default.
    const struct {
        int radio;
        int style;
    } radios[] = {{IDC_DENS_FADE_BOTH, 3},
                  {IDC_DENS_FADE_INSIDE, 1},
                  {IDC_DENS_FADE_OUTSIDE, 2},
                  {IDC_DENS_FADE_NONE, 0}};
    for (const auto& r : radios) {
        ClickControl(&Page(), r.radio);
        FZEffectDensityPattern record;
        DDColor_GetDensityPattern(record);
        EXPECT_EQ(record.GetBorderStyle(), r.style) << r.radio;
    }

    // Each box is clicked once from its opening state: jaggies goes from 1 to 0, invert from 0 to
    // 1.
    ClickControl(&Page(), IDC_DENS_JAGGIES);
    ClickControl(&Page(), IDC_DENS_INVERT);
    // The answers are queued before the clicks and used in order: the first click receives the
    // orange, the second is cancelled.
    ColorDialogScript colours;
    colours.Answer(RGB(255, 128, 0));
    colours.Cancel();
    ClickControl(&Page(), IDC_DENS_BORDER_COLOR);
    ClickControl(&Page(), IDC_DENS_BORDER_COLOR);
    // Must stop on a mismatch, because the next lines index both entries.
    ASSERT_EQ(colours.Shown().size(), 2u);
    EXPECT_EQ(colours.Shown()[0].initial, RGB(0, 0, 0));
    EXPECT_TRUE(colours.Shown()[0].fullOpen);
    EXPECT_EQ(colours.Shown()[1].initial, RGB(255, 128, 0));  // the cancelled run keeps it
    FZEffectDensityPattern record;
    DDColor_GetDensityPattern(record);
    EXPECT_EQ(record.GetRemoveJaggies(), 0);
    EXPECT_EQ(record.GetInvert(), 1);
    EXPECT_EQ(record.GetBorderColor().r, 1.0f);
    // Divided in double and then narrowed, since a plain float division might round differently
    // and the comparison is exact.
    EXPECT_EQ(record.GetBorderColor().g, static_cast<float>(128 / 255.0));
    EXPECT_EQ(record.GetBorderColor().b, 0.0f);

    // The button shows the colour.
    CWnd* button = Page().GetDlgItem(IDC_DENS_BORDER_COLOR);
    RECT client;
    button->GetClientRect(&client);
    CDC* dc = button->GetDC();
    EXPECT_EQ(dc->GetPixel(client.right / 2, client.bottom / 2), RGB(255, 128, 0));
    // A device context taken with GetDC has to be given back to the same window.
    button->ReleaseDC(dc);

    // A new window of the remote starts over.
    DDColor_Close();
    // No page is clicked after this, so the getter is read with whatever page the remote opens on.
    ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
    FZEffectDensityPattern fresh;
    DDColor_GetDensityPattern(fresh);
    EXPECT_EQ(fresh.GetBorderColor().r, 0.0f);
    EXPECT_EQ(fresh.GetBorderColor().g, 0.0f);
    EXPECT_EQ(fresh.GetRemoveJaggies(), 1);
    EXPECT_EQ(fresh.GetInvert(), 0);
    EXPECT_EQ(fresh.GetType(), 1);
}

TEST_F(CDlgMetacirclePatternTest, ThePictureTypesShowTheImagePanelAndTheOthersThePalette)
{
    // Indexed by list position. The numbers are not in step with it: positions 6 and 7 give 11 and
    // 10, and 7, 8, 9 and 12 do not occur.
    const int types[] = {1, 2, 3, 4, 5, 6, 11, 10, 13, 14, 15};
    // The order mixes the two kinds, so the panels must swap both ways. It also goes from one
    // picture type straight to another, 8 to 10, where the image panel must stay.
    for (int i : {9, 1, 8, 10, 2, 0, 3, 4, 5, 6, 7}) {
        Choose(i);
        EXPECT_EQ(Page().GetPatternType(), types[i]) << i;
        FZEffectDensityPattern record;
        DDColor_GetDensityPattern(record);
        EXPECT_EQ(record.GetType(), types[i]);
        EXPECT_EQ(record.GetImage(), nullptr);  // no picture held
        // The picture types are 13, 14 and 15. Exactly one of the two panels is expected to be
        // visible at a time.
        const bool picture = types[i] >= 13;
        EXPECT_EQ(ColorImagePanel().IsWindowVisible() != FALSE, picture) << i;
        EXPECT_EQ(ColorPalette().IsWindowVisible() != FALSE, !picture) << i;
    }
    // Coming back to the page with a picture type chosen shows the image panel again, and the
    // picture held goes with the record.
    Choose(9);
    // Another page brings the palette back but must not lose the chosen type, which is why the
    // record is still type 14 further down.
    ClickControl(m_remote, IDC_RADIO_STRIPE);
    EXPECT_TRUE(ColorPalette().IsWindowVisible());
    ClickControl(m_remote, IDC_RADIO_METACIRCLE_PATTERN);
    EXPECT_TRUE(ColorImagePanel().IsWindowVisible());
    EXPECT_FALSE(ColorPalette().IsWindowVisible());
    auto picture = std::make_unique<FDib>();
    ASSERT_EQ(picture->Create(4, 3, 3, 0), 0);
    picture->Fill(10, 20, 30);
    // The panel takes over the picture, so the local pointer is empty from here on. TearDown
    // removes the picture again.
    ColorImagePanel().SetImage(std::move(picture));
    FZEffectDensityPattern record;
    DDColor_GetDensityPattern(record);
    EXPECT_EQ(record.GetType(), 14);
    ASSERT_NE(record.GetImage(), nullptr);
    EXPECT_EQ(record.GetColorCount(), 2);  // the palette's colours all the same
}

TEST_F(CDlgMetacirclePatternTest, TheTypeEnablesItsControls)
{
    // Types the list does not offer, and an unknown text, are put in to reach their rows.
    for (const char* extra : {"四角形縞模様", "円形縞模様", "ﾚﾝｶﾞ", "髪の毛", "何か"})
        List()->AddString(extra);
    // One row per type: choosing the entry at index must give this type and this pattern of
    // enabled groups.
    struct Row {
        int index;
        int type;
        // isoline, rays, swirl, border colour, border width, fading, invert, picture size
        std::vector<bool> on;
    };
    // The added texts land behind the eleven original entries, at 11 to 15. The type follows the
    // text and not the position: entry 11 is type 7, and the unknown text at 15 is type 0. Types
    // 12 and 0 leave the whole set enabled.
    const Row rows[] = {
        {0, 1, {1, 0, 0, 0, 0, 0, 0, 0}},   {7, 10, {1, 0, 0, 0, 0, 0, 0, 0}},
        {1, 2, {1, 0, 0, 1, 1, 1, 1, 0}},   {2, 3, {0, 1, 1, 1, 1, 1, 1, 0}},
        {3, 4, {1, 1, 1, 1, 1, 1, 1, 0}},   {5, 6, {1, 1, 1, 1, 1, 1, 1, 0}},
        {4, 5, {1, 1, 1, 1, 0, 0, 1, 0}},   {11, 7, {1, 1, 1, 1, 1, 0, 0, 0}},
        {12, 8, {1, 1, 1, 1, 1, 0, 0, 0}},  {13, 9, {1, 1, 1, 0, 0, 0, 1, 0}},
        {6, 11, {1, 1, 1, 0, 0, 0, 0, 0}},  {8, 13, {1, 1, 1, 0, 0, 0, 0, 0}},
        {9, 14, {0, 0, 1, 0, 0, 0, 0, 1}},  {10, 15, {0, 0, 1, 0, 0, 0, 0, 1}},
        {14, 12, {1, 1, 1, 1, 1, 1, 1, 1}}, {15, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    // The order must match the columns of Row::on, since g indexes both without a check. A label
    // and a spin button share the state of the field they belong to.
    const std::vector<std::vector<int>> groups = {
        {IDC_DENS_ISOLINE_LABEL, IDC_DENS_ISOLINE, IDC_DENS_ISOLINE_SPIN},
        {IDC_DENS_RAYS_LABEL, IDC_DENS_RAYS, IDC_DENS_RAYS_SPIN},
        {IDC_DENS_SWIRL_LABEL, IDC_DENS_SWIRL},
        {IDC_DENS_BORDER_COLOR_LABEL, IDC_DENS_BORDER_COLOR},
        {IDC_DENS_BORDER_WIDTH_LABEL, IDC_DENS_BORDER_WIDTH},
        {IDC_DENS_FADING_LABEL, IDC_DENS_FADE_NONE, IDC_DENS_FADE_BOTH, IDC_DENS_FADE_INSIDE,
         IDC_DENS_FADE_OUTSIDE},
        {IDC_DENS_INVERT},
        {IDC_DENS_IMAGE_SIZE_LABEL, IDC_DENS_IMAGE_SIZE, IDC_DENS_IMAGE_SIZE_SPIN},
    };
    for (const Row& row : rows) {
        Choose(row.index);
        // With the wrong type the checks that follow would compare against another row, so the
        // test stops here.
        ASSERT_EQ(Page().GetPatternType(), row.type) << row.index;
        for (size_t g = 0; g < groups.size(); ++g)
            for (int id : groups[g])
                EXPECT_EQ(Enabled(id), row.on[g]) << "type " << row.type << " control " << id;
        // These do not depend on the type and must stay enabled in each row.
        for (int id : {IDC_DENS_POINTS, IDC_DENS_POINTS_SPIN, IDC_DENS_ROUGHNESS, IDC_DENS_JAGGIES,
                       IDC_DENS_RANDOM, IDC_DENS_TYPE})
            EXPECT_TRUE(Enabled(id)) << "type " << row.type << " control " << id;
    }
}

// Space has three outcomes, depending on the focus: it toggles a box, types a blank, or sends the
// host a request.
TEST_F(CDlgMetacirclePatternTest, SpaceGoesToTheFocusedControl)
{
    FocusControl(&Page(), IDC_DENS_JAGGIES);
    PressKey(&Page(), VK_SPACE);
    EXPECT_EQ(Page().IsDlgButtonChecked(IDC_DENS_JAGGIES), static_cast<UINT>(BST_UNCHECKED));
    TypeInto(&Page(), IDC_DENS_POINTS, "3");
    PressKey(&Page(), VK_SPACE);
    EXPECT_EQ(Text(IDC_DENS_POINTS), "3 ");
    // Neither key press on the page may have reached the host as a request.
    EXPECT_TRUE(m_host.Of(WM_REMOTE_COLOR).empty());
    // The remote's own controls still take Space as "更新".
    FocusControl(m_remote, IDC_RADIO_METACIRCLE_PATTERN);
    PressKey(m_remote, VK_SPACE);
    ASSERT_EQ(m_host.Of(WM_REMOTE_COLOR).size(), 1u);
    EXPECT_EQ(m_host.Of(WM_REMOTE_COLOR)[0].text, "density_pattern");
}

// What a request hands over and what the page shows, after random settings.
using Drawn = std::tuple<int, int, float, int, float, int, int, float, int>;

// Makes one request and checks it against the controls and the allowed ranges. The remote must be
// open. Each call builds one record and so uses up a seed, which is why callers reset g_tick
// before a run they want to repeat.
Drawn DrawOnce(CDlgMetacirclePattern& page)
{
    FZEffectDensityPattern record;  // seeds the shared generator from the tick count
    DDColor_GetDensityPattern(record);
    // The controls show what the record received.
    EXPECT_EQ(page.GetPatternType(), record.GetType());
    EXPECT_EQ(static_cast<int>(page.GetDlgItemInt(IDC_DENS_POINTS)),
              record.GetReferencePointCount());
    // GetDlgItemInt returns an unsigned number, so it goes through int before it becomes the float
    // that the record holds.
    EXPECT_EQ(static_cast<float>(static_cast<int>(page.GetDlgItemInt(IDC_DENS_ISOLINE))),
              record.GetIsolineWidth());
    EXPECT_EQ(static_cast<int>(page.GetDlgItemInt(IDC_DENS_RAYS)), record.GetRayCount());
    // The drawn ranges; the colour, the jaggy box and the picture size are never drawn.
    EXPECT_GE(record.GetReferencePointCount(), 1);
    EXPECT_LE(record.GetReferencePointCount(), 10);
    EXPECT_GE(record.GetIsolineWidth(), 6.0f);
    EXPECT_LE(record.GetIsolineWidth(), 30.0f);
    EXPECT_GE(record.GetRayCount(), 12);
    EXPECT_LE(record.GetRayCount(), 60);
    // Positions 2 to 16 of the 20-step bar. The roughness limit of 0.5 is position 5 of 10.
    EXPECT_GE(record.GetBorderWidth(), 2.0f / 20.0f);
    EXPECT_LE(record.GetBorderWidth(), 16.0f / 20.0f);
    EXPECT_LE(record.GetRoughness(), 0.5f);
    // Type 1 has its invert box disabled, so a draw must not leave inversion on.
    if (record.GetType() == 1) {
        EXPECT_EQ(record.GetInvert(), 0);
    }
    EXPECT_EQ(record.GetRemoveJaggies(), 1);
    EXPECT_EQ(record.GetImageSize(), 50.0f);
    EXPECT_EQ(record.GetBorderColor().r, 0.0f);
    // Callers read the tuple by position: 0 is the type and 8 tells whether a picture came along,
    // with the bool stored as 0 or 1.
    return {record.GetType(),
            record.GetReferencePointCount(),
            record.GetIsolineWidth(),
            record.GetRayCount(),
            record.GetSwirl(),
            record.GetInvert(),
            record.GetBorderStyle(),
            record.GetBorderWidth(),
            record.GetImage() != nullptr};
}

TEST_F(CDlgMetacirclePatternTest, RandomSettingsWithoutAPictureNeverDrawAPictureType)
{
    // Both sources are in place before the box is ticked, so that no draw in this test uses the
    // real ones.
    SetRandomClockSource(&FixedClock);
    SetRandomTickSource(&CountingTick);
    ClickControl(&Page(), IDC_DENS_RANDOM);
    // The page's own generator handle seeds from the clock once, at its first draw in the process.
    DrawOnce(Page());
    // Set after the extra draw above, so the first run starts from the same seed as the replay
    // below.
    g_tick = 1000;
    std::vector<Drawn> first;
    std::set<int> types;
    for (int i = 0; i < 40; ++i) {
        first.push_back(DrawOnce(Page()));
        const int type = std::get<0>(first.back());
        // Types 7, 8 and 9 are not offered by the list, and 13 and above need a picture.
        EXPECT_TRUE(type >= 1 && type <= 11 && type != 7 && type != 8 && type != 9)
            << "drawn type " << type;
        types.insert(type);
    }
    EXPECT_GT(types.size(), 3u);  // the requests change the settings
    // The pinned sources repeat the same draws.
    g_tick = 1000;
    // Tuples compare member by member and the floats exactly, so a single differing draw fails at
    // its index.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(DrawOnce(Page()), first[i]) << i;

    // Unchecked, the page hands over what it shows without drawing again.
    ClickControl(&Page(), IDC_DENS_RANDOM);
    const Drawn shown = DrawOnce(Page());
    // The tick has moved on between the two calls, so equal results show that the seed no longer
    // matters.
    EXPECT_EQ(DrawOnce(Page()), shown);
}

TEST_F(CDlgMetacirclePatternTest, RandomSettingsWithAPictureAlsoDrawThePictureTypes)
{
    SetRandomClockSource(&FixedClock);
    SetRandomTickSource(&CountingTick);
    auto picture = std::make_unique<FDib>();
    ASSERT_EQ(picture->Create(4, 4, 3, 0), 0);
    picture->Fill(200, 100, 50);
    ColorImagePanel().SetImage(std::move(picture));
    // SendMessage returns only after the remote has handled the message, so its effect is in place
    // before random settings are switched on.
    EXPECT_EQ(m_remote->SendMessage(0x83EC, 0, 0), 1);
    ClickControl(&Page(), IDC_DENS_RANDOM);
    g_tick = 5000;
    std::set<int> types;
    for (int i = 0; i < 60; ++i) {
        const Drawn drawn = DrawOnce(Page());
        // Collects the types drawn, so the check after the loop can ask for at least one picture
        // type without fixing which.
        types.insert(std::get<0>(drawn));
        // The picture goes with the picture types only.
        EXPECT_EQ(std::get<8>(drawn) != 0, std::get<0>(drawn) >= 13) << std::get<0>(drawn);
    }
    EXPECT_TRUE(types.count(13) || types.count(14) || types.count(15));
}

}  // namespace
