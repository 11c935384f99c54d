/*
 * Loads the ShapeDeck library for each ShapeDeckTest, fills the function table m_deck from its
 * exported names and drives its window with simulated clicks and focus changes. SetUp binds the
 * functions, then creates a private folder, points the executable path there and writes a settings
 * file, so all of this is in place when a test calls Open. TearDown closes the window first, then
 * undoes the rest in reverse.
 */
#include "ShapeDeckFixture.h"
#include "BuildPaths.h"

#include <QTest>

namespace {

// Takes the function type from the slot, so an entry needs only the exported name and the
// ShapeDeck field. Nothing is checked here: SetUp tests the outcome of the whole list with
// BindAll.
template <typename Fn>
void Bind(LibraryLoader& loader, const char* name, Fn*& slot)
{
    loader.Add(name, slot, static_cast<Fn*>(nullptr));
}

}  // namespace

void ClickOwn(CWnd* window, int id)
{
    CWnd* control = window->GetDlgItem(id);
    // A fatal assertion leaves only this helper, so the calling test goes on after a missing
    // control.
    ASSERT_NE(control, nullptr);
    QWidget* w = control->GetWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void FocusOwn(CWnd* window, int id)
{
    CWnd* control = window->GetDlgItem(id);
    ASSERT_NE(control, nullptr);
    // Qt gives keyboard focus only within the active window, so the window is activated first.
    control->GetWidget()->window()->activateWindow();
    control->GetWidget()->setFocus(Qt::TabFocusReason);
}

// The order matters: the group button is clicked first, and only then is the menu page looked up
// in the menu frame.
void ChooseFunction(int groupButton, UINT menuPage, int menuButton)
{
    ClickOwn(EffectWindow(), groupButton);
    ClickControl(MenuPage(menuPage), menuButton);
}

void ShapeDeckTest::SetUp()
{
    ASSERT_TRUE(m_loader.Load("ShapeDeck", kShapeDeckDir));
    Bind(m_loader, "DDEffect_Open", m_deck.Open);
    Bind(m_loader, "DDEffect_Close", m_deck.Close);
    Bind(m_loader, "DDEffect_ShowWindow", m_deck.ShowWindow);
    Bind(m_loader, "DDEffect_GetShow", m_deck.GetShow);
    Bind(m_loader, "DDEffect_SetTitle", m_deck.SetTitle);
    Bind(m_loader, "DDEffect_GetEffectAffin", m_deck.GetEffectAffin);
    Bind(m_loader, "DDEffect_GetEffectBaloon", m_deck.GetEffectBaloon);
    Bind(m_loader, "DDEffect_GetEffectBar", m_deck.GetEffectBar);
    Bind(m_loader, "DDEffect_GetEffectBeads", m_deck.GetEffectBeads);
    Bind(m_loader, "DDEffect_GetEffectCellPattern", m_deck.GetEffectCellPattern);
    Bind(m_loader, "DDEffect_GetEffectColor2Rate", m_deck.GetEffectColor2Rate);
    Bind(m_loader, "DDEffect_GetEffectColor2Z", m_deck.GetEffectColor2Z);
    Bind(m_loader, "DDEffect_GetEffectConvex", m_deck.GetEffectConvex);
    Bind(m_loader, "DDEffect_GetEffectCut", m_deck.GetEffectCut);
    Bind(m_loader, "DDEffect_GetEffectDekoboko", m_deck.GetEffectDekoboko);
    Bind(m_loader, "DDEffect_GetEffectFitCurve", m_deck.GetEffectFitCurve);
    Bind(m_loader, "DDEffect_GetEffectHole", m_deck.GetEffectHole);
    Bind(m_loader, "DDEffect_GetEffectMetaball", m_deck.GetEffectMetaball);
    Bind(m_loader, "DDEffect_GetEffectMotionBlur", m_deck.GetEffectMotionBlur);
    Bind(m_loader, "DDEffect_GetEffectNet", m_deck.GetEffectNet);
    Bind(m_loader, "DDEffect_GetEffectOutline3D", m_deck.GetEffectOutline3D);
    Bind(m_loader, "DDEffect_GetEffectOutlineBokasi", m_deck.GetEffectOutlineBokasi);
    Bind(m_loader, "DDEffect_GetEffectOutlineExtract", m_deck.GetEffectOutlineExtract);
    Bind(m_loader, "DDEffect_GetEffectOutlineFatten", m_deck.GetEffectOutlineFatten);
    Bind(m_loader, "DDEffect_GetEffectOutlineJag", m_deck.GetEffectOutlineJag);
    Bind(m_loader, "DDEffect_GetEffectOutlineRound", m_deck.GetEffectOutlineRound);
    Bind(m_loader, "DDEffect_GetEffectOutlineThin", m_deck.GetEffectOutlineThin);
    Bind(m_loader, "DDEffect_GetEffectPerspective", m_deck.GetEffectPerspective);
    Bind(m_loader, "DDEffect_GetEffectPolygon", m_deck.GetEffectPolygon);
    Bind(m_loader, "DDEffect_GetEffectProjection", m_deck.GetEffectProjection);
    Bind(m_loader, "DDEffect_GetEffectPutOn", m_deck.GetEffectPutOn);
    Bind(m_loader, "DDEffect_GetEffectSandSlide", m_deck.GetEffectSandSlide);
    Bind(m_loader, "DDEffect_GetEffectSphereBlock", m_deck.GetEffectSphereBlock);
    Bind(m_loader, "DDEffect_GetEffectSuji", m_deck.GetEffectSuji);
    Bind(m_loader, "DDEffect_GetEffectTwist", m_deck.GetEffectTwist);
    Bind(m_loader, "DDEffect_GetEffectZarazara", m_deck.GetEffectZarazara);
    ASSERT_TRUE(m_loader.BindAll());
    // The process id keeps test programs that run side by side apart, and the address separates
    // fixtures alive at once in one process.
    m_dir = std::filesystem::temp_directory_path() /
            ("korvel-shape-" + std::to_string(getpid()) + "-" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(m_dir);
    m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
    // The unnamed stream closes at the end of the statement, so the settings are written out
    // before a test calls Open.
    std::ofstream(m_dir / "DDEffect.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
}

void ShapeDeckTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when this pointer may still be null. Closing comes
    // before the path is restored and the folder removed.
    if (m_deck.Close) m_deck.Close();
    m_exe.reset();
    std::filesystem::remove_all(m_dir);
}

void ShapeDeckTest::Open(CWnd* host)
{
    ASSERT_TRUE(m_deck.Open(host, WM_REMOTE_EFFECT));
    ASSERT_NE(EffectWindow(), nullptr);
}
