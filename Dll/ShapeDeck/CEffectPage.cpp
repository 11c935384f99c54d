/*
 * Reads and drives the controls of an effect page, and keeps the table that leads from a page id
 * to its page object. Horizontal and vertical scroll messages both end in MoveSlider, which sets
 * the new position and then tells the derived page. Arrow notifications pass through OnNotify,
 * which scales them by the steps stored with SetSpinStep. Registrations fill and clear the shared
 * table that EffectPageOf reads.
 */
#include "CEffectPage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "WinMessages.h"

BEGIN_MESSAGE_MAP(CEffectPage, CRemotePage)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

std::map<UINT, CEffectPage*>& Slots()
{
    // Built on first use, so registrations in other source files may run in any order during
    // static initialization. It is complete before the first registration is, and therefore is
    // destroyed after it.
    static std::map<UINT, CEffectPage*> slots;
    return slots;
}

}  // namespace

CEffectPage* EffectPageOf(UINT pageId)
{
    const auto found = Slots().find(pageId);
    return found == Slots().end() ? nullptr : found->second;
}

EffectPageRegistration::EffectPageRegistration(UINT pageId, CEffectPage* page) : m_pageId(pageId)
{
    // A second registration under the same id replaces the first page.
    Slots()[pageId] = page;
}

EffectPageRegistration::~EffectPageRegistration() { Slots().erase(m_pageId); }

bool ParseDecimal(const char* text, int maxChars, float& out)
{
    if (!text || maxChars <= 0) return false;
    // The bounded copy supplies the terminator sscanf needs, so text need not end within maxChars.
    const std::string head(text, strnlen(text, static_cast<size_t>(maxChars)));
    float value = 0.0f;
    if (std::sscanf(head.c_str(), "%f", &value) != 1 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The bounds are tested in double before the cast, because converting a double outside the range
// of int is undefined. With 0..50, 1e12 gives 50 and 3.9 gives 3. NaN fails both comparisons, so
// it is replaced first.
int SaturatingInt(double value, int lo, int hi)
{
    if (std::isnan(value)) value = 0.0;
    if (value <= static_cast<double>(lo)) return lo;
    if (value >= static_cast<double>(hi)) return hi;
    return static_cast<int>(value);
}

CEffectPage::CEffectPage(UINT templateId, bool forwardsSpace)
    : CRemotePage(templateId), m_forwardsSpace(forwardsSpace)
{
}

CEffectPage::~CEffectPage() = default;

BOOL CEffectPage::PreTranslateMessage(MSG* msg)
{
    // The rules run before the message is handled, and only once the page has its widget.
    if (GetWidget()) UpdateControlStates();
    if (m_forwardsSpace) return CRemotePage::PreTranslateMessage(msg);
    // Goes past CRemotePage's handling straight to CDialog's, which leaves Space to the focused
    // control.
    return CDialog::PreTranslateMessage(msg);
}

int CEffectPage::Val(int editId) const { return GetSpinFieldInt(this, editId); }

int CEffectPage::Pos(int barId) const
{
    auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(barId));
    return bar ? bar->GetScrollPos() : 0;
}

int CEffectPage::Max(int barId) const
{
    auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(barId));
    if (!bar) return 0;
    int lo = 0;
    int hi = 0;
    bar->GetScrollRange(&lo, &hi);
    return hi;
}

float CEffectPage::Fraction(int barId) const
{
    // A range of 0..200 with the slider at 50 gives 0.25; the casts keep the division from
    // dropping the fraction.
    const int max = Max(barId);
    return max == 0 ? 0.0f : static_cast<float>(Pos(barId)) / static_cast<float>(max);
}

// The third state of a check box, BST_INDETERMINATE, counts as unchecked.
int CEffectPage::On(int buttonId) const { return IsDlgButtonChecked(buttonId) == 1 ? 1 : 0; }

void CEffectPage::InitSpin(int spinId, int lower, int upper, int start)
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
    if (!spin) return;
    // The range goes first, since the position is held to the range in force when it is set.
    spin->SetRange32(lower, upper);
    spin->SetPos32(start);
}

void CEffectPage::SetSpinStep(int spinId, int step)
{
    // The page sets its steps each time its window is made: a step set again replaces the old one.
    for (auto& [id, known] : m_spinSteps) {
        if (id == spinId) {
            known = step;
            return;
        }
    }
    m_spinSteps.emplace_back(spinId, step);
}

void CEffectPage::InitSlider(int barId, int lower, int upper, int start)
{
    auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(barId));
    if (!bar) return;
    // No repaint here; the position set next repaints once for both changes.
    bar->SetScrollRange(lower, upper, FALSE);
    bar->SetScrollPos(start, TRUE);
}

void CEffectPage::SetSpinPos(int spinId, int value)
{
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spinId))) spin->SetPos32(value);
}

void CEffectPage::SetSliderPos(int barId, int position)
{
    auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(barId));
    if (!bar) return;
    int lo = 0;
    int hi = 0;
    bar->GetScrollRange(&lo, &hi);
    bar->SetScrollPos(std::clamp(position, lo, hi), TRUE);
}

void CEffectPage::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CEffectPage::ShowControl(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CEffectPage::MoveSlider(UINT code, UINT pos, CScrollBar* bar)
{
    // Up-downs report through the same messages; only the page's sliders move here.
    if (!bar) return;
    int lo = 0;
    int hi = 0;
    bar->GetScrollRange(&lo, &hi);
    int position = bar->GetScrollPos();
    switch (code) {
        case SB_LINEUP:
            position -= 1;
            break;
        case SB_LINEDOWN:
            position += 1;
            break;
        case SB_PAGEUP:
            position -= 2;
            break;
        case SB_PAGEDOWN:
            position += 2;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb's position arrives as the low 16 bits of a signed position.
            position = static_cast<short>(pos);
            break;
        default:
            // Other codes, such as SB_ENDSCROLL, neither move the slider nor call OnSliderMoved.
            return;
    }
    // At 99 in a range of 0..100, a page down asks for 101 and is held to 100. OnSliderMoved
    // follows even when the position stays the same.
    bar->SetScrollPos(std::clamp(position, lo, hi), TRUE);
    OnSliderMoved(bar->GetDlgCtrlID());
}

void CEffectPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { MoveSlider(code, pos, bar); }

void CEffectPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { MoveSlider(code, pos, bar); }

BOOL CEffectPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == UDN_DELTAPOS) {
        // The up-down applies iDelta after this notification returns, so changing it in place
        // changes the step: -1 with a step of 5 becomes -5. SetSpinStep keeps one entry per id, so
        // a delta is scaled once.
        for (const auto& [id, step] : m_spinSteps)
            if (static_cast<int>(header->idFrom) == id)
                reinterpret_cast<NMUPDOWN*>(lParam)->iDelta *= step;
    }
    return CRemotePage::OnNotify(wParam, lParam, result);
}
