/*
 * Holds the range and position of an up-down control and passes numbers between it and its buddy
 * window. With UDS_SETBUDDYINT the buddy's text is the current value: GetPos32 reads it, SetPos32
 * writes it, and m_pos steps in when the text can't be read. The Hold functions bring typed
 * numbers into a range that may differ from the one of the arrows. Step joins these: it reads the
 * value, lets the parent change or refuse the move, stores the result and reports it through
 * scroll messages.
 */
#include "CSpinButtonCtrl.h"

#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CDialog.h"
#include "DialogControls.h"
#include "DialogTemplate.h"
#include "WindowInternal.h"

void CSpinButtonCtrl::SetRange(short lower, short upper) { SetRange32(lower, upper); }

// The ends are kept in the order given; a lower end above the upper one turns the arrows round in
// Step. The position isn't adjusted here but limited whenever it is read.
void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

namespace {

// std::clamp needs its bounds in order, and the range may be reversed.
int Clamp(int value, int a, int b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

// A signed whole number after blanks, read as the dialog reads it ("12abc" reads 12) but saturated
// instead of refused beyond the int: a user typing a long row of nines means a large number.
bool ReadTypedNumber(const std::string& text, long long* value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const size_t digits = i;
    long long n = 0;
    // Capping at 2 to the 40th keeps the value far beyond any int, while the next multiplication
    // by ten still fits a long long.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min(n * 10 + (text[i] - '0'), 1LL << 40);
    // Without a digit, as in "-" or blank text, the caller's value stays untouched.
    if (i == digits) return false;
    *value = negative ? -n : n;
    return true;
}

}  // namespace

// Text that can't be read sets the error and falls back to m_pos; having no buddy is no error.
// Either way the result lies within the range.
int CSpinButtonCtrl::GetPos32(BOOL* error) const
{
    if (error) *error = FALSE;
    CWnd* buddy = GetBuddy();
    if (buddy && (GetStyle() & UDS_SETBUDDYINT)) {
        long long value = 0;
        if (ParseDialogInt(buddy->GetWindowText().Str(), true, &value))
            return Clamp(static_cast<int>(value), m_lower, m_upper);
        if (error) *error = TRUE;
    }
    return Clamp(m_pos, m_lower, m_upper);
}

void CSpinButtonCtrl::SetTypedRange(int lower, int upper)
{
    m_typedRangeSet = true;
    m_typedLower = lower;
    m_typedUpper = upper;
}

// Until a typed range is set, typed numbers follow the range of the arrows.
void CSpinButtonCtrl::GetTypedRange(int& lower, int& upper) const
{
    lower = m_typedRangeSet ? m_typedLower : m_lower;
    upper = m_typedRangeSet ? m_typedUpper : m_upper;
}

void CSpinButtonCtrl::SetTypedTurn(int turn) { m_typedTurn = turn > 0 ? turn : 0; }

int CSpinButtonCtrl::HoldBuddy(bool show)
{
    int lower = 0;
    int upper = 0;
    GetTypedRange(lower, upper);
    CWnd* buddy = GetBuddy();
    // Without a field the number counts as 0, moved into the range: 5 to 10 gives 5.
    if (!buddy) return std::clamp(0, std::min(lower, upper), std::max(lower, upper));
    if (!(GetStyle() & UDS_SETBUDDYINT)) {
        // The page reads this text in its own format (a decimal, say); only a number beyond the
        // range is replaced by the range's end.
        const long long lo = std::min(lower, upper);
        const long long hi = std::max(lower, upper);
        const std::string text = buddy->GetWindowText().Str();
        const double typed = std::strtod(text.c_str(), nullptr);
        const double held = std::isnan(typed) ? 0.0 : std::clamp(typed, double(lo), double(hi));
        // With 0 to 100, "12.5" stays as typed and returns 12, while "250" is replaced by "100".
        if (show && held != typed && !std::isnan(typed))
            buddy->SetWindowText(std::to_string(static_cast<int>(held)).c_str());
        return static_cast<int>(held);
    }
    return HoldTypedNumber(buddy, lower, upper, show, m_typedTurn);
}

int HoldTypedNumber(CWnd* field, int lower, int upper, bool show, int turn)
{
    const long long lo = std::min(lower, upper);
    const long long hi = std::max(lower, upper);
    if (!field) return static_cast<int>(std::clamp(0LL, lo, hi));
    const std::string text = field->GetWindowText().Str();
    long long typed = 0;
    ReadTypedNumber(text, &typed);
    // A number beyond the int is the int's nearer end, whatever the range.
    typed = std::clamp<long long>(typed, INT_MIN, INT_MAX);
    long long held = 0;
    // The range must hold a whole turn, or the wrapped number could fall outside it. With 0 to 359
    // and a turn of 360, 725 becomes 5 and -30 becomes 330; turn is added before the second %
    // because the first keeps the minus sign.
    if (turn > 0 && hi - lo + 1 >= turn && (typed < lo || typed > hi)) {
        // A direction that repeats every turn: whole turns taken away or added, from the range's
        // lower end on.
        held = lo + (((typed - lo) % turn) + turn) % turn;
    } else {
        held = std::clamp(typed, lo, hi);
    }
    const std::string shown = std::to_string(held);
    // Texts are compared, not numbers, so with show set "007" is rewritten as "7" too.
    if (show && text != shown) field->SetWindowText(shown.c_str());
    return static_cast<int>(held);
}

int HoldFieldInt(const CWnd* dialog, int id, int lower, int upper, bool show)
{
    return HoldTypedNumber(dialog ? dialog->GetDlgItem(id) : nullptr, lower, upper, show, 0);
}

int CSpinButtonCtrl::GetPos() const { return GetPos32(nullptr); }

// Returns the former m_pos, which may differ from a number typed into the buddy since.
int CSpinButtonCtrl::SetPos32(int pos)
{
    const int old = m_pos;
    m_pos = Clamp(pos, m_lower, m_upper);
    CWnd* buddy = GetBuddy();
    if (buddy && (GetStyle() & UDS_SETBUDDYINT))
        buddy->SetWindowText(std::to_string(m_pos).c_str());
    return old;
}

int CSpinButtonCtrl::SetPos(int pos) { return SetPos32(pos); }

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* old = GetBuddy();
    // The handle is kept instead of the pointer, and GetBuddy looks the window up at each use.
    m_buddy = buddy ? buddy->GetSafeHwnd() : nullptr;
    QWidget* spin = GetWidget();
    QWidget* b = buddy ? buddy->GetWidget() : nullptr;
    if (b) InstallBuddyArrows(b, GetSafeHwnd());
    if (spin && b && (GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        // The control sits at the buddy's edge and the buddy gives up that width.
        const int width = spin->width();
        // A buddy at 10 with width 100 and a control of width 16: aligned right, the buddy keeps
        // 10 to 93 and the control starts at 94; aligned left, the buddy moves to 26 and the
        // control starts at 10. QRect::right is the last column inside, hence the + 1 below.
        QRect g = b->geometry();
        g.setWidth(std::max(0, g.width() - width));
        if (GetStyle() & UDS_ALIGNLEFT) g.moveLeft(g.left() + width);
        b->setGeometry(g);
        const int x = (GetStyle() & UDS_ALIGNLEFT) ? g.left() - width : g.right() + 1;
        spin->setGeometry(x, g.top(), width, g.height());
    }
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(m_buddy); }

void CSpinButtonCtrl::Step(int direction)
{
    if (!GetWidget() || !IsWindowEnabled()) return;
    // Kept apart from the object, because each message below may destroy this control; comparing
    // by handle tells whether members may still be used.
    const HWND self = GetSafeHwnd();
    const int current = GetPos32(nullptr);
    // The up arrow moves toward the upper end of the range, wherever that lies.
    const int delta = (m_upper >= m_lower ? 1 : -1) * (direction >= 0 ? 1 : -1);
    CallbackScope scope;
    CWnd* parent = GetParent();
    // The parent gets the address of this structure, so it can alter iDelta, which is read back
    // below; a nonzero answer cancels the step.
    NMUPDOWN change{{self, static_cast<uintptr_t>(GetDlgCtrlID()), UDN_DELTAPOS}, current, delta};
    if (parent && parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                                      reinterpret_cast<LPARAM>(&change)) != 0)
        return;
    if (CWnd::FromHandle(self) != this) return;
    const int lo = std::min(m_lower, m_upper);
    const int hi = std::max(m_lower, m_upper);
    // Summed as long long, since a step from the end of the int range would overflow.
    long long next = static_cast<long long>(current) + change.iDelta;
    // With 0 to 9, a step up from 9 gives 0 when wrapping and stays at 9 otherwise.
    if (next < lo || next > hi) {
        if (GetStyle() & UDS_WRAP)
            next = next < lo ? hi : lo;
        else
            next = std::clamp<long long>(next, lo, hi);
    }
    // Stored before the parent is told, so that its handler already reads the new position and
    // buddy text.
    SetPos32(static_cast<int>(next));
    parent = GetParent();
    if (!parent) return;
    const UINT message = (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    parent->SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(m_pos)),
                        reinterpret_cast<LPARAM>(self));
    // The first message may have removed the control or its parent, so both are looked up again
    // before the closing SB_ENDSCROLL.
    if (CWnd::FromHandle(self) != this || !(parent = GetParent())) return;
    parent->SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, static_cast<unsigned>(m_pos)),
                        reinterpret_cast<LPARAM>(self));
}
