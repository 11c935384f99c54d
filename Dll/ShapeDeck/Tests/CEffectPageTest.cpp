// The 立体 and 平面 pages on real widgets: what a user types, clicks and scrolls on a page is what
// the host's record receives, and the pages' enable and show rules follow their controls.
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBar.h"
#include "FZEffectBend.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectProjection.h"
#include "FZEffectPutOn.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectTwist.h"
#include "ShapeDeckFixture.h"

namespace {

// Each test gets a newly opened window and drives its pages as widgets. It then asks m_deck for
// the record a page would hand over. Because nothing carries over from another test, values
// checked without being set first are the pages' own start values.
class EffectPageTest : public ShapeDeckTest {
protected:
    void SetUp() override
    {
        ShapeDeckTest::SetUp();
        Open(&m_host);
    }
    // Open receives the address of this object, in SetUp and again in the test that reopens the
    // window. As a member it outlives the test body and TearDown, which a local of SetUp would
    // not.
    RecordingHost m_host;
};

TEST_F(EffectPageTest, BaloonRangeChoosesThePassCount)
{
    CDialog* page = EffectPage(IDD_EFFECT_BALOON);
    // Indexed by the slider's position: position 0 asks for 1 pass, position 1 for 5, and position
    // 2 for the automatic count.
    const int passes[] = {1, 5, 0};  // 0: the effect's automatic count
    // The positions are visited out of order, and each one differs from the one before, so every
    // turn after the first has to move the slider to pass.
    for (int position : {2, 0, 1}) {
        ScrollTo(page, IDC_BALOON_PASSES, position);
        FZEffectBaloon record;
        // The record is filled beforehand with values the page does not show. Pressure must change
        // from 0.1 to the page's 0.5 and the count 9 must be replaced, while tension 0.35 has to
        // survive. A getter that built a whole new record would lose it.
        record.Set(0.1f, 0.35f, 9);
        m_deck.GetEffectBaloon(record);
        float pressure = 0.0f, tension = 0.0f;
        // No position expects -1, so a count that is never written cannot pass by accident.
        int count = -1;
        record.Get(pressure, tension, count);
        EXPECT_EQ(count, passes[position]) << "position " << position;
        EXPECT_EQ(pressure, 0.5f);
        EXPECT_EQ(tension, 0.35f);  // read back and kept
    }
    ClickControl(page, IDC_BALOON_COLOR_MASK);
    // Position 10 must arrive as pressure 1.0. The untouched slider gave 0.5 in the loop above, so
    // a slider that did not move would be noticed.
    ScrollTo(page, IDC_BALOON_PRESSURE, 10);
    FZEffectBaloon record;
    m_deck.GetEffectBaloon(record);
    EXPECT_EQ(record.colorMask, 1);
    float pressure = 0.0f, tension = 0.0f;
    int count = 0;
    record.Get(pressure, tension, count);
    EXPECT_EQ(pressure, 1.0f);
}

TEST_F(EffectPageTest, MetaballSizeAndSpacingAreAtLeastOne)
{
    CDialog* page = EffectPage(IDD_EFFECT_METABALL);
    // Zero, text without a number and a negative number all end at the lower bound of 1, while 12
    // passes through unchanged. One expected value serves both fields, because size and spacing
    // follow the same rule.
    const struct {
        const char* typed;
        float size;
    } cases[] = {{"0", 1.0f}, {"abc", 1.0f}, {"-7", 1.0f}, {"12", 12.0f}};
    for (const auto& c : cases) {
        TypeInto(page, IDC_METABALL_SIZE, c.typed);
        TypeInto(page, IDC_METABALL_SPACING, c.typed);
        FZEffectMetaball record;
        m_deck.GetEffectMetaball(record);
        EXPECT_EQ(record.size, c.size) << c.typed;
        EXPECT_EQ(record.spacing, c.size) << c.typed;
    }
    ScrollTo(page, IDC_METABALL_SIZE_JITTER, 3);
    // This sends one page-down instead of naming a position, so the slider's page size is checked
    // too: a single SB_PAGEDOWN from the start position must land on 0.2.
    ScrollControl(page, IDC_METABALL_POSITION_JITTER, SB_PAGEDOWN);
    // The box starts checked, so this single click clears it and the record must read 0.
    ClickControl(page, IDC_METABALL_SMOOTH_OUTLINE);
    FZEffectMetaball record;
    m_deck.GetEffectMetaball(record);
    EXPECT_FLOAT_EQ(record.sizeJitter, 0.3f);
    EXPECT_FLOAT_EQ(record.positionJitter, 0.2f);
    EXPECT_EQ(record.smoothOutline, 0);
}

TEST_F(EffectPageTest, CutDepthIsADecimalAndLevelMeansNoTilt)
{
    CDialog* page = EffectPage(IDD_EFFECT_CUT);
    // The angle is typed while the level button is still the chosen one. The first loop can then
    // show that 30 is ignored, and the second that the same 30 takes effect once a direction is
    // clicked.
    TypeInto(page, IDC_CUT_ANGLE, "30");
    // Text that gives no finite float counts as 0: "1e99" is a proper number but lies beyond the
    // float range, so it is treated like "inf" and "nan". A number followed by other text keeps
    // its leading part, so "3mm" is 3.
    const struct {
        const char* typed;
        float depth;
    } depths[] = {{"abc", 0.0f},  {"inf", 0.0f},   {"nan", 0.0f},
                  {"1e99", 0.0f}, {"1.25", 1.25f}, {"3mm", 3.0f}};
    for (const auto& d : depths) {
        TypeInto(page, IDC_CUT_DEPTH, d.typed);
        // No row expects -1, so each of the three values must really be written by the getter.
        float depth = -1.0f, direction = -1.0f, tilt = -1.0f;
        m_deck.GetEffectCut(depth, direction, tilt);
        EXPECT_EQ(depth, d.depth) << d.typed;
        EXPECT_EQ(direction, 0.0f);
        EXPECT_EQ(tilt, 0.0f);  // 水平, whatever 傾斜角 says
    }
    // Indexed by the button's distance from IDC_CUT_GRID_FIRST, so the ids must stay consecutive
    // and run row by row from the top left. The -1 holds the place of the level button, which the
    // loop skips, and is never compared.
    const float directions[] = {135, 90, 45, 180, -1, 0, 225, 270, 315};
    for (int id = IDC_CUT_GRID_FIRST; id <= IDC_CUT_GRID_LAST; ++id) {
        if (id == IDC_CUT_LEVEL) continue;
        ClickControl(page, id);
        // Tilt starts at 0, the level value, and direction at -1, so a click that has no effect
        // fails on one or the other. The typed 30 is handed over as -30.
        float depth = 0.0f, direction = -1.0f, tilt = 0.0f;
        m_deck.GetEffectCut(depth, direction, tilt);
        EXPECT_EQ(direction, directions[id - IDC_CUT_GRID_FIRST]) << id;
        EXPECT_EQ(tilt, -30.0f);
    }
}

// The depth's arrows, clicked where a person clicks them on the remote, step the decimal depth by
// whole units within 0..50; what the arrows show is what the cut receives.
TEST_F(EffectPageTest, CutDepthArrowsStepTheDecimalWithinItsRange)
{
    // The page has to be brought up through the menu, because the clicks below go to points of the
    // top-level window and not straight to a control. On a hidden page they would not reach the
    // arrows.
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CUT);
    CDialog* page = EffectPage(IDD_EFFECT_CUT);
    ASSERT_TRUE(page->IsWindowVisible());
    CWnd* spin = FindControl(page, IDC_CUT_DEPTH_SPIN);
    ASSERT_NE(spin, nullptr);
    const POINT centre = CentreInTopLevel(spin);
    // A quarter of the height away from the centre is the middle of each arrow's half. With a
    // height of 20, for example, the points lie 5 above and 5 below the centre, well clear of the
    // border between the two arrows.
    const int quarter = spin->GetWidget()->height() / 4;
    const POINT up{centre.x, centre.y - quarter}, down{centre.x, centre.y + quarter};
    auto depthText = [&] {
        char text[64] = "";
        page->GetDlgItemText(IDC_CUT_DEPTH, text, sizeof text);
        return std::string(text);
    };
    // The first row types nothing and steps from this start text. With any other start its
    // expected 1.5 would be wrong, so the test stops here.
    ASSERT_EQ(depthText(), "0.5");
    // The rows form a chain and cannot be reordered or dropped singly. For example, 48.25 steps to
    // 49.25, and the next click would give 50.25 but is held at 50. The later click down then
    // gives 49 and not 49.25, which shows that the fraction is gone once the bound has been
    // reached.
    const struct {
        const char* typed;  // null: the text as the last row left it
        POINT at;
        int clicks;
        const char* shown;
        float depth;
    } rows[] = {
        {nullptr, up, 1, "1.5", 1.5f},
        {nullptr, up, 4, "5.5", 5.5f},
        {nullptr, down, 2, "3.5", 3.5f},
        {nullptr, down, 5, "0", 0.0f},  // 3.5 less five is held at 0
        {nullptr, up, 1, "1", 1.0f},
        {"48.25", up, 1, "49.25", 49.25f},
        {nullptr, up, 1, "50", 50.0f},  // held at 50
        {nullptr, up, 3, "50", 50.0f},
        {nullptr, down, 1, "49", 49.0f},
        {"0.1", up, 1, "1.1", 1.1f},
        {"abc", up, 2, "2", 2.0f},  // text that is not a number counts as 0
        {"7", down, 1, "6", 6.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed ? r.typed : "") + " -> " + r.shown);
        if (r.typed) TypeInto(page, IDC_CUT_DEPTH, r.typed);
        // ClickAtPoint reports the window that was hit. Comparing it with the arrows' own window
        // keeps a click that lands on a neighbour from looking like a step that did nothing.
        for (int i = 0; i < r.clicks; ++i) EXPECT_EQ(ClickAtPoint(page, r.at), spin);
        EXPECT_EQ(depthText(), r.shown);
        // The record is read besides the text, because the display and the value handed to the cut
        // could differ: "0" on the page must also be 0.0 in the record.
        float depth = -1.0f, direction = -1.0f, tilt = -1.0f;
        m_deck.GetEffectCut(depth, direction, tilt);
        EXPECT_EQ(depth, r.depth);
    }
}

TEST_F(EffectPageTest, MotionBlurArrowsGiveTheirDirections)
{
    CDialog* page = EffectPage(IDD_EFFECT_MOTION_BLUR);
    // This read comes before any click, so it pins the page's start state. The last entry of the
    // loop below expects 315 again, by then after other directions have been set.
    FZEffectMotionBlur start;
    m_deck.GetEffectMotionBlur(start);
    EXPECT_EQ(start.direction, 315.0f);  // bottom right
    EXPECT_EQ(start.length, 0.5f);
    EXPECT_EQ(start.step, 5.0f);
    EXPECT_EQ(start.smoothing, 1);
    // Paired by index with the expected angles. The ids jump from 7030 to 7032, so they are listed
    // here and not counted up.
    const int order[] = {7027, 7028, 7029, 7030, 7032, 7033, 7034, 7035};
    const float expected[] = {135, 90, 45, 180, 0, 225, 270, 315};
    for (int i = 0; i < 8; ++i) {
        ClickControl(page, order[i]);
        FZEffectMotionBlur record;
        m_deck.GetEffectMotionBlur(record);
        EXPECT_EQ(record.direction, expected[i]) << order[i];
    }
    // Turning has to be chosen first, since the clockwise button is disabled while the blur is
    // straight, as the rule table further down also checks. The angle field is not touched: its
    // start value of 30 becomes -30 through the clockwise choice.
    ClickControl(page, IDC_MOTION_ROTATE);
    ClickControl(page, IDC_MOTION_CLOCKWISE);
    ClickControl(page, IDC_MOTION_CONSTANT_HEIGHT);
    FZEffectMotionBlur turning;
    m_deck.GetEffectMotionBlur(turning);
    EXPECT_EQ(turning.angle, -30.0f);
    EXPECT_EQ(turning.endHeight, 1.0f);
}

// Each smoothing pass goes over the whole part: a count typed far beyond the arrows' 0..10 would
// keep the program busy for hours, so the page hands over at most what the arrows reach.
TEST_F(EffectPageTest, MotionBlurSmoothingStaysWithinTheArrowsRange)
{
    CDialog* page = EffectPage(IDD_EFFECT_MOTION_BLUR);
    // The first row is the largest int, so the value must be limited before anything is added to
    // it. 11 and 10 lie on both sides of the upper bound, 7 shows that values within the range are
    // kept, and -5 is raised to 0.
    const struct {
        const char* typed;
        int passes;
    } cases[] = {{"2147483647", 10}, {"11", 10}, {"10", 10}, {"7", 7}, {"0", 0}, {"-5", 0}};
    for (const auto& c : cases) {
        TypeInto(page, IDC_MOTION_SMOOTHING, c.typed);
        FZEffectMotionBlur record;
        m_deck.GetEffectMotionBlur(record);
        EXPECT_EQ(record.smoothing, c.passes) << c.typed;
    }
}

// The page keeps one gap for dots and one for dashes but has a single field for both. Changing the
// type stores the field under the type being left and then loads the gap of the new type. So 17
// typed under 点線 and 44 under 破線 each come back when their type is chosen again, and neither
// overwrites the other.
TEST_F(EffectPageTest, Outline3DRemembersTheDottedAndTheDashGapApart)
{
    CDialog* page = EffectPage(IDD_EFFECT_OUTLINE3D);
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "30");
    SelectItem(page, IDC_OUTLINE3D_TYPE, 1);  // 点線
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "10");
    TypeInto(page, IDC_OUTLINE3D_GAP, "17");
    SelectItem(page, IDC_OUTLINE3D_TYPE, 2);  // 破線
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "30");
    TypeInto(page, IDC_OUTLINE3D_GAP, "44");
    SelectItem(page, IDC_OUTLINE3D_TYPE, 1);  // 点線 again
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "17");
    SelectItem(page, IDC_OUTLINE3D_TYPE, 3);  // 一点鎖線 shares the dash gap
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "44");
    // The list's keys walk up through 破線 and 点線 to 実線, which leaves the field as it is.
    SelectItem(page, IDC_OUTLINE3D_TYPE, 0);
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "17");
    // 23 is typed while 実線 is chosen, and so belongs to neither stored gap. If the next change
    // stored it under either of them, the dotted gap or the later dash-dot gap would no longer
    // read 17 and 44.
    TypeInto(page, IDC_OUTLINE3D_GAP, "23");
    SelectItem(page, IDC_OUTLINE3D_TYPE, 1);  // from 実線 nothing is stored
    EXPECT_EQ(page->GetDlgItem(IDC_OUTLINE3D_GAP)->GetWindowText(), "17");

    // Returning to 一点鎖線 loads the shared dash gap again, and that 44 is what the record must hold
    // as dashDotGap below.
    SelectItem(page, IDC_OUTLINE3D_TYPE, 3);
    SelectItem(page, IDC_OUTLINE3D_DOT_SHAPE, 4);  // 四角錐
    SelectItem(page, IDC_OUTLINE3D_DOT_SIZE, 2);   // 1.5倍
    TypeInto(page, IDC_OUTLINE3D_OFFSET, "3");
    ClickControl(page, IDC_OUTLINE3D_OUTER_ONLY);
    FZEffectOutline3D record;
    m_deck.GetEffectOutline3D(record);
    // The record's numbers are not the list positions: line type 3 in the list arrives as 4, and
    // dot shape 4 arrives as kind 13 with 4 points.
    EXPECT_EQ(record.lineType, 4);
    EXPECT_EQ(record.width, 5.0f);
    EXPECT_EQ(record.offset, -3.0f);  // 内側
    EXPECT_EQ(record.thickness, 1.0f);
    EXPECT_EQ(record.outerContours, 1);
    // A single click on the outer-only button has to settle both flags, the outer one to 1 and the
    // inner one to 0.
    EXPECT_EQ(record.innerContours, 0);
    EXPECT_EQ(record.dashDotGap, 44.0f);
    EXPECT_FLOAT_EQ(record.dashDotRatio, 0.4f);
    EXPECT_EQ(record.dotSize, 1.5f);
    EXPECT_EQ(record.dotKind, 13);
    EXPECT_EQ(record.points, 4);
    EXPECT_EQ(record.aspect, 1.0f);
}

TEST_F(EffectPageTest, AffinScalesStayLinkedWhileTheBoxIsChecked)
{
    CDialog* page = EffectPage(IDD_EFFECT_AFFIN);
    TypeInto(page, IDC_AFFIN_X, "150");
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "150");
    // The copy goes through the other field's up-down, held to 20..500, and is not copied back.
    TypeInto(page, IDC_AFFIN_Y, "1000");
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_X)->GetWindowText(), "500");
    // Only the copy is limited. The field the user typed into keeps its 1000, although X received
    // 500, so the two may differ while they are linked.
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "1000");
    ClickControl(page, IDC_AFFIN_SAME_SCALE);  // off
    TypeInto(page, IDC_AFFIN_X, "80");
    // With the box cleared, the 80 stays in X and Y still holds the 1000 typed earlier.
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "1000");
    ClickControl(page, IDC_AFFIN_SAME_SCALE);  // on again: X is copied into Y
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "80");
    // The scale arrows step by 5, and the step is copied like typing.
    QTest::keyClick(page->GetDlgItem(IDC_AFFIN_X)->GetWidget(), Qt::Key_Up);
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_X)->GetWindowText(), "85");
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "85");
    // The step is made in Y this time, to show that the link works both ways: Y goes from 85 to 80
    // and takes X with it.
    QTest::keyClick(page->GetDlgItem(IDC_AFFIN_Y)->GetWidget(), Qt::Key_Down);
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_X)->GetWindowText(), "80");
    TypeInto(page, IDC_AFFIN_ANGLE, "30");
    ClickControl(page, IDC_AFFIN_CLOCKWISE);
    FZEffectAffin record;
    m_deck.GetEffectAffin(record);
    EXPECT_EQ(record.angle, -30.0f);
    // The fields hold percentages and the record holds factors, so 80 becomes 0.8. The page's two
    // scale fields leave scaleZ at 1.
    EXPECT_FLOAT_EQ(record.scaleX, 0.8f);
    EXPECT_FLOAT_EQ(record.scaleY, 0.8f);
    EXPECT_EQ(record.scaleZ, 1.0f);
    ClickControl(page, IDC_AFFIN_RESET);
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_X)->GetWindowText(), "100");
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_Y)->GetWindowText(), "100");
    EXPECT_EQ(page->GetDlgItem(IDC_AFFIN_ANGLE)->GetWindowText(), "0");
}

// The expected texts are one step of 5 from the start values: 100 to 105, -45 to -40 and 45 to 50.
// If reopening lost the step or added to it, the same key would give another number, such as 101
// with a step of 1.
TEST_F(EffectPageTest, ArrowStepsStayTheSameWhenTheWindowIsMadeAgain)
{
    struct Field {
        UINT page;
        int edit;
        const char* afterUp;
    } fields[] = {
        {IDD_EFFECT_AFFIN, IDC_AFFIN_X, "105"},
        {IDD_EFFECT_TWIST, IDC_TWIST_LEFT, "-40"},
        {IDD_EFFECT_TWIST, IDC_TWIST_RIGHT, "50"},
    };
    // The library may close and open its window any number of times.
    for (int round = 0; round < 3; ++round) {
        // Closing and opening puts the fields back to their start values. Each round can therefore
        // expect the same text and not one that climbs from round to round.
        m_deck.Close();
        Open(&m_host);
        for (const Field& f : fields) {
            // SetUp opened the first window, so round 0 already works on window 2.
            SCOPED_TRACE(testing::Message() << "window " << round + 2 << ", field " << f.edit);
            // The page is looked up again for each field, because a pointer taken in an earlier
            // round would belong to a window that has since been closed.
            CDialog* page = EffectPage(f.page);
            ASSERT_NE(page, nullptr);
            QTest::keyClick(page->GetDlgItem(f.edit)->GetWidget(), Qt::Key_Up);
            EXPECT_EQ(page->GetDlgItem(f.edit)->GetWindowText(), f.afterUp);
        }
    }
}

TEST_F(EffectPageTest, SmallerPagesFillTheirRecords)
{
    CDialog* fit = EffectPage(IDD_EFFECT_FIT_CURVE);
    ClickControl(fit, IDC_FITCURVE_HORIZONTAL);
    ClickControl(fit, IDC_FITCURVE_CREASE);
    FZEffectBend bend;
    m_deck.GetEffectFitCurve(bend);
    EXPECT_EQ(bend.axisAngle, 90.0f);
    EXPECT_EQ(bend.tilt, 45.0f);
    EXPECT_EQ(bend.strength, 0.5f);
    EXPECT_EQ(bend.keepArcLength, 0);

    CDialog* twist = EffectPage(IDD_EFFECT_TWIST);
    FZEffectTwist turned;
    m_deck.GetEffectTwist(turned);
    EXPECT_EQ(turned.leftAngle, -45.0f);
    EXPECT_EQ(turned.rightAngle, 45.0f);
    // The arrows of the twist angles step by 5.
    QTest::keyClick(twist->GetDlgItem(IDC_TWIST_CENTRE)->GetWidget(), Qt::Key_Up);
    QTest::keyClick(twist->GetDlgItem(IDC_TWIST_CENTRE)->GetWidget(), Qt::Key_Up);
    m_deck.GetEffectTwist(turned);
    // Two steps of 5 from 0 give 10, so the step size is checked along with the keys.
    EXPECT_EQ(turned.centreAngle, 10.0f);
    ClickControl(twist, IDC_TWIST_RESET);
    m_deck.GetEffectTwist(turned);
    // Reset levels the angles to 0 and does not bring back the start values of -45 and 45 read
    // above.
    EXPECT_EQ(turned.leftAngle, 0.0f);
    EXPECT_EQ(turned.centreAngle, 0.0f);

    FZEffectPutOn putOn;
    m_deck.GetEffectPutOn(putOn);
    EXPECT_FLOAT_EQ(putOn.smoothness, 0.1f);

    CDialog* projection = EffectPage(IDD_EFFECT_PROJECTION);
    // Text without a finite number falls back to a scale of 1. "-2" can be read as a number, so it
    // does not get that fallback but is raised to the smallest scale, 0.001.
    const struct {
        const char* typed;
        float scale;
    } scales[] = {{"nan", 1.0f}, {"inf", 1.0f}, {"x", 1.0f}, {"-2", 0.001f}, {"0.5", 0.5f}};
    for (const auto& s : scales) {
        TypeInto(projection, IDC_PROJECTION_SCALE, s.typed);
        FZEffectProjection record;
        m_deck.GetEffectProjection(record);
        EXPECT_EQ(record.endScale, s.scale) << s.typed;  // the record keeps at least 0.001
        EXPECT_EQ(record.dz, 10.0f);
    }

    CDialog* reshape = EffectPage(IDD_EFFECT_OUTLINE_RESHAPE);
    TypeInto(reshape, IDC_RESHAPE_JAG_SIZE, "7");
    ScrollTo(reshape, IDC_RESHAPE_JAG_STRENGTH, 8);
    int size = 0;
    float strength = 0.0f;
    // The reshape page serves several operations, each with its own getter. The typed 7 and the
    // slider must reach the jag values, while the thinning width of 1 and the rounding count of 5,
    // read next, stay at their start values.
    m_deck.GetEffectOutlineJag(size, strength);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(strength, 1.0f);
    int width = 0;
    m_deck.GetEffectOutlineThin(width);
    EXPECT_EQ(width, 1);
    FZEffectOutlineRound round;
    m_deck.GetEffectOutlineRound(round);
    int count = 0;
    round.GetCount(count);
    EXPECT_EQ(count, 5);

    CDialog* extract = EffectPage(IDD_EFFECT_OUTLINE_EXTRACT);
    TypeInto(extract, IDC_EXTRACT_OUTER, "4");
    FZEffectOutlineExtract extracted;
    m_deck.GetEffectOutlineExtract(extracted);
    int inner = 0, outer = 0;
    extracted.Get(inner, outer);
    // Only the outer field was typed into, so the inner width must still be its start value;
    // swapped fields would show up here.
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 4);
}

TEST_F(EffectPageTest, BokashiWeightsFollowTheDistribution)
{
    CDialog* page = EffectPage(IDD_EFFECT_OUTLINE);
    // The weights are listed as first left, first right, last left and last right. Right gives {0,
    // 1, 0, 1}, so both right-hand weights count. Up gives {0, 0, 1, 1}, so the last pair is the
    // upper one.
    const struct {
        int button;
        float w[4];
    } cases[] = {{IDC_BOKASHI_EVEN, {1, 1, 1, 1}},
                 {IDC_BOKASHI_RIGHT, {0, 1, 0, 1}},
                 {IDC_BOKASHI_LEFT, {1, 0, 1, 0}},
                 {IDC_BOKASHI_UP, {0, 0, 1, 1}},
                 {IDC_BOKASHI_DOWN, {1, 1, 0, 0}}};
    for (const auto& c : cases) {
        ClickControl(page, c.button);
        FZEffectOutlineBokashi record;
        m_deck.GetEffectOutlineBokasi(record);
        EXPECT_EQ(record.weightFirstLeft, c.w[0]) << c.button;
        EXPECT_EQ(record.weightFirstRight, c.w[1]) << c.button;
        EXPECT_EQ(record.weightLastLeft, c.w[2]) << c.button;
        EXPECT_EQ(record.weightLastRight, c.w[3]) << c.button;
        // Choosing a distribution changes the weights alone; both widths keep their start value of
        // 1 through all the clicks.
        EXPECT_EQ(record.inner, 1);
        EXPECT_EQ(record.outer, 1);
    }
}

// One step of a rule table: an action on a page, then a control's expected state.
struct RuleCase {
    const char* what;
    UINT page;
    // Runs before the control is checked. A row that does nothing here looks at the state the rows
    // before it left behind.
    std::function<void(CDialog*)> act;
    int control;
    bool enabled;  // or shown, for the show rules
    // True compares the control's visibility with the expected state, false compares whether it is
    // enabled.
    bool showRule;
};

TEST_F(EffectPageTest, EnableAndShowRulesFollowTheControls)
{
    // Each helper returns an action that holds its ids by value, so it is still valid when the
    // table is walked, long after the helper has returned.
    auto click = [](int id) { return [id](CDialog* p) { ClickControl(p, id); }; };
    auto select = [](int id, int i) { return [id, i](CDialog* p) { SelectItem(p, id, i); }; };
    auto none = [](CDialog*) {};
    // The order of the rows is part of the test. In the slope rows, hollow is checked, then
    // outside disables it together with the top width. Going back to inside enables the top width
    // with no further click on hollow, so the check mark must have survived.
    const RuleCase cases[] = {
        {"slope start: hollow on", IDD_EFFECT_CONVEX, none, IDC_CONVEX_HOLLOW, true, false},
        {"slope start: top width off", IDD_EFFECT_CONVEX, none, IDC_CONVEX_TOP_WIDTH, false, false},
        {"slope hollow checked", IDD_EFFECT_CONVEX, click(IDC_CONVEX_HOLLOW), IDC_CONVEX_TOP_WIDTH,
         true, false},
        {"slope top label", IDD_EFFECT_CONVEX, none, IDC_CONVEX_TOP_WIDTH_LABEL, true, false},
        {"slope outside", IDD_EFFECT_CONVEX, click(IDC_CONVEX_OUTSIDE), IDC_CONVEX_HOLLOW, false,
         false},
        {"slope outside top", IDD_EFFECT_CONVEX, none, IDC_CONVEX_TOP_WIDTH, false, false},
        {"slope inside again", IDD_EFFECT_CONVEX, click(IDC_CONVEX_INSIDE), IDC_CONVEX_TOP_WIDTH,
         true, false},
        {"outline3d solid: gap", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_GAP, false, false},
        {"outline3d solid: shape", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_DOT_SHAPE, false,
         false},
        {"outline3d dotted: shape", IDD_EFFECT_OUTLINE3D, select(IDC_OUTLINE3D_TYPE, 1),
         IDC_OUTLINE3D_DOT_SHAPE, true, false},
        {"outline3d dotted: size", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_DOT_SIZE, false,
         false},
        {"outline3d dotted: gap", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_GAP_LABEL, true, false},
        {"outline3d dotted: ratio", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_RATIO, false, false},
        {"outline3d dashed: ratio", IDD_EFFECT_OUTLINE3D, select(IDC_OUTLINE3D_TYPE, 2),
         IDC_OUTLINE3D_RATIO_LABEL, true, false},
        {"outline3d dashed: straight", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_STRAIGHT, true,
         false},
        {"outline3d dashed: shape", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_DOT_SHAPE_LABEL,
         false, false},
        {"outline3d dash-dot: size", IDD_EFFECT_OUTLINE3D, select(IDC_OUTLINE3D_TYPE, 3),
         IDC_OUTLINE3D_DOT_SIZE_LABEL, true, false},
        {"outline3d dash-dot: shape", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_DOT_SHAPE, true,
         false},
        {"outline3d dash-dot: gap", IDD_EFFECT_OUTLINE3D, none, IDC_OUTLINE3D_GAP_SPIN, true,
         false},
        {"motion straight: length", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_LENGTH, true, true},
        {"motion straight: arrow", IDD_EFFECT_MOTION_BLUR, none, 7029, true, true},
        {"motion straight: angle", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_ANGLE, false, true},
        {"motion straight: turn", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_CLOCKWISE, false, true},
        {"motion turning: angle", IDD_EFFECT_MOTION_BLUR, click(IDC_MOTION_ROTATE),
         IDC_MOTION_ANGLE_LABEL, true, true},
        {"motion turning: unit", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_ANGLE_UNIT, true, true},
        {"motion turning: way", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_COUNTER_CLOCKWISE, true,
         true},
        {"motion turning: group", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_DIRECTION_GROUP, false,
         true},
        {"motion turning: length", IDD_EFFECT_MOTION_BLUR, none, IDC_MOTION_LENGTH_LABEL, false,
         true},
        {"motion straight again", IDD_EFFECT_MOTION_BLUR, click(IDC_MOTION_STRAIGHT), 7035, true,
         true},
    };
    // Visibility needs the page on screen.
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CONVEX);
    // Matches the page just brought up, so the first rows do not switch. Only the outline and
    // motion blur pages have a branch in the loop, so the slope rows must come first and each
    // page's rows must stay together.
    UINT shown = IDD_EFFECT_CONVEX;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.page != shown) {
            if (c.page == IDD_EFFECT_OUTLINE3D)
                ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_OUTLINE3D);
            if (c.page == IDD_EFFECT_MOTION_BLUR)
                ChooseFunction(IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_MOTION_BLUR);
            shown = c.page;
        }
        CDialog* page = EffectPage(c.page);
        c.act(page);
        CWnd* control = page->GetDlgItem(c.control);
        // The pointer is used right below, so an unknown id has to end the test here.
        ASSERT_NE(control, nullptr);
        if (c.showRule)
            EXPECT_EQ(control->IsWindowVisible() != FALSE, c.enabled);
        else
            EXPECT_EQ(control->IsWindowEnabled() != FALSE, c.enabled);
    }
}

}  // namespace

// The values whose work grows with how deep pieces pile, how wide lines are or how far a result
// reaches, typed into the page as a person types them and the field left with Tab: the record the
// library's getter hands over holds them as the page's fill routine states, however long the
// request then takes.
TEST_F(EffectPageTest, DeepAndWideValuesReachTheRecordAsTyped)
{
    // What a menu page sends the window to show an effect page.
    constexpr UINT kShowEffectPage = 0x83E9;
    struct Field {
        int id;
        const char* typed;
    };
    // A page and the menu group and button that bring it up; button 0: the menu pages' own
    // message (ﾎﾟｯﾌﾟｱｯﾌﾟ's button is hidden).
    struct Page {
        UINT id;
        int group;
        UINT menu;
        // With 0 here only the group and the page id are used, and the menu id plays no part.
        int button;
    };
    const Page metaballPage{IDD_EFFECT_METABALL, IDC_EFFECT_RADIO_3D, IDD_MENU_3D,
                            IDC_MENU3D_METABALL};
    const Page rimPage{IDD_EFFECT_OUTLINE3D, IDC_EFFECT_RADIO_3D, IDD_MENU_3D,
                       IDC_MENU3D_OUTLINE3D};
    const Page projectionPage{IDD_EFFECT_PROJECTION, IDC_EFFECT_RADIO_3D, IDD_MENU_3D, 0};
    const Page affinPage{IDD_EFFECT_AFFIN, IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_AFFIN};
    const Page blurPage{IDD_EFFECT_MOTION_BLUR, IDC_EFFECT_RADIO_2D, IDD_MENU_2D,
                        IDC_MENU2D_MOTION_BLUR};
    const Page spherePage{IDD_EFFECT_SPHERE_BLOCK, IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL,
                          IDC_MENUSPECIAL_SPHERE_BLOCK};
    const Page barPage{IDD_EFFECT_BAR, IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL,
                       IDC_MENUSPECIAL_BAR};
    const Page netPage{IDD_EFFECT_NET, IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL,
                       IDC_MENUSPECIAL_NET};
    struct Case {
        const char* name;
        Page page;
        std::function<void(CDialog*)> choose;  // clicks and choices before typing; may be empty
        std::vector<Field> fields;
        std::function<std::vector<double>(ShapeDeck&)> read;
        // In the same order as the numbers that read returns, since the two lists are compared by
        // index.
        std::vector<double> expected;
    };
    auto metaball = [](ShapeDeck& d) {
        FZEffectMetaball r;
        d.GetEffectMetaball(r);
        return std::vector<double>{r.size, r.spacing};
    };
    auto sphere = [](ShapeDeck& d) {
        FZEffectSphereBlock r;
        d.GetEffectSphereBlock(r);
        return std::vector<double>{r.size, r.spacing};
    };
    auto bar = [](ShapeDeck& d) {
        FZEffectBar r;
        d.GetEffectBar(r);
        return std::vector<double>{r.width, r.spacing};
    };
    // The outline is read back already multiplied by the line width: 1.5 typed at a width of 30 is
    // expected as 45, and 1000 at a width of 5 as 5000.
    auto net = [](ShapeDeck& d) {
        FZEffectNet r;
        d.GetEffectNet(r);
        return std::vector<double>{r.lineWidth, r.pitch, r.outlineWidth};
    };
    // The gap of the type chosen and the dots' size; the record keeps its own gaps for the others.
    auto rim = [](ShapeDeck& d) {
        // A new record is made for each read, and the page writes only the gap of the chosen type.
        // With 破線 and a typed gap of 1 the three gaps therefore read 15, 1 and 50, where 15 and 50
        // are the record's own.
        FZEffectOutline3D r;
        d.GetEffectOutline3D(r);
        return std::vector<double>{r.width, r.dotGap, r.dashGap, r.dashDotGap, r.dotSize};
    };
    auto affin = [](ShapeDeck& d) {
        FZEffectAffin r;
        d.GetEffectAffin(r);
        return std::vector<double>{r.scaleX, r.scaleY};
    };
    auto projection = [](ShapeDeck& d) {
        FZEffectProjection r;
        d.GetEffectProjection(r);
        return std::vector<double>{r.endScale};
    };
    auto blur = [](ShapeDeck& d) {
        FZEffectMotionBlur r;
        d.GetEffectMotionBlur(r);
        // The cast is needed because a braced list of doubles does not accept a variable of an
        // integer type without one.
        return std::vector<double>{static_cast<double>(r.type), r.angle, r.step};
    };
    auto click = [](int id) {
        return [id](CDialog* page) {
            EXPECT_NE(ClickAtCentre(page->GetDlgItem(id)), nullptr) << id;
        };
    };
    // The line type, and the dots' size where the type has dots of a size (-1: none).
    auto rimType = [](int type, int dotSize) {
        // Only a type whose size list is enabled can have a size picked, so 点線 and 破線 pass -1 and
        // leave the list alone. For 一点鎖線, list position 3 is expected as a size of 2.
        return [type, dotSize](CDialog* page) {
            EXPECT_TRUE(ChooseFromOpenedList(page->GetDlgItem(IDC_OUTLINE3D_TYPE), type));
            if (dotSize >= 0)
                EXPECT_TRUE(
                    ChooseFromOpenedList(page->GetDlgItem(IDC_OUTLINE3D_DOT_SIZE), dotSize));
        };
    };
    // All rows share one window, so settings carry over. The first 拡大/回転 row types only X and
    // relies on the link to fill Y. The second clicks the link off, and the third needs it to be
    // still off, or 450 in Y would overwrite the 40 in X.
    const Case cases[] = {
        // Balls of 50 a pixel apart: every pixel sums the fields of tens of thousands of balls.
        {"ﾒﾀﾎﾞｰﾙ 50 at 1", metaballPage, nullptr,
         {{IDC_METABALL_SIZE, "50"}, {IDC_METABALL_SPACING, "1"}}, metaball, {50, 1}},
        // Dots of 50 a pixel apart pile 2500 deep.
        {"ﾄﾞｯﾄﾊﾟﾀｰﾝ 50 at 1", spherePage, nullptr,
         {{IDC_SPHERE_SIZE, "50"}, {IDC_SPHERE_SPACING, "1"}}, sphere, {50, 1}},
        {"ﾄﾞｯﾄﾊﾟﾀｰﾝ 20 at 2", spherePage, nullptr,
         {{IDC_SPHERE_SIZE, "20"}, {IDC_SPHERE_SPACING, "2"}}, sphere, {20, 2}},
        // Bars of 50 a pixel apart lie 50 deep.
        {"棒 50 at 1", barPage, nullptr, {{IDC_BAR_WIDTH, "50"}, {IDC_BAR_SPACING, "1"}}, bar,
         {50, 1}},
        {"棒 40 at 2", barPage, nullptr, {{IDC_BAR_WIDTH, "40"}, {IDC_BAR_SPACING, "2"}}, bar,
         {40, 2}},
        // Lines of 100 two pixels apart; the outline is the typed multiple of the line's width.
        {"金網 100 at 2", netPage, nullptr,
         {{IDC_NET_LINE_WIDTH, "100"}, {IDC_NET_PITCH, "2"}, {IDC_NET_OUTLINE_WIDTH, "1.0"}}, net,
         {100, 2, 100}},
        {"金網 5 at 3", netPage, nullptr,
         {{IDC_NET_LINE_WIDTH, "5"}, {IDC_NET_PITCH, "3"}, {IDC_NET_OUTLINE_WIDTH, "1000"}}, net,
         {5, 3, 5000}},
        {"金網 30 at 10", netPage, nullptr,
         {{IDC_NET_LINE_WIDTH, "30"}, {IDC_NET_PITCH, "10"}, {IDC_NET_OUTLINE_WIDTH, "1.5"}}, net,
         {30, 10, 45}},
        // Dots and dashes of 50 a pixel apart along the outline (the dash-dots' dots twice as
        // wide).
        {"立体縁取り 点線", rimPage, rimType(1, -1),
         {{IDC_OUTLINE3D_WIDTH, "50"}, {IDC_OUTLINE3D_GAP, "1"}}, rim, {50, 1, 50, 50, 1.5}},
        {"立体縁取り 破線", rimPage, rimType(2, -1),
         {{IDC_OUTLINE3D_WIDTH, "50"}, {IDC_OUTLINE3D_GAP, "1"}}, rim, {50, 15, 1, 50, 1.5}},
        {"立体縁取り 一点鎖線", rimPage, rimType(3, 3),
         {{IDC_OUTLINE3D_WIDTH, "50"}, {IDC_OUTLINE3D_GAP, "1"}}, rim, {50, 15, 50, 1, 2}},
        // 500 % either way, and each way its own.
        {"拡大/回転 500 x 500", affinPage, nullptr, {{IDC_AFFIN_X, "500"}}, affin, {5, 5}},
        {"拡大/回転 500 x 100", affinPage, click(IDC_AFFIN_SAME_SCALE),
         {{IDC_AFFIN_X, "500"}, {IDC_AFFIN_Y, "100"}}, affin, {5, 1}},
        {"拡大/回転 40 x 450", affinPage, nullptr, {{IDC_AFFIN_X, "40"}, {IDC_AFFIN_Y, "450"}},
         affin, {0.4, 4.5}},
        // The far end's scale has no upper end.
        {"ﾎﾟｯﾌﾟｱｯﾌﾟ 4", projectionPage, nullptr, {{IDC_PROJECTION_SCALE, "4"}}, projection, {4}},
        {"ﾎﾟｯﾌﾟｱｯﾌﾟ 2.5", projectionPage, nullptr, {{IDC_PROJECTION_SCALE, "2.5"}}, projection,
         {2.5}},
        // Half a turn at a step of one pixel.
        {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転", blurPage, click(IDC_MOTION_ROTATE),
         {{IDC_MOTION_ANGLE, "180"}, {IDC_MOTION_STEP, "1"}}, blur, {1, 180, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.page.button) {
            ChooseFunction(c.page.group, c.page.menu, c.page.button);
        } else {
            // The group is chosen first, so that the window is on the right menu when the message
            // asks for the page by its id, as a menu page would do.
            ClickOwn(EffectWindow(), c.page.group);
            EffectWindow()->SendMessage(kShowEffectPage, 0, static_cast<LPARAM>(c.page.id));
        }
        ProcessEvents();
        CDialog* page = EffectPage(c.page.id);
        ASSERT_NE(page, nullptr);
        // The keys and clicks that follow are meant to act on a page a person could see, so a page
        // that did not come up ends the test here.
        ASSERT_TRUE(page->IsWindowVisible());
        // Rows without preparation hold an empty function, and calling an empty std::function
        // throws.
        if (c.choose) c.choose(page);
        for (const Field& f : c.fields) {
            TypeInto(page, f.id, f.typed);
            // Tab follows each field and not just the last one, so whatever the page does on
            // leaving a field is done before the next value is typed.
            PressKey(page, VK_TAB);
            ProcessEvents();
        }
        const std::vector<double> got = c.read(m_deck);
        // A difference in length must stop the test here, because the loop below uses one index
        // for both lists.
        ASSERT_EQ(got.size(), c.expected.size());
        // The tolerance grows with the expected value but never drops below 1e-6: 5000 may be off
        // by 0.005. Some slack is needed because a float 0.4 is not exactly the double 0.4.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6 * std::max(1.0, c.expected[i])) << i;
    }
}
