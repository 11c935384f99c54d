// The modeling remote's requests end to end: the program started headless with the real ShapeDeck
// beside it, a block selected, the remote's page set by control id and "更新" pressed; then the
// part, the rendering, the journal's group and the document's flag are checked. The seeds drawn
// from the tick count and the clock are pinned, so every run lays out the same balls and grains.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "../../Dll/ShapeDeck/ShapeDeckIds.h"
#include "EndStatus.h"

#include "ControlTour.h"
#include "DeckLibraries.h"
#include "DialogDriver.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FEditArea.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZEffectCellPattern.h"
#include "FZEffectMetaball.h"
#include "FZEffectPerspective.h"
#include "FZEffectProjection.h"
#include "FZEffectSandSlide.h"
#include "FZImage.h"
#include "KorvelIds.h"
#include "StandardIds.h"
#include "TooLargeBox.h"
#include "WinInput.h"
#include "WorkMemory.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT kChangeSubmenu = 0x83E9;  // a menu page's choice of effect page

uint32_t PinnedTick() { return 4242u; }
uint32_t PinnedClock() { return 20261214u; }

// Every byte that the journal's part entries stand for: place, canvas size, coverage, heights and
// colours.
std::string PartBytes(const FZPart& part)
{
    std::string bytes;
    int x, y, w, h;
    part.GetPos(x, y);
    part.GetSize(w, h);
    for (int v : {x, y, w, h}) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (int row = 0; row < h; ++row) {
        bytes.append(reinterpret_cast<const char*>(part.GetRateRows()[row]), w);
        bytes.append(reinterpret_cast<const char*>(part.GetZRows()[row]), w * sizeof(float));
        if (part.GetColorRows())
            bytes.append(reinterpret_cast<const char*>(part.GetColorRows()[row]), 3 * w);
    }
    return bytes;
}

// Puts fn in a slot of the program's library table for the life of the scope, as a remote whose
// page holds those values would.
template <class Fn>
class GetterScope {
public:
    GetterScope(Fn*& slot, Fn* fn) : slot(slot), previous(slot) { slot = fn; }
    ~GetterScope() { slot = previous; }

private:
    Fn*& slot;
    Fn* previous;
};

class KorvelViewModelingTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        previousTick = SetRandomTickSource(&PinnedTick);
        previousClock = SetRandomClockSource(&PinnedClock);
        KorvelHarness::SetUp();
        for (const char* name :
             {"libShapeDeck.so", "libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        Start();
    }

    void TearDown() override
    {
        RealDecksHarness::TearDown();
        SetRandomTickSource(previousTick);
        SetRandomClockSource(previousClock);
    }

    // The remote's window, shown as the window menu shows it.
    CWnd* Remote()
    {
        CWnd* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ")) found = CWnd::FromWidget(w);
        if (found && !found->IsWindowVisible()) Command(ID_VIEW_EFFECT_REMOTE);
        return found;
    }

    // The effect page with template id, shown or not; null when the remote has no such page.
    CDialog* Page(UINT id)
    {
        return HostedPage(Remote(), IDC_EFFECT_FUNCTION_BOX, id);
    }

    // Chooses the function of effect page id, as its button on a menu page does.
    void Choose(UINT page) { Remote()->SendMessage(kChangeSubmenu, 0, page); }

    // A click on one of the remote's own buttons ("更新", "ﾌﾗｯﾄ", ...). Pages reuse the window's
    // control ids, so the window's direct child is looked up.
    void ClickOwn(int id)
    {
        CWnd* control = Remote()->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        QWidget* w = control->GetWidget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    void PressUpdate() { ClickOwn(IDC_EFFECT_UPDATE); }

    // The outline-reshaping page in mode radio with its width field set to text.
    void ChooseReshape(int radio, int field, const char* text)
    {
        Choose(IDD_EFFECT_OUTLINE_RESHAPE);
        CDialog* page = Page(IDD_EFFECT_OUTLINE_RESHAPE);
        ASSERT_NE(page, nullptr);
        ClickControl(page, radio);
        if (field) page->SetDlgItemText(field, text);
    }

    // A fresh block, selected, with the journal holding it; the bar and the boxes cleared.
    FZPart& FreshBlock(int freeMargin = 0)
    {
        Remote();
        block = AddBlock(200, 200, 40, 30);
        FZPart& part = *view->scene->GetPart(block);
        if (freeMargin) {
            part.ResizeCanvas(freeMargin, freeMargin, freeMargin, freeMargin);
            view->PrepareAllParts();
            view->ShadeAllParts();
            view->CompositeAll();
            view->RestartJournal();
        }
        view->selection->SelectPart(block);
        view->modified = 0;
        statuses.clear();
        boxesBefore = boxes.Shown().size();
        return part;
    }

    std::vector<unsigned char> Rendering() const
    {
        const FDib* dib = view->scene->GetRenderedImage();
        return std::vector<unsigned char>(dib->GetData(), dib->GetData() + dib->GetDataSize());
    }

    // The box of the rendering's pixels that differ from before (empty rectangle: none).
    FRect ChangedBox(const std::vector<unsigned char>& before) const
    {
        const FDib* dib = view->scene->GetRenderedImage();
        FRect box = FEditArea::kEmptyRect;
        const int stride = dib->GetStride();
        for (int y = 0; y < dib->GetHeight(); ++y) {
            const unsigned char* now = dib->GetData() + static_cast<size_t>(y) * stride;
            const unsigned char* was = before.data() + static_cast<size_t>(y) * stride;
            if (std::memcmp(now, was, stride) == 0) continue;
            for (int x = 0; x < dib->GetWidth(); ++x) {
                unsigned char r0, g0, b0, r1, g1, b1;
                dib->GetPixel(x, y, &r1, &g1, &b1);
                const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
                b0 = before[at];
                g0 = before[at + 1];
                r0 = before[at + 2];
                if (r0 != r1 || g0 != g1 || b0 != b1) box.UnionBounds(x, y, x, y);
            }
        }
        return box;
    }

    static bool Inside(const FRect& inner, const FRect& outer)
    {
        if (inner.right < inner.left) return true;
        return inner.left >= outer.left && inner.right <= outer.right &&
               inner.top >= outer.top && inner.bottom <= outer.bottom;
    }

    FRect UpdateRect() const
    {
        FRect r = FEditArea::kEmptyRect;
        view->scene->GetPartUpdateRect(block, r);
        return r;
    }

    // The request ended as an ending error must: its box, nothing recorded, the flag clear, the
    // bar ended with what the box said, and the part byte for byte as before.
    void ExpectEndedUnchanged(const std::string& before, int entries, const std::string& box)
    {
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{box});
        EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == before) << "the part changed";
        EXPECT_EQ(view->journal->GetCount(), entries);
        EXPECT_EQ(view->modified, 0);
        EXPECT_TRUE(EndedWithTheEndStatus(EndStatusAfterBox(box)))
            << (statuses.empty() ? "" : statuses.back());
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }

    // The bar went from "処理中..." to the end status (end: how it begins; by default that of a
    // request that was done) with the time, and stays there.
    bool EndedWithTheEndStatus(const std::string& end = "処理終了。 処理時間") const
    {
        return statuses.size() >= 2 && statuses.front() == "処理中..." &&
               statuses.back().rfind(end, 0) == 0;
    }

    // The boxes shown since the last fresh block.
    std::vector<std::string> NewBoxes() const
    {
        const std::vector<std::string> all = BoxTexts();
        return std::vector<std::string>(all.begin() + static_cast<long>(boxesBefore), all.end());
    }

    int block = -1;
    size_t boxesBefore = 0;
    RandomTickSource previousTick = nullptr;
    RandomClockSource previousClock = nullptr;
};

enum class Via { Button, Page, Reshape, Direct };
// Fixed: exactly ops. Margins: 108, 102, 103, 106 when the canvas changed, else ops. Own: the
// effect's margins (108 when the canvas changed), then ops.
enum class Ops { Fixed, Margins, Own };

struct KeyCase {
    const char* key;
    Via via;
    int id;  // the button, the page or the reshaping mode
    Ops kind;
    std::vector<int> ops;
    bool unionRect;
};

const std::vector<int> shape{102}, shapeColors{102, 103}, colorsShape{103, 102};
// One row per key, in the order the view compares them.
const KeyCase kKeyCases[] = {
    {"flat", Via::Button, IDC_EFFECT_FLAT, Ops::Fixed, shape, false},
    {"reverse_x", Via::Button, IDC_EFFECT_REVERSE_X, Ops::Fixed, colorsShape, false},
    {"reverse_y", Via::Button, IDC_EFFECT_REVERSE_Y, Ops::Fixed, colorsShape, false},
    {"reverse_z", Via::Button, IDC_EFFECT_REVERSE_Z, Ops::Fixed, colorsShape, false},
    {"smooth_z", Via::Button, IDC_EFFECT_SMOOTH, Ops::Fixed, shape, false},
    {"baloon", Via::Page, IDD_EFFECT_BALOON, Ops::Fixed, shape, false},
    {"convex", Via::Page, IDD_EFFECT_CONVEX, Ops::Margins, shape, true},
    {"metaball", Via::Page, IDD_EFFECT_METABALL, Ops::Margins, shapeColors, true},
    {"twist", Via::Page, IDD_EFFECT_TWIST, Ops::Margins, shapeColors, true},
    {"puton", Via::Page, IDD_EFFECT_PUT_ON, Ops::Margins, shapeColors, true},
    {"zarazara", Via::Page, IDD_EFFECT_ZARAZARA, Ops::Fixed, shape, false},
    {"hole", Via::Page, IDD_EFFECT_HOLE, Ops::Fixed, shape, false},
    {"sand_slide", Via::Page, IDD_EFFECT_SAND_SLIDE, Ops::Margins, shapeColors, true},
    {"outline_bokasi", Via::Page, IDD_EFFECT_OUTLINE, Ops::Margins, shape, true},
    {"outline_antialiasing", Via::Direct, 0, Ops::Margins, shape, true},
    {"outline_reshape_fatten", Via::Reshape, IDC_RESHAPE_FATTEN, Ops::Margins, shape, true},
    {"outline_reshape_thin", Via::Reshape, IDC_RESHAPE_THIN, Ops::Margins, shapeColors, true},
    {"outline_reshape_jag", Via::Reshape, IDC_RESHAPE_JAG, Ops::Margins, shapeColors, true},
    {"outline_reshape_round", Via::Reshape, IDC_RESHAPE_ROUND, Ops::Margins, shape, true},
    {"outline_extract", Via::Page, IDD_EFFECT_OUTLINE_EXTRACT, Ops::Margins, shape, true},
    {"cut", Via::Page, IDD_EFFECT_CUT, Ops::Fixed, shape, false},
    {"suji", Via::Page, IDD_EFFECT_SUJI, Ops::Fixed, shape, false},
    {"fit_curve", Via::Page, IDD_EFFECT_FIT_CURVE, Ops::Margins, shapeColors, true},
    {"projection", Via::Page, IDD_EFFECT_PROJECTION, Ops::Margins, shapeColors, true},
    {"motion_blur", Via::Page, IDD_EFFECT_MOTION_BLUR, Ops::Margins, shapeColors, true},
    {"sphere_block", Via::Page, IDD_EFFECT_SPHERE_BLOCK, Ops::Margins, shapeColors, true},
    {"color->z", Via::Page, IDD_EFFECT_COLOR2Z, Ops::Fixed, shape, false},
    {"color->rate", Via::Direct, 0, Ops::Margins, shapeColors, true},
    {"affin", Via::Page, IDD_EFFECT_AFFIN, Ops::Margins, shapeColors, true},
    {"bar", Via::Page, IDD_EFFECT_BAR, Ops::Margins, shapeColors, true},
    {"perspective", Via::Page, IDD_EFFECT_PERSPECTIVE, Ops::Margins, shapeColors, true},
    {"cell_pattern", Via::Page, IDD_EFFECT_CELL_PATTERN, Ops::Own, {102, 103, 106, 105}, true},
    {"dekoboko", Via::Page, IDD_EFFECT_DEKOBOKO, Ops::Fixed, shape, false},
    {"outline3d", Via::Page, IDD_EFFECT_OUTLINE3D, Ops::Own, {102, 103, 106}, true},
    {"net", Via::Page, IDD_EFFECT_NET, Ops::Own, {102, 103, 106, 105}, true},
    {"polygon", Via::Page, IDD_EFFECT_POLYGON, Ops::Own, {102, 103, 106, 105}, true},
};

static_assert(sizeof(kKeyCases) / sizeof(kKeyCases[0]) == 36, "the view handles 36 modeling keys");

class KorvelViewModelingKeysTest : public KorvelViewModelingTest {
protected:
    // Runs the rows first..last of the key table through the remote, with undo and redo.
    void RunKeys(size_t first, size_t last);
};

void KorvelViewModelingKeysTest::RunKeys(size_t first, size_t last)
{
    ASSERT_NE(Remote(), nullptr);
    for (size_t row = first; row <= last; ++row) {
        const KeyCase& c = kKeyCases[row];
        SCOPED_TRACE(c.key);
        FZPart& part = FreshBlock();
        int x0, y0, w0, h0;
        part.GetPos(x0, y0);
        part.GetSize(w0, h0);
        const FRect oldRect = UpdateRect();
        const std::vector<unsigned char> before = Rendering();
        const std::string beforeBytes = PartBytes(part);
        const int group = view->journal->GetGroup();

        switch (c.via) {
        case Via::Button: ClickOwn(c.id); break;
        case Via::Page:
            Choose(static_cast<UINT>(c.id));
            PressUpdate();
            break;
        case Via::Reshape: {
            const int field = c.id == IDC_RESHAPE_FATTEN  ? IDC_RESHAPE_FATTEN_WIDTH
                              : c.id == IDC_RESHAPE_THIN  ? IDC_RESHAPE_THIN_WIDTH
                              : c.id == IDC_RESHAPE_JAG   ? IDC_RESHAPE_JAG_SIZE
                                                          : IDC_RESHAPE_ROUND_COUNT;
            ChooseReshape(c.id, field, c.id == IDC_RESHAPE_THIN ? "1" : "2");
            PressUpdate();
            break;
        }
        case Via::Direct:
            // No page of the remote sends these keys here.
            view->SendMessage(WM_REMOTE_EFFECT, std::strlen(c.key) + 1,
                              reinterpret_cast<LPARAM>(c.key));
            break;
        }

        EXPECT_TRUE(NewBoxes().empty());
        EXPECT_TRUE(LastStatusIsTheEnd());
        EXPECT_EQ(view->modified, 1);
        EXPECT_EQ(GetWaitCursorDepth(), 0);
        ASSERT_EQ(view->journal->GetGroup(), group + 1);
        int x1, y1, w1, h1;
        part.GetPos(x1, y1);
        part.GetSize(w1, h1);
        const bool canvasChanged = x1 != x0 || y1 != y0 || w1 != w0 || h1 != h0;
        std::vector<int> expected;
        if (c.kind == Ops::Fixed) {
            EXPECT_FALSE(canvasChanged);
            expected = c.ops;
        } else if (c.kind == Ops::Margins) {
            expected = canvasChanged ? std::vector<int>{108, 102, 103, 106} : c.ops;
        } else {
            if (canvasChanged) expected.push_back(108);
            expected.insert(expected.end(), c.ops.begin(), c.ops.end());
        }
        EXPECT_EQ(LastGroupOps(), expected);

        // Only the rectangle of the edit was rendered again.
        FRect shown = UpdateRect();
        if (c.unionRect) shown.Union(oldRect);
        EXPECT_TRUE(Inside(ChangedBox(before), shown));

        // Undo brings back the part and the picture as they were; redo the request's result.
        const std::string afterBytes = PartBytes(part);
        const std::vector<unsigned char> afterPicture = Rendering();
        ASSERT_TRUE(Command(ID_EDIT_UNDO));
        EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == beforeBytes) << "undo";
        EXPECT_TRUE(Rendering() == before) << "undo";
        ASSERT_TRUE(Command(ID_EDIT_REDO));
        EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == afterBytes) << "redo";
        EXPECT_TRUE(Rendering() == afterPicture) << "redo";
    }
}

TEST_F(KorvelViewModelingKeysTest, KeysThatKeepOrGrowTheCanvas) { RunKeys(0, 11); }
TEST_F(KorvelViewModelingKeysTest, OutlineKeys) { RunKeys(12, 23); }
TEST_F(KorvelViewModelingKeysTest, MappingTransformingAndPatternKeys) { RunKeys(24, 35); }

TEST_F(KorvelViewModelingTest, SpaceInTheRemoteSendsTheChosenFunction)
{
    FZPart& part = FreshBlock(1);
    const std::string before = PartBytes(part);
    Choose(IDD_EFFECT_METABALL);
    CDialog* page = Page(IDD_EFFECT_METABALL);
    ASSERT_NE(page, nullptr);
    FocusControl(page, IDC_METABALL_FUSION);
    PressKey(Remote(), VK_SPACE);
    EXPECT_TRUE(LastStatusIsTheEnd());
    EXPECT_TRUE(PartBytes(part) != before);
    EXPECT_EQ(view->modified, 1);
}

TEST_F(KorvelViewModelingTest, MetaballOnContentAtTheCanvasEdgeEndsWithOneFreePixelEverySide)
{
    FZPart& part = FreshBlock();
    Choose(IDD_EFFECT_METABALL);
    PressUpdate();
    FRect content = FEditArea::kEmptyRect;
    ASSERT_TRUE(part.GetImage().GetBoundingRect(content));
    EXPECT_EQ(content.left, 1);
    EXPECT_EQ(content.top, 1);
    EXPECT_EQ(content.right, part.GetWidth() - 2);
    EXPECT_EQ(content.bottom, part.GetHeight() - 2);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{108, 102, 103, 106}));

    // With the same tick the remote lays out the same balls: the request is repeatable.
    const std::string first = PartBytes(part);
    FZPart& again = FreshBlock();
    Choose(IDD_EFFECT_METABALL);
    PressUpdate();
    EXPECT_TRUE(PartBytes(again) == first);
}

TEST_F(KorvelViewModelingTest, TwistThatKeepsTheContentBoxRecordsShapeAndColoursOnly)
{
    FZPart& part = FreshBlock(1);
    Choose(IDD_EFFECT_TWIST);
    CDialog* page = Page(IDD_EFFECT_TWIST);
    ASSERT_NE(page, nullptr);
    for (int id : {IDC_TWIST_LEFT, IDC_TWIST_CENTRE, IDC_TWIST_RIGHT}) page->SetDlgItemText(id, "0");
    int w0, h0;
    part.GetSize(w0, h0);
    PressUpdate();
    EXPECT_EQ(part.GetWidth(), w0);
    EXPECT_EQ(part.GetHeight(), h0);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102, 103}));
}

TEST_F(KorvelViewModelingTest, FlatRecordsTheShapeAndRendersOnlyThePartsRectangle)
{
    FZPart& part = FreshBlock();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) part.GetZRows()[y][x] = static_cast<float>(x);
    view->PrepareAllParts();
    view->ShadeAllParts();
    view->CompositeAll();
    const FRect rect = UpdateRect();
    const std::vector<unsigned char> before = Rendering();
    ClickOwn(IDC_EFFECT_FLAT);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102}));
    float lo = 1, hi = 1;
    part.GetImage().GetZRange(lo, hi);
    EXPECT_EQ(hi, 0.0f);
    const FRect changed = ChangedBox(before);
    EXPECT_LE(changed.left, changed.right);  // the flattened block looks different
    EXPECT_TRUE(Inside(changed, rect));
}

// Widths the page's arrows never reach (it holds a typed width to 1 .. 50), as a remote handing
// them over would give them.
void WidthZero(int& width) { width = 0; }
void WidthMinusTwo(int& width) { width = -2; }
void WidthLargest(int& width) { width = 2147483647; }

TEST_F(KorvelViewModelingTest, FatteningAndThinningByWidth)
{
    // Width 0: nothing changes, the shape is still recorded.
    FZPart& part = FreshBlock(1);
    std::string before = PartBytes(part);
    {
        GetterScope<void(int&)> zero(Decks().DDEffect_GetEffectOutlineFatten, &WidthZero);
        ChooseReshape(IDC_RESHAPE_FATTEN, 0, nullptr);
        PressUpdate();
    }
    EXPECT_TRUE(PartBytes(part) == before);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102}));
    EXPECT_TRUE(BoxTexts().empty());

    // A negative width ends the request after the canvas step: everything as it was.
    FZPart& wide = FreshBlock(8);  // the canvas step crops these sides
    before = PartBytes(wide);
    int entries = view->journal->GetCount();
    {
        GetterScope<void(int&)> negative(Decks().DDEffect_GetEffectOutlineFatten, &WidthMinusTwo);
        ChooseReshape(IDC_RESHAPE_FATTEN, 0, nullptr);
        PressUpdate();
    }
    ExpectEndedUnchanged(before, entries, "不適当なﾊﾟﾗﾒｰﾀｰです。");

    // Thinning by 0 is refused the same way.
    FZPart& thin = FreshBlock(1);
    before = PartBytes(thin);
    entries = view->journal->GetCount();
    {
        GetterScope<void(int&)> zero(Decks().DDEffect_GetEffectOutlineThin, &WidthZero);
        ChooseReshape(IDC_RESHAPE_THIN, 0, nullptr);
        PressUpdate();
    }
    ExpectEndedUnchanged(before, entries, "不適当なﾊﾟﾗﾒｰﾀｰです。");

    // Typed, the same widths reach the request as the ends of the arrows' 1 .. 50: a width of 1
    // and a typed 0 change the part alike.
    FZPart& typed = FreshBlock(1);
    ChooseReshape(IDC_RESHAPE_FATTEN, IDC_RESHAPE_FATTEN_WIDTH, "1");
    PressUpdate();
    const std::string byOne = PartBytes(typed);
    EXPECT_FALSE(byOne == before);
    FZPart& again = FreshBlock(1);
    ChooseReshape(IDC_RESHAPE_FATTEN, IDC_RESHAPE_FATTEN_WIDTH, "0");
    PressUpdate();
    EXPECT_TRUE(PartBytes(again) == byOne);
    EXPECT_TRUE(NewBoxes().empty());
}

// The box of a request refused for its result's size holds the keyboard: Delete under it cannot
// free the part the request still puts back, Enter closes the box only, and Ctrl+Z afterwards finds
// the document whole.
TEST_F(KorvelViewModelingTest, KeysUnderTheBoxOfAFailingRequestReachOnlyTheBox)
{
    FZPart& part = FreshBlock(1);
    const std::string before = PartBytes(part);
    const long long width = part.GetWidth(), height = part.GetHeight();
    const int parts = view->scene->GetPartCount();
    const int entries = view->journal->GetCount();
    GetterScope<void(int&)> largest(Decks().DDEffect_GetEffectOutlineFatten, &WidthLargest);
    ChooseReshape(IDC_RESHAPE_FATTEN, 0, nullptr);

    SetMessageBoxHook(nullptr);  // the real box
    std::vector<std::string> later;
    std::string shown;
    bool enterClosedIt = false;
    int partsUnder = -1;
    // The request keeps the windows live while it works, and the toolkit runs timers there: the
    // keys are typed once the box has come.
    QTimer underTheBox;
    bool typed = false;
    QObject::connect(&underTheBox, &QTimer::timeout, [&] {
        if (typed || !qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
        typed = true;
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        struct Closer {
            QPointer<QMessageBox>& box;
            ~Closer()
            {
                if (box && box->isVisible()) box->reject();
            }
        } closer{box};  // a failing check must not leave the box waiting
        ASSERT_NE(box.data(), nullptr);
        ProcessEvents();
        ASSERT_EQ(QGuiApplication::focusWindow(), box->windowHandle());
        shown = box->text().toStdString();
        SetMessageBoxHook([&](const MessageBoxRecord& r) {
            later.push_back(r.text);
            return IDOK;
        });
        TypeKey(Remote(), VK_DELETE);
        partsUnder = view->scene->GetPartCount();
        TypeKey(Remote(), VK_RETURN);
        enterClosedIt = !box->isVisible();
    });
    underTheBox.start(5);
    ClickAtCentre(Remote()->GetDlgItem(IDC_EFFECT_UPDATE));
    // Grown by the width on every side.
    EXPECT_EQ(shown, TooLargeBox(width + 2LL * 2147483647, height + 2LL * 2147483647, "幅"));
    EXPECT_EQ(partsUnder, parts);
    EXPECT_TRUE(enterClosedIt);
    ASSERT_EQ(view->scene->GetPartCount(), parts);
    EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == before) << "the part changed";
    EXPECT_EQ(view->journal->GetCount(), entries);

    frame->GetWidget()->activateWindow();
    ProcessEvents();
    TypeKey(frame, 'Z', MK_CONTROL);
    ASSERT_EQ(view->scene->GetPartCount(), parts);
    EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == before) << "the part changed";
    view->modified = 0;
}

// A size that grows the canvas and a strength of 0, which the roughening refuses.
void JagWithoutStrength(int& size, float& strength)
{
    size = 1;
    strength = 0.0f;
}

TEST_F(KorvelViewModelingTest, KeysThatEndAfterTheirCanvasStepPutThePartBack)
{
    struct Case {
        const char* name;
        std::function<void()> press;
        uint64_t budget;  // the effects' work budget during the request (0: unchanged)
    };
    const Case cases[] = {
        {"fatten -2",
         [&] {
             GetterScope<void(int&)> negative(Decks().DDEffect_GetEffectOutlineFatten,
                                              &WidthMinusTwo);
             ChooseReshape(IDC_RESHAPE_FATTEN, 0, nullptr);
             PressUpdate();
         },
         0},
        {"jag without strength",
         [&] {
             GetterScope<void(int&, float&)> jag(Decks().DDEffect_GetEffectOutlineJag,
                                                 &JagWithoutStrength);
             ChooseReshape(IDC_RESHAPE_JAG, 0, nullptr);
             PressUpdate();
         },
         0},
        {"sand_slide without work memory",
         [&] {
             Choose(IDD_EFFECT_SAND_SLIDE);
             PressUpdate();
         },
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart& part = FreshBlock(8);
        const std::string before = PartBytes(part);
        const int entries = view->journal->GetCount();
        const uint64_t previous =
            c.budget ? FMetaballField::SetMemoryBudget(c.budget) : FMetaballField::GetMemoryBudget();
        c.press();
        FMetaballField::SetMemoryBudget(previous);
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_NE(NewBoxes()[0], "");
        ExpectEndedUnchanged(before, entries, NewBoxes()[0]);
    }
}

TEST_F(KorvelViewModelingTest, EffectsRefusedForMemoryShowTheMessageAndChangeNothing)
{
    // With a work budget of a few bytes every effect below refuses with -2, also those whose
    // other results the request passes over and those that manage their canvas themselves: the
    // message for -2, and the part, the journal and the flag as they were.
    const UINT pages[] = {
        IDD_EFFECT_METABALL,     IDD_EFFECT_POLYGON,      IDD_EFFECT_NET,
        IDD_EFFECT_OUTLINE3D,    IDD_EFFECT_CELL_PATTERN, IDD_EFFECT_PROJECTION,
        IDD_EFFECT_MOTION_BLUR,  IDD_EFFECT_SPHERE_BLOCK, IDD_EFFECT_BAR,
        IDD_EFFECT_HOLE,         IDD_EFFECT_SUJI,         IDD_EFFECT_DEKOBOKO,
    };
    for (const UINT page : pages) {
        SCOPED_TRACE(page);
        FZPart& part = FreshBlock(8);
        const std::string before = PartBytes(part);
        const int bind = part.GetColorBind();
        const int entries = view->journal->GetCount();
        Choose(page);
        const uint64_t previous = FMetaballField::SetMemoryBudget(16);
        PressUpdate();
        FMetaballField::SetMemoryBudget(previous);
        ExpectEndedUnchanged(before, entries, GetErrorMessageText(-2));
        EXPECT_EQ(part.GetColorBind(), bind);
    }
}

TEST_F(KorvelViewModelingTest, AnEffectWithinItsBudgetIsRefusedWhenTheProgramHoldsMostOfIt)
{
    // The budget of the test programs, 1 GiB, takes any of these effects on a small block; with
    // the program holding all of it but 4 KiB, each is refused at once for memory and the part,
    // the journal and the flag are as they were. Holding nothing, the same request is done.
    const uint64_t budget = FMetaballField::GetMemoryBudget();
    ASSERT_EQ(budget, uint64_t(1) << 30);
    const UINT pages[] = {IDD_EFFECT_OUTLINE3D, IDD_EFFECT_METABALL, IDD_EFFECT_NET,
                          IDD_EFFECT_HOLE};
    for (const UINT page : pages) {
        SCOPED_TRACE(page);
        FZPart& part = FreshBlock(8);
        const std::string before = PartBytes(part);
        const int entries = view->journal->GetCount();
        Choose(page);
        const uint64_t previous = SetHeldMemoryForTests(budget - 4096);
        PressUpdate();
        SetHeldMemoryForTests(previous);
        ExpectEndedUnchanged(before, entries, "ﾒﾓﾘｰ不足です。");

        boxesBefore = boxes.Shown().size();
        PressUpdate();
        EXPECT_TRUE(NewBoxes().empty()) << NewBoxes().front();
        EXPECT_FALSE(PartBytes(*view->scene->GetPart(block)) == before) << "nothing was done";
        EXPECT_EQ(view->modified, 1);
        view->modified = 0;
    }
}

// The page's start values, but a size and a height far beyond its arrows (it holds typed ones to
// 1 .. 50 and 1 .. 100), as a remote handing them over would give them.
void FarMetaball(FZEffectMetaball& record)
{
    record.Set(100000.0f, 4.0f, 0, 0.0f, 0.0f);
    record.SetFusion(0.5f);
    record.SetColorMix(0.5f);
    record.SetSmoothOutline(1);
}
void FarProjection(FZEffectProjection& record) { record.Set(-2.0f, -20.0f, 1000000.0f, 1.0f); }

TEST_F(KorvelViewModelingTest, ValuesFarBeyondThePagesEndAreRefusedAndChangeNothing)
{
    {
        SCOPED_TRACE("ｻｲｽﾞ 100000");
        FZPart& part = FreshBlock(1);
        const std::string before = PartBytes(part);
        const int entries = view->journal->GetCount();
        GetterScope<void(FZEffectMetaball&)> far(Decks().DDEffect_GetEffectMetaball, &FarMetaball);
        Choose(IDD_EFFECT_METABALL);
        PressUpdate();
        // Balls that large reach far beyond any part: refused at once for the result's size.
        const std::vector<std::string> shown = NewBoxes();
        ASSERT_EQ(shown.size(), 1u);
        long long width = 0, height = 0;
        ASSERT_TRUE(TooLargeSizeIn(shown.front(), width, height)) << shown.front();
        EXPECT_GT(width * height, 1LL << 28);
        ExpectEndedUnchanged(before, entries, TooLargeBox(width, height, "ｻｲｽﾞ"));
    }

    // A pop-up height far beyond the page does not widen the result: it is done and recorded.
    FreshBlock(1);
    {
        GetterScope<void(FZEffectProjection&)> far(Decks().DDEffect_GetEffectProjection,
                                                   &FarProjection);
        Choose(IDD_EFFECT_PROJECTION);
        PressUpdate();
    }
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_TRUE(LastStatusIsTheEnd());

    // Typed into the pages, the same numbers reach the requests as the arrows' ends: both done.
    FreshBlock(1);
    Choose(IDD_EFFECT_METABALL);
    Page(IDD_EFFECT_METABALL)->SetDlgItemText(IDC_METABALL_SIZE, "100000");
    PressUpdate();
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_TRUE(LastStatusIsTheEnd());
}

TEST_F(KorvelViewModelingTest, PutOnRefusesTheBaseSheet)
{
    FreshBlock();
    view->selection->SelectPart(0);
    statuses.clear();
    const int entries = view->journal->GetCount();
    Choose(IDD_EFFECT_PUT_ON);
    PressUpdate();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"台紙は処理できません"});
    EXPECT_EQ(boxes.Shown()[0].owner, view->GetSafeHwnd());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
}

TEST(KorvelViewPerspectiveLimit, AcceptsUpToSixteenTimesTheCanvas)
{
    const struct {
        FRect box;
        int width, height;
        bool fits;
    } cases[] = {
        {{0, 0, 159, 119}, 40, 30, true},           // 160 x 120 = 16 x 40 x 30
        {{0, 0, 160, 119}, 40, 30, false},          // one column more
        {{-5, 0, 154, 120}, 40, 30, false},         // one row more
        {{0, 0, 19199, 0}, 40, 30, true},           // 19200 x 1
        {{0, 0, 19200, 0}, 40, 30, false},          // one pixel more
        {{-16384, -16384, 16384, 16384}, 1, 1, false},  // no int holds this area
        {FEditArea::kEmptyRect, 1, 1, true},        // nothing covered
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKorvelView::PerspectiveAreaFits(c.box, c.width, c.height), c.fits)
            << c.box.left << " " << c.box.top << " " << c.box.right << " " << c.box.bottom;
}

void FarPerspective(FZEffectPerspective& record) { record.Set(0.0f, 0.0f, 0.0f, 20.0f, 0.5f); }

TEST_F(KorvelViewModelingTest, PerspectiveBeyondTheAreaLimitIsRefused)
{
    FZPart& part = FreshBlock(1);
    const std::string before = PartBytes(part);
    const int entries = view->journal->GetCount();
    GetterScope<void(FZEffectPerspective&)> far(Decks().DDEffect_GetEffectPerspective,
                                               &FarPerspective);
    Choose(IDD_EFFECT_PERSPECTIVE);
    PressUpdate();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"変換後の面積が大きすぎます。"});
    EXPECT_EQ(boxes.Shown()[0].owner, view->GetSafeHwnd());
    EXPECT_TRUE(PartBytes(part) == before);
    EXPECT_EQ(view->journal->GetCount(), entries);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(GetWaitCursorDepth(), 0);
    // The refused request ends its status with the refusal, not as a request that was done.
    EXPECT_TRUE(EndedWithTheEndStatus("変換後の面積が大きすぎます。 処理時間"))
        << (statuses.empty() ? "" : statuses.back());
}

void TopOnlyKernel(FZEffectSandSlide& record)
{
    const float kernel[9] = {0, 0.5f, 0, 0, 1.0f, 0, 0, 0, 0};
    record.Set(0.0f, 1, kernel);
}

TEST_F(KorvelViewModelingTest, SandSlideGrowsOnlyTheSidesItsKernelReaches)
{
    // Two free pixels everywhere: the rule leaves the sides alone unless they grow by one.
    FZPart& part = FreshBlock(2);
    int x0, y0;
    part.GetPos(x0, y0);
    const int w0 = part.GetWidth(), h0 = part.GetHeight();
    GetterScope<void(FZEffectSandSlide&)> kernel(Decks().DDEffect_GetEffectSandSlide,
                                                &TopOnlyKernel);
    Choose(IDD_EFFECT_SAND_SLIDE);
    PressUpdate();
    // Free 2 on top with growth 1 leaves 1 and the other sides keep their 2: no change.
    EXPECT_EQ(part.GetWidth(), w0);
    EXPECT_EQ(part.GetHeight(), h0);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102, 103}));

    // Content at the canvas edge: the top, grown by 1, keeps 5 free pixels after the slide
    // (5 - (0 - 1) = 6 rows added); the other sides are only brought up to 5.
    FZPart& edge = FreshBlock();
    int ex, ey;
    edge.GetPos(ex, ey);
    const int ew = edge.GetWidth(), eh = edge.GetHeight();
    PressUpdate();
    int nx, ny;
    edge.GetPos(nx, ny);
    EXPECT_EQ(nx, ex - 5);
    EXPECT_EQ(ny, ey - 6);
    EXPECT_EQ(edge.GetWidth(), ew + 10);
    EXPECT_EQ(edge.GetHeight(), eh + 6 + 5);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{108, 102, 103, 106}));
    (void)x0;
    (void)y0;
}

int boundTo = -1;
void RecordBind(int bind) { boundTo = bind; }

TEST_F(KorvelViewModelingTest, CellPatternWithoutMarginsRecordsNoMarginsAndBindsColours)
{
    // One free pixel on every side: the effect crops its canvas back to where it was.
    FZPart& part = FreshBlock(1);
    part.SetColorBind(0);
    boundTo = -1;
    GetterScope<void(int)> bind(Decks().DDAttribute_SetColorBind, &RecordBind);
    Choose(IDD_EFFECT_CELL_PATTERN);
    PressUpdate();
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102, 103, 106, 105}));
    EXPECT_EQ(part.GetColorBind(), 1);
    EXPECT_EQ(boundTo, 1);
}

// The clock a test's roughening draws its grid from, one after another.
uint32_t jagClock = 0;
uint32_t JagClock() { return jagClock; }

// ｷﾞｻﾞｷﾞｻﾞ of size 50 (the page's default strength) on a picture part of a filled disc: a 400 x 400
// BMP, white, with a blue disc of radius 150, made a part as 画像から新規作成 makes one (the white
// cut out, two free pixels around the disc). The canvas grows by the size, and the roughening
// covers pixels beyond the disc: each takes a colour the disc had, none shows the grown canvas's
// black or the picture's white (black crescents above and below the disc, apart from it by a
// white line, were seen). As the roughening grows the coverage only from covered neighbours, and
// a pixel that gains coverage keeps it, every newly covered pixel joins the shape as it was
// through newly covered pixels: there are no detached pieces, and the disc stays one piece.
// Undo brings the disc back with its colours. Several grids, from several clocks.
TEST_F(KorvelViewModelingTest, JagOnAPictureDiscCoversOnlyWithTheDiscsColours)
{
    FDib picture;
    ASSERT_EQ(picture.Create(400, 400, 3, 0), 0);
    picture.Fill(255, 255, 255);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const double dx = x + 0.5 - 200, dy = y + 0.5 - 200;
            if (dx * dx + dy * dy <= 150.0 * 150.0) picture.FillSpan(y, x, x, 20, 40, 230);
        }
    ASSERT_EQ(picture.SaveBmp(PathOf("disc.bmp").c_str()), 0);
    ASSERT_NE(Remote(), nullptr);
    const RandomClockSource pinned = SetRandomClockSource(&JagClock);
    for (const uint32_t clock : {20261214u, 1u, 77777u, 424242u}) {
        SCOPED_TRACE(clock);
        jagClock = clock;
        files.Answer("disc.bmp");
        ASSERT_TRUE(Command(ID_PART_NEW_FROM_IMAGE));
        block = view->scene->GetPartCount() - 1;
        ASSERT_EQ(view->scene->GetSelectedIndex(), block);
        FZPart& part = *view->scene->GetPart(block);
        int w0, h0;
        part.GetSize(w0, h0);
        ASSERT_EQ(w0, 300 + 4);
        const std::string beforeBytes = PartBytes(part);
        // Every pixel of the disc is blue.
        int disc = 0;
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x)
                if (part.GetRateRows()[y][x] != 0) {
                    ++disc;
                    const unsigned char* c = part.GetColorRows()[y] + 3 * x;
                    ASSERT_EQ((std::vector<int>{c[0], c[1], c[2]}),
                              (std::vector<int>{20, 40, 230}));
                }
        ChooseReshape(IDC_RESHAPE_JAG, IDC_RESHAPE_JAG_SIZE, "50");
        PressUpdate();
        EXPECT_TRUE(NewBoxes().empty());
        int w, h;
        part.GetSize(w, h);
        unsigned char** rates = part.GetRateRows();
        unsigned char** colours = part.GetColorRows();
        int covered = 0, black = 0, white = 0, other = 0;
        std::vector<unsigned char> seen(static_cast<size_t>(w) * h, 0);
        std::vector<int> queue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (rates[y][x] == 0) continue;
                ++covered;
                const unsigned char* c = colours[y] + 3 * x;
                if (c[0] == 0 && c[1] == 0 && c[2] == 0)
                    ++black;
                else if (c[0] >= 254 && c[1] >= 254 && c[2] >= 254)
                    ++white;
                else if (c[0] != 20 || c[1] != 40 || c[2] != 230)
                    ++other;
                if (queue.empty()) {
                    queue.push_back(y * w + x);
                    seen[static_cast<size_t>(y) * w + x] = 1;
                }
            }
        EXPECT_GT(covered, disc) << "the roughening covered nothing new";
        EXPECT_EQ(black, 0) << "covered pixels black";
        EXPECT_EQ(white, 0) << "covered pixels white";
        EXPECT_EQ(other, 0) << "covered pixels of a colour the disc did not have";
        // One piece: every covered pixel reached from the first through covered neighbours.
        for (size_t head = 0; head < queue.size(); ++head) {
            const int x = queue[head] % w, y = queue[head] / w;
            for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                    unsigned char& mark = seen[static_cast<size_t>(j) * w + i];
                    if (rates[j][i] == 0 || mark) continue;
                    mark = 1;
                    queue.push_back(j * w + i);
                }
        }
        EXPECT_EQ(static_cast<int>(queue.size()), covered) << "detached pieces";
        ASSERT_TRUE(Command(ID_EDIT_UNDO));
        EXPECT_TRUE(PartBytes(*view->scene->GetPart(block)) == beforeBytes) << "undo";
    }
    SetRandomClockSource(pinned);
}

TEST_F(KorvelViewModelingTest, SmoothZLeavesTheLowestPixelsAlone)
{
    FZPart& part = FreshBlock(1);
    // A ramp: the left half at the block's lowest height 4, the right half rising.
    for (int y = 1; y <= 30; ++y)
        for (int x = 1; x <= 40; ++x)
            part.GetZRows()[y][x] = x <= 20 ? 4.0f : 4.0f + static_cast<float>(x - 20);
    view->PrepareAllParts();
    view->RestartJournal();
    const std::string before = PartBytes(part);
    std::vector<float> low;
    for (int y = 1; y <= 30; ++y)
        for (int x = 1; x <= 20; ++x) low.push_back(part.GetZRows()[y][x]);
    ClickOwn(IDC_EFFECT_SMOOTH);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{102}));
    EXPECT_TRUE(PartBytes(part) != before);  // the slope was smoothed
    size_t i = 0;
    for (int y = 1; y <= 30; ++y)
        for (int x = 1; x <= 20; ++x) EXPECT_EQ(part.GetZRows()[y][x], low[i++]) << x << "," << y;
}

}  // namespace
