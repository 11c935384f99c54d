// Every edit field with arrows (an up-down control) in the windows and pages of the eight dialog
// libraries, typed into as a person types and then left with Tab: a number far beyond the field's
// range either way (and one just beyond each end) is held to the nearer end, the field then shows
// that end, and the record the host pulls holds it; the ends themselves and a number inside the
// range are used and shown as typed. A field's range is the one its page documents: that of its
// arrows, or the wider one its page takes typed numbers in (a slope falling as well as rising).
// Each library is loaded as the program loads it; pages come up as a person brings them up, and
// the table must name every field with arrows that a person can type into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CDialog.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "FDib.h"
#include "FZCreateFrame.h"
#include "FZEffectAffin.h"
#include "FZEffectBar.h"
#include "FZEffectBeads.h"
#include "FZEffectBend.h"
#include "FZEffectCellPattern.h"
#include "FZEffectConvex.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectHole.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectStripe.h"
#include "FZEffectSuji.h"
#include "FZEffectTile.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZGlare.h"
#include "FZMapping.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "BuildPaths.h"

namespace {

double AsFloat(double value) { return static_cast<float>(value); }

// The slope page's rise is tan(angle x 3.141759 / 180) x width; its angle back from a rise.
double SlopeDegrees(float rise, float width)
{
    return std::atan(static_cast<double>(rise) / width) * 180.0 / 3.141759;
}

struct Deck {
    const char* library;
    const char* folder;
    const char* prefix;
    bool remote;
    UINT message;  // the host message of a remote
};

std::ostream& operator<<(std::ostream& out, const Deck& deck) { return out << deck.library; }

const Deck kDecks[] = {
    {"ShapeDeck", kShapeDeckDir, "DDEffect", true, 0x81F9},
    {"TintDeck", kTintDeckDir, "DDColor", true, 0x81FA},
    {"SheenDeck", kSheenDeckDir, "DDAttribute", true, 0x81F8},
    {"StageDeck", kStageDeckDir, "DDScene", true, 0x81F7},
    {"RimDeck", kRimDeckDir, "DDFrame", false, 0},
    {"GlyphDeck", kGlyphDeckDir, "DDText", false, 0},
    {"SheetDeck", kSheetDeckDir, "DDNewZImage", false, 0},
    {"PicDeck", kPicDeckDir, "DDImagePanel", false, 0},
};

class FieldRangeTest;

// One edit field with arrows: where it is, how a person gets it into use, what the host receives
// from it, its range and a number inside it.
struct Field {
    const char* name;
    int page;  // the template the edit sits in: a page, or the window or dialog itself
    int edit;
    // Clicks that enable the field or make the request read it; undone by after, when given.
    std::function<void(CWnd& window, CDialog& page)> before;
    std::function<void(CWnd& window, CDialog& page)> after;
    // The value the host's record receives, in the field's units.
    std::function<double(FieldRangeTest&)> read;
    int lowest;  // the range the field holds typed numbers to
    int highest;
    const char* inside;
    double insideValue;
    const char* start;  // typed back afterwards, so the next field of the page starts as it opens
    double tolerance = 0.0;
    // What the record receives for a held number where it is not the number itself (a float
    // that cannot hold it exactly, say).
    std::function<double(double held)> used = nullptr;
    // For a field that does not hold typed numbers to the nearer end of its range (an angle that
    // turns, one passed on whole): what it does with each, as its page documents it, typed text
    // with the number then shown and used, instead of the ends.
    std::vector<std::pair<const char*, int>> own = {};
};

// One number typed into a field, what the field shows once it is left and the number it holds.
struct Typed {
    std::string text;
    std::string shown;
    double held;
};

std::vector<Typed> TypedInto(const Field& field)
{
    const auto end = [](const std::string& text, int held) {
        return Typed{text, std::to_string(held), static_cast<double>(held)};
    };
    if (!field.own.empty()) {
        std::vector<Typed> typed;
        for (const auto& [text, held] : field.own) typed.push_back(end(text, held));
        typed.push_back({field.inside, field.inside, field.insideValue});
        return typed;
    }
    const int lo = field.lowest;
    const int hi = field.highest;
    return {end("99999999", hi),
            end("-99999999", lo),
            end("999999999999", hi),  // beyond the int
            end("-999999999999", lo),
            end(std::to_string(hi + 1), hi),
            end(std::to_string(lo - 1), lo),
            end(std::to_string(hi), hi),
            end(std::to_string(lo), lo),
            {field.inside, field.inside, field.insideValue}};
}

// Checks what the field shows and what the record holds after typed was typed and the field left.
void Expect(const Field& field, const Typed& typed, const std::string& shown, double got)
{
    EXPECT_EQ(shown, typed.shown) << field.name << ": typed " << typed.text;
    const double expected = field.used ? field.used(typed.held) : typed.held;
    if (field.tolerance > 0)
        EXPECT_NEAR(got, expected, field.tolerance) << field.name << ": typed " << typed.text;
    else
        EXPECT_EQ(got, expected) << field.name << ": typed " << typed.text;
}

// Types text into control id of page over what it holds, as a person does; nothing typed empties
// it.
void TypeOver(CWnd* page, int id, const std::string& text)
{
    TypeInto(page, id, text.c_str());
    if (text.empty()) PressKey(page, VK_DELETE);
}

// What control id of dialog shows.
std::string Shown(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control ? std::string(control->GetWindowText().Str()) : std::string();
}

// Fields with arrows that the request never reads, and why.
const std::map<std::pair<int, int>, const char*> kNotForARequest = {
    {{7002, 1038}, "表示倍率 scales the slope page's plot only"},
};

class FieldRangeTest : public testing::TestWithParam<Deck> {
public:
    template <typename Fn>
    Fn* Function(const char* name) const
    {
        auto* fn = reinterpret_cast<Fn*>(
            m_loader.Symbol((std::string(GetParam().prefix) + "_" + name).c_str()));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }
    // What field reads from the record a getter of the library fills, on a fresh record of the
    // caller.
    template <typename Record, typename Read>
    double Pull(const char* getter, Read field) const
    {
        auto record = std::make_unique<Record>();
        if (auto* fn = Function<void(Record&)>(getter)) fn(*record);
        return static_cast<double>(field(*record));
    }

protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-ranges-" + std::to_string(getpid()) + "-" + GetParam().library);
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        for (const char* ini : {"DDEffect.ini", "DDColor.ini", "DDAttribute.ini", "DDScene.ini"})
            std::ofstream(m_dir / ini) << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        std::set<const DialogTemplate*> before;
        for (const DialogTemplate* t : RegisteredDialogTemplates()) before.insert(t);
        ASSERT_TRUE(m_loader.Load(GetParam().library, GetParam().folder));
        for (const DialogTemplate* t : RegisteredDialogTemplates())
            if (!before.count(t)) m_templates.push_back(t);
    }
    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }

    // The fields of the library under test.
    std::vector<Field> Fields();
    // Brings the page up as a person does (or, for a page no button shows, as its window's own
    // message does) and answers it; null when it did not come up.
    CDialog* ShowPage(CWnd& window, int page);
    // Types each value into field and checks what the host receives.
    void TypeEach(CWnd& window, CDialog& page, const Field& field);
    void TryRemote(const std::vector<Field>& fields);
    void TryModal(const std::vector<Field>& fields);

    LibraryLoader m_loader;
    std::vector<const DialogTemplate*> m_templates;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

// The menu group, menu page and menu button that show each modeling page; button 0: none shows it.
struct ModelingPage {
    int page, group, menuPage, button;
};
const ModelingPage kModelingPages[] = {
    {7041, 7104, 7030, 7007}, {7002, 7104, 7030, 7005}, {7010, 7104, 7030, 7016},
    {7039, 7104, 7030, 7013}, {7046, 7104, 7030, 7003}, {7008, 7104, 7030, 7012},
    {7037, 7104, 7030, 0},    {7011, 7104, 7030, 0},    {7007, 7105, 7031, 7010},
    {7040, 7105, 7031, 7011}, {7006, 7105, 7031, 7008}, {7021, 7105, 7031, 7021},
    {7017, 7105, 7031, 7015}, {7003, 7106, 7032, 7006}, {7009, 7106, 7032, 7015},
    {7038, 7106, 7032, 7007}, {7045, 7106, 7032, 7008}, {7019, 7107, 7033, 7018},
    {7022, 7107, 7033, 7022}, {7043, 7107, 7033, 7023}, {7047, 7107, 7033, 7024},
    {7075, 7107, 7033, 7025},
};

// The radio button of a remote's window that shows each of its pages, and the frame that holds it.
const std::map<int, std::pair<int, int>> kRemotePages = {
    {1001, {1003, 1002}}, {1002, {1006, 1002}}, {1007, {1010, 1002}}, {1006, {1009, 1002}},
    {1004, {1007, 1002}}, {6002, {6001, 6013}}, {6004, {6004, 6013}},
};

void Click(CWnd* control)
{
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClickAtCentre(control), control) << DescribeControl(control);
}

// A click on control id of dialog itself (pages and their window share ids).
void ClickOwn(CWnd& dialog, int id) { Click(dialog.GetDlgItem(id)); }

void Choose(CDialog& page, int id, int index)
{
    auto* box = page.GetDlgItem(id);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(ChooseFromOpenedList(box, index)) << id << " " << index;
}

CDialog* FieldRangeTest::ShowPage(CWnd& window, int page)
{
    if (std::string(GetParam().library) == "ShapeDeck") {
        for (const ModelingPage& p : kModelingPages) {
            if (p.page != page) continue;
            ClickOwn(window, p.group);
            if (p.button) {
                CDialog* menu = HostedPage(&window, 7111, static_cast<UINT>(p.menuPage));
                if (!menu) return nullptr;
                ClickOwn(*menu, p.button);
            } else {
                // 芋虫 and ﾎﾟｯﾌﾟｱｯﾌﾟ: the window shows them on the message its menu pages send.
                window.SendMessage(0x83E9, 0, static_cast<LPARAM>(page));
            }
            ProcessEvents();
            return HostedPage(&window, 7001, static_cast<UINT>(page));
        }
        return nullptr;
    }
    const auto found = kRemotePages.find(page);
    if (found == kRemotePages.end()) return nullptr;
    ClickOwn(window, found->second.first);
    ProcessEvents();
    return HostedPage(&window, found->second.second, static_cast<UINT>(page));
}

void FieldRangeTest::TypeEach(CWnd& window, CDialog& page, const Field& field)
{
    if (field.before) field.before(window, page);
    for (const Typed& typed : TypedInto(field)) {
        ASSERT_TRUE(page.GetDlgItem(field.edit)->IsWindowEnabled()) << field.name;
        TypeOver(&page, field.edit, typed.text);
        ProcessEvents();
        // Left as a person leaves it: Tab to the next control.
        PressKey(&page, VK_TAB);
        ProcessEvents();
        const std::string shown = Shown(page, field.edit);
        Expect(field, typed, shown, field.read(*this));
    }
    TypeInto(&page, field.edit, field.start);
    PressKey(&page, VK_TAB);
    if (field.after) field.after(window, page);
}

void FieldRangeTest::TryRemote(const std::vector<Field>& fields)
{
    const Deck& deck = GetParam();
    auto open = Function<BOOL(CWnd*, UINT)>("Open");
    auto show = Function<void(int)>("ShowWindow");
    auto close = Function<void()>("Close");
    ASSERT_TRUE(open && show && close);
    RecordingHost host;
    ASSERT_TRUE(open(&host, deck.message));
    show(SW_SHOWNORMAL);
    ProcessEvents();
    CWnd* window = nullptr;
    for (const DialogTemplate* t : m_templates)
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            if (d && w->isVisible() && static_cast<int>(d->m_nIDHelp) == t->id) window = d;
        }
    ASSERT_NE(window, nullptr);
    FileDialogScript files;
    if (deck.prefix == std::string("DDColor")) {
        // The mapping record is filled only while the image-source panel holds a picture: one is
        // picked with 画像ﾌｧｲﾙ, as a person picks it.
        FDib picture;
        ASSERT_EQ(picture.Create(4, 3, 3, 0), 0);
        ASSERT_EQ(picture.SaveBmp((m_dir / "picture.bmp").string().c_str()), 0);
        ASSERT_NE(ShowPage(*window, 1004), nullptr);
        files.Answer((m_dir / "picture.bmp").string());
        CDialog* panel = HostedPage(window, 1027, 1005);
        ASSERT_NE(panel, nullptr);
        ClickOwn(*panel, 1003);
        ProcessEvents();
    }
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        CDialog* page = ShowPage(*window, field.page);
        ASSERT_NE(page, nullptr) << "page " << field.page;
        ASSERT_TRUE(page->IsWindowVisible()) << "page " << field.page;
        TypeEach(*window, *page, field);
    }
    close();
    ProcessEvents();
}

void FieldRangeTest::TryModal(const std::vector<Field>& fields)
{
    auto open = Function<void*()>("Open");
    auto run = Function<int()>("DoModal");
    auto close = Function<void()>("Close");
    ASSERT_TRUE(open && run && close);
    open();
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        // Each value is typed in a run of its own and read after OK, as the host reads it.
        std::vector<Typed> typed = TypedInto(field);
        typed.push_back({field.start, field.start, 0});
        for (size_t i = 0; i < typed.size(); ++i) {
            std::string shown;
            if (field.page == 3002) {
                // The picture-frame page: its type button stays hidden; the host's record opens it.
                FZCreateFrame record;
                record.SetType(FZCreateFrame::kPicture);
                if (auto* set = Function<void(FZCreateFrame&)>("Set")) set(record);
            }
            ModalScript script;
            script.Answer([&](CDialog& dialog) {
                CDialog* page = &dialog;
                if (field.before) field.before(dialog, dialog);
                if (field.page != static_cast<int>(dialog.m_nIDHelp))
                    page = HostedPage(&dialog, 3011, static_cast<UINT>(field.page));
                if (!page || !page->IsWindowVisible()) {
                    ADD_FAILURE() << "page " << field.page << " not shown";
                    return IDCANCEL;
                }
                EXPECT_TRUE(page->GetDlgItem(field.edit)->IsWindowEnabled());
                TypeOver(page, field.edit, typed[i].text);
                // The dialog's window is active, as it is while a person types into it.
                ProcessEvents();
                PressKey(page, VK_TAB);
                ProcessEvents();
                shown = Shown(*page, field.edit);
                Click(dialog.GetDlgItem(IDOK));
                return IDOK;
            });
            EXPECT_EQ(run(), IDOK);
            if (i + 1 == typed.size()) continue;
            Expect(field, typed[i], shown, field.read(*this));
        }
    }
    close();
    ProcessEvents();
}

using F = FieldRangeTest;

std::vector<Field> FieldRangeTest::Fields()
{
    const std::string library = GetParam().library;
    if (library == "ShapeDeck") {
        // What the slope page's record holds, as field reads it.
        auto slope = [](auto field) {
            return [field](F& t) { return t.Pull<FZEffectConvex>("GetEffectConvex", field); };
        };
        auto dip = [](CWnd&, CDialog& page) { ClickOwn(page, 7052); };       // くぼみ
        auto turning = [](CWnd&, CDialog& page) { ClickOwn(page, 7131); };   // 回転
        auto straight = [](CWnd&, CDialog& page) { ClickOwn(page, 7130); };  // 直進
        auto split = [](CWnd&, CDialog& page) { ClickOwn(page, 7114); };     // 分割
        return {
            {"ﾒﾀﾎﾞｰﾙ ｻｲｽﾞ", 7041, 7056, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectMetaball>("GetEffectMetaball",
                                                 [](const auto& r) { return r.size; });
             },
             1, 50, "7", 7, "4"},
            {"ﾒﾀﾎﾞｰﾙ 間隔", 7041, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectMetaball>("GetEffectMetaball",
                                                 [](const auto& r) { return r.spacing; });
             },
             1, 50, "7", 7, "4"},
            // The profile of width 4 ends at the start position plus the slope's width.
            {"ｽﾛｰﾌﾟ 開始位置", 7002, 1036, nullptr, nullptr,
             slope([](const auto& r) { return r.width - 4.0; }), 0, 50, "7", 7, "0"},
            {"ｽﾛｰﾌﾟ 斜面の幅", 7002, 1033, nullptr, nullptr,
             slope([](const auto& r) { return r.width; }), 1, 100, "9", 9, "4"},
            // The arrows reach 0 .. 85; a typed slope may also fall: the page takes -85 .. 85.
            {"ｽﾛｰﾌﾟ 傾斜角", 7002, 7036, nullptr, nullptr,
             slope([](const auto& r) { return SlopeDegrees(r.table[r.tableCount - 1], 4.0f); }),
             -85, 85, "30", 30, "45", 1e-4},
            // Hollow: rise, top, fall, each slope 4 wide.
            {"ｽﾛｰﾌﾟ 山頂の幅", 7002, 1040, dip, dip,
             slope([](const auto& r) { return r.width - 8.0; }), 0, 100, "3", 3, "0"},
            {"曲げる 度", 7010, 7152, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectBend>("GetEffectFitCurve", [](const auto& r) {
                     return r.axisAngle;
                 }) - 90.0;
             },
             -180, 180, "30", 30, "90"},
            {"ねじる 左端", 7039, 7123, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectTwist>("GetEffectTwist",
                                              [](const auto& r) { return r.leftAngle; });
             },
             -720, 720, "100", 100, "-45"},
            {"ねじる 中央", 7039, 7125, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectTwist>("GetEffectTwist",
                                              [](const auto& r) { return r.centreAngle; });
             },
             -720, 720, "100", 100, "0"},
            {"ねじる 右端", 7039, 7127, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectTwist>("GetEffectTwist",
                                              [](const auto& r) { return r.rightAngle; });
             },
             -720, 720, "100", 100, "45"},
            {"立体縁取り 幅", 7046, 7168, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectOutline3D>("GetEffectOutline3D",
                                                  [](const auto& r) { return r.width; });
             },
             1, 50, "7", 7, "5"},
            // 内側: the distance is handed over negated.
            {"立体縁取り 輪郭からの距離", 7046, 7060, nullptr, nullptr,
             [](F& t) {
                 return -t.Pull<FZEffectOutline3D>("GetEffectOutline3D",
                                                   [](const auto& r) { return r.offset; });
             },
             0, 50, "7", 7, "0"},
            {"立体縁取り 間隔", 7046, 7058,
             [](CWnd&, CDialog& page) { Choose(page, 7167, 1); },  // 点線
             [](CWnd&, CDialog& page) { Choose(page, 7167, 0); },
             [](F& t) {
                 return t.Pull<FZEffectOutline3D>("GetEffectOutline3D",
                                                  [](const auto& r) { return r.dotGap; });
             },
             1, 100, "12", 12, "10"},
            {"平面でｶｯﾄ ｶｯﾄの深さ", 7008, 7037, nullptr, nullptr,
             [](F& t) {
                 float depth = 0, direction = 0, tilt = 0;
                 if (auto* fn = t.Function<void(float&, float&, float&)>("GetEffectCut"))
                     fn(depth, direction, tilt);
                 return static_cast<double>(depth);
             },
             0, 50, "2.5", 2.5, "0.5"},
            // A direction other than 水平, so that the tilt is used; it is handed over negated.
            {"平面でｶｯﾄ 傾斜角", 7008, 7036, [](CWnd&, CDialog& page) { ClickOwn(page, 7032); },
             [](CWnd&, CDialog& page) { ClickOwn(page, 7031); },
             [](F& t) {
                 float depth = 0, direction = 0, tilt = 0;
                 if (auto* fn = t.Function<void(float&, float&, float&)>("GetEffectCut"))
                     fn(depth, direction, tilt);
                 return -static_cast<double>(tilt);
             },
             0, 45, "20", 20, "10"},
            {"芋虫 最小半径", 7037, 7121, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectBeads>("GetEffectBeads",
                                              [](const auto& r) { return r.minRadius; });
             },
             1, 20, "5", 5, "3"},
            {"芋虫 高さ", 7037, 7117, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectBeads>("GetEffectBeads",
                                              [](const auto& r) { return r.height; });
             },
             0, 20, "5", 5, "3"},
            {"ﾎﾟｯﾌﾟｱｯﾌﾟ 高さ", 7011, 1035, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectProjection>("GetEffectProjection",
                                                   [](const auto& r) { return r.dz; });
             },
             1, 100, "30", 30, "10"},
            {"輪郭加工 太らせる 幅", 7007, 7027, nullptr, nullptr,
             [](F& t) {
                 int width = -1;
                 if (auto* fn = t.Function<void(int&)>("GetEffectOutlineFatten")) fn(width);
                 return static_cast<double>(width);
             },
             1, 50, "7", 7, "1"},
            {"輪郭加工 痩せさせる 幅", 7007, 7030, nullptr, nullptr,
             [](F& t) {
                 int width = -1;
                 if (auto* fn = t.Function<void(int&)>("GetEffectOutlineThin")) fn(width);
                 return static_cast<double>(width);
             },
             1, 50, "7", 7, "1"},
            {"輪郭加工 ｷﾞｻﾞｷﾞｻﾞ ｻｲｽﾞ", 7007, 7033, nullptr, nullptr,
             [](F& t) {
                 int size = -1;
                 float strength = 0;
                 if (auto* fn = t.Function<void(int&, float&)>("GetEffectOutlineJag"))
                     fn(size, strength);
                 return static_cast<double>(size);
             },
             1, 50, "7", 7, "1"},
            {"輪郭加工 丸み", 7007, 7035, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectOutlineRound>("GetEffectOutlineRound",
                                                     [](const auto& r) { return r.count; });
             },
             1, 30, "7", 7, "5"},
            {"縁取り 内側の幅", 7040, 7022, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectOutlineExtract>("GetEffectOutlineExtract",
                                                       [](const auto& r) { return r.inner; });
             },
             0, 50, "7", 7, "1"},
            {"縁取り 外側の幅", 7040, 7024, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectOutlineExtract>("GetEffectOutlineExtract",
                                                       [](const auto& r) { return r.outer; });
             },
             0, 50, "7", 7, "1"},
            {"輪郭ﾎﾞｶｼ ぼかし幅", 7006, 7017, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectOutlineBokashi>("GetEffectOutlineBokasi",
                                                       [](const auto& r) { return r.width; });
             },
             1, 50, "7", 7, "1"},
            // Percent in the field, a factor in the record.
            {"拡大/回転 X", 7021, 7076, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectAffin>("GetEffectAffin", [](const auto& r) {
                     return r.scaleX;
                 }) * 100.0;
             },
             20, 500, "150", 150, "100", 1e-3},
            {"拡大/回転 Y", 7021, 7077, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectAffin>("GetEffectAffin", [](const auto& r) {
                     return r.scaleY;
                 }) * 100.0;
             },
             20, 500, "150", 150, "100", 1e-3},
            {"拡大/回転 回転角", 7021, 7044, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectAffin>("GetEffectAffin",
                                              [](const auto& r) { return r.angle; });
             },
             0, 180, "30", 30, "0"},
            {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転角", 7017, 7044, turning, straight,
             [](F& t) {
                 return t.Pull<FZEffectMotionBlur>("GetEffectMotionBlur",
                                                   [](const auto& r) { return r.angle; });
             },
             0, 180, "30", 30, "30"},
            {"ﾓｰｼｮﾝﾌﾞﾛｰ ｽﾃｯﾌﾟ幅", 7017, 7133, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectMotionBlur>("GetEffectMotionBlur",
                                                   [](const auto& r) { return r.step; });
             },
             1, 10, "3", 3, "5"},
            {"ﾓｰｼｮﾝﾌﾞﾛｰ ｽﾑｰｼﾞﾝｸﾞ", 7017, 7128, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectMotionBlur>("GetEffectMotionBlur",
                                                   [](const auto& r) { return r.smoothing; });
             },
             0, 10, "3", 3, "1"},
            {"ざらざら ｻｲｽﾞ", 7003, 7056, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectZarazara>("GetEffectZarazara",
                                                 [](const auto& r) { return r.grain; });
             },
             1, 9, "3", 3, "1"},
            // 角度指定. A line's direction turns by 180 degrees: a typed angle below 1 counts 180
            // more, one above 180 180 less, and so on ("-30" is 150, "0" and an emptied field,
            // which reads 0, are 180, the same lines); a number beyond the int is the int's nearer
            // end, turned the same way.
            {"ﾍｱﾗｲﾝ 度", 7009, 7044, [](CWnd&, CDialog& page) { ClickOwn(page, 7043); },
             [](CWnd&, CDialog& page) { ClickOwn(page, 7041); },
             [](F& t) {
                 return t.Pull<FZEffectSuji>("GetEffectSuji",
                                             [](const auto& r) { return r.angle; });
             },
             1, 180, "45", 45, "10", 0.0, nullptr,
             {{"-30", 150},
              {"200", 20},
              {"181", 1},
              {"-1", 179},
              {"0", 180},
              {"", 180},
              {"1", 1},
              {"180", 180},
              {"-180", 180},
              {"360", 180},
              {"99999999", 99},
              {"-99999999", 81},
              {"999999999999", 127},
              {"-999999999999", 52}}},
            // The smallest hole is the size / 1.5, the largest the size x 1.5.
            {"穴 ｻｲｽﾞ", 7038, 7056, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectHole>("GetEffectHole", [](const auto& r) {
                     return r.maxDiameter;
                 }) / 1.5;
             },
             1, 32, "4", 4, "2", 1e-5},
            {"凸凹 ｻｲｽﾞ", 7045, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectNamerakaAndDekoboko>(
                     "GetEffectDekoboko", [](const auto& r) { return r.cellSize; });
             },
             2, 50, "7", 7, "5"},
            {"ﾄﾞｯﾄﾊﾟﾀｰﾝ ｻｲｽﾞ", 7019, 7056, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectSphereBlock>("GetEffectSphereBlock",
                                                    [](const auto& r) { return r.size; });
             },
             1, 50, "7", 7, "8"},
            {"ﾄﾞｯﾄﾊﾟﾀｰﾝ 間隔", 7019, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectSphereBlock>("GetEffectSphereBlock",
                                                    [](const auto& r) { return r.spacing; });
             },
             1, 50, "7", 7, "8"},
            {"棒 幅", 7022, 7056, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectBar>("GetEffectBar", [](const auto& r) { return r.width; });
             },
             1, 50, "7", 7, "6"},
            {"棒 間隔", 7022, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectBar>("GetEffectBar",
                                            [](const auto& r) { return r.spacing; });
             },
             1, 50, "7", 7, "6"},
            {"棒 長さ", 7022, 7060, split, split,
             [](F& t) {
                 return t.Pull<FZEffectBar>("GetEffectBar",
                                            [](const auto& r) { return r.dashLength; });
             },
             1, 5, "3", 3, "1"},
            {"敷石模様 間隔", 7043, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectCellPattern>("GetEffectCellPattern",
                                                    [](const auto& r) { return r.cellSize; });
             },
             4, 50, "7", 7, "15"},
            {"金網 間隔", 7047, 7058, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectNet>("GetEffectNet", [](const auto& r) { return r.pitch; });
             },
             2, 100, "7", 7, "10"},
            {"金網 網線の幅", 7047, 7184, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectNet>("GetEffectNet",
                                            [](const auto& r) { return r.lineWidth; });
             },
             1, 100, "7", 7, "2"},
            {"ﾎﾟﾘｺﾞﾝ化 ｻｲｽﾞ", 7075, 7190, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectPolygon>("GetEffectPolygon",
                                                [](const auto& r) { return r.gridSize; });
             },
             10, 200, "30", 30, "20"},
        };
    }
    if (library == "TintDeck") {
        auto gradation = [](auto field) {
            return [field](F& t) { return t.Pull<FZEffectGradation>("GetGradation", field); };
        };
        auto tile = [](auto field) {
            return [field](F& t) { return t.Pull<FZEffectTile>("GetTile", field); };
        };
        auto density = [](auto field) {
            return [field](F& t) {
                return t.Pull<FZEffectDensityPattern>("GetDensityPattern", field);
            };
        };
        auto mapping = [](auto field) {
            return [field](F& t) {
                FZMapping record;
                float x = 0, y = 0;
                if (auto* fn = t.Function<void(FZMapping&, float&, float&)>("GetMapping"))
                    fn(record, x, y);
                return static_cast<double>(field(record));
            };
        };
        auto listEntry = [](int index) {
            return [index](CWnd&, CDialog& page) { SelectItem(&page, 1088, index); };
        };
        return {
            {"ｸﾞﾗﾃﾞｰｼｮﾝ 回転角", 1001, 1025, nullptr, nullptr,
             gradation([](const auto& r) { return r.GetAngle(); }), -180, 180, "45", 45, "0"},
            {"ｸﾞﾗﾃﾞｰｼｮﾝ 繰り返し", 1001, 1027, nullptr, nullptr,
             gradation([](const auto& r) { return r.GetRepeat(); }), 1, 50, "7", 7, "1"},
            {"ｸﾞﾗﾃﾞｰｼｮﾝ 渦の回転数", 1001, 1029,
             [](CWnd&, CDialog& page) { ClickOwn(page, 1017); },  // 渦巻き
             [](CWnd&, CDialog& page) { ClickOwn(page, 1014); },
             gradation([](const auto& r) { return r.GetSwirl() / 360.0; }), -30, 30, "3", 3, "1",
             1e-3},
            {"ﾀｲﾙ ﾌﾞﾛｯｸ ｻｲｽﾞ", 1002, 1023, nullptr, nullptr, tile([](const auto& r) {
                 float w = 0, h = 0;
                 r.GetBlockSize(&w, &h);
                 return w;
             }),
             1, 256, "12", 12, "10"},
            {"ﾀｲﾙ 継ぎ目の幅", 1002, 1027, nullptr, nullptr,
             tile([](const auto& r) { return r.GetJointWidth(); }), 0, 64, "3", 3, "1"},
            {"ﾀｲﾙ 回転角", 1002, 1025, nullptr, nullptr,
             tile([](const auto& r) { return r.GetAngle(); }), -90, 90, "30", 30, "0"},
            {"縞模様 間隔", 1007, 1102, nullptr, nullptr,
             [](F& t) {
                 return t.Pull<FZEffectStripe>("GetStripe",
                                               [](const auto& r) { return r.GetInterval(); });
             },
             4, 100, "30", 30, "20"},
            {"等値線模様 基準点の数", 1006, 1078, nullptr, nullptr,
             density([](const auto& r) { return r.GetReferencePointCount(); }), 1, 10, "5", 5, "2"},
            {"等値線模様 等値線の幅", 1006, 1080, nullptr, nullptr,
             density([](const auto& r) { return r.GetIsolineWidth(); }), 2, 100, "20", 20, "12"},
            // 等値線と放射線 enables the rays, 画像-ﾀｲﾙ the image size.
            {"等値線模様 放射線の数", 1006, 1083, listEntry(3), listEntry(0),
             density([](const auto& r) { return r.GetRayCount(); }), 2, 60, "20", 20, "30"},
            {"等値線模様 画像ｻｲｽﾞ", 1006, 1097, listEntry(9), listEntry(0),
             density([](const auto& r) { return r.GetImageSize(); }), 10, 200, "80", 80, "50"},
            // Percent in the field, a factor in the record.
            {"画像貼り付け ｽｹｰﾙ", 1004, 1043, nullptr, nullptr,
             mapping([](const auto& r) { return r.GetScale() * 100.0; }), 1, 500, "250", 250, "100",
             1e-3},
            // The arrows reach -360 .. 360; a typed angle beyond passes on unchanged (the mapping
            // turns by it, 400 as 40), a number beyond the int as its nearer end. The record holds
            // a float.
            {"画像貼り付け 回転角", 1004, 1025, nullptr, nullptr,
             mapping([](const auto& r) { return r.GetAngle(); }), -360, 360, "45", 45, "0", 0.0,
             AsFloat,
             {{"400", 400},
              {"-400", -400},
              {"361", 361},
              {"-361", -361},
              {"360", 360},
              {"-360", -360},
              {"99999999", 99999999},
              {"-99999999", -99999999},
              {"999999999999", 2147483647},
              {"-999999999999", -2147483647 - 1}}},
        };
    }
    if (library == "StageDeck") {
        // The glare's size (0), its corners (1) and its interval (2).
        auto glare = [](int which) {
            return [which](F& t) {
                return t.Pull<FZGlare>("GetGlare", [which](const FZGlare& g) {
                    int type = 0, size = 0, corners = 0;
                    float rotation = 0, width = 0;
                    g.GetShape(type, size, rotation, corners, width);
                    const int values[3] = {size, corners, g.GetInterval()};
                    return values[which];
                });
            };
        };
        return {
            {"影 ﾊﾟｰﾂと台紙の距離", 6002, 6032, nullptr, nullptr,
             [](F& t) {
                 float z = 0;
                 if (auto* fn = t.Function<void(float&)>("GetPartBaseZ")) fn(z);
                 return static_cast<double>(z);
             },
             1, 999, "37", 37, "10"},
            {"きらめき ｻｲｽﾞ", 6004, 6042, nullptr, nullptr, glare(0), 5, 200, "90", 90, "60"},
            {"きらめき 間隔", 6004, 6040, nullptr, nullptr, glare(2), 1, 100, "20", 20, "8"},
            {"きらめき 角の数", 6004, 6045,
             [](CWnd&, CDialog& page) { ClickOwn(page, 6037); },  // 星型
             [](CWnd&, CDialog& page) { ClickOwn(page, 6035); }, glare(1), 2, 40, "6", 6, "4"},
        };
    }
    if (library == "RimDeck") {
        auto frame = [](auto field) {
            return [field](F& t) { return t.Pull<FZCreateFrame>("Get", field); };
        };
        auto bars = [](CWnd& dialog, CDialog&) { ClickOwn(dialog, 3005); };   // 棒
        auto tubes = [](CWnd& dialog, CDialog&) { ClickOwn(dialog, 3003); };  // ﾁｭｰﾌﾞ
        // The vertical bars' width (0), count (1) and margin (2).
        auto bar = [frame](int which) {
            return frame([which](const FZCreateFrame& record) {
                int widths[2], counts[2], margins[2];
                record.GetBar().GetWidths(widths);
                record.GetBar().GetCounts(counts);
                record.GetBar().GetMargins(margins);
                const int values[3] = {widths[0], counts[0], margins[0]};
                return values[which];
            });
        };
        return {
            {"枠の幅", 3000, 3000, tubes, nullptr,
             frame([](const auto& r) { return r.GetFrameWidth(); }), 1, 999, "35", 35, "20"},
            {"ﾁｭｰﾌﾞ 段数", 3001, 3132, tubes, nullptr, frame([](const auto& r) {
                 int rows = 0, inner = 0;
                 r.GetTube().GetRows(rows, inner);
                 return rows;
             }),
             1, 5, "3", 3, "1"},
            {"棒 幅", 3003, 3151, bars, nullptr, bar(0), 1, 200, "30", 30, "15"},
            {"棒 本数", 3003, 3143, bars, nullptr, bar(1), 1, 6, "4", 4, "1"},
            {"棒 余白", 3003, 3145, bars, nullptr, bar(2), 0, 100, "20", 20, "10"},
            // 内側に傾斜.
            {"額縁 傾斜", 3002, 3130,
             [](CWnd& d, CDialog&) {
                 if (CDialog* page = HostedPage(&d, 3011, 3002)) ClickOwn(*page, 3133);
             },
             nullptr, frame([](const auto& r) { return r.GetPicture().GetTilt(); }), 0, 60, "45", 45,
             "30"},
        };
    }
    if (library == "GlyphDeck") {
        return {
            {"文字間隔の補正", 5000, 5006, nullptr, nullptr,
             [](F& t) {
                 LOGFONTA font{};
                 int vertical = 0, spacing = 0;
                 if (auto* fn = t.Function<void(LOGFONTA&, int&, int&)>("GetLogFont"))
                     fn(font, vertical, spacing);
                 return static_cast<double>(spacing);
             },
             -99, 99, "-7", -7, "0"},
        };
    }
    return {};
}

// Every edit with arrows that a person can type into (not read-only, not hidden for good) in the
// library's templates is in the table.
TEST_P(FieldRangeTest, TheTableNamesEveryFieldWithArrows)
{
    std::set<std::pair<int, int>> listed;
    for (const Field& f : Fields()) listed.insert({f.page, f.edit});
    for (const DialogTemplate* t : m_templates) {
        for (int i = 0; i + 1 < t->itemCount; ++i) {
            const DialogItem& edit = t->items[i];
            const DialogItem& arrows = t->items[i + 1];
            if (edit.kind != DialogItemKind::Edit || arrows.kind != DialogItemKind::UpDown ||
                !(arrows.style & UDS_AUTOBUDDY))
                continue;
            if (edit.style & (ES_READONLY | WS_NOTVISIBLE)) continue;
            const std::pair<int, int> key{t->id, edit.id};
            if (listed.count(key) || kNotForARequest.count(key)) continue;
            ADD_FAILURE() << "template " << t->id << ": edit " << edit.id << " is not in the table";
        }
    }
}

TEST_P(FieldRangeTest, TypedNumbersBeyondAFieldsRangeArriveAsItsEnds)
{
    const std::vector<Field> fields = Fields();
    MessageBoxScript boxes;
    if (GetParam().remote)
        TryRemote(fields);
    else
        TryModal(fields);
    // A typed number is no reason for a message.
    EXPECT_TRUE(boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Decks, FieldRangeTest, testing::ValuesIn(kDecks),
                         [](const testing::TestParamInfo<Deck>& info) {
                             return std::string(info.param.library);
                         });

}  // namespace
