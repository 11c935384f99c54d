#include "CDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "CButton.h"
#include "CEdit.h"
#include "CWinApp.h"
#include "DialogControls.h"
#include "DialogTemplate.h"
#include "PlatformHooks.h"
#include "WindowInternal.h"

namespace {

ModalDialogHook& ModalHook()
{
    static ModalDialogHook hook;
    return hook;
}

bool IsDialog(const CWnd* wnd) { return dynamic_cast<const CDialog*>(wnd) != nullptr; }

void CollectTabStops(QWidget* widget, QWidget* root, std::vector<CWnd*>& out)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        QWidget* w = static_cast<QWidget*>(child);
        if (w->isWindow() || !w->isVisibleTo(root)) continue;
        CWnd* wnd = CWnd::FromWidget(w);
        if (wnd && !IsDialog(wnd) && (wnd->GetStyle() & WS_TABSTOP) && w->isEnabled())
            out.push_back(wnd);
        CollectTabStops(w, root, out);
    }
}

// The window of the dialog's subtree that holds widget (the control a key went to).
CWnd* ControlOf(CWnd* target, CWnd* dialog)
{
    for (CWnd* w = target; w && w != dialog; w = w->GetParent())
        if (!IsDialog(w)) return w;
    return nullptr;
}

CWnd* FindInSubtree(QWidget* widget, int id)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        QWidget* w = static_cast<QWidget*>(child);
        if (w->isWindow()) continue;
        CWnd* wnd = CWnd::FromWidget(w);
        if (wnd && !IsDialog(wnd) && wnd->GetDlgCtrlID() == id) return wnd;
        if (CWnd* found = FindInSubtree(w, id)) return found;
    }
    return nullptr;
}

CWnd* FindDefPushButton(QWidget* widget)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        QWidget* w = static_cast<QWidget*>(child);
        if (w->isWindow()) continue;
        CWnd* wnd = CWnd::FromWidget(w);
        // A page's default button is the page's own, not the default of the window around it.
        if (wnd && IsDialog(wnd)) continue;
        if (wnd && IsButtonControl(wnd) && (wnd->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return wnd;
        if (CWnd* found = FindDefPushButton(w)) return found;
    }
    return nullptr;
}

// Sends a button's command as its click would, to the window the button notifies.
void PressButtonId(CWnd* dialog, CWnd* button, int id)
{
    CWnd* target = button ? button->GetParent() : dialog;
    if (!target) target = dialog;
    CallbackScope scope;
    target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
}

// The window a new dialog window belongs to: its parent's window, else the program's main window.
QWidget* OwnerWindow(QWidget* parentWidget)
{
    if (parentWidget) return parentWidget->window();
    CWnd* main = AfxGetMainWnd();
    return main && main->GetWidget() ? main->GetWidget()->window() : nullptr;
}

// A top-level dialog's title bar offers what its template's style gives it: a close box with the
// system menu, a minimise box where asked for (never on a modal dialog, whose window the program
// cannot do without while it runs); never a maximise box, as its size is fixed. A modal dialog,
// and a modeless one that belongs to a window (a tool window), is a dialog to the window system,
// which keeps it in front of the window it belongs to; a modeless one of its own (a remote) is a
// window like any other.
Qt::WindowFlags TopLevelFlags(DWORD style, bool modal, bool belongs)
{
    Qt::WindowFlags flags = modal || belongs ? Qt::Dialog : Qt::Window;
    if (!(style & WS_CAPTION)) return flags;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) && !modal) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// The outer rectangle of a top-level window, frame included.
QRect OuterRect(QWidget* widget)
{
    CWnd* wnd = CWnd::FromWidget(widget);
    if (!wnd) return widget->frameGeometry();
    RECT r;
    wnd->GetWindowRect(&r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A dialog window opens centred on its owner (on the screen when the owner is not shown), kept
// on the screen; its own start-up may place it elsewhere afterwards.
void CentreOnOwner(QWidget* widget, QWidget* owner)
{
    if (owner == widget) owner = nullptr;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect ownerRect = owner ? OuterRect(owner) : QRect();
    // The owner's screen: the one that holds its centre, or else the nearest.
    const QRect area = owner     ? ScreenAreaAt(ownerRect)
                       : primary ? primary->availableGeometry()
                                 : QRect();
    const QRect around = owner && owner->isVisible() ? ownerRect : area;
    if (around.isEmpty()) return;
    QRect frame = OuterRect(widget);
    frame.moveCenter(around.center());
    if (!area.isEmpty()) frame = KeptWithin(frame, area);
    if (CWnd* wnd = CWnd::FromWidget(widget))
        wnd->SetWindowPos(nullptr, frame.left(), frame.top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        widget->move(frame.topLeft());
}

// A dialog window made hidden and shown later (a modeless dialog the program makes at start, before
// its main window has found its place) is centred again on its owner as it then is, when it is first
// shown, unless the program has moved it since it was made.
class CentreOnFirstShow : public QObject {
public:
    // Not a child of the widget, whose children are its controls.
    CentreOnFirstShow(QWidget* widget, QWidget* parentWidget)
        : QObject(qApp), m_parent(parentWidget), m_placed(widget->pos()), m_hadParent(parentWidget != nullptr)
    {
        QObject::connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->pos() == m_placed && (m_parent || !m_hadParent)) CentreOnOwner(widget, OwnerWindow(m_parent));
            widget->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_parent;
    QPoint m_placed;
    bool m_hadParent;
};

}  // namespace

void SetModalDialogHook(ModalDialogHook hook) { ModalHook() = std::move(hook); }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    if (GetWidget()) DestroyWindow();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (GetWidget()) return FALSE;
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(templateId));
    if (!tmpl) return FALSE;
    m_nIDHelp = templateId;
    if (parent) m_pParentWnd = parent;
    if (!CreateFromTemplate(tmpl, parent, false)) return FALSE;
    const HWND self = GetSafeHwnd();
    SendMessage(WM_INITDIALOG, 0, 0);
    if (FromHandle(self) != this || !GetWidget()) return FALSE;
    if (tmpl->style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate* tmpl, CWnd* parent, bool modal)
{
    if (!qApp) return FALSE;
    const bool child = (tmpl->style & WS_CHILD) != 0;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    if (child && !parentWidget) return FALSE;
    QWidget* widget = nullptr;
    if (child) {
        widget = new QWidget(parentWidget);
    } else {
        QWidget* owner = parentWidget ? parentWidget->window() : nullptr;
        widget = new QWidget(owner, TopLevelFlags(tmpl->style, modal, owner != nullptr));
    }
    widget->hide();
    widget->setFont(DialogFont(tmpl->fontFace, tmpl->fontPoints));
    m_baseUnits = DialogBaseUnitsOf(*tmpl);
    const RECT size = DialogUnitsToPixels(RECT{0, 0, tmpl->cx, tmpl->cy}, m_baseUnits);
    widget->resize(size.right, size.bottom);
    if (!child) {
        widget->setFixedSize(size.right, size.bottom);
        widget->setWindowTitle(QString::fromUtf8(tmpl->caption ? tmpl->caption : ""));
        // The window system's window exists before it is first shown, so that a frame the window
        // system knows of already counts when the window is placed while it is still hidden.
        widget->winId();
    }
    m_controls.clear();
    m_ended = false;
    m_result = -1;
    SetOwnsWidget(this, true);
    SetWindowStyle(this, tmpl->style);
    AttachWidget(widget);
    if (!child) {
        CentreOnOwner(widget, OwnerWindow(parentWidget));
        widget->installEventFilter(new CentreOnFirstShow(widget, parentWidget));
    }
    CWnd* previous = nullptr;
    for (int i = 0; i < tmpl->itemCount; ++i) {
        const DialogItem& item = tmpl->items[i];
        const RECT rect =
            DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, m_baseUnits);
        std::unique_ptr<CWnd> control = CreateTemplateControl(item, widget, rect, previous);
        if (!control) continue;
        previous = control.get();
        m_controls.push_back(std::move(control));
    }
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const HWND self = GetSafeHwnd();
    const BOOL focusFirst = OnInitDialog();
    // The first control takes the keyboard as Tab would bring it there: an edit field with its
    // whole text selected, so that what the user types replaces what the dialog shows.
    if (focusFirst && FromHandle(self) == this && GetWidget()) {
        const std::vector<CWnd*> stops = TabStops();
        if (!stops.empty()) GotoDlgCtrl(stops.front());
    }
    return focusFirst;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (GetWidget() || m_modalRunning) return -1;
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(m_nIDHelp));
    if (!tmpl) return -1;
    if (!CreateFromTemplate(tmpl, m_pParentWnd, true)) return -1;
    const HWND self = GetSafeHwnd();
    m_modalRunning = true;
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    SendMessage(WM_INITDIALOG, 0, 0);
    if (FromHandle(self) != this) return IDCANCEL;
    if (!m_ended && GetWidget()) {
        ShowWindow(SW_SHOW);
        GetWidget()->activateWindow();
        if (QWidget* focus = GetWidget()->focusWidget()) focus->setFocus(Qt::OtherFocusReason);
    }
    if (!m_ended && ModalHook()) {
        ModalDialogHook hook = ModalHook();
        const int id = hook(*this);
        if (FromHandle(self) != this) return IDCANCEL;
        if (!m_ended) {
            CWnd* button = GetWidget() ? FindInSubtree(GetWidget(), id) : nullptr;
            PressButtonId(this, button, id);
            if (FromHandle(self) != this) return IDCANCEL;
            if (!m_ended) EndDialog(id);
        }
    }
    if (!m_ended && GetWidget()) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (FromHandle(self) != this) return IDCANCEL;
        m_loop = nullptr;
    }
    m_modalRunning = false;
    const int result = m_result;
    // Off the screen first, as a dialog that ends is, so that the window that opened it gets the
    // keyboard back before this one goes.
    if (GetWidget()) ShowWindow(SW_HIDE);
    if (FromHandle(self) == this && GetWidget()) DestroyWindow();
    return result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_loop) {
        static_cast<QEventLoop*>(m_loop)->exit(result);
    } else if (!m_modalRunning) {
        ShowWindow(SW_HIDE);
    }
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CLOSE: {
            // The close box of a dialog acts as its Cancel button.
            CWnd* cancel = GetWidget() ? FindInSubtree(GetWidget(), IDCANCEL) : nullptr;
            if (cancel && !cancel->IsWindowEnabled()) return 0;
            PressButtonId(this, cancel, IDCANCEL);
            return 0;
        }
        case DM_GETDEFID: {
            const DWORD id = GetDefID();
            return id ? static_cast<LRESULT>(MAKELONG(id, DC_HASDEFID)) : 0;
        }
        case DM_SETDEFID: SetDefID(static_cast<UINT>(wParam)); return TRUE;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

DWORD CDialog::GetDefID() const
{
    if (m_defId) return m_defId;
    CWnd* def = GetWidget() ? FindDefPushButton(GetWidget()) : nullptr;
    return def ? static_cast<DWORD>(def->GetDlgCtrlID()) : 0;
}

void CDialog::SetDefID(UINT id) { m_defId = id; }

CWnd* CDialog::DefaultButton() const
{
    if (!GetWidget()) return nullptr;
    if (m_defId) return FindInSubtree(GetWidget(), static_cast<int>(m_defId));
    return FindDefPushButton(GetWidget());
}

void CDialog::MapDialogRect(RECT* rect) const
{
    if (!rect) return;
    *rect = DialogUnitsToPixels(*rect, m_baseUnits.x > 0 ? m_baseUnits : DialogBaseUnitsOf(nullptr, 0));
}

std::vector<CWnd*> CDialog::TabStops() const
{
    std::vector<CWnd*> stops;
    if (GetWidget()) CollectTabStops(GetWidget(), GetWidget(), stops);
    return stops;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control || !control->GetWidget()) return;
    control->SetFocus();
    // An edit field, or the edit field of a list one may type into, takes the keyboard with its
    // whole text selected, however the window system then tells it that it has the keyboard.
    QLineEdit* line = qobject_cast<QLineEdit*>(control->GetWidget());
    if (auto* combo = qobject_cast<QComboBox*>(control->GetWidget()); combo && combo->isEditable())
        line = combo->lineEdit();
    if (line) line->selectAll();
}

namespace {

// A radio group is entered at its checked button.
CWnd* EntryOf(CWnd* stop)
{
    if (!IsRadioButton(stop)) return stop;
    for (CWnd* member : GroupOf(stop))
        if (IsRadioButton(member) && member->GetWidget() && member->GetWidget()->isVisible() &&
            member->IsWindowEnabled() && static_cast<CButton*>(member)->GetCheck() == BST_CHECKED)
            return member;
    return stop;
}

int IndexOfFocus(const std::vector<CWnd*>& stops, CWnd* focus)
{
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus) return static_cast<int>(i);
    // Focus inside a radio group whose tab stop is another member.
    if (focus) {
        const std::vector<CWnd*> group = GroupOf(focus);
        for (size_t i = 0; i < stops.size(); ++i)
            for (CWnd* member : group)
                if (stops[i] == member) return static_cast<int>(i);
    }
    return -1;
}

bool InRadioGroupOf(CWnd* stop, CWnd* control)
{
    if (!control || !IsRadioButton(stop) || !IsRadioButton(control)) return false;
    for (CWnd* member : GroupOf(control))
        if (member == stop) return true;
    return false;
}

void MoveTab(CDialog* dialog, CWnd* focus, bool backward)
{
    const std::vector<CWnd*> stops = dialog->TabStops();
    if (stops.empty()) return;
    const int n = static_cast<int>(stops.size());
    const int at = IndexOfFocus(stops, focus);
    int next;
    if (at < 0) {
        next = backward ? n - 1 : 0;
    } else {
        // A radio group is one stop even when each of its buttons has WS_TABSTOP: Tab leaves it.
        CWnd* from = stops[static_cast<size_t>(at)];
        next = at;
        for (int step = 0; step < n; ++step) {
            next = ((next + (backward ? -1 : 1)) % n + n) % n;
            if (!InRadioGroupOf(stops[static_cast<size_t>(next)], from)) break;
        }
    }
    dialog->GotoDlgCtrl(EntryOf(stops[static_cast<size_t>(next)]));
}

}  // namespace

void CDialog::NextDlgCtrl() { MoveTab(this, GetFocus(), false); }

void CDialog::PrevDlgCtrl() { MoveTab(this, GetFocus(), true); }

bool CDialog::MoveInGroup(CWnd* focus, int direction)
{
    std::vector<CWnd*> members;
    for (CWnd* member : GroupOf(focus)) {
        QWidget* w = member->GetWidget();
        if (!w || !w->isVisible() || !w->isEnabled() || !IsButtonControl(member)) continue;
        if ((member->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX) continue;
        members.push_back(member);
    }
    const int n = static_cast<int>(members.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (members[static_cast<size_t>(i)] == focus) at = i;
    if (at < 0 || n < 2) return at >= 0;
    CWnd* next = members[static_cast<size_t>(((at + direction) % n + n) % n)];
    next->SetFocus();
    // Arrowing onto an auto radio button chooses it, as a click does.
    if (IsAutoRadioButton(next)) static_cast<CButton*>(next)->Click();
    return true;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Pages leave the dialog keys to the window they sit in.
    if (!msg || (GetStyle() & WS_CHILD) || msg->message != WM_KEYDOWN) return FALSE;
    QWidget* widget = GetWidget();
    if (!widget) return FALSE;
    CWnd* target = FromHandle(msg->hwnd);
    CWnd* focus = target ? ControlOf(target, this) : nullptr;
    const bool shift = (CurrentKeyFlags() & MK_SHIFT) != 0;
    const bool control = (CurrentKeyFlags() & MK_CONTROL) != 0;
    switch (msg->wParam) {
        case VK_RETURN: {
            if (focus && qobject_cast<QPlainTextEdit*>(focus->GetWidget()) &&
                (focus->GetStyle() & ES_WANTRETURN))
                return FALSE;
            if (focus && IsPushButton(focus)) {
                static_cast<CButton*>(focus)->Click();
                return TRUE;
            }
            CWnd* def = DefaultButton();
            if (def) {
                if (def->IsWindowEnabled() && def->GetWidget()->isVisible())
                    PressButtonId(this, def, def->GetDlgCtrlID());
            } else {
                PressButtonId(this, FindInSubtree(widget, IDOK), IDOK);
            }
            return TRUE;
        }
        case VK_ESCAPE: {
            CWnd* cancel = FindInSubtree(widget, IDCANCEL);
            if (cancel && !cancel->IsWindowEnabled()) return TRUE;
            PressButtonId(this, cancel, IDCANCEL);
            return TRUE;
        }
        case VK_TAB:
            if (control) return FALSE;
            MoveTab(this, focus, shift);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!focus || !IsButtonControl(focus)) return FALSE;
            return MoveInGroup(focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP ? -1 : 1) ? TRUE
                                                                                                 : FALSE;
        default: return FALSE;
    }
}
