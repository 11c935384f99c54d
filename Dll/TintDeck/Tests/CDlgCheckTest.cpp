// The tile page on real widgets inside the colouring remote, driven by control id along real
// input's paths (clicks, typing, scroll-bar keys, arrow keys, the colour dialog). What the page
// hands the host is read back through DDColor_GetTile: the record's own getters where it has them,
// and otherwise by applying it to a small part beside a record built by hand with the expected
// values, with the random generator's clock pinned so that the random modes repeat.
#include "CButton.h"
#include "CDlgCheck.h"
#include "CDlgColor.h"
#include "CScrollBar.h"
#include "CommonDialogScripts.h"
#include "DialogDriver.h"
#include "FRandom.h"
#include "FZEffectTile.h"
#include "FZPart.h"
#include "PlatformTesting.h"
#include "TintDeck.h"
#include "TintDeckIds.h"
#include "TintDeckTesting.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

uint32_t PinnedSecond() { return 4242u; }

// The record a page should give, built through the record's own setters.
struct Expected {
    int shape = 0;
    float joint = 1.0f;
    float width = 10.0f;
    float height = 10.0f;
    int rounded = 0;
    float chamfer = 0.0f;
    int transparent = 0;
    float rowShift = 0.0f;
    float angle = 0.0f;
    int mode = 0;
    Rgb jointColor{255, 255, 255};
};

constexpr unsigned char kBlackWhite[6] = {0, 0, 0, 255, 255, 255};

void Fill(FZEffectTile& record, const Expected& e)
{
    record.SetShape(e.shape);
    record.SetJointWidth(e.joint);
    record.SetBlockSize(e.width, e.height);
    record.SetCorner(e.rounded, e.chamfer);
    record.SetTransparentJoint(e.transparent);
    record.SetRowShift(e.rowShift);
    record.SetAngle(e.angle);
    record.SetColorMode(e.mode);
    const unsigned char joint[3] = {static_cast<unsigned char>(e.jointColor[0]),
                                    static_cast<unsigned char>(e.jointColor[1]),
                                    static_cast<unsigned char>(e.jointColor[2])};
    record.SetJointColor(joint);
    record.SetColors(2, kBlackWhite);
}

// A fully covered 40 x 20 part whose colours vary across it, so that the part's own colours (mode
// 4, transparent joints) show; when grey, all of it is (90, 91, 92).
void MakePart(FZPart& part, bool grey = false)
{
    ASSERT_EQ(part.Create(0, 0, 40, 20, 0.0f), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            part.GetRateRows()[y][x] = 255;
            unsigned char* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<unsigned char>(grey ? 90 : 6 * x);
            c[1] = static_cast<unsigned char>(grey ? 91 : 12 * y);
            c[2] = static_cast<unsigned char>(grey ? 92 : 200 - 4 * x);
        }
}

// The part's colours after the record was applied to it, with the clock pinned.
std::vector<unsigned char> Applied(const FZEffectTile& record)
{
    const RandomClockSource previous = SetRandomClockSource(&PinnedSecond);
    FZPart part;
    MakePart(part);
    const int result = record.Apply(part);
    SetRandomClockSource(previous);
    EXPECT_EQ(result, 0);
    std::vector<unsigned char> out;
    for (int y = 0; y < 20; ++y)
        out.insert(out.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 120);
    return out;
}

std::vector<unsigned char> Applied(const Expected& e)
{
    FZEffectTile record;
    Fill(record, e);
    return Applied(record);
}

class CDlgCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-tile-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        Open();
    }
    void TearDown() override
    {
        DDColor_Close();
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    // Opens the remote shown and switches it to the tile page with its radio button.
    void Open()
    {
        std::ofstream(m_dir / "DDColor.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        ASSERT_TRUE(DDColor_Open(&m_host, WM_REMOTE_COLOR));
        m_remote = RemoteWindow();
        ASSERT_NE(m_remote, nullptr);
        ClickControl(m_remote, IDC_RADIO_CHECK);
    }
    static CDlgCheck* Page() { return &ColorTilePage(); }
    static int BarPos(int id)
    {
        return static_cast<CScrollBar*>(Page()->GetDlgItem(id))->GetScrollPos();
    }
    // Moves a bar with its keys: a page at a time, then single lines, up to position target.
    static void MoveBar(int id, int target)
    {
        for (int guard = 0; guard < 100 && BarPos(id) != target; ++guard) {
            const int gap = target - BarPos(id);
            ScrollControl(Page(), id,
                          gap >= 2    ? SB_PAGEDOWN
                          : gap <= -2 ? SB_PAGEUP
                          : gap > 0   ? SB_LINEDOWN
                                      : SB_LINEUP);
        }
        ASSERT_EQ(BarPos(id), target);
    }
    static CString Text(int id)
    {
        CString text;
        Page()->GetDlgItemText(id, text);
        return text;
    }
    static std::vector<unsigned char> FromPage()
    {
        FZEffectTile record;
        DDColor_GetTile(record);
        return Applied(record);
    }

    RecordingHost m_host;
    CDlgColor* m_remote = nullptr;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(CDlgCheckTest, TheRadioButtonShowsThePageWithItsDefaults)
{
    EXPECT_TRUE(Page()->IsWindowVisible());
    EXPECT_EQ(m_remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "ﾀｲﾙ");
    EXPECT_EQ(Text(IDC_TILE_BLOCK), "10");
    EXPECT_EQ(Text(IDC_TILE_JOINT), "1");
    EXPECT_EQ(Text(IDC_TILE_ANGLE), "0");
    EXPECT_EQ(BarPos(IDC_TILE_BRICK_RATIO), 10);
    EXPECT_EQ(BarPos(IDC_TILE_CHAMFER), 0);
    EXPECT_FALSE(Page()->GetDlgItem(IDC_TILE_TRANSPARENT_JOINT)->IsWindowVisible());
    EXPECT_TRUE(Page()->GetDlgItem(IDC_TILE_JOINT_COLOR)->IsWindowEnabled());

    FZEffectTile record;
    DDColor_GetTile(record);
    EXPECT_EQ(record.GetShape(), 0);
    float w = 0, h = 0;
    record.GetBlockSize(&w, &h);
    EXPECT_EQ(w, 10.0f);
    EXPECT_EQ(h, 10.0f);
    EXPECT_EQ(record.GetAngle(), 0.0f);
    EXPECT_EQ(record.GetColorCount(), 2);
    // Joint 1 and white joints, mode 0: the record's own defaults (no joint, black) would differ.
    EXPECT_EQ(Applied(record), Applied(Expected{}));
    Expected blackJoints;
    blackJoints.jointColor = {0, 0, 0};
    EXPECT_NE(Applied(record), Applied(blackJoints));
}

// Mode 0, black and white, block 10, no joint, on a fully covered 40 x 20 part.
TEST_F(CDlgCheckTest, AJointOfZeroGivesThePlainCheckerboard)
{
    TypeInto(Page(), IDC_TILE_JOINT, "0");
    FZEffectTile record;
    DDColor_GetTile(record);
    FZPart part;
    MakePart(part, true);
    ASSERT_EQ(record.Apply(part), 0);
    auto at = [&](int x, int y) {
        const unsigned char* c = part.GetColorRows()[y] + 3 * x;
        return Rgb{c[0], c[1], c[2]};
    };
    EXPECT_EQ(at(9, 5), (Rgb{42, 42, 42}));
    EXPECT_EQ(at(10, 5), (Rgb{212, 212, 212}));
}

TEST_F(CDlgCheckTest, ShapesGiveTheirBlockHeights)
{
    struct Case {
        const char* name;
        int button;
        const char* block;
        const char* joint;
        int brickBar;  // the "縦/横" bar's position
        Expected expected;
    };
    auto make = [](int shape, float joint, float w, float h, float shift = 0.0f) {
        Expected e;
        e.shape = shape;
        e.joint = joint;
        e.width = w;
        e.height = h;
        e.rowShift = shift;
        return e;
    };
    const Case cases[] = {
        {"square", IDC_TILE_SQUARE, "12", "1", 10, make(0, 1, 12, 12)},
        {"brick at 10", IDC_TILE_BRICK, "10", "1", 10, make(0, 1, 10, 5, 0.5f)},
        {"brick at 20", IDC_TILE_BRICK, "10", "1", 20, make(0, 1, 10, 10, 0.5f)},
        {"brick at 1", IDC_TILE_BRICK, "10", "1", 1, make(0, 1, 10, 0.5f, 0.5f)},
        {"circle", IDC_TILE_CIRCLE, "10", "2", 10, make(1, 2, 10, 10)},
        {"triangle", IDC_TILE_TRIANGLE, "10", "1", 10, make(2, 1, 10, 17.32272720336914f)},
        {"triangle, wide joint", IDC_TILE_TRIANGLE, "10", "4", 10,
         make(2, 4, 10, 17.32272720336914f)},
        {"hexagon", IDC_TILE_HEXAGON, "10", "0", 10, make(3, 0, 10, 11.547374725341797f)},
        {"hexagon 20, joint 2", IDC_TILE_HEXAGON, "20", "2", 10,
         make(3, 2, 20, 23.094688415527344f)},
        // Typed beyond the up-down's range: held to its 256 (too large a mask to apply here).
        {"square 300", IDC_TILE_SQUARE, "300", "1", 10, make(0, 1, 256, 256)},
    };
    for (const Case& c : cases) {
        ClickControl(Page(), c.button);
        TypeInto(Page(), IDC_TILE_BLOCK, c.block);
        TypeInto(Page(), IDC_TILE_JOINT, c.joint);
        MoveBar(IDC_TILE_BRICK_RATIO, c.brickBar);
        FZEffectTile record;
        DDColor_GetTile(record);
        EXPECT_EQ(record.GetShape(), c.expected.shape) << c.name;
        float w = 0, h = 0;
        record.GetBlockSize(&w, &h);
        EXPECT_EQ(w, c.expected.width) << c.name;
        EXPECT_EQ(h, c.expected.height) << c.name;
        if (w <= 64.0f) {
            EXPECT_EQ(Applied(record), Applied(c.expected)) << c.name;
        }
    }
}

// A width of 0 gives heights of 0 or a little below for triangles and hexagons, and text that is
// no number reads as 0: the record's setter makes every such block 1 x 1.
// A block of 0, of no number or below is held to the arrows' 1: the field shows 1 once it is
// left, and every shape gets the block a typed 1 gives.
TEST_F(CDlgCheckTest, ABlockOfZeroOrNoNumberIsHeldToOnePixel)
{
    const int shapes[] = {IDC_TILE_SQUARE, IDC_TILE_BRICK, IDC_TILE_CIRCLE, IDC_TILE_TRIANGLE,
                          IDC_TILE_HEXAGON};
    auto block = [] {
        FZEffectTile record;
        DDColor_GetTile(record);
        float w = 0, h = 0;
        record.GetBlockSize(&w, &h);
        return std::make_pair(w, h);
    };
    for (int button : shapes) {
        ClickControl(Page(), button);
        TypeInto(Page(), IDC_TILE_BLOCK, "1");
        const auto one = block();
        EXPECT_EQ(one.first, 1.0f) << button;
        for (const char* typed : {"0", "abc", "-5"}) {
            TypeInto(Page(), IDC_TILE_BLOCK, typed);
            ProcessEvents();
            PressKey(Page(), VK_TAB);
            EXPECT_EQ(Page()->GetDlgItem(IDC_TILE_BLOCK)->GetWindowText(), "1") << typed;
            EXPECT_EQ(block(), one) << typed << " " << button;
        }
    }
}

TEST_F(CDlgCheckTest, EachColourButtonGivesItsMode)
{
    // The five modes tell apart on the test part, so the comparison below names one mode.
    std::vector<std::vector<unsigned char>> byMode;
    for (int mode = 0; mode <= 4; ++mode) {
        Expected e;
        e.mode = mode;
        byMode.push_back(Applied(e));
        for (int earlier = 0; earlier < mode; ++earlier)
            ASSERT_NE(byMode[mode], byMode[earlier]) << mode << " and " << earlier;
    }
    struct Case {
        int button;
        int mode;
    };
    // 1054 is the "2色の中間色" above "(RGB独立)"; 1056 the other one.
    const Case cases[] = {{IDC_TILE_MODE_CHANNELS, 2},
                          {IDC_TILE_MODE_BLEND, 3},
                          {IDC_TILE_MODE_RANDOM, 1},
                          {IDC_TILE_MODE_PART, 4},
                          {IDC_TILE_MODE_ALTERNATE, 0}};
    for (const Case& c : cases) {
        ClickControl(Page(), c.button);
        EXPECT_EQ(FromPage(), byMode[c.mode]) << "button " << c.button;
    }
    EXPECT_EQ(Page()->GetDlgItem(IDC_TILE_MODE_CHANNELS)->GetWindowText(),
              Page()->GetDlgItem(IDC_TILE_MODE_BLEND)->GetWindowText());
    // The shapes are a group of their own: choosing a mode left the square checked.
    EXPECT_EQ(Page()->IsDlgButtonChecked(IDC_TILE_SQUARE), static_cast<UINT>(BST_CHECKED));
}

TEST_F(CDlgCheckTest, AngleCornersAndJointReachTheRecord)
{
    TypeInto(Page(), IDC_TILE_ANGLE, "-30");
    TypeInto(Page(), IDC_TILE_JOINT, "3");
    MoveBar(IDC_TILE_CHAMFER, 6);
    ClickControl(Page(), IDC_TILE_ROUND_CORNERS);
    FZEffectTile record;
    DDColor_GetTile(record);
    EXPECT_EQ(record.GetAngle(), -30.0f);
    Expected e;
    e.angle = -30.0f;
    e.joint = 3.0f;
    e.chamfer = 0.6f;
    e.rounded = 1;
    EXPECT_EQ(Applied(record), Applied(e));
    Expected straight = e;
    straight.rounded = 0;
    EXPECT_NE(Applied(record), Applied(straight));

    // Beyond the up-down ranges held to them (-90 .. 90 degrees, 0 .. 64 joint); the chamfer bar
    // stops at 10.
    TypeInto(Page(), IDC_TILE_ANGLE, "120");
    TypeInto(Page(), IDC_TILE_JOINT, "-4");
    MoveBar(IDC_TILE_CHAMFER, 10);
    ScrollControl(Page(), IDC_TILE_CHAMFER, SB_PAGEDOWN);
    EXPECT_EQ(BarPos(IDC_TILE_CHAMFER), 10);
    FZEffectTile beyond;
    DDColor_GetTile(beyond);
    EXPECT_EQ(beyond.GetAngle(), 90.0f);
    e.angle = 90.0f;
    e.joint = 0.0f;
    e.chamfer = 1.0f;
    EXPECT_EQ(Applied(beyond), Applied(e));
}

TEST_F(CDlgCheckTest, ArrowKeysStepTheFieldsWithinTheirRanges)
{
    struct Case {
        int edit;
        UINT key;
        int presses;
        const char* expected;
    };
    const Case cases[] = {
        {IDC_TILE_BLOCK, VK_UP, 2, "12"},
        {IDC_TILE_JOINT, VK_DOWN, 3, "0"},  // the joint's range starts at 0
        {IDC_TILE_ANGLE, VK_DOWN, 2, "-2"},
    };
    for (const Case& c : cases) {
        FocusControl(Page(), c.edit);
        for (int i = 0; i < c.presses; ++i) PressKey(Page(), c.key);
        EXPECT_EQ(Text(c.edit), c.expected) << c.edit;
    }
    TypeInto(Page(), IDC_TILE_ANGLE, "89");
    FocusControl(Page(), IDC_TILE_ANGLE);
    PressKey(Page(), VK_UP);
    PressKey(Page(), VK_UP);
    EXPECT_EQ(Text(IDC_TILE_ANGLE), "90");
    FZEffectTile record;
    DDColor_GetTile(record);
    EXPECT_EQ(record.GetAngle(), 90.0f);
    float w = 0, h = 0;
    record.GetBlockSize(&w, &h);
    EXPECT_EQ(w, 12.0f);
}

TEST_F(CDlgCheckTest, TheJointColourComesFromTheColourDialog)
{
    TypeInto(Page(), IDC_TILE_JOINT, "3");
    {
        ColorDialogScript colours;
        colours.Answer(RGB(10, 200, 30));
        ClickControl(Page(), IDC_TILE_JOINT_COLOR);
        ASSERT_EQ(colours.Shown().size(), 1u);
        EXPECT_EQ(colours.Shown()[0].initial, RGB(255, 255, 255));
        EXPECT_TRUE(colours.Shown()[0].fullOpen);
    }
    Expected green;
    green.joint = 3.0f;
    green.jointColor = {10, 200, 30};
    EXPECT_EQ(FromPage(), Applied(green));
    // The button shows the colour, with no caption over it.
    QWidget* button = Page()->GetDlgItem(IDC_TILE_JOINT_COLOR)->GetWidget();
    const QImage shown = button->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(10, 200, 30));

    {
        ColorDialogScript colours;
        colours.Cancel();
        ClickControl(Page(), IDC_TILE_JOINT_COLOR);
        ASSERT_EQ(colours.Shown().size(), 1u);
        EXPECT_EQ(colours.Shown()[0].initial, RGB(10, 200, 30));
    }
    EXPECT_EQ(FromPage(), Applied(green));

    // A new window of the remote starts again with white joints.
    DDColor_Close();
    Open();
    TypeInto(Page(), IDC_TILE_JOINT, "3");
    Expected white;
    white.joint = 3.0f;
    EXPECT_EQ(FromPage(), Applied(white));
}

// The transparent-joint box is never shown; while it is checked the joint colour cannot be chosen
// and the joints keep the part's colours.
TEST_F(CDlgCheckTest, TransparentJointsDisableTheJointColour)
{
    TypeInto(Page(), IDC_TILE_JOINT, "3");
    Page()->CheckDlgButton(IDC_TILE_TRANSPARENT_JOINT, BST_CHECKED);
    ClickControl(Page(), IDC_TILE_CIRCLE);  // messages pass through the page
    EXPECT_FALSE(Page()->GetDlgItem(IDC_TILE_JOINT_COLOR)->IsWindowEnabled());
    EXPECT_FALSE(Page()->GetDlgItem(IDC_TILE_JOINT_COLOR_LABEL)->IsWindowEnabled());
    Expected e;
    e.shape = 1;
    e.joint = 3.0f;
    e.transparent = 1;
    EXPECT_EQ(FromPage(), Applied(e));

    Page()->CheckDlgButton(IDC_TILE_TRANSPARENT_JOINT, BST_UNCHECKED);
    ClickControl(Page(), IDC_TILE_CIRCLE);
    EXPECT_TRUE(Page()->GetDlgItem(IDC_TILE_JOINT_COLOR)->IsWindowEnabled());
    EXPECT_TRUE(Page()->GetDlgItem(IDC_TILE_JOINT_COLOR_LABEL)->IsWindowEnabled());
    e.transparent = 0;
    EXPECT_EQ(FromPage(), Applied(e));
}

TEST_F(CDlgCheckTest, SpaceOnThePageSendsWhatUpdateSends)
{
    FocusControl(Page(), IDC_TILE_BLOCK);
    PressKey(Page(), VK_SPACE);
    ClickControl(m_remote, IDC_BUTTON_UPDATE);
    const auto sent = m_host.Of(WM_REMOTE_COLOR);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "tile");
    EXPECT_EQ(sent[0].wParam, 5u);
    EXPECT_EQ(sent[1].text, "tile");
    // The space never reached the field.
    EXPECT_EQ(Text(IDC_TILE_BLOCK), "10");
}

// The page's joint-colour button and the remote's "単一色" share the id 1001: each window answers
// for its own.
TEST_F(CDlgCheckTest, TheJointColourButtonAndTheRemotesButtonOfTheSameIdStayApart)
{
    ColorDialogScript colours;
    ClickControl(m_remote, IDC_BUTTON_UNIFORM_COLOR);
    EXPECT_TRUE(colours.Shown().empty());
    ASSERT_EQ(m_host.Of(WM_REMOTE_COLOR).size(), 1u);
    EXPECT_EQ(m_host.Of(WM_REMOTE_COLOR)[0].text, "uniform_color");
    ClickControl(Page(), IDC_TILE_JOINT_COLOR);
    EXPECT_EQ(colours.Shown().size(), 1u);
    EXPECT_EQ(m_host.Of(WM_REMOTE_COLOR).size(), 1u);
}

}  // namespace
