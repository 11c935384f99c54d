/*
 * Drives windows by synthetic mouse and keyboard input at the top-level window and checks how the
 * controls respond. The tour collects the shown controls by walking the widget tree, clicks the
 * newest ones first, and compares the window that received each press with the one aimed at.
 * Because a click can destroy any window, the tour keeps handles across clicks and looks the
 * window up again afterwards. The focus check works on its own: it presses Tab and compares
 * pictures of the screen before and after each press.
 */
#include "ControlTour.h"

#include "CButton.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "PaintCounter.h"

#include "../src/WindowInternal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Null when window is null or has no widget yet; the callers test for that before they send input.
QWidget* TopLevelOf(CWnd* window)
{
    QWidget* w = window ? window->GetWidget() : nullptr;
    return w ? w->window() : nullptr;
}

// The window of ours that input reaching widget belongs to: widget's own, or that of the nearest
// parent with one; controls that let the mouse through pass it on to their parent.
CWnd* OwnerOfInput(QWidget* widget)
{
    // The walk ends after a widget that is itself a window, so input to a popup is never credited
    // to the window that opened it.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (PassesMouseThrough(w)) continue;
        if (CWnd* wnd = CWnd::FromWidget(w)) return wnd;
    }
    return nullptr;
}

// Notes the first widget that a mouse press reaches: the receiver the toolkit's hit test chose.
class PressWatch : public QObject {
public:
    // The filter sits on the application, so it sees the press before the widget does. It is in
    // place just as long as this object lives.
    PressWatch() { qApp->installEventFilter(this); }
    ~PressWatch() override { qApp->removeEventFilter(this); }
    HWND Receiver() const { return m_receiver; }
    bool Pressed() const { return m_pressed; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Only the first press on a widget counts. The toolkit also delivers the press to its own
        // window object, which is no widget, and offers an ignored press to the parents in turn;
        // neither may replace the first receiver.
        if (event->type() == QEvent::MouseButtonPress && !m_pressed && object->isWidgetType()) {
            m_pressed = true;
            CWnd* wnd = OwnerOfInput(static_cast<QWidget*>(object));
            // Kept as a handle, because the click that follows may destroy the window before the
            // caller asks for it.
            m_receiver = wnd ? wnd->GetSafeHwnd() : nullptr;
        }
        // False lets the event go on to its receiver; true would swallow the click under test.
        return false;
    }

private:
    bool m_pressed = false;
    HWND m_receiver = nullptr;
};

// Gives the handle of the window that got the press, or null when the top-level window is not
// visible or nothing of ours was hit. Callers turn it back into a window only after the click has
// done its work.
HWND ClickAt(CWnd* window, POINT point)
{
    QWidget* top = TopLevelOf(window);
    if (!top || !top->isVisible()) return nullptr;
    // Guarded, since the click may close the window, and the Esc loop below may still want this
    // handle.
    QPointer<QWindow> handle = top->windowHandle();
    if (!handle) return nullptr;
    HWND receiver = nullptr;
    {
        PressWatch watch;
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(point.x, point.y));
        receiver = watch.Receiver();
    }
    // A click on a drop-down box opens its list; Esc closes it again, as a person would.
    for (int guard = 0; guard < 4 && QApplication::activePopupWidget(); ++guard) {
        QWindow* keyboard = QGuiApplication::focusWindow();
        // With no window holding the keyboard, Esc goes to the clicked window if it still exists.
        // The loop gives up after four presses, so a popup that ignores Esc cannot hang the test.
        if (!keyboard) keyboard = handle.data();
        if (!keyboard) break;
        QTest::keyClick(keyboard, Qt::Key_Escape);
    }
    ProcessEvents();
    return receiver;
}

// Walks the tree depth first, parents before children, and adds to whichever of the two lists is
// not null. Plain toolkit widgets are not listed but are searched, so controls inside them are
// found.
void CollectShown(QWidget* widget, bool includePages, std::vector<CWnd*>* controls,
                  std::vector<CDialog*>* pages)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(child);
        // Tests for hidden and not for invisible: a widget inside a parent that is not on screen
        // still counts unless it was hidden itself.
        if (w->isWindow() || w->isHidden()) continue;
        CWnd* wnd = CWnd::FromWidget(w);
        // A page goes to the page list and never to the controls. Without includePages its whole
        // subtree is left out.
        if (auto* page = dynamic_cast<CDialog*>(wnd)) {
            if (pages) pages->push_back(page);
            if (includePages) CollectShown(w, includePages, controls, pages);
            continue;
        }
        if (wnd && controls) controls->push_back(wnd);
        CollectShown(w, includePages, controls, pages);
    }
}

bool IsGroupBox(CWnd* control)
{
    return control && qobject_cast<QGroupBox*>(control->GetWidget()) != nullptr;
}

// The template item control was made from: the one with its id in the template of the dialog it
// belongs to, counted in creation order among the dialog's controls with that id (the plain
// statics all share one id). Null for a control made in code.
const DialogItem* TemplateItemOf(CWnd* control)
{
    // The nearest dialog above the control is the one whose template counts. Only direct children
    // of that dialog are compared below, so a control nested deeper gets null.
    CDialog* dialog = nullptr;
    for (CWnd* p = control ? control->GetParent() : nullptr; p && !dialog; p = p->GetParent())
        dialog = dynamic_cast<CDialog*>(p);
    const DialogTemplate* tmpl =
        dialog ? FindDialogTemplate(static_cast<int>(dialog->m_nIDHelp)) : nullptr;
    if (!tmpl || !dialog->GetWidget()) return nullptr;
    const int id = control->GetDlgCtrlID();
    int index = 0;
    bool found = false;
    for (QObject* child : dialog->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        CWnd* sibling = CWnd::FromWidget(static_cast<QWidget*>(child));
        if (!sibling || sibling->GetDlgCtrlID() != id) continue;
        if (sibling == control) {
            found = true;
            break;
        }
        ++index;
    }
    if (!found) return nullptr;
    // The index counts down over the items with this id. With two earlier siblings of the same id
    // it starts at 2, the matching items see 2, 1 and 0, and the third one is returned.
    for (int i = 0; i < tmpl->itemCount; ++i)
        if (tmpl->items[i].id == id && index-- == 0) return &tmpl->items[i];
    return nullptr;
}

// Click-through is judged by the template here, not by PassesMouseThrough, so that a control
// wrongly passing the mouse on is still clicked and reported.
bool IsClickable(CWnd* control)
{
    QWidget* w = control ? control->GetWidget() : nullptr;
    return w && w->isVisible() && w->isEnabled() && !TemplateLetsClicksThrough(control);
}

DWORD ButtonType(CWnd* control) { return control->GetStyle() & BS_TYPEMASK; }

// The button type is a number within the masked bits, not a set of flags, so it is compared as a
// whole.
bool IsRadio(CWnd* control)
{
    if (!dynamic_cast<CButton*>(control) || IsGroupBox(control)) return false;
    return ButtonType(control) == BS_RADIOBUTTON || ButtonType(control) == BS_AUTORADIOBUTTON;
}

}  // namespace

// Gives (0, 0) for a control without a widget. A control of 20 by 10 pixels at (100, 50) has its
// centre at (109, 54), as the toolkit rounds down between the first and last pixel.
POINT CentreInTopLevel(CWnd* control)
{
    QWidget* w = control ? control->GetWidget() : nullptr;
    if (!w) return POINT{0, 0};
    const QPoint p = w->mapTo(w->window(), w->rect().center());
    return POINT{p.x(), p.y()};
}

CWnd* WindowAtPoint(CWnd* window, POINT point)
{
    QWidget* top = TopLevelOf(window);
    if (!top || !top->rect().contains(QPoint(point.x, point.y))) return nullptr;
    // No child at the point means that the bare top-level window lies there, so the search for the
    // owner starts from it.
    QWidget* hit = top->childAt(QPoint(point.x, point.y));
    return OwnerOfInput(hit ? hit : top);
}

CWnd* ClickAtPoint(CWnd* window, POINT point) { return CWnd::FromHandle(ClickAt(window, point)); }

CWnd* ClickAtCentre(CWnd* control) { return ClickAtPoint(control, CentreInTopLevel(control)); }

// Each step may close the window, so the guarded handle is tested again before the next one. A
// drag from (10, 10) to (50, 30) passes through (30, 20).
void DragAtPoints(CWnd* window, POINT from, POINT to)
{
    QWidget* top = TopLevelOf(window);
    QPointer<QWindow> handle = top && top->isVisible() ? top->windowHandle() : nullptr;
    if (!handle) return;
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    // Through the half-way point, as a hand moves, so that a move is never one jump.
    if (handle) QTest::mouseMove(handle, QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    if (handle) QTest::mouseMove(handle, QPoint(to.x, to.y));
    if (handle) QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
    ProcessEvents();
}

POINT ThumbCentreInTopLevel(CWnd* bar)
{
    auto* widget = qobject_cast<QScrollBar*>(bar ? bar->GetWidget() : nullptr);
    if (!widget) return POINT{0, 0};
    // The option is filled by hand from the bar's public state, and the bar's own style then works
    // out the thumb, so the result follows the range, page step and position of the moment.
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.subControls = QStyle::SC_All;
    option.orientation = widget->orientation();
    option.minimum = widget->minimum();
    option.maximum = widget->maximum();
    option.sliderPosition = widget->sliderPosition();
    option.sliderValue = widget->value();
    option.singleStep = widget->singleStep();
    option.pageStep = widget->pageStep();
    option.upsideDown = widget->invertedAppearance();
    // The style reads the direction from this flag as well as from the orientation, so a
    // horizontal bar needs both.
    if (widget->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    const QRect thumb = widget->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarSlider, widget);
    const QPoint p = widget->mapTo(widget->window(), thumb.center());
    return POINT{p.x(), p.y()};
}

// Returns true only when the list opened, the entry could be clicked and no popup is left open
// afterwards. It does not compare the box's new selection with index.
bool ChooseFromOpenedList(CWnd* combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(combo ? combo->GetWidget() : nullptr);
    QWidget* top = box ? box->window() : nullptr;
    if (!top || !top->windowHandle() || index < 0 || index >= box->count()) return false;
    const POINT centre = CentreInTopLevel(combo);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(centre.x, centre.y));
    ProcessEvents();
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->windowHandle() || !box->view()->isVisible()) return false;
    // The opened list takes no release for a double click's time after the press that opened
    // it; a person's second click comes later than that.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* view = box->view();
    // The box may show a column other than the first or a subtree of its model, so the entry is
    // looked up under the box's own root and column.
    const QModelIndex entry = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
    // An entry scrolled out of view has no place to click, so it is brought in and the layout
    // settled before its rectangle is read.
    view->scrollTo(entry);
    ProcessEvents();
    const QRect rect = view->visualRect(entry);
    if (rect.isEmpty()) return false;
    // The rectangle is in coordinates of the list's viewport, while the click goes to the popup
    // window around it.
    const QPoint at = view->viewport()->mapTo(popup, rect.center());
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ProcessEvents();
    return QApplication::activePopupWidget() == nullptr;
}

std::vector<CWnd*> ShownControls(CWnd* dialog, bool includePages)
{
    std::vector<CWnd*> controls;
    if (dialog && dialog->GetWidget()) CollectShown(dialog->GetWidget(), includePages, &controls, nullptr);
    return controls;
}

std::vector<CDialog*> ShownPages(CWnd* dialog)
{
    std::vector<CDialog*> pages;
    if (dialog && dialog->GetWidget()) CollectShown(dialog->GetWidget(), true, nullptr, &pages);
    return pages;
}

// Only direct children of the frame are looked at, and hidden ones count, so a test can get at a
// page before it is shown.
CDialog* HostedPage(CWnd* window, int frameId, UINT id)
{
    CWnd* frame = window ? window->GetDlgItem(frameId) : nullptr;
    if (!frame || !frame->GetWidget()) return nullptr;
    for (QObject* child : frame->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (d && d->m_nIDHelp == id) return d;
    }
    return nullptr;
}

bool TemplateLetsClicksThrough(CWnd* control)
{
    const DialogItem* item = TemplateItemOf(control);
    if (!item) return false;
    if (item->kind == DialogItemKind::Static) return (item->style & SS_NOTIFY) == 0;
    return item->kind == DialogItemKind::Button && (item->style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool LetsMouseThrough(CWnd* control)
{
    return control && control->GetWidget() && PassesMouseThrough(control->GetWidget());
}

// The caption is left out when empty. For a dialog the text built so far is replaced by its
// template id alone.
std::string DescribeControl(CWnd* control)
{
    if (!control) return "nothing";
    std::string text = "id " + std::to_string(control->GetDlgCtrlID());
    const CString caption = control->GetWindowText();
    if (!caption.IsEmpty()) text += " (" + std::string(caption.GetString()) + ")";
    for (CWnd* p = control->GetParent(); p; p = p->GetParent())
        if (auto* d = dynamic_cast<CDialog*>(p)) {
            text += " in dialog " + std::to_string(d->m_nIDHelp);
            break;
        }
    if (auto* d = dynamic_cast<CDialog*>(control)) text = "dialog " + std::to_string(d->m_nIDHelp);
    return text;
}

ControlTourResult TourControls(CWnd* window, const ControlTour& tour)
{
    ControlTourResult result;
    QPointer<QWidget> top = TopLevelOf(window);
    CWnd* topWnd = top ? CWnd::FromWidget(top) : nullptr;
    if (!topWnd || !top->isVisible()) {
        result.faults.push_back("the window is not shown");
        return result;
    }
    const HWND topHandle = topWnd->GetSafeHwnd();
    // These sets and maps hold handles and not pointers, since pages and controls may be destroyed
    // between clicks. The order list keeps the sequence of first clicks for the second round, and
    // last names the control to blame if the window closes.
    std::set<HWND> seenPages;
    std::set<HWND> visited;
    std::set<HWND> declined;
    std::vector<HWND> order;
    std::map<HWND, int> firstSeen;
    int generation = 0;
    HWND last = nullptr;

    // Checked after every click: the window must still exist, be visible and be known by its
    // handle.
    auto alive = [&]() { return top && top->isVisible() && CWnd::FromHandle(topHandle); };
    auto seePages = [&]() {
        std::vector<CDialog*> pages;
        if (auto* d = dynamic_cast<CDialog*>(CWnd::FromHandle(topHandle))) pages.push_back(d);
        for (CDialog* page : ShownPages(CWnd::FromHandle(topHandle))) pages.push_back(page);
        for (CDialog* page : pages) {
            const HWND h = page->GetSafeHwnd();
            // The insert fails for a page seen before, so onPage runs once per page handle however
            // often the page is shown again.
            if (!seenPages.insert(h).second) continue;
            result.templates.insert(static_cast<int>(page->m_nIDHelp));
            if (tour.onPage) tour.onPage(*page);
        }
    };
    // Unclicked controls, those shown last first (the pages a click just brought up), else in
    // creation order.
    auto candidates = [&]() {
        std::vector<CWnd*> out;
        for (CWnd* c : ShownControls(CWnd::FromHandle(topHandle))) {
            const HWND h = c->GetSafeHwnd();
            // Emplace keeps the first value, so a control that is hidden and shown again keeps the
            // click count at which it first appeared.
            firstSeen.emplace(h, generation);
            if (visited.count(h) || declined.count(h) || !IsClickable(c)) continue;
            // A refusal is remembered and not asked again. A control that was accepted is asked
            // about anew on each pass until it is clicked.
            if (tour.shouldClick && !tour.shouldClick(*c)) {
                declined.insert(h);
                continue;
            }
            out.push_back(c);
        }
        // A control first seen after click 3 comes before one seen at the start (3 > 0). The
        // stable sort keeps creation order among controls that appeared together, and finishes a
        // new page before another click can hide it.
        std::stable_sort(out.begin(), out.end(), [&](CWnd* a, CWnd* b) {
            return firstSeen[a->GetSafeHwnd()] > firstSeen[b->GetSafeHwnd()];
        });
        return out;
    };
    // Clicks a control for the first time and records at most one fault for it. Name and radio
    // type are read before the click, because the control may be changed or gone after it.
    auto firstClick = [&](CWnd* control) {
        const HWND h = control->GetSafeHwnd();
        const std::string name = DescribeControl(control);
        visited.insert(h);
        order.push_back(h);
        int clicked = 0;
        QMetaObject::Connection connection;
        auto* button = qobject_cast<QAbstractButton*>(control->GetWidget());
        if (button) connection = QObject::connect(button, &QAbstractButton::clicked, [&clicked]() { ++clicked; });
        const bool radio = IsRadio(control);
        last = h;
        const HWND receiver = ClickAt(control, CentreInTopLevel(control));
        // The connection refers to the local counter, so it is cut before this function returns.
        if (connection) QObject::disconnect(connection);
        ++generation;
        ++result.controls;
        CWnd* now = CWnd::FromHandle(h);
        // The checks go from cause to effect: a press that went elsewhere explains a missing
        // notification, so only the first failure is reported.
        if (receiver != h) {
            result.faults.push_back("a click at the centre of " + name + " reached " +
                                    DescribeControl(CWnd::FromHandle(receiver)));
        } else if (button && clicked == 0) {
            result.faults.push_back("a click on " + name + " sent no notification");
        } else if (radio && now && static_cast<CButton*>(now)->GetCheck() != BST_CHECKED) {
            result.faults.push_back("a click on " + name + " left it unchecked");
        }
        if (now && tour.afterClick) tour.afterClick(*now, CWnd::FromHandle(receiver));
    };

    // The limit ends a tour whose clicks keep creating new controls.
    for (int guard = 0; guard < 20000 && alive(); ++guard) {
        seePages();
        std::vector<CWnd*> next = candidates();
        if (!next.empty()) {
            firstClick(next.front());
            continue;
        }
        // Nothing new is shown: click the buttons already clicked again, one by one, until one brings
        // up a control not yet clicked.
        bool found = false;
        const std::vector<HWND> again = order;
        for (HWND h : again) {
            CWnd* c = CWnd::FromHandle(h);
            // Only buttons that are shown and enabled are clicked again. These clicks go straight
            // to ClickAt, so they are neither counted nor checked and do not call afterClick.
            if (!c || !dynamic_cast<CButton*>(c) || !IsClickable(c)) continue;
            last = h;
            ClickAt(c, CentreInTopLevel(c));
            ++generation;
            if (!alive()) break;
            seePages();
            // As soon as something new is shown, the outer loop takes over and clicks it first. A
            // whole round that brings up nothing ends the tour.
            if (!candidates().empty()) {
                found = true;
                break;
            }
        }
        if (!found) break;
    }
    if (!alive() && last)
        result.faults.push_back("the window closed after a click on " +
                                DescribeControl(CWnd::FromHandle(last)));
    return result;
}

namespace {

// What the screen shows of the top-level window top now, from the toolkit's own store of its
// pixels: no paint is made for the look.
QImage OnScreen(QWidget* top)
{
    // One fixed pixel format for all pictures lets them be compared directly.
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The control of ours that has the keyboard focus (the control around a part of it that has it).
CWnd* FocusedControl()
{
    // The first window of ours above the focused widget decides. If that is a dialog itself, no
    // control has the focus and the result is null.
    for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (CWnd* wnd = CWnd::FromWidget(w)) return dynamic_cast<CDialog*>(wnd) ? nullptr : wnd;
    return nullptr;
}

// The window or page a control belongs to.
CDialog* DialogOf(CWnd* control)
{
    for (CWnd* w = control ? control->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* dialog = dynamic_cast<CDialog*>(w)) return dialog;
    return nullptr;
}

}  // namespace

std::vector<std::string> FocusMarkFaults(CDialog& page)
{
    std::vector<std::string> faults;
    const std::string name = "template " + std::to_string(page.m_nIDHelp);
    QWidget* top = TopLevelOf(&page);
    if (!top) return {name + ": no window"};
    CWnd* window = CWnd::FromWidget(top);
    top->activateWindow();
    ProcessEvents();
    // Tab goes to the window that holds the keyboard, so the check stops here if another window
    // has it.
    if (QGuiApplication::focusWindow() != top->windowHandle())
        return {name + ": its window has no keyboard"};
    std::set<CWnd*> reached;
    for (int presses = 0; presses < 500; ++presses) {
        QImage before = OnScreen(top);
        CWnd* had = FocusedControl();
        TypeKey(window, VK_TAB);
        CWnd* focus = FocusedControl();
        // Meeting a control a second time means that the round is complete. The limit of 500
        // presses covers a focus order that never repeats.
        if (!focus || !reached.insert(focus).second) break;
        // Controls of other pages still count as reached, since the round passes through them, but
        // their marks are not judged here.
        if (DialogOf(focus) != &page) continue;
        QWidget* widget = focus->GetWidget();
        if (focus == had) {
            // The window's only stop keeps the focus: its mark shows against the control without it.
            widget->clearFocus();
            ProcessEvents();
            before = OnScreen(top);
            focus->SetFocus();
            ProcessEvents();
        }
        // Only the control's own rectangle is compared, so changes elsewhere in the window cannot
        // pass for its focus mark.
        const QRect area(widget->mapTo(top, QPoint(0, 0)), widget->size());
        if (OnScreen(top).copy(area) == before.copy(area))
            faults.push_back(DescribeControl(focus) + ": no focus mark");
    }
    if (reached.empty()) faults.push_back(name + ": Tab reached no control");
    // With the focus and its mark shown the window rests.
    const std::string painted = PaintsAtRest(&page, 200);
    if (!painted.empty()) faults.push_back(name + ": paints at rest: " + painted);
    return faults;
}
