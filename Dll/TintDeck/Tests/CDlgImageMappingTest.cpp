// The image-mapping page on real widgets inside the colouring remote, driven by control id along
// real input's paths; what it hands the host is read back through DDColor_GetMapping.
#include "CButton.h"
#include "CDlgColor.h"
#include "CDlgImageMapping.h"
#include "CDlgImagePallete.h"
#include "CScrollBar.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FZMapping.h"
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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test opens the colouring remote in a temporary folder of its own, turns to the
// image-mapping page by its radio button and works the controls by id. Checks look at the page
// itself (enabled and checked boxes, field texts, bar position) and at what DDColor_GetMapping
// hands the host. That call fills the host's record only while the image panel holds a picture, so
// the reading helper supplies one when there is none. The page and the panel come from global
// accessors, so the remote must be open before they are used and is closed again after each test.
std::unique_ptr<FDib> Picture(int width, int height)
{
    auto dib = std::make_unique<FDib>();
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only stand in functions
    // returning void. The third argument is the bytes per pixel, so 3 gives a 24-bit picture
    // without a palette.
    EXPECT_EQ(dib->Create(width, height, 3, 0), 0);
    dib->Fill(10, 20, 30);
    return dib;
}

class CDlgImageMappingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the fixture's address keep the folders of test processes running side
        // by side apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-mapping-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the remote is opened.
        std::ofstream(m_dir / "DDColor.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
        ASSERT_NE(RemoteWindow(), nullptr);
        ClickControl(RemoteWindow(), IDC_RADIO_IMAGE_MAPPING);
        ASSERT_TRUE(Page().IsWindowVisible());
    }
    // GoogleTest runs this even when an ASSERT in SetUp failed. The remote goes first, while the
    // host, the executable path and the folder it was opened with still exist.
    void TearDown() override
    {
        DDColor_Close();
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    static CDlgImageMapping& Page() { return ColorImageMappingPage(); }
    static bool Enabled(int id) { return Page().GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool Checked(int id) { return Page().IsDlgButtonChecked(id) == BST_CHECKED; }
    static CString Text(int id)
    {
        CString text;
        Page().GetDlgItemText(id, text);
        return text;
    }
    static int Stretch()
    {
        // The cast is unchecked: it holds only as long as this id belongs to a scroll bar.
        return static_cast<CScrollBar*>(Page().GetDlgItem(IDC_MAP_STRETCH))->GetScrollPos();
    }
    // The record and both stretch factors as the host gets them, with a picture held.
    static FZMapping Read(float& stretchX, float& stretchY)
    {
        // A picture the test has set is kept. One supplied here stays in the panel after the call,
        // so a test that needs an empty panel must not use Read.
        if (!ColorImagePanel().GetImage()) ColorImagePanel().SetImage(Picture(4, 3));
        FZMapping record;
        DDColor_GetMapping(record, stretchX, stretchY);
        return record;
    }
    static FZMapping Read()
    {
        float x = 0.0f, y = 0.0f;
        return Read(x, y);
    }

    // Handed to DDColor_Open by address, so it has to live until DDColor_Close.
    RecordingHost m_host;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(CDlgImageMappingTest, StartsRepeatingAtFullScaleAndHandsOverACopyOfThePicture)
{
    EXPECT_EQ(RemoteWindow()->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "画像貼り付け");
    EXPECT_EQ(Text(IDC_MAP_SCALE), "100");
    EXPECT_EQ(Text(IDC_MAP_ANGLE), "0");
    EXPECT_TRUE(Checked(IDC_MAP_REPEAT));
    EXPECT_FALSE(Checked(IDC_MAP_SEAMLESS));
    EXPECT_TRUE(Enabled(IDC_MAP_SEAMLESS));
    EXPECT_FALSE(Checked(IDC_MAP_FIT));
    EXPECT_FALSE(Enabled(IDC_MAP_FIT));
    EXPECT_TRUE(Enabled(IDC_MAP_SCALE));
    EXPECT_TRUE(Enabled(IDC_MAP_SCALE_SPIN));
    EXPECT_EQ(Stretch(), 0);

    // Only palette entry 0 gets a colour and no pixel is written, so the colour check at the end
    // counts on Create leaving the pixels at index 0.
    auto eightBit = std::make_unique<FDib>();
    ASSERT_EQ(eightBit->Create(5, 2, 1, 256), 0);
    eightBit->SetPaletteEntry(0, 200, 100, 50);
    ColorImagePanel().SetImage(std::move(eightBit));
    // Starting at -1 shows that the zeros expected below were really written by the call.
    float sx = -1.0f, sy = -1.0f;
    FZMapping record;
    DDColor_GetMapping(record, sx, sy);
    EXPECT_EQ(record.GetScale(), 1.0f);
    EXPECT_EQ(record.GetAngle(), 0.0f);
    EXPECT_EQ(record.GetRepeat(), 1);
    EXPECT_EQ(record.GetSeamless(), 0);
    EXPECT_EQ(record.GetFit(), 0);
    // No box was touched for this: an unfilled record has 0 here, so the 1 comes from the call.
    EXPECT_EQ(record.GetSmoothing(), 1);
    EXPECT_EQ(sx, 0.0f);
    EXPECT_EQ(sy, 0.0f);
    // The record's own 24-bit copy: a later picture of the panel leaves it as it was.
    ASSERT_NE(record.GetImage(), nullptr);
    EXPECT_NE(record.GetImage(), ColorImagePanel().GetImage());
    EXPECT_EQ(record.GetImage()->GetBytesPerPixel(), 3);
    EXPECT_EQ(record.GetImage()->GetWidth(), 5);
    ColorImagePanel().SetImage(Picture(9, 9));
    EXPECT_EQ(record.GetImage()->GetWidth(), 5);
    uchar r = 0, g = 0, b = 0;
    record.GetImage()->GetPixel(1, 1, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{200, 100, 50}));
}

TEST_F(CDlgImageMappingTest, TypedScaleAndAngleReachTheRecord)
{
    struct Case {
        const char* scale;
        const char* angle;
        // Compared exactly, so the percentage must become the same float as the literal. Text
        // without a number counts as 0 and is raised to 1 %: "abc" gives 0.01, while "501" is cut
        // to 500 and gives 5.
        float wantScale;
        // A float cannot hold 2147483647 and rounds it to 2147483648; the literal and the record's
        // value round alike, so the exact comparison still holds.
        float wantAngle;
    };
    // The scale is held to the arrows' 1 .. 500 %; an angle beyond the arrows' -360 .. 360 passes
    // on as typed (the mapping turns by it), one beyond the int as the int's nearer end.
    const Case cases[] = {
        {"250", "45", 2.5f, 45.0f},     {"0", "-30", 0.01f, -30.0f},
        {"abc", "720", 0.01f, 720.0f},  {"-40", "x", 0.01f, 0.0f},
        {"1", "-361", 0.01f, -361.0f},  {"7", "0", 0.07f, 0.0f},
        {"501", "360", 5.0f, 360.0f},   {"100", "400", 1.0f, 400.0f},
        {"100", "999999999999", 1.0f, 2147483647.0f},
        {"100", "-999999999999", 1.0f, -2147483648.0f},
    };
    for (const Case& c : cases) {
        TypeInto(&Page(), IDC_MAP_SCALE, c.scale);
        TypeInto(&Page(), IDC_MAP_ANGLE, c.angle);
        const FZMapping record = Read();
        EXPECT_EQ(record.GetScale(), c.wantScale) << c.scale;
        EXPECT_EQ(record.GetAngle(), c.wantAngle) << c.angle;
    }
}

TEST_F(CDlgImageMappingTest, TheScaleSpinStepsByFiveAndTheAngleSpinByOne)
{
    // Keys go to the field with the focus, whose arrow keys work its spin.
    FocusControl(&Page(), IDC_MAP_SCALE);
    PressKey(&Page(), VK_UP);
    EXPECT_EQ(Text(IDC_MAP_SCALE), "105");
    PressKey(&Page(), VK_DOWN);
    PressKey(&Page(), VK_DOWN);
    EXPECT_EQ(Text(IDC_MAP_SCALE), "95");
    EXPECT_EQ(Read().GetScale(), 0.95f);
    // The range holds at both ends.
    TypeInto(&Page(), IDC_MAP_SCALE, "3");
    // 3 - 5 would be -2 and is held at 1; likewise 498 + 5 below stops at 500.
    PressKey(&Page(), VK_DOWN);
    EXPECT_EQ(Text(IDC_MAP_SCALE), "1");
    TypeInto(&Page(), IDC_MAP_SCALE, "498");
    PressKey(&Page(), VK_UP);
    EXPECT_EQ(Text(IDC_MAP_SCALE), "500");

    FocusControl(&Page(), IDC_MAP_ANGLE);
    PressKey(&Page(), VK_DOWN);
    PressKey(&Page(), VK_DOWN);
    EXPECT_EQ(Text(IDC_MAP_ANGLE), "-2");
    EXPECT_EQ(Read().GetAngle(), -2.0f);
    TypeInto(&Page(), IDC_MAP_ANGLE, "359");
    PressKey(&Page(), VK_UP);
    // The first press reaches 360 and this one must leave it there.
    PressKey(&Page(), VK_UP);
    EXPECT_EQ(Text(IDC_MAP_ANGLE), "360");
}

TEST_F(CDlgImageMappingTest, RepeatAndFitDecideWhichBoxesAndTheScaleCanBeUsed)
{
    // What must hold after each click. Seamless is enabled while repeating, fit while not
    // repeating, and the scale with its spin whenever repeating is on or fit is off.
    struct Step {
        int click;
        bool seamlessEnabled;
        bool fitEnabled;
        bool scaleEnabled;
    };
    const Step steps[] = {
        {IDC_MAP_REPEAT, false, true, true},   // unchecked: fit offered, scale still free
        {IDC_MAP_FIT, false, true, false},     // fitted: no scale
        {IDC_MAP_REPEAT, true, false, true},   // repeating again: scale back, fit still shown
        {IDC_MAP_REPEAT, false, true, false},  // and off again: the fit box rules once more
        {IDC_MAP_FIT, false, true, true},
    };
    // The steps build on one another from the opening state, repeat checked and fit not, so their
    // order matters.
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        ClickControl(&Page(), s.click);
        EXPECT_EQ(Enabled(IDC_MAP_SEAMLESS), s.seamlessEnabled) << "step " << i;
        EXPECT_EQ(Enabled(IDC_MAP_FIT), s.fitEnabled) << "step " << i;
        EXPECT_EQ(Enabled(IDC_MAP_SCALE), s.scaleEnabled) << "step " << i;
        EXPECT_EQ(Enabled(IDC_MAP_SCALE_SPIN), s.scaleEnabled) << "step " << i;
    }
    // The boxes count as they stand, disabled ones included.
    ClickControl(&Page(), IDC_MAP_FIT);
    ClickControl(&Page(), IDC_MAP_REPEAT);
    ClickControl(&Page(), IDC_MAP_SEAMLESS);
    ClickControl(&Page(), IDC_MAP_REPEAT);
    ASSERT_FALSE(Enabled(IDC_MAP_SEAMLESS));
    ASSERT_TRUE(Checked(IDC_MAP_SEAMLESS));
    ASSERT_TRUE(Checked(IDC_MAP_FIT));
    FZMapping record = Read();
    EXPECT_EQ(record.GetRepeat(), 0);
    EXPECT_EQ(record.GetSeamless(), 1);
    EXPECT_EQ(record.GetFit(), 1);

    // A scale typed while repeating takes the fit away.
    ClickControl(&Page(), IDC_MAP_REPEAT);
    ASSERT_TRUE(Enabled(IDC_MAP_SCALE));
    TypeInto(&Page(), IDC_MAP_SCALE, "50");
    // The fit box is disabled while repeating, so it is the typed scale that clears it, not a
    // click.
    EXPECT_FALSE(Checked(IDC_MAP_FIT));
    record = Read();
    EXPECT_EQ(record.GetFit(), 0);
    EXPECT_EQ(record.GetScale(), 0.5f);
}

TEST_F(CDlgImageMappingTest, TheStretchBarGivesBothFactorsInThirtySecondsUpToOne)
{
    // A page is 2 positions, so 20 of them would make 40; the bar must stop at 32.
    for (int i = 0; i < 20; ++i) ScrollControl(&Page(), IDC_MAP_STRETCH, SB_PAGEDOWN);
    EXPECT_EQ(Stretch(), 32);
    float sx = 0.0f, sy = 0.0f;
    Read(sx, sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    ScrollControl(&Page(), IDC_MAP_STRETCH, SB_LINEUP);
    ScrollControl(&Page(), IDC_MAP_STRETCH, SB_PAGEUP);
    // 32 less a line of 1 and a page of 2.
    EXPECT_EQ(Stretch(), 29);
    Read(sx, sy);
    // 29/32 is exact in binary, so comparing floats for equality is sound.
    EXPECT_EQ(sx, 29.0f / 32.0f);
    EXPECT_EQ(sy, sx);
    for (int i = 0; i < 20; ++i) ScrollControl(&Page(), IDC_MAP_STRETCH, SB_PAGEUP);
    // One more line up at the lower end must not take the bar below 0.
    ScrollControl(&Page(), IDC_MAP_STRETCH, SB_LINEUP);
    EXPECT_EQ(Stretch(), 0);
    Read(sx, sy);
    EXPECT_EQ(sx, 0.0f);
    ScrollControl(&Page(), IDC_MAP_STRETCH, SB_LINEDOWN);
    EXPECT_EQ(Stretch(), 1);
}

TEST_F(CDlgImageMappingTest, WithoutAPictureTheRecordAndFloatsStayAsTheHostMadeThem)
{
    // The page is set to 3.0 and a moved bar, values unlike those in the record below, so that any
    // leak from the page would show.
    TypeInto(&Page(), IDC_MAP_SCALE, "300");
    ScrollControl(&Page(), IDC_MAP_STRETCH, SB_PAGEDOWN);
    ASSERT_EQ(ColorImagePanel().GetImage(), nullptr);
    FZMapping record;
    record.SetScale(4.0f);
    record.SetRepeat(0);
    float sx = -1.0f, sy = -2.0f;
    // Called directly, since Read would first put a picture into the panel.
    DDColor_GetMapping(record, sx, sy);
    EXPECT_EQ(record.GetImage(), nullptr);
    EXPECT_EQ(record.GetScale(), 4.0f);
    EXPECT_EQ(record.GetRepeat(), 0);
    EXPECT_EQ(record.GetSmoothing(), 0);
    EXPECT_EQ(sx, -1.0f);
    EXPECT_EQ(sy, -2.0f);
}

TEST_F(CDlgImageMappingTest, SpaceOnThePageSendsTheMappingKeyAndNeverReachesTheField)
{
    FocusControl(&Page(), IDC_MAP_SCALE);
    PressKey(&Page(), VK_SPACE);
    // Picks out the messages sent under the number that SetUp gave DDColor_Open.
    const auto sent = m_host.Of(WM_REMOTE_COLOR);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "image_mapping");
    // The key was pressed with this field focused, yet no blank may be added to its text.
    EXPECT_EQ(Text(IDC_MAP_SCALE), "100");
}

}  // namespace
