// The texture remote control on real widgets, driven by control id along real input's paths, with
// a host window that records the requests.
#include "CDlgAnisotropic.h"
#include "CDlgAttribute.h"
#include "CFileDialog.h"
#include "CScrollBar.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FByteWriter.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FileSizeLimit.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "PaintCounter.h"
#include "PipeGuard.h"
#include "PlatformTesting.h"
#include "SheenDeck.h"
#include "SheenDeckIds.h"
#include "SizedTestWindow.h"
#include "SysApi.h"
#include "BuildPaths.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The remote gets this number in its constructor and sends its requests under it, so
// host.Of(WM_REMOTE_ATTRIBUTE) picks out exactly those messages. Open and the interface tests have
// to pass the same value, or a recorded request would not be found.
constexpr UINT WM_REMOTE_ATTRIBUTE = 0x81F8;

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened yields an empty vector rather than an error, because the stream
// iterators are then at their end from the start. Callers that index into the result check its
// size first.
Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator matter: without them the line would declare a
    // function called chars.
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    return Bytes(chars.begin(), chars.end());
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the file is complete when the function returns.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Turns a whole record into bytes so that two records can be compared in one step. Comparing bytes
// also works for a record that holds NaN, which would not equal itself as a float.
Bytes Image(const FZAttributeEx& a)
{
    Bytes b;
    FByteWriter w(b);
    a.WriteImage(w);
    return b;
}

// A constant in place of the clock, handed to SetRandomClockSource so that the random colours do
// not depend on when the test runs.
uint32_t FixedClock() { return 20261214u; }

// Gives each test a folder of its own with a settings file, and at most one remote. Push, Record
// and Enabled go straight through m_remote, so a test calls Open before them. Tests of the
// DDAttribute functions leave m_remote empty and use the library's own remote instead.
class SheenDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the address of the
        // fixture keeps apart fixtures alive at the same time within one process.
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-sheen-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        // The remote finds these settings when it opens. The same 10, 10 and 1 are expected in the
        // file again after the loaded library has closed its window.
        std::ofstream(m_dir / "DDAttribute.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        m_cwd = std::filesystem::current_path();
        // With the test's folder as working directory, plain names such as "texture" typed into
        // the file dialogs lead to files in m_dir. The old directory is kept for TearDown, since
        // it belongs to the whole process.
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        // The order counts. Both kinds of remote are closed while the folder and the replaced
        // executable path still exist, because closing writes the settings. Only then does the
        // process leave the folder, and the folder is deleted last.
        m_remote.reset();
        // For tests that opened through the interface; with nothing open the call has no effect,
        // so it can run after every test.
        DDAttribute_Close();
        std::filesystem::current_path(m_cwd);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    // The fixture keeps ownership and the returned pointer is only a view of it, valid until
    // TearDown or another Open. The check is an EXPECT because ASSERT needs a function that
    // returns nothing.
    CDlgAttribute* Open(CWnd* host)
    {
        m_remote = std::make_unique<CDlgAttribute>(host, WM_REMOTE_ATTRIBUTE);
        EXPECT_TRUE(m_remote->Create());
        return m_remote.get();
    }
    // Hands over record and bind first and refreshes the controls last, so one refresh shows both.
    // The bind defaults to 0, which means that a plain Push also switches off a bind left by an
    // earlier one. The record is copied, so the caller's const one stays untouched.
    void Push(const FZAttributeEx& a, int bind = 0)
    {
        FZAttributeEx copy = a;
        m_remote->SetAttribute(copy);
        m_remote->SetColorBind(bind);
        m_remote->UpdatePanelView();
    }
    // Asks the remote for its record each time, so the result shows what the controls have stored
    // so far and does not change with later input.
    FZAttributeEx Record() const
    {
        FZAttributeEx out;
        m_remote->GetAttribute(out);
        return out;
    }
    // Works for the remote and for its dialogs alike. The id must name a scroll bar of parent, as
    // the cast gives null for any other control and the result is used at once.
    int BarPos(CWnd* parent, int id)
    {
        return dynamic_cast<CScrollBar*>(parent->GetDlgItem(id))->GetScrollPos();
    }
    // The sign of steps gives the direction and its size the number of page actions, each worth 2
    // positions. MoveBar(remote, bar, 3) therefore asks for 6 positions up, and 0 sends nothing.
    void MoveBar(CWnd* parent, int id, int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i)
            ScrollControl(parent, id, steps > 0 ? SB_PAGEDOWN : SB_PAGEUP);
    }
    bool Enabled(int id) { return m_remote->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    std::filesystem::path m_dir;
    std::filesystem::path m_cwd;
    std::unique_ptr<ExecutablePathScope> m_exe;
    std::unique_ptr<CDlgAttribute> m_remote;
};

// Every bar is pushed close to an end and then scrolled beyond it. Because the pushed value falls
// short of the limit, an exact limit in the record can only come from the scrolling.
TEST_F(SheenDeckTest, BarsStoreTheirValuesAtBothEnds)
{
    struct Case {
        int bar;
        // Picks the one field the bar controls; colour bytes are widened to float so that all rows
        // share one comparison.
        std::function<float(const FZAttributeEx&)> field;
        // The value at position 64, the right end. Refraction reaches 2 there, colours 255, and
        // spread runs the other way: 0 at position 64 and 1 at position 0.
        float atEnd;
        float atStart;
    };
    const Case cases[] = {
        {IDC_BAR_AMBIENT, [](const FZAttributeEx& a) { return a.ambient; }, 1.0f, 0.0f},
        {IDC_BAR_DIFFUSE, [](const FZAttributeEx& a) { return a.diffuse; }, 1.0f, 0.0f},
        {IDC_BAR_TRANSPARENCY, [](const FZAttributeEx& a) { return a.transparency; }, 1.0f, 0.0f},
        {IDC_BAR_REFRACTION, [](const FZAttributeEx& a) { return a.refraction; }, 2.0f, 0.0f},
        {IDC_BAR_EMISSION, [](const FZAttributeEx& a) { return a.emission; }, 1.0f, 0.0f},
        {IDC_BAR_REFLECTION, [](const FZAttributeEx& a) { return a.reflection; }, 1.0f, 0.0f},
        {IDC_BAR_SPECULAR, [](const FZAttributeEx& a) { return a.specular; }, 1.0f, 0.0f},
        {IDC_BAR_SPREAD, [](const FZAttributeEx& a) { return a.spread; }, 0.0f, 1.0f},
        {IDC_BAR_RED, [](const FZAttributeEx& a) { return float(a.color[0]); }, 255.0f, 0.0f},
        {IDC_BAR_GREEN, [](const FZAttributeEx& a) { return float(a.color[1]); }, 255.0f, 0.0f},
        {IDC_BAR_BLUE, [](const FZAttributeEx& a) { return float(a.color[2]); }, 255.0f, 0.0f},
    };
    // Records that put every bar one or two steps from an end.
    auto nearOneEnd = [](float v, uint8_t byte) {
        // One v places all bars alike: refraction is doubled for its 0 to 2 range and spread is
        // mirrored. With v = 0.97 a bar stands at 62 (0.97 * 64 = 62.08), and byte 247 gives 61
        // (247 / 255 * 64 = 61.99), hence the bound of 61 below.
        FZAttributeEx a;
        a.ambient = a.diffuse = a.transparency = a.emission = a.reflection = a.specular = v;
        a.refraction = 2.0f * v;
        a.spread = 1.0f - v;
        a.color[0] = a.color[1] = a.color[2] = byte;
        return a;
    };
    RecordingHost host;
    CDlgAttribute* remote = Open(&host);
    for (const Case& c : cases) {
        Push(nearOneEnd(0.97f, 247));
        EXPECT_GE(BarPos(remote, c.bar), 61) << c.bar;
        MoveBar(remote, c.bar, 3);  // past the end: the bar stops at 64
        EXPECT_EQ(BarPos(remote, c.bar), 64) << c.bar;
        EXPECT_FLOAT_EQ(c.field(Record()), c.atEnd) << c.bar;
        // At the low end 0.03 * 64 = 1.92 shows as 1 and byte 8 as 2 (8 / 255 * 64 = 2.007), so no
        // bar starts above 2.
        Push(nearOneEnd(0.03f, 8));
        EXPECT_LE(BarPos(remote, c.bar), 2) << c.bar;
        // Two pages ask for 4 positions down from at most 2, so the bar has to stop at 0 instead
        // of going negative.
        MoveBar(remote, c.bar, -2);
        EXPECT_EQ(BarPos(remote, c.bar), 0) << c.bar;
        EXPECT_FLOAT_EQ(c.field(Record()), c.atStart) << c.bar;
    }
    EXPECT_TRUE(host.Of(WM_REMOTE_ATTRIBUTE).empty());  // bars never tell the host
}

// Position and byte convert with truncation in both directions, so a bar that is moved and returns
// to its place need not give back the byte it started from.
TEST_F(SheenDeckTest, ColourBarsShowBytesAndStoreTruncatedBytes)
{
    Open(nullptr);
    FZAttributeEx a;
    a.color[0] = 128;
    a.color[1] = 255;
    a.color[2] = 3;
    Push(a);
    // 128 / 255 * 64 = 32.1 shows as 32, 255 fills the bar at 64, and 3 gives 0.75, which
    // truncates to 0.
    EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_RED), 32);
    EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_GREEN), 64);
    EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_BLUE), 0);
    // One line down and one up leave the bar where it was, but each movement stores the value of
    // the position. Position 32 stands for 32 / 64 * 255 = 127.5, stored as 127 where 128 had been
    // pushed.
    ScrollControl(m_remote.get(), IDC_BAR_RED, SB_LINEDOWN);
    ScrollControl(m_remote.get(), IDC_BAR_RED, SB_LINEUP);  // back at 32
    EXPECT_EQ(Record().color[0], 127);
    EXPECT_EQ(Record().color[1], 255);  // untouched bars keep their bytes
}

// Showing a value and storing it are separate: a push clamps only the bar's position, while the
// record keeps even NaN or 1e30 until the user moves that bar.
TEST_F(SheenDeckTest, PushedValuesOutsideTheBarsShowClampedAndAreKept)
{
    Open(nullptr);
    struct Case {
        float refraction;
        float ambient;
        int refractionPos;
        int ambientPos;
    };
    // Refraction 3.0 would be position 96 on its 0 to 2 scale and stops at 64; ambient -0.5 would
    // be -32 and stops at 0; NaN reads as 0. The last row lies in range and lands in the middle of
    // both bars.
    const Case cases[] = {
        {3.0f, -0.5f, 64, 0},
        {1e30f, 1e30f, 64, 64},
        {std::nanf(""), -1e30f, 0, 0},
        {1.0f, 0.5f, 32, 32},
    };
    for (const Case& c : cases) {
        FZAttributeEx a;
        a.refraction = c.refraction;
        a.ambient = c.ambient;
        Push(a);
        EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_REFRACTION), c.refractionPos) << c.refraction;
        EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_AMBIENT), c.ambientPos) << c.ambient;
        EXPECT_EQ(Image(Record()), Image(a));  // kept until a bar moves
    }
}

// Colour bind touches three things differently: the colour controls are disabled, the sample is
// drawn white, and the record and swatch keep the real colour. Pushing the same record without
// bind must bring everything back.
TEST_F(SheenDeckTest, ColourBindDisablesTheColourControlsAndWhitensOnlyTheSample)
{
    Open(nullptr);
    FZAttributeEx a;
    a.color[0] = 200;
    a.color[1] = 20;
    a.color[2] = 40;
    Push(a, 1);
    for (int id :
         {IDC_BAR_RED, IDC_BAR_GREEN, IDC_BAR_BLUE, IDC_COLOR, IDC_RANDOM, IDC_RANDOM_TYPE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_BAR_AMBIENT));
    // Part 1 of the sample's scene is the shape that wears the texture. The pointer is used again
    // after the second push, which relies on the part surviving a change of texture.
    const FZPart* sample = m_remote->GetSample().GetScene()->GetPart(1);
    EXPECT_EQ(sample->GetAttributePtr()->color[0], 255);
    EXPECT_EQ(sample->GetAttributePtr()->color[1], 255);
    EXPECT_EQ(Record().color[1], 20);  // the record keeps its colour
    CWnd* swatch = m_remote->GetDlgItem(IDC_COLOR);
    CDC* dc = swatch->GetDC();
    EXPECT_EQ(dc->GetPixel(1, 1), RGB(200, 20, 40));  // the swatch still shows it
    // Each GetDC is paired with a ReleaseDC on the same window, here before the next push redraws
    // the swatch.
    swatch->ReleaseDC(dc);

    Push(a, 0);
    for (int id : {IDC_BAR_RED, IDC_COLOR, IDC_RANDOM, IDC_RANDOM_TYPE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(sample->GetAttributePtr()->color[1], 20);
}

// The pictures beside the bars: each drawn, each different, the colour ones in their colour, and
// those greyed with the colour controls while colour bind is on.
TEST_F(SheenDeckTest, EveryBarHasItsOwnPicture)
{
    Open(nullptr);
    m_remote->ShowWindow(SW_SHOW);
    const int ids[] = {4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4019};
    // Renders the control into an image of its own, so a picture can be read whether or not
    // another window covers it.
    auto shot = [this](int id) { return m_remote->GetDlgItem(id)->GetWidget()->grab().toImage(); };
    std::vector<QImage> shots;
    for (int id : ids) {
        const QImage image = shot(id);
        // Stops the test on a wrong size, since the later look at pixel (7, 8) needs an image of
        // at least that extent.
        ASSERT_EQ(image.size(), QSize(16, 16)) << id;
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 8u) << id << ": a drawing, not a flat square";
        // Compares with the pictures collected so far and adds the new one afterwards, so no
        // picture is compared with itself and each pair is compared once.
        for (const QImage& other : shots) EXPECT_NE(image, other) << id;
        shots.push_back(image);
    }
    // Red, green and blue at the heart of the three colour pictures.
    auto centre = [&](int id) { return QColor(shot(id).pixel(7, 8)); };
    // Asking for twice the other channel proves a clear tint without fixing the exact shade.
    EXPECT_GT(centre(IDC_ICON_RED).red(), 2 * centre(IDC_ICON_RED).green());
    EXPECT_GT(centre(4011).green(), 2 * centre(4011).red());
    EXPECT_GT(centre(IDC_ICON_BLUE).blue(), 2 * centre(IDC_ICON_BLUE).red());

    FZAttributeEx a;
    Push(a, 1);
    EXPECT_FALSE(Enabled(IDC_ICON_RED));
    const QColor greyed = centre(IDC_ICON_RED);
    // The same pixel that was strongly red must now have red and green within 40 of each other,
    // which shows that the picture is redrawn and not merely refusing input.
    EXPECT_LT(std::abs(greyed.red() - greyed.green()), 40) << "a disabled picture is grey";
    Push(a, 0);
    EXPECT_TRUE(Enabled(IDC_ICON_RED));
}

// A parameter button is enabled only while its effect is on, and it has to follow at the moment of
// the change, whether that comes from a tick, a push or a bar.
TEST_F(SheenDeckTest, ParameterButtonsFollowTheirBoxesAtOnce)
{
    Open(nullptr);
    m_remote->ShowWindow(SW_SHOW);
    ASSERT_NE(m_remote->GetWidget()->windowHandle(), nullptr);
    // A default record has no rainbow, no anisotropy and no transparency, so all three buttons
    // start disabled.
    Push(FZAttributeEx());
    for (int id : {IDC_ANISOTROPIC_PARAMETER, IDC_RAINBOW_PARAMETER, IDC_TRANSPARENCY_PARAMETER})
        EXPECT_FALSE(Enabled(id)) << id;
    struct Case {
        const char* what;
        int clicked;
        int button;
        bool enabled;
    } cases[] = {
        {"虹色光沢 ticked", IDC_RAINBOW, IDC_RAINBOW_PARAMETER, true},
        {"異方性反射 ticked", IDC_ANISOTROPIC, IDC_ANISOTROPIC_PARAMETER, true},
        {"虹色光沢 cleared", IDC_RAINBOW, IDC_RAINBOW_PARAMETER, false},
        {"異方性反射 cleared", IDC_ANISOTROPIC, IDC_ANISOTROPIC_PARAMETER, false},
    };
    // No other input follows the click: the button is already in its new state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickAtCentre(m_remote->GetDlgItem(c.clicked));
        EXPECT_EQ(Enabled(c.button), c.enabled);
    }
    // The rows above ended with the box cleared. Ticking it again enables the parameter button,
    // without which the next click would open no dialog.
    ClickAtCentre(m_remote->GetDlgItem(IDC_RAINBOW));
    // Has to exist before the click, as it takes over the modal dialogs run during its lifetime
    // and records their ids.
    ModalScript script;
    ClickAtCentre(m_remote->GetDlgItem(IDC_RAINBOW_PARAMETER));
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(script.Runs()[0], IDD_RAINBOW_HIGHLIGHT);

    // A texture that arrives transparent, or loses its transparency, sets its button at once too.
    FZAttributeEx clear;
    clear.transparency = 0.5f;
    Push(clear);
    EXPECT_TRUE(Enabled(IDC_TRANSPARENCY_PARAMETER));
    // Transparency 0.5 stands at position 32. Twenty pages ask for 40 positions, more than enough
    // to reach 0, where the stored value is exactly 0 and the button goes off.
    MoveBar(m_remote.get(), IDC_BAR_TRANSPARENCY, -20);
    EXPECT_EQ(Record().transparency, 0.0f);
    EXPECT_FALSE(Enabled(IDC_TRANSPARENCY_PARAMETER));
}

// The chosen type is the menu id less ID_RANDOM_TYPE_BASE: 42768 is type 0, and 42868, the last
// entry, is type 100. Fifty draws of that type from white then check how far a near colour may
// stray.
TEST_F(SheenDeckTest, RandomMenuListsTheTypesAndNearColoursStayNearWhite)
{
    Open(nullptr);
    PopupMenuScript menus;
    menus.Answer(0);  // dismissed: nothing changes
    ClickControl(m_remote.get(), IDC_RANDOM_TYPE);
    ASSERT_EQ(menus.Shown().size(), 1u);
    const std::vector<std::string> texts = {"全色", "-",    "原色", "ﾊﾟｽﾃﾙｶﾗｰ", "灰色",
                                            "明色", "暗色", "暖色", "寒色",     "近い色"};
    EXPECT_EQ(menus.LastTexts(), texts);
    EXPECT_EQ(menus.LastChecked(), ID_RANDOM_TYPE_BASE);
    EXPECT_EQ(m_remote->GetRandomColorType(), 0);
    // The ids follow the order of the menu, not numeric order: 42773 stands before 42772 and 42775
    // before 42774. The 0 belongs to the separator, shown as "-" among the texts.
    const std::vector<UINT> ids = {42768, 0,     42769, 42770, 42771,
                                   42773, 42772, 42775, 42774, 42868};
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(menus.Shown()[0].items[i].id, ids[i]) << i;

    menus.Answer(ID_RANDOM_TYPE_BASE + 100);
    ClickControl(m_remote.get(), IDC_RANDOM_TYPE);
    EXPECT_EQ(m_remote->GetRandomColorType(), 100);

    // A right click inside "ﾗﾝﾀﾞﾑ" opens the same menu, now with "近い色" checked.
    menus.Answer(0);
    QWidget* random = m_remote->GetDlgItem(IDC_RANDOM)->GetWidget();
    QTest::mouseClick(random, Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    // The third menu after the two from the button, which proves that the right click opened one
    // of its own.
    ASSERT_EQ(menus.Shown().size(), 3u);
    EXPECT_EQ(menus.LastChecked(), ID_RANDOM_TYPE_BASE + 100);

    // The clock source belongs to the whole program, so the former one is kept and put back after
    // the loop for the tests that follow. The FRandom comes after the switch and is there for its
    // construction alone; nothing reads it later.
    const RandomClockSource previous = SetRandomClockSource(&FixedClock);
    FRandom seeded;
    for (int i = 0; i < 50; ++i) {
        // Each round starts from white again, so the bound below applies to a single click and not
        // to the sum of up to fifty.
        Push(FZAttributeEx());  // white
        ClickControl(m_remote.get(), IDC_RANDOM);
        const FZAttributeEx r = Record();
        // 0.90196 * 255 is 229.9998, which truncates to 229 and not 230.
        for (int c = 0; c < 3; ++c) EXPECT_GE(r.color[c], 229) << i;  // int(0.90196 * 255)
    }
    SetRandomClockSource(previous);
}

// The update button and the space key on a focused bar send the same request, with both parameters
// 0, so the host cannot tell from the message which of them was used.
TEST_F(SheenDeckTest, RequestsGoToTheHostWithoutKey)
{
    RecordingHost host;
    Open(&host);
    ClickControl(m_remote.get(), IDC_UPDATE);
    FocusControl(m_remote.get(), IDC_BAR_DIFFUSE);
    PressKey(m_remote.get(), VK_SPACE);
    const auto requests = host.Of(WM_REMOTE_ATTRIBUTE);
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.wParam, 0u);
        EXPECT_EQ(r.lParam, 0);
    }
}

// The same two inputs as with a host, but now each ends in a message box owned by the remote's own
// window.
TEST_F(SheenDeckTest, WithoutHostARequestShowsABox)
{
    Open(nullptr);
    MessageBoxScript boxes;
    ClickControl(m_remote.get(), IDC_UPDATE);
    FocusControl(m_remote.get(), IDC_BAR_RED);
    PressKey(m_remote.get(), VK_SPACE);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.text, "送信相手がいない。");
        EXPECT_EQ(box.owner, m_remote->GetSafeHwnd());
    }
}

// Adds the way through the file dialogs, with scripted answers in place of a user. The scripts
// live only as long as one call, so each load or save is counted from zero.
class SheenDeckFileTest : public SheenDeckTest {
protected:
    // Loads name through "開く" and returns the message shown, if any.
    std::string LoadThroughDialog(const std::string& name)
    {
        FileDialogScript files;
        files.Answer(name);
        MessageBoxScript boxes;
        ClickControl(m_remote.get(), IDC_LOAD);
        EXPECT_EQ(files.Shown().size(), 1u);
        // The count above is only an EXPECT and lets the function go on, so this test keeps a
        // dialog that never opened from being read as the first entry.
        if (!files.Shown().empty()) {
            EXPECT_TRUE(files.Shown()[0].open);
            EXPECT_EQ(files.Shown()[0].defaultExt, "kva");
            EXPECT_EQ(files.Shown()[0].filter, "質感ﾌｧｲﾙ (*.kva)|*.kva|すべてのﾌｧｲﾙ (*.*)|*.*||");
        }
        return boxes.Shown().empty() ? std::string() : boxes.Shown()[0].text;
    }
    // Saves as name through "保存", saying yes to replacing a file; returns the messages shown
    // after that question.
    std::vector<std::string> SaveThroughDialog(const std::string& name)
    {
        FileDialogScript files;
        files.Answer(name);
        MessageBoxScript boxes;
        // Prepared for every save, although the question comes up only when the file exists. Its
        // box is left out of the result by its text, so an empty result means a save without any
        // message.
        boxes.Answer(IDYES);
        ClickControl(m_remote.get(), IDC_SAVE);
        EXPECT_EQ(files.Shown().size(), 1u);
        if (!files.Shown().empty()) {
            EXPECT_FALSE(files.Shown()[0].open);
            EXPECT_TRUE(files.Shown()[0].flags & OFN_OVERWRITEPROMPT);
        }
        std::vector<std::string> texts;
        for (const auto& box : boxes.Shown())
            if (box.text.find("上書き") == std::string::npos)  // the overwrite question
                texts.push_back(box.text);
        return texts;
    }
    // A record that differs from the defaults in fields a texture file holds (diffuse, colour) and
    // in fields it does not (groove depth, groove type, thin glass, thickness). Loading it back
    // therefore shows which values travel through the file.
    static FZAttributeEx Edited()
    {
        FZAttributeEx a;
        a.diffuse = 0.25f;
        a.color[0] = 10;
        a.transparency = 0.5f;
        a.anisotropic = 0;
        a.anisotropy.grooveDepth = 0.75f;
        a.anisotropy.type = 3;
        a.thinGlass = 1;
        a.thickness = 9.0f;
        return a;
    }
};

// Each file is faulty in its own way, and the message must fit the first thing wrong with it.
// Neither the record nor the bars may show any trace of the attempt, even where the header was
// good and the data ended too early.
TEST_F(SheenDeckFileTest, RejectedFilesChangeNothing)
{
    Open(nullptr);
    Bytes record;
    FByteWriter w(record);
    // The body of a version 10 record, matching the "0010" in the headers below.
    FZAttributeEx().Write(w, 10);
    // Joins a header with the first recordBytes of the record. The length is capped at what
    // exists, so a large number such as 1000 asks for as much as there is and 0 leaves the header
    // alone.
    auto file = [&](const std::string& head, size_t recordBytes) {
        Bytes b(head.begin(), head.end());
        b.insert(b.end(), record.begin(),
                 record.begin() + static_cast<long>(std::min(recordBytes, record.size())));
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // A good header is 26 bytes: 22 of magic and 4 digits of version. The X in the first row pads
    // the shorter magic to 22, so that file fails by its magic and not by its length. "0011" is
    // one version beyond 10, and the last row stops after 24 bytes, in the middle of the version.
    const Case cases[] = {
        {"magic.kva", file("<Korvelaine Document>X0010", 1000), "未対応のﾃﾞｰﾀ形式です。"},
        {"newer.kva", file("<Korvelaine Attribute>0011", 1000), "ﾊﾞｰｼﾞｮﾝの異なるﾌｧｲﾙです。"},
        {"short.kva", file("<Korvelaine Attribute>0010", 20),
         "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
        {"oldshort.kva", file("<Korvelaine Attribute>0003", 40),
         "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。"},
        // Too short to hold a texture file's magic and version: no texture file, as the manual
        // says of one.
        {"tiny.kva", file("not a doc", 0), "未対応のﾃﾞｰﾀ形式です。"},
        {"empty.kva", file("", 0), "未対応のﾃﾞｰﾀ形式です。"},
        {"cut.kva", file("<Korvelaine Attribute>00", 0), "未対応のﾃﾞｰﾀ形式です。"},
    };
    // Edited values and not defaults, so that a load that reset the record before failing would be
    // noticed as well.
    const FZAttributeEx before = Edited();
    Push(before);
    const int diffusePos = BarPos(m_remote.get(), IDC_BAR_DIFFUSE);
    for (const Case& c : cases) {
        WriteBytes(m_dir / c.name, c.bytes);
        EXPECT_EQ(LoadThroughDialog(c.name), c.message) << c.name;
        EXPECT_EQ(Image(Record()), Image(before)) << c.name;
        EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_DIFFUSE), diffusePos) << c.name;
    }
}

// A named pipe or a link to a device given as a texture file is refused at once with the message
// for a file that cannot be opened, the texture as it was. Were a pipe opened, the remote would
// wait for a writer: the guard plays one after a long while, and the test fails on its flag.
TEST_F(SheenDeckFileTest, ANameOfNoRegularFileIsRefusedWithoutWaiting)
{
    Open(nullptr);
    // Without a pipe to offer the rest proves nothing, hence the ASSERT. The guard below is given
    // the path of the pipe made here.
    ASSERT_EQ(mkfifo((m_dir / "pipe.kva").c_str(), 0600), 0);
    // Reading the device never reaches an end, so a load that followed the link and read to the
    // end of the file would not come back.
    std::filesystem::create_symlink("/dev/zero", m_dir / "zero.kva");
    PipeGuard guard((m_dir / "pipe.kva").string());
    const FZAttributeEx before = Edited();
    Push(before);
    for (const char* name : {"pipe.kva", "zero.kva"}) {
        EXPECT_EQ(LoadThroughDialog(name), "ﾌｧｲﾙを開けませんでした。") << name;
        EXPECT_EQ(Image(Record()), Image(before)) << name;
    }
    EXPECT_FALSE(guard.Unblocked()) << "the load waited on the pipe";
}

// The file format carries only part of the record. After a load the fields it lacks have their
// default values, not those of the saved texture.
TEST_F(SheenDeckFileTest, SavedTextureLoadsWithoutWhatTheFileDoesNotHold)
{
    Open(nullptr);
    Push(Edited());
    EXPECT_TRUE(SaveThroughDialog("texture").empty());  // the default extension is added
    ASSERT_TRUE(std::filesystem::exists(m_dir / "texture.kva"));
    const Bytes bytes = ReadBytes(m_dir / "texture.kva");
    // Guards the next line, which reads the first 26 bytes: the magic and the version.
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 26), "<Korvelaine Attribute>0010");

    // Puts the defaults back before loading, so that diffuse 0.25 and colour 10 can only have come
    // from the file. The bar then stands at 0.25 * 64 = 16.
    Push(FZAttributeEx());
    EXPECT_EQ(LoadThroughDialog("texture.kva"), "");
    const FZAttributeEx loaded = Record();
    const FZAttributeEx defaults;
    EXPECT_FLOAT_EQ(loaded.diffuse, 0.25f);
    EXPECT_EQ(loaded.color[0], 10);
    EXPECT_EQ(BarPos(m_remote.get(), IDC_BAR_DIFFUSE), 16);  // the controls follow the load
    EXPECT_EQ(loaded.anisotropy.grooveDepth, defaults.anisotropy.grooveDepth);
    EXPECT_EQ(loaded.anisotropy.type, defaults.anisotropy.type);
    EXPECT_EQ(loaded.thinGlass, 0);
    // The saved texture had thickness 9; 4 is what a record has when the file says nothing about
    // it.
    EXPECT_FLOAT_EQ(loaded.thickness, 4.0f);
}

// A save that fails part of the way must leave the earlier file byte for byte as it was, tell the
// user, and clear away anything it had begun to write.
TEST_F(SheenDeckFileTest, AFailedSaveKeepsTheOldFile)
{
    Open(nullptr);
    ASSERT_TRUE(SaveThroughDialog("kept.kva").empty());
    const Bytes old = ReadBytes(m_dir / "kept.kva");
    // The second save has other content than the first, so a file replaced only in part would
    // differ from old.
    Push(Edited());
    std::vector<std::string> messages;
    {
        // The limit holds for this block alone. It has to be lifted before the checks, and its
        // effect must not reach later tests.
        FileSizeLimit limit(40);
        messages = SaveThroughDialog("kept.kva");
    }
    EXPECT_EQ(messages, std::vector<std::string>{"ﾌｧｲﾙにﾃﾞｰﾀを書き込めませんでした。"});
    EXPECT_EQ(ReadBytes(m_dir / "kept.kva"), old);
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        entries += e.path().extension() != ".ini" && e.path().extension() != ".lock";
    EXPECT_EQ(entries, 1u);  // no temporary file left behind (the settings and their lock aside)
}

class SheenDeckDialogTest : public SheenDeckTest {};

// The bar stands for interval = 100 + 12.25 * position * position, with positions 0 to 20 covering
// 100 to 5000. Opening the dialog goes the other way and truncates the root.
TEST_F(SheenDeckDialogTest, RainbowIntervalOpensOnTheSquareLawAndStoresItsPosition)
{
    Open(nullptr);
    ClickControl(m_remote.get(), IDC_RAINBOW);  // enables ",,,"
    ASSERT_EQ(Record().rainbowHighlight, 1);
    ModalScript script;
    // -1 is no position a bar can have, so a dialog that never ran the script fails the check on
    // opened.
    int opened = -1;
    script.Answer([&](CDialog& d) {
        opened = BarPos(&d, IDC_RAINBOW_INTERVAL);
        // Moving away and back makes the dialog store the value of position 8, which is 100 +
        // 12.25 * 64 = 884, in place of the 1000 it opened with.
        ScrollControl(&d, IDC_RAINBOW_INTERVAL, SB_LINEDOWN);
        ScrollControl(&d, IDC_RAINBOW_INTERVAL, SB_LINEUP);
        return IDOK;
    });
    ClickControl(m_remote.get(), IDC_RAINBOW_PARAMETER);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(script.Runs()[0], IDD_RAINBOW_HIGHLIGHT);
    EXPECT_EQ(opened, 8);  // sqrt((1000 - 100) / 12.25) = 8.57
    EXPECT_FLOAT_EQ(Record().rainbowInterval, 884.0f);

    // Intervals the bar cannot show open at its ends: below 100 has no real root, huge ones
    // overflow.
    const std::pair<float, int> outside[] = {
        {50.0f, 0}, {std::nanf(""), 0}, {1e30f, 20}, {5000.0f, 20}};
    for (const auto& [interval, position] : outside) {
        // Starting from the current record keeps the rainbow switched on; a fresh one would
        // disable the button that opens the dialog.
        FZAttributeEx a = Record();
        a.rainbowInterval = interval;
        Push(a);
        script.Answer([&](CDialog& d) {
            opened = BarPos(&d, IDC_RAINBOW_INTERVAL);
            // Cancelling leaves the pushed interval alone, so each round tests only the opening.
            return IDCANCEL;
        });
        ClickControl(m_remote.get(), IDC_RAINBOW_PARAMETER);
        EXPECT_EQ(opened, position) << interval;
    }
}

// These bars have 20 positions for the range 0 to 1. Incidence 0.33 is 6.6, opens at 6 and is
// stored as 0.3 once moved away and back; attenuation 0.5 is position 10, and one page leads to
// 12, stored as 0.6.
TEST_F(SheenDeckDialogTest, TransparencyBarsStoreTwentieths)
{
    Open(nullptr);
    FZAttributeEx a;
    a.transparency = 0.5f;  // enables ",,,"
    a.incidenceDependency = 0.33f;
    a.attenuation = 0.5f;
    Push(a);
    ModalScript script;
    int opened = -1;
    script.Answer([&](CDialog& d) {
        opened = BarPos(&d, IDC_INCIDENCE);
        ScrollControl(&d, IDC_INCIDENCE, SB_LINEDOWN);
        ScrollControl(&d, IDC_INCIDENCE, SB_LINEUP);
        ScrollControl(&d, IDC_ATTENUATION, SB_PAGEDOWN);
        return IDOK;
    });
    ClickControl(m_remote.get(), IDC_TRANSPARENCY_PARAMETER);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(opened, 6);
    EXPECT_FLOAT_EQ(Record().incidenceDependency, 0.3f);
    EXPECT_FLOAT_EQ(Record().attenuation, 0.6f);
}

// The sample's shape is a matter of viewing and not part of the texture, so it outlives a cancel.
// Two steps from shape 1 end at shape 3, both in the remote's setting and in its sample.
TEST_F(SheenDeckDialogTest, CancelKeepsTheRecordButHandsBackTheShape)
{
    Open(nullptr);
    ClickControl(m_remote.get(), IDC_RAINBOW);
    const FZAttributeEx before = Record();
    ModalScript script;
    script.Answer([&](CDialog& d) {
        ScrollControl(&d, IDC_RAINBOW_INTERVAL, SB_PAGEDOWN);
        ClickControl(&d, IDC_PAGE_SHAPE_NEXT);
        ClickControl(&d, IDC_PAGE_SHAPE_NEXT);
        return IDCANCEL;
    });
    ClickControl(m_remote.get(), IDC_RAINBOW_PARAMETER);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(Image(Record()), Image(before));
    EXPECT_EQ(m_remote->GetSampleShape(), 3);
    EXPECT_EQ(m_remote->GetSample().GetShape(), 3);
}

// Type 7 matches none of the three type buttons, so none is checked and the controls that depend
// on a type stay disabled. OK then stores -1, the value for no button, and not the 7 that came in.
TEST_F(SheenDeckDialogTest, AnisotropicTypeOutsideTheButtonsStoresMinusOneAndDrawsOnlyTheCrossHair)
{
    Open(nullptr);
    FZAttributeEx a;
    a.anisotropic = 1;
    a.anisotropy.type = 7;
    Push(a);
    ModalScript script;
    // Findings inside the dialog are gathered here and checked after it has closed, because the
    // script must return a button id and ASSERT cannot be used in it.
    std::vector<std::string> faults;
    script.Answer([&](CDialog& d) {
        for (int id : {IDC_ANI_CONCENTRIC, IDC_ANI_WAVY, IDC_ANI_SPIRAL})
            if (d.IsDlgButtonChecked(id)) faults.push_back("checked " + std::to_string(id));
        ScrollControl(&d, IDC_ANI_DEPTH, SB_PAGEDOWN);  // any change refreshes
        for (int id : {IDC_ANI_WAVE_SPIN, IDC_ANI_AMPLITUDE, IDC_ANI_ROTATION})
            if (d.GetDlgItem(id)->IsWindowEnabled())
                faults.push_back("enabled " + std::to_string(id));
        CWnd* preview = d.GetDlgItem(IDC_ANI_PREVIEW);
        RECT r;
        preview->GetClientRect(&r);
        CDC* dc = preview->GetDC();
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) {
                const COLORREF c = dc->GetPixel(x, y);
                // The cross runs through the middle of the client area, and everything else must
                // be white: with no type there are no grooves to draw.
                const bool cross = x == r.right / 2 || y == r.bottom / 2;
                const COLORREF want = cross ? RGB(120, 120, 120) : RGB(255, 255, 255);
                // Stops collecting at five, as a wrong drawing would otherwise report thousands of
                // pixels.
                if (c != want && faults.size() < 5)
                    faults.push_back("pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        }
        preview->ReleaseDC(dc);
        return IDOK;
    });
    ClickControl(m_remote.get(), IDC_ANISOTROPIC_PARAMETER);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(script.Runs()[0], IDD_ANISOTROPIC);
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(Record().anisotropy.type, -1);
    // The one page scrolled in the dialog: 2 of 20 positions make 0.1.
    EXPECT_FLOAT_EQ(Record().anisotropy.grooveDepth, 0.1f);
}

// The centre is stored as fractions of the preview, with the vertical one counted from the bottom:
// a click a quarter of the way down gives 0.75. The tolerance of 0.02 allows for whole pixels.
TEST_F(SheenDeckDialogTest, AClickInTheGroovePreviewMovesTheCentre)
{
    Open(nullptr);
    FZAttributeEx a;
    a.anisotropic = 1;
    a.anisotropy.type = 1;
    Push(a);
    ModalScript script;
    script.Answer([&](CDialog& d) {
        QWidget* preview = d.GetDlgItem(IDC_ANI_PREVIEW)->GetWidget();
        RECT r;
        d.GetDlgItem(IDC_ANI_PREVIEW)->GetClientRect(&r);
        QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.right / 4, r.bottom / 4));
        return IDOK;
    });
    ClickControl(m_remote.get(), IDC_ANISOTROPIC_PARAMETER);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_NEAR(Record().anisotropy.center[0], 0.25f, 0.02f);
    EXPECT_NEAR(Record().anisotropy.center[1], 0.75f, 0.02f);
}

// The sample as the screen shows it now, from the toolkit's store of the window's pixels.
QImage ShownSample(CWnd& dialog)
{
    // Lets outstanding paints happen first, or the screen could still show the state before the
    // last change.
    ProcessEvents();
    QWidget* sample = dialog.GetDlgItem(IDC_SAMPLE)->GetWidget();
    QWidget* top = sample->window();
    // The RGB32 format makes every pixel opaque, so it can be compared directly with qRgb values,
    // which are opaque too.
    const QImage screen =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Cuts the sample out of the picture of the whole window, with its corner converted to the
    // window's coordinates.
    return screen.copy(QRect(sample->mapTo(top, QPoint()), sample->size()));
}

// The checkered sheet's two colours; everything else is ink of the shape or of its shading.
bool SheetColour(QRgb c)
{
    return c == qRgb(255, 255, 255) || c == qRgb(25, 102, 153);
}

struct TextureDialogCase;
// Used by the test framework to print a parameter; without it a failing case would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const TextureDialogCase& c);

struct TextureDialogCase {
    const char* name;
    // The dialog the opener must run, checked against the script's record of runs.
    UINT dialog;
    int opener;       // the remote's ",,," button
    int shapeNext;    // the dialog's "->"
    std::function<void(FZAttributeEx&)> enable;  // what makes the remote enable the opener
};

std::ostream& operator<<(std::ostream& out, const TextureDialogCase& c) { return out << c.name; }

class SheenDeckSampleTest : public SheenDeckTest,
                            public testing::WithParamInterface<TextureDialogCase> {};

// The dialogs' sample statics are higher than wide in their templates: each of the four shapes
// shows whole, with the sheet between it and the left and right edges.
TEST_P(SheenDeckSampleTest, EveryShapeShowsWholeInTheDialogsSample)
{
    const TextureDialogCase& c = GetParam();
    Open(nullptr);
    FZAttributeEx a;
    // A red shape: none of its shades is a colour of the sheet.
    a.color[0] = 200;
    a.color[1] = 60;
    a.color[2] = 40;
    // Must come before the push: only a record with the effect switched on enables the opener, and
    // a click on a disabled button would run no dialog.
    c.enable(a);
    Push(a);
    ModalScript script;
    std::vector<std::string> faults;
    script.Answer([&](CDialog& d) {
        // The dialog opens on shape 1 and the button at the end of each round leads to the next,
        // so the loop counter and the shape shown stay in step. The last click leads past shape 4
        // and is followed by the cancel.
        for (int shape = 1; shape <= 4; ++shape) {
            const QImage shown = ShownSample(d);
            const std::string at = "shape " + std::to_string(shape) + ": ";
            // The template's control is higher than wide, yet the sample itself must come out
            // square and at least 100 pixels across.
            if (shown.width() < 100 || shown.width() != shown.height())
                faults.push_back(at + "sample " + std::to_string(shown.width()) + " x " +
                                 std::to_string(shown.height()));
            int inkAcross = 0;
            // Counts the pixels of the middle row that are not the sheet's. At least a third of
            // the width must be ink, so an empty sample cannot pass merely because its edges are
            // clear.
            for (int x = 0; x < shown.width(); ++x)
                inkAcross += !SheetColour(shown.pixel(x, shown.height() / 2));
            if (inkAcross < shown.width() / 3) faults.push_back(at + "no shape across the middle");
            for (int y = 0; y < shown.height(); ++y)
                for (int x : {0, shown.width() - 1})
                    if (!SheetColour(shown.pixel(x, y)) && faults.size() < 8)
                        faults.push_back(at + "ink at the edge " + std::to_string(x) + "," +
                                         std::to_string(y));
            ClickAtCentre(FindControl(&d, c.shapeNext));
        }
        return IDCANCEL;
    });
    ClickControl(m_remote.get(), c.opener);
    // Compares the whole list, which checks both that the right dialog ran and that it ran once.
    ASSERT_EQ(script.Runs(), std::vector<UINT>{c.dialog});
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// One set of tests for three dialogs. The last argument turns each case's name into the name of
// its test, so the names have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, SheenDeckSampleTest,
    testing::Values(
        TextureDialogCase{"Transparency", IDD_TRANSPARENCY, IDC_TRANSPARENCY_PARAMETER,
                          IDC_PAGE_SHAPE_NEXT, [](FZAttributeEx& a) { a.transparency = 0.5f; }},
        TextureDialogCase{"Rainbow", IDD_RAINBOW_HIGHLIGHT, IDC_RAINBOW_PARAMETER,
                          IDC_PAGE_SHAPE_NEXT, [](FZAttributeEx& a) { a.rainbowHighlight = 1; }},
        TextureDialogCase{"Anisotropic", IDD_ANISOTROPIC, IDC_ANISOTROPIC_PARAMETER,
                          IDC_ANI_SHAPE_NEXT, [](FZAttributeEx& a) {
                              // The effect itself enables the button; the type is set as well so
                              // that the dialog opens with one of its type buttons chosen.
                              a.anisotropic = 1;
                              a.anisotropy.type = 1;
                          }}),
    [](const testing::TestParamInfo<TextureDialogCase>& info) { return std::string(info.param.name); });

// A paint shows the picture last rendered and renders nothing: a picture changed behind the
// sample's back stays as it is through a paint, and the screen shows it. A change of the texture
// renders again.
TEST_F(SheenDeckTest, APaintShowsTheKeptSampleAndOnlyAChangeRenders)
{
    Open(nullptr);
    ASSERT_TRUE(m_remote->IsWindowVisible());
    // Gets the first paints out of the way before the picture is altered.
    ProcessEvents();
    FDib* picture = m_remote->GetSample().GetScene()->GetRenderedImage();
    ASSERT_NE(picture, nullptr);
    const uchar* begin = picture->GetData();
    // The range is used again after the bar has moved, so it relies on the scene rendering into
    // the same buffer.
    const uchar* end = begin + picture->GetDataSize();
    // Fills every byte with 128, a grey that can be recognised both in the buffer and on the
    // screen. Nothing tells the sample about it.
    std::memset(picture->GetData(), 0x80, picture->GetDataSize());
    m_remote->Invalidate();
    EXPECT_EQ(PaintsAtRest(m_remote.get(), 300), "");
    EXPECT_EQ(std::count(begin, end, 0x80), end - begin);
    const QImage shown = ShownSample(*m_remote);
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(128, 128, 128));

    ScrollControl(m_remote.get(), IDC_BAR_AMBIENT, SB_PAGEDOWN);
    // A new render overwrites most of the grey. Half is allowed to remain, since rendered bytes
    // may happen to be 0x80 and the exact picture is not the point.
    EXPECT_LT(std::count(begin, end, 0x80), (end - begin) / 2);
    EXPECT_NE(ShownSample(*m_remote).pixel(shown.width() / 2, shown.height() / 2), qRgb(128, 128, 128));
}

// The disc's measures follow from the control's size. For 120 pixels the radius is 52.17 (120 /
// 2.3), and the dimple takes three quarters of it as its radius and one quarter as its depth.
TEST(FZAttributeSampleTest, BuildsTheDimpledDiscForTheControlHeight)
{
    SizedTestWindow control(0, 0, 120, 120);
    FZAttributeSample sample;
    ASSERT_EQ(sample.Init(&control), 0);
    EXPECT_NEAR(sample.GetRadius(), 52.17f, 0.01f);
    EXPECT_EQ(sample.GetShape(), 1);
    FZScene* scene = sample.GetScene();
    ASSERT_EQ(scene->GetPartCount(), 2);
    // The dimple (radius 39.13, depth 13.04) sinks the centre below the rim.
    const FZImage& image = scene->GetPart(1)->GetImage();
    const float centre = *image.GetZPtr(60, 60);
    // 42 pixels from the centre lies between the dimple's edge at 39.13 and the disc's at 52.17,
    // so this point is on the flat rim. The depth between the two points is checked to within 0.8,
    // as the surface is sampled at whole pixels.
    const float rim = *image.GetZPtr(60 + 42, 60);
    EXPECT_NEAR(rim - centre, 13.04f, 0.8f);
    // A null control is accepted and also reported as 0.
    EXPECT_EQ(sample.Init(nullptr), 0);
}

// Asking for the shape already built returns success without work, while another number rebuilds
// the part. Shape 5 has no geometry, and even so the part stays in the scene with its texture.
TEST(FZAttributeSampleTest, SettingTheBuiltShapeRendersNothingAndShapeFiveIsEmpty)
{
    SizedTestWindow control(0, 0, 60, 60);
    FZAttributeSample sample;
    ASSERT_EQ(sample.Init(&control), 0);
    FZScene* scene = sample.GetScene();
    // Copies the bytes each time, so before stays a snapshot and does not follow later renders.
    auto picture = [scene] {
        const FDib* dib = scene->GetRenderedImage();
        return Bytes(dib->GetData(), dib->GetData() + dib->GetDataSize());
    };
    const Bytes before = picture();
    // Changing the part behind the sample's back would show on any new render.
    FZAttributeEx dark;
    dark.color[0] = dark.color[1] = dark.color[2] = 0;
    // Blackens and shades the part but renders no picture, which leaves the old one out of date.
    // If SetShape(1) rendered after all, the comparison would fail.
    scene->GetPart(1)->SetAttribute(dark);
    scene->ShadePart(1);
    EXPECT_EQ(sample.SetShape(1), 0);
    EXPECT_EQ(picture(), before);

    ASSERT_EQ(sample.SetShape(5), 0);
    EXPECT_EQ(sample.GetShape(), 5);
    // Fetched after the change of shape, because the part has been rebuilt.
    const FZImage& image = scene->GetPart(1)->GetImage();
    int covered = 0;
    // Counts the pixels the part covers at all; a shape without geometry must leave every one at
    // 0.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) covered += *image.GetRatePtr(x, y) != 0;
    EXPECT_EQ(covered, 0);
    // The picture is the checkered sheet alone: its two colours and nothing else.
    const FDib* dib = scene->GetRenderedImage();
    // Every seventh pixel in both directions gives 81 samples, which is enough to meet both
    // colours of the sheet.
    for (int y = 0; y < 60; y += 7) {
        for (int x = 0; x < 60; x += 7) {
            uchar r, g, b;
            dib->GetPixel(x, y, &r, &g, &b);
            const bool white = r == 255 && g == 255 && b == 255;
            const bool blue = r == 25 && g == 102 && b == 153;
            EXPECT_TRUE(white || blue)
                << x << "," << y << ": " << int(r) << " " << int(g) << " " << int(b);
        }
    }
    // The sample part keeps its texture across the rebuild.
    EXPECT_EQ(scene->GetPart(1)->GetAttributePtr()->color[0], 0);
}

// With no remote open the setters are ignored, GetShow answers -1, GetColorBind answers 0, and
// GetAttribute leaves the caller's record as it was. The test needs no fixture, but it counts on
// the others having closed their remote.
TEST(SheenDeckInterfaceTest, CallsBeforeOpenDoNothing)
{
    FZAttributeEx record;
    // A value other than the default, so that a record filled with defaults would be noticed.
    record.diffuse = 0.125f;
    const Bytes before = Image(record);
    DDAttribute_GetAttribute(record);
    EXPECT_EQ(Image(record), before);
    DDAttribute_SetAttribute(record);
    DDAttribute_SetColorBind(1);
    // The bind of 1 set just before was dropped and not saved up for the next remote.
    EXPECT_EQ(DDAttribute_GetColorBind(), 0);
    EXPECT_EQ(DDAttribute_GetShow(), -1);
    DDAttribute_ShowWindow(SW_SHOW);
    DDAttribute_SetTitle("x");
    DDAttribute_Close();
    EXPECT_EQ(DDAttribute_GetShow(), -1);
}

TEST_F(SheenDeckTest, InterfacePushesAndPullsWholeRecords)
{
    RecordingHost host;
    ASSERT_TRUE(DDAttribute_Open(&host, WM_REMOTE_ATTRIBUTE));
    EXPECT_EQ(DDAttribute_GetShow(), 1);
    FZAttributeEx pushed;
    // Makes the pushed record differ from the fresh one it is pulled into, so equal bytes prove
    // that it went through the remote.
    pushed.SetUnlit();
    pushed.color[2] = 7;
    DDAttribute_SetAttribute(pushed);
    DDAttribute_SetColorBind(1);
    FZAttributeEx pulled;
    DDAttribute_GetAttribute(pulled);
    EXPECT_EQ(Image(pulled), Image(pushed));  // the bind changes only the controls and the sample
    EXPECT_EQ(DDAttribute_GetColorBind(), 1);
    DDAttribute_ShowWindow(SW_HIDE);
    DDAttribute_ShowWindow(SW_MINIMIZE);
    DDAttribute_ShowWindow(SW_HIDE);
    // The three states seen here are 1 after opening, 2 after being hidden, minimised and hidden
    // again, and -1 with no remote.
    EXPECT_EQ(DDAttribute_GetShow(), 2);
    DDAttribute_Close();
    EXPECT_EQ(DDAttribute_GetShow(), -1);
    EXPECT_EQ(DDAttribute_GetColorBind(), 0);
}

// The library as the program loads it: from its folder, every function bound by name.
TEST_F(SheenDeckTest, TheLoadedLibraryExportsTheWholeInterface)
{
    // One pointer per exported function. An export found by name carries no type, so each
    // signature has to match the library's by hand; a mismatch would show only when the function
    // is called.
    struct Deck {
        BOOL (*Open)(CWnd*, UINT) = nullptr;
        void (*Close)() = nullptr;
        void (*ShowWindow)(int) = nullptr;
        int (*GetShow)() = nullptr;
        void (*SetTitle)(const char*) = nullptr;
        void (*GetAttribute)(FZAttributeEx&) = nullptr;
        void (*SetAttribute)(FZAttributeEx&) = nullptr;
        int (*GetColorBind)() = nullptr;
        void (*SetColorBind)(int) = nullptr;
    } deck;
    LibraryLoader loader;
    ASSERT_TRUE(loader.Load("SheenDeck", kSheenDeckDir));
    // Each entry takes the name, the pointer to fill and a function of the same type that answers
    // as a closed remote does. The plus sign turns the lambda into a plain function pointer.
    loader.Add(
        "DDAttribute_Open", deck.Open, +[](CWnd*, UINT) -> BOOL { return FALSE; });
    loader.Add(
        "DDAttribute_Close", deck.Close, +[] {});
    loader.Add(
        "DDAttribute_ShowWindow", deck.ShowWindow, +[](int) {});
    loader.Add(
        "DDAttribute_GetShow", deck.GetShow, +[] { return -1; });
    loader.Add(
        "DDAttribute_SetTitle", deck.SetTitle, +[](const char*) {});
    loader.Add(
        "DDAttribute_GetAttribute", deck.GetAttribute, +[](FZAttributeEx&) {});
    loader.Add(
        "DDAttribute_SetAttribute", deck.SetAttribute, +[](FZAttributeEx&) {});
    loader.Add(
        "DDAttribute_GetColorBind", deck.GetColorBind, +[] { return 0; });
    loader.Add(
        "DDAttribute_SetColorBind", deck.SetColorBind, +[](int) {});
    // Nothing may be called through deck before this has succeeded.
    ASSERT_TRUE(loader.BindAll());

    EXPECT_EQ(deck.GetShow(), -1);
    RecordingHost host;
    // Proves that the library's own function is bound, as the lambda given for this name returns
    // FALSE.
    ASSERT_TRUE(deck.Open(&host, WM_REMOTE_ATTRIBUTE));
    EXPECT_EQ(deck.GetShow(), 1);
    FZAttributeEx pushed;
    pushed.SetUnlit();  // the sheet's texture the program pushes first
    deck.SetAttribute(pushed);
    deck.SetColorBind(0);
    FZAttributeEx pulled;
    // Set apart from the pushed record first, so the comparison fails if the call leaves pulled
    // alone.
    pulled.diffuse = 0.5f;
    deck.GetAttribute(pulled);
    EXPECT_EQ(Image(pulled), Image(pushed));
    EXPECT_EQ(deck.GetColorBind(), 0);
    deck.Close();
    EXPECT_EQ(deck.GetShow(), -1);
    // Closing wrote where the window was and that it was shown.
    const std::string ini = (m_dir / "DDAttribute.ini").string();
    // The default of -1 makes a missing key visible. The function returns an unsigned number,
    // hence the cast before comparing.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Window", "Top", -1, ini.c_str())), 10);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Window", "Left", -1, ini.c_str())), 10);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Window", "Display", -1, ini.c_str())), 1);
}

// The buttons go round in both directions: from shape 1 back to 4 and 3, then forward through 4 to
// 1 and 2. Both ends are crossed, so neither 0 nor 5 may appear.
TEST_F(SheenDeckTest, ShapeButtonsStepRoundFourShapes)
{
    Open(nullptr);
    struct Step {
        int button;
        int shape;
    };
    const Step steps[] = {{IDC_SHAPE_PREVIOUS, 4},
                          {IDC_SHAPE_PREVIOUS, 3},
                          {IDC_SHAPE_NEXT, 4},
                          {IDC_SHAPE_NEXT, 1},
                          {IDC_SHAPE_NEXT, 2}};
    for (const Step& step : steps) {
        ClickControl(m_remote.get(), step.button);
        EXPECT_EQ(m_remote->GetSampleShape(), step.shape);
        EXPECT_EQ(m_remote->GetSample().GetShape(), step.shape);  // the sample follows at once
    }
}

}  // namespace
