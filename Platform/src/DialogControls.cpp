#include "DialogControls.h"

#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CListBox.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "CStatic.h"
#include "DialogTemplate.h"
#include "Gdi.h"
#include "WindowInternal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Sends EN_/CBN_ focus notifications of a control to its parent.
class FocusNotifier : public QObject {
public:
    FocusNotifier(QObject* parent, UINT setCode, UINT killCode)
        : QObject(parent), m_set(setCode), m_kill(killCode)
    {
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        QWidget* w = static_cast<QWidget*>(object);
        for (; w; w = w->parentWidget()) {
            if (CWnd* wnd = CWnd::FromWidget(w)) {
                NotifyParent(wnd, event->type() == QEvent::FocusIn ? m_set : m_kill);
                break;
            }
        }
        return false;
    }

private:
    UINT m_set;
    UINT m_kill;
};

// The arrow keys of a spin control's buddy step the spin control, and a buddy the user leaves
// shows its number held to the spin control's range, before its parent hears of the focus loss.
class BuddyArrows : public QObject {
public:
    BuddyArrows(QObject* parent, HWND spin) : QObject(parent), m_spin(spin) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusOut) return false;
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandle(m_spin));
        if (!spin || !spin->GetWidget()) return false;
        if (event->type() == QEvent::FocusOut) {
            // A menu opened over the field is no leaving of it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                spin->GetBuddy() && spin->GetBuddy()->GetWidget() == parent())
                spin->HoldBuddy(true);
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        if (!(spin->GetStyle() & UDS_ARROWKEYS)) return false;
        spin->Step(key == Qt::Key_Up ? 1 : -1);
        return true;
    }

private:
    HWND m_spin;
};

// A focused scroll-bar control's keys as the window system gives them: left and up step back,
// right and down forward, page keys by pages, Home and End to the ends.
class ScrollKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* bar = static_cast<QScrollBar*>(object);
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
            case Qt::Key_Right:
            case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
            case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
            case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
            case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
            case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
            default: return false;
        }
        bar->triggerAction(action);
        return true;
    }
};

CWnd* Owner(QWidget* w) { return CWnd::FromWidget(w); }

// A one-line text wider than the room its label, check box or radio button gives it is drawn
// narrowed just enough to fit, down to two thirds of its width, rather than cut: some templates
// give a text less room than the faces standing in for the ones they were laid out with need.
void FitTextToRoom(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    if (!parent) return;
    QString text;
    QRect room;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
        room = label->contentsRect();
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* button = static_cast<QAbstractButton*>(w);
        text = button->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QStringLiteral("\x01"), QStringLiteral("&"));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        room = button->style()->subElementRect(
            qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    } else {
        return;
    }
    QFont font = parent->font();
    const QFontMetricsF metrics(font);
    if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) && room.width() > 0 &&
        room.height() < 2 * metrics.lineSpacing()) {
        // The width the toolkit lays the line out in, whole pixels of glyph positions included.
        auto width = [&text](const QFont& f) {
            return QFontMetricsF(f).boundingRect(QRectF(0, 0, 100000, 100), Qt::AlignLeft | Qt::AlignTop, text).width();
        };
        const qreal needed = width(font);
        if (needed > room.width()) {
            int stretch = std::max(66, static_cast<int>(100.0 * room.width() / needed));
            for (;; --stretch) {
                font.setStretch(stretch);
                if (stretch <= 66 || width(font) <= room.width()) break;
            }
        }
    }
    if (font != w->font()) w->setFont(font);
}

// Fits a control's text again when the code moves or resizes the control.
class TextFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) FitTextToRoom(static_cast<QWidget*>(object));
        return false;
    }
};

// The box of a check box and the circle of a radio button at the window system's size, 13 pixels,
// with its narrow gap before the text: templates give these controls room for that and no more.
class CheckMarkMetrics : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight: return 13;
            case PM_CheckBoxLabelSpacing:
            case PM_RadioButtonLabelSpacing: return 4;
            default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

QStyle* CheckMarkStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CheckMarkMetrics;
        style->setParent(qApp);  // goes with the toolkit
    }
    return style;
}

// Drop-down lists open below their box (above it where the screen has no room below), as the
// window system's do, not over the box around the chosen entry.
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* DropDownListStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownStyle;
        style->setParent(qApp);  // goes with the toolkit
    }
    return style;
}

constexpr const char* kKeyboardCuesProperty = "korvelKeyboardCues";

// The window system keeps focus marks hidden until the keyboard is used: once a key has moved the
// focus inside a window (Tab, the arrows of a group), the window shows where the focus is from then
// on; focus that a click moves shows nothing.
class KeyboardCues : public QObject {
public:
    static void Install()
    {
        static QPointer<KeyboardCues> cues;
        if (cues || !qApp) return;
        cues = new KeyboardCues;
        cues->setParent(qApp);  // goes with the toolkit
        qApp->installEventFilter(cues);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::KeyPress: m_lastInputWasKey = true; break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: m_lastInputWasKey = false; break;
            case QEvent::FocusIn:
                // Only a move of the focus inside a window counts: a window that comes to the
                // front gives the focus back to its control, a closing drop-down list to its box.
                if (m_lastInputWasKey && object->isWidgetType() && Moved(event)) {
                    QWidget* window = static_cast<QWidget*>(object)->window();
                    window->setProperty(kKeyboardCuesProperty, true);
                }
                break;
            default: break;
        }
        return false;
    }

private:
    static bool Moved(const QEvent* event)
    {
        const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    bool m_lastInputWasKey = false;
};

bool ShowsKeyboardCues(const QWidget* widget)
{
    return widget->window()->property(kKeyboardCuesProperty).toBool();
}

bool ShowsFocusMark(const QWidget* widget)
{
    return widget->hasFocus() && ShowsKeyboardCues(widget);
}

// The focus part of an owner-drawn control's state: ODS_FOCUS while it has the focus, and
// ODS_NOFOCUSRECT while its window hides focus marks.
UINT FocusDrawState(const QWidget* widget)
{
    UINT state = 0;
    if (widget->hasFocus()) state |= ODS_FOCUS;
    if (!ShowsKeyboardCues(widget)) state |= ODS_NOFOCUSRECT;
    return state;
}

// The role that draws a focus mark in inverted colours, so that it shows on whatever lies under it
// (a highlighted entry, the colours an owner drew).
constexpr QPalette::ColorRole kInvertedMark = QPalette::NoRole;

// The window system's focus mark: a rectangle of every other pixel, its corners on the pattern.
void DrawFocusMark(QWidget* widget, const QRect& rect, QPalette::ColorRole role)
{
    if (rect.width() < 2 || rect.height() < 2) return;
    QPainter painter(widget);
    if (role == kInvertedMark) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
    } else {
        painter.setPen(widget->palette().color(role));
    }
    const auto dot = [&painter, &rect](int x, int y) {
        if ((x - rect.left() + y - rect.top()) % 2 == 0) painter.drawPoint(x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        dot(rect.right(), y);
    }
}

// Check boxes and radio buttons take a click anywhere in their rectangle, as the window system's
// do, not only on the box or circle and the text. Their focus mark goes around the text.
template <class Button, QStyle::SubElement kFocusRect>
class WholeCheckMark : public Button {
public:
    WholeCheckMark(const QString& text, QWidget* parent) : Button(text, parent)
    {
        this->setStyle(CheckMarkStyle());
    }

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void paintEvent(QPaintEvent* event) override
    {
        Button::paintEvent(event);
        if (!ShowsFocusMark(this)) return;
        QStyleOptionButton option;
        this->initStyleOption(&option);
        DrawFocusMark(this, this->style()->subElementRect(kFocusRect, &option, this),
                      QPalette::WindowText);
    }
};
using WholeCheckBox = WholeCheckMark<QCheckBox, QStyle::SE_CheckBoxFocusRect>;
using WholeRadioButton = WholeCheckMark<QRadioButton, QStyle::SE_RadioButtonFocusRect>;

// Push buttons, and check and radio buttons drawn as push buttons: the focus mark lies inside the
// button's edge. Owner-drawn buttons draw their own (the owner is told ODS_FOCUS).
class PushButton : public QPushButton {
public:
    PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (ShowsFocusMark(this))
            DrawFocusMark(this, rect().adjusted(3, 3, -4, -4), QPalette::ButtonText);
    }
};

// A scroll bar with the focus shows it as the window system's does, by its thumb in inverted
// colours; the window system makes the thumb blink, here it stays inverted so that a window at
// rest does no work.
class SliderBar : public QScrollBar {
public:
    SliderBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        if (!ShowsFocusMark(this)) return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarSlider, this);
        if (thumb.isEmpty()) return;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(thumb, Qt::white);
    }
};

// The entries of a plain list box look the same whether it has the focus or not, as the window
// system draws them; where the focus is shows by the focus rectangle alone.
class PlainListItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

// A list box with the focus marks its current entry (the first when none is chosen) with the
// focus rectangle; the owner of an owner-drawn list draws the mark itself (ODA_FOCUS).
class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(QWidget* parent, bool ownerDrawn) : QListWidget(parent), m_ownerDrawn(ownerDrawn)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        if (m_ownerDrawn || !ShowsFocusMark(this)) return;
        const QModelIndex current =
            currentIndex().isValid() ? currentIndex() : model()->index(0, 0);
        if (current.isValid()) DrawFocusMark(viewport(), visualRect(current), kInvertedMark);
    }

private:
    bool m_ownerDrawn;
};

constexpr const char* kMouseThroughProperty = "korvelMouseThrough";

bool HasChildWidgets(const QWidget* widget)
{
    for (const QObject* child : widget->children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()) return true;
    return false;
}

// A control whose window class of its own (a subclassed static, say) handles the mouse keeps it.
bool HandlesMouse(const QWidget* widget)
{
    const CWnd* wnd = CWnd::FromWidget(const_cast<QWidget*>(widget));
    if (!wnd) return false;
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                         WM_MOUSEMOVE})
        if (wnd->FindMessageEntry(message, 0, 0)) return true;
    return false;
}

// Without children the control is left out of the toolkit's hit test altogether, so that the
// mouse reaches whatever lies beneath it: a sibling it overlaps or its parent. Once it hosts
// children (pages) it must stay in the hit test for their sake; its own mouse input then goes on to
// its parent, as the toolkit offers an ignored mouse event to each parent in turn.
class MouseThrough : public QObject {
public:
    explicit MouseThrough(QWidget* widget) : QObject(widget) { Update(widget); }

    static void Update(QWidget* widget)
    {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents,
                             !HasChildWidgets(widget) && !HandlesMouse(widget));
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                if (object->isWidgetType()) Update(static_cast<QWidget*>(object));
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                if (!object->isWidgetType() || !PassesMouseThrough(static_cast<QWidget*>(object))) return false;
                event->ignore();
                return true;
            default: return false;
        }
    }
};

// A static control with SS_NOTIFY tells its parent of a click (STN_CLICKED) and a double click.
class StaticClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
        NotifyParent(CWnd::FromWidget(widget),
                     event->type() == QEvent::MouseButtonDblClick ? STN_DBLCLK : STN_CLICKED);
        return false;
    }
};

// One item of an owner-drawn list or drop-down box, drawn by the control's parent (WM_DRAWITEM)
// into an off-screen picture of size that starts filled with background: once for each action in
// turn, each with its own state. Null when the control has no parent.
QImage DrawOwnerItem(QWidget* control, UINT type, int item, ULONG_PTR data, QSize size,
                     const QColor& background, std::initializer_list<std::pair<UINT, UINT>> actions)
{
    CWnd* wnd = Owner(control);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent || size.isEmpty()) return QImage();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, size.width(), size.height());
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT whole{0, 0, size.width(), size.height()};
    HBRUSH fill = CreateSolidBrush(RGB(background.red(), background.green(), background.blue()));
    FillRect(dc, &whole, fill);
    DeleteObject(fill);
    for (const auto& [action, state] : actions) {
        DRAWITEMSTRUCT record{type,
                              static_cast<UINT>(wnd->GetDlgCtrlID()),
                              static_cast<UINT>(item),
                              action,
                              state,
                              wnd->GetSafeHwnd(),
                              dc,
                              whole,
                              data};
        CallbackScope scope;
        parent->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(wnd->GetDlgCtrlID()),
                            reinterpret_cast<LPARAM>(&record));
        if (!CWnd::FromHandle(record.hwndItem)) break;
    }
    QImage picture;
    if (const QImage* image = ImageOfBitmap(bitmap)) picture = *image;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

// Items of owner-drawn lists: each is drawn by the control's parent into an off-screen picture,
// which is then shown in the item's place. The entry that has the focus (the current entry of a
// list with the focus, the entry under the mouse or the arrow keys in an opened drop-down list) is
// drawn once more with ODA_FOCUS, as the window system tells the owner where the focus is.
class OwnerDrawnItems : public QStyledItemDelegate {
public:
    OwnerDrawnItems(QWidget* control, UINT controlType)
        : QStyledItemDelegate(control), m_control(control), m_type(controlType)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        UINT state = 0;
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
        const QWidget* view = option.widget ? option.widget : m_control;
        if (!ShowsKeyboardCues(view) && m_type == ODT_LISTBOX) state |= ODS_NOFOCUSRECT;
        const bool focus = (option.state & QStyle::State_HasFocus) != 0;
        if (focus) state |= ODS_FOCUS;
        const auto data = static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
        const QColor base = option.palette.color(QPalette::Base);
        const QImage picture =
            focus ? DrawOwnerItem(m_control, m_type, index.row(), data, option.rect.size(), base,
                                  {{ODA_DRAWENTIRE, state}, {ODA_FOCUS, state}})
                  : DrawOwnerItem(m_control, m_type, index.row(), data, option.rect.size(), base,
                                  {{ODA_DRAWENTIRE, state}});
        if (!picture.isNull()) painter->drawImage(option.rect.topLeft(), picture);
    }

private:
    QWidget* m_control;
    UINT m_type;
};

// The drop-down box as the window system draws it. A list-only box draws its field itself: with
// the focus (its list closed) the field shows the chosen entry highlighted and the focus
// rectangle; an owner-drawn box asks its owner to draw the field (ODS_COMBOBOXEDIT), as it asks
// for the entries of its list. A box opens its list on the entry its field shows: a box with an
// edit field on the first entry its text begins, or on none. An opened list that must scroll shows
// whole entries only.
class DropDownBox : public QComboBox {
public:
    DropDownBox(QWidget* parent, bool ownerDrawn) : QComboBox(parent), m_ownerDrawn(ownerDrawn)
    {
        setStyle(DropDownListStyle());
    }

    void showPopup() override
    {
        QComboBox::showPopup();
        QAbstractItemView* list = view();
        if (isEditable()) {
            const QString text = currentText();
            int found = -1;
            for (int i = 0; i < count() && !text.isEmpty() && found < 0; ++i)
                if (itemText(i).startsWith(text, Qt::CaseInsensitive)) found = i;
            if (found >= 0) {
                const QModelIndex entry = model()->index(found, modelColumn(), rootModelIndex());
                list->setCurrentIndex(entry);
                list->scrollTo(entry, QAbstractItemView::PositionAtTop);
            } else {
                list->selectionModel()->clear();
            }
        }
        ShowWholeEntries();
        update();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        update();
    }

protected:
    // The focus arriving from the keyboard selects the whole text of the edit field, as it does in
    // an edit control.
    void focusInEvent(QFocusEvent* event) override
    {
        QComboBox::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        if (isEditable() && lineEdit() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::OtherFocusReason))
            lineEdit()->selectAll();
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (isEditable()) {
            QComboBox::paintEvent(event);
            return;
        }
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style's own focus frame gives way to the window system's marks, drawn below.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
        option.currentText.clear();
        option.currentIcon = QIcon();
        QPainter painter(this);
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        if (field.isEmpty()) return;
        const bool dropped = view() && view()->isVisible();
        const bool highlighted = hasFocus() && !dropped;
        const QColor background =
            palette().color(highlighted ? QPalette::Highlight : QPalette::Base);
        if (m_ownerDrawn) {
            UINT state = ODS_COMBOBOXEDIT | (FocusDrawState(this) & ODS_NOFOCUSRECT);
            if (highlighted) state |= ODS_SELECTED | ODS_FOCUS;
            if (!isEnabled()) state |= ODS_DISABLED;
            const int chosen = currentIndex();
            const auto data =
                chosen >= 0 ? static_cast<ULONG_PTR>(itemData(chosen, Qt::UserRole).toULongLong())
                            : 0;
            const QPointer<DropDownBox> alive(this);
            const QImage picture = DrawOwnerItem(this, ODT_COMBOBOX, chosen, data, field.size(),
                                                 background, {{ODA_DRAWENTIRE, state}});
            if (!alive) return;
            if (!picture.isNull()) painter.drawImage(field.topLeft(), picture);
        } else {
            painter.fillRect(field, background);
            painter.setPen(palette().color(!isEnabled()  ? QPalette::PlaceholderText
                                           : highlighted ? QPalette::HighlightedText
                                                         : QPalette::Text));
            painter.drawText(field.adjusted(2, 0, -1, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
        }
        painter.end();
        if (highlighted && ShowsKeyboardCues(this)) DrawFocusMark(this, field, kInvertedMark);
    }

private:
    // The list's height is cut to whole entries when not all of them fit; a list opened above the
    // box keeps its lower edge at the box.
    void ShowWholeEntries()
    {
        QAbstractItemView* list = view();
        QWidget* popup = list ? list->window() : nullptr;
        if (!popup || popup == window() || count() == 0) return;
        const int row = list->sizeHintForRow(0);
        const int shown = list->viewport()->height();
        if (row <= 0 || shown <= 0 || count() * row <= shown) return;
        const int cut = shown % row;
        if (cut == 0) return;
        QRect place = popup->geometry();
        const bool above = place.center().y() < mapToGlobal(rect().center()).y();
        place.setHeight(place.height() - cut);
        if (above) place.moveTop(place.top() + cut);
        popup->setGeometry(place);
    }

    bool m_ownerDrawn;
};

void SetupButton(CButton* button, QAbstractButton* widget, DWORD style)
{
    const DWORD type = style & BS_TYPEMASK;
    QObject::connect(widget, &QAbstractButton::clicked, widget, [widget, type](bool checked) {
        CWnd* wnd = Owner(widget);
        if (!wnd) return;
        CallbackScope scope;
        switch (type) {
            case BS_CHECKBOX:
            case BS_RADIOBUTTON: {
                // Plain check and radio buttons leave their state to the parent.
                const QSignalBlocker quiet(widget);
                widget->setChecked(!checked);
                break;
            }
            case BS_AUTORADIOBUTTON: {
                const QSignalBlocker quiet(widget);
                widget->setChecked(true);
                for (CWnd* other : GroupOf(wnd)) {
                    if (other == wnd || !IsAutoRadioButton(other)) continue;
                    if (auto* b = qobject_cast<QAbstractButton*>(other->GetWidget())) {
                        const QSignalBlocker quietOther(b);
                        b->setChecked(false);
                    }
                }
                break;
            }
            default: break;
        }
        NotifyParent(wnd, BN_CLICKED);
    });
    SetTextHooks(
        button, [widget]() { return widget->text().toStdString(); },
        [widget](const std::string& text) {
            widget->setText(QString::fromStdString(text));
            FitTextToRoom(widget);
        });
}

std::unique_ptr<CWnd> CreateButton(const DialogItem& item, QWidget* parent)
{
    const DWORD type = item.style & BS_TYPEMASK;
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    if (type == BS_GROUPBOX) {
        auto button = std::make_unique<CButton>();
        auto* box = new QGroupBox(text, parent);
        SetPassesMouseThrough(box);
        button->AttachWidget(box);
        SetTextHooks(
            button.get(), [box]() { return box->title().toStdString(); },
            [box](const std::string& t) { box->setTitle(QString::fromStdString(t)); });
        return button;
    }
    QAbstractButton* widget = nullptr;
    const bool pushLike = (item.style & BS_PUSHLIKE) != 0;
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            if (pushLike) {
                auto* push = new PushButton(text, parent);
                push->setCheckable(true);
                widget = push;
            } else {
                widget = new WholeCheckBox(text, parent);
            }
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            if (pushLike) {
                auto* push = new PushButton(text, parent);
                push->setCheckable(true);
                widget = push;
            } else {
                auto* radio = new WholeRadioButton(text, parent);
                radio->setAutoExclusive(false);  // groups follow the template, none checked allowed
                widget = radio;
            }
            break;
        default: {
            auto* push = new PushButton(text, parent);
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            widget = push;
            break;
        }
    }
    widget->setFocusPolicy(Qt::StrongFocus);
    auto button = std::make_unique<CButton>();
    button->AttachWidget(widget);
    SetupButton(button.get(), widget, item.style);
    if (type == BS_OWNERDRAW) {
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        const HWND hwnd = button->GetSafeHwnd();
        SetPaintHook(button.get(), [hwnd]() {
            CWnd* wnd = CWnd::FromHandle(hwnd);
            if (!wnd || !wnd->GetWidget()) return;
            auto* b = qobject_cast<QAbstractButton*>(wnd->GetWidget());
            CWnd* parentWnd = wnd->GetParent();
            HDC dc = ::GetDC(hwnd);
            if (!dc) return;
            UINT state = 0;
            if (b && b->isDown()) state |= ODS_SELECTED;
            if (b) state |= FocusDrawState(b);
            if (!wnd->IsWindowEnabled()) state |= ODS_DISABLED;
            RECT rc;
            wnd->GetClientRect(&rc);
            DRAWITEMSTRUCT item{ODT_BUTTON,
                                static_cast<UINT>(wnd->GetDlgCtrlID()),
                                0,
                                ODA_DRAWENTIRE,
                                state,
                                hwnd,
                                dc,
                                rc,
                                0};
            if (parentWnd)
                parentWnd->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(wnd->GetDlgCtrlID()),
                                       reinterpret_cast<LPARAM>(&item));
            ::ReleaseDC(hwnd, dc);
        });
    }
    return button;
}

std::unique_ptr<CWnd> CreateEdit(const DialogItem& item, QWidget* parent)
{
    auto edit = std::make_unique<CEdit>();
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    QWidget* widget = nullptr;
    auto last = std::make_shared<QString>(text);
    if (item.style & ES_MULTILINE) {
        auto* box = new QPlainTextEdit(text, parent);
        box->setReadOnly((item.style & ES_READONLY) != 0);
        box->setTabChangesFocus(true);
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, last]() {
            const QString now = box->toPlainText();
            if (now == *last) return;
            *last = now;
            // As the window system does: EN_UPDATE before the change is shown, then EN_CHANGE.
            NotifyParent(Owner(box), EN_UPDATE);
            NotifyParent(Owner(box), EN_CHANGE);
        });
        SetTextHooks(
            edit.get(), [box]() { return box->toPlainText().toStdString(); },
            [box](const std::string& t) {
                const QString now = QString::fromStdString(t);
                if (now != box->toPlainText()) box->setPlainText(now);
            });
        widget = box;
    } else {
        auto* line = new QLineEdit(text, parent);
        line->setReadOnly((item.style & ES_READONLY) != 0);
        if (item.style & ES_RIGHT)
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (item.style & ES_CENTER)
            line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QObject::connect(line, &QLineEdit::textChanged, line, [line, last](const QString& now) {
            if (now == *last) return;
            *last = now;
            NotifyParent(Owner(line), EN_UPDATE);
            NotifyParent(Owner(line), EN_CHANGE);
        });
        SetTextHooks(
            edit.get(), [line]() { return line->text().toStdString(); },
            [line](const std::string& t) {
                const QString now = QString::fromStdString(t);
                if (now != line->text()) line->setText(now);
            });
        widget = line;
    }
    widget->installEventFilter(new FocusNotifier(widget, EN_SETFOCUS, EN_KILLFOCUS));
    edit->AttachWidget(widget);
    return edit;
}

std::unique_ptr<CWnd> CreateStatic(const DialogItem& item, QWidget* parent)
{
    auto control = std::make_unique<CStatic>();
    const DWORD type = item.style & SS_TYPEMASK;
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    QWidget* widget = nullptr;
    switch (type) {
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
        case SS_ETCHEDFRAME:
        case SS_BLACKRECT: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::Box);
            frame->setFrameShadow(type == SS_ETCHEDFRAME ? QFrame::Sunken : QFrame::Plain);
            widget = frame;
            break;
        }
        case SS_ICON:
        case SS_BITMAP: {
            // A picture names its registered picture by id in its text, as a resource script does.
            auto* label = new QLabel(parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            long long id = 0;
            if (ParseDialogInt(text.toStdString(), false, &id)) {
                const QImage image = ImageOfIcon(IconResourceOf(LoadIconResource(static_cast<int>(id))));
                if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
            }
            widget = label;
            break;
        }
        default: {
            auto* label = new QLabel(text, parent);
            label->setWordWrap(type == SS_LEFT);
            label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                                 : type == SS_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft) |
                                Qt::AlignTop);
            if (item.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            SetTextHooks(
                control.get(), [label]() { return label->text().toStdString(); },
                [label](const std::string& t) {
                    label->setText(QString::fromStdString(t));
                    FitTextToRoom(label);
                });
            widget = label;
            break;
        }
    }
    // A static without SS_NOTIFY lets the mouse through: clicks on it reach the dialog, clicks on
    // a page hosted inside it reach the page's controls.
    if (item.style & SS_NOTIFY)
        widget->installEventFilter(new StaticClicks(widget));
    else
        SetPassesMouseThrough(widget);
    control->AttachWidget(widget);
    return control;
}

std::unique_ptr<CWnd> CreateCombo(const DialogItem& item, QWidget* parent)
{
    auto combo = std::make_unique<CComboBox>();
    const bool ownerDrawn = (item.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    auto* box = new DropDownBox(parent, ownerDrawn);
    const DWORD kind = item.style & 0x3;
    box->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(30);
    if (box->isEditable()) {
        box->setCompleter(nullptr);
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box,
                         [box](const QString&) { NotifyParent(Owner(box), CBN_EDITCHANGE); });
    }
    // Every choice the user makes tells the parent, also a choice from the opened list of the entry
    // the box already shows: handlers take it as a request to apply that entry. Changes the code
    // makes (SetCurSel) tell nothing.
    QObject::connect(box, &QComboBox::activated, box,
                     [box](int) { NotifyParent(Owner(box), CBN_SELCHANGE); });
    SetTextHooks(
        combo.get(), [box]() { return box->currentText().toStdString(); },
        [box](const std::string& t) {
            if (box->isEditable()) box->setEditText(QString::fromStdString(t));
        });
    box->installEventFilter(new FocusNotifier(box, CBN_SETFOCUS, CBN_KILLFOCUS));
    if (ownerDrawn) box->setItemDelegate(new OwnerDrawnItems(box, ODT_COMBOBOX));
    box->setFocusPolicy(Qt::StrongFocus);
    combo->AttachWidget(box);
    return combo;
}

std::unique_ptr<CWnd> CreateList(const DialogItem& item, QWidget* parent)
{
    auto list = std::make_unique<CListBox>();
    const bool ownerDrawn = (item.style & LBS_OWNERDRAWFIXED) != 0;
    auto* widget = new ListBoxWidget(parent, ownerDrawn);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The window system's list box scrolls sideways only when its template asks for the bar.
    if (!(item.style & WS_HSCROLL)) widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const bool notify = (item.style & LBS_NOTIFY) != 0;
    widget->setItemDelegate(
        ownerDrawn ? static_cast<QAbstractItemDelegate*>(new OwnerDrawnItems(widget, ODT_LISTBOX))
                   : new PlainListItems(widget));
    // The notification follows the new selection: a click makes the row current before it selects
    // it, so a handler called on the current row's change would still read the old choice.
    QObject::connect(widget, &QListWidget::itemSelectionChanged, widget, [widget, notify]() {
        if (notify && !widget->selectedItems().isEmpty()) NotifyParent(Owner(widget), LBN_SELCHANGE);
    });
    QObject::connect(widget, &QListWidget::itemDoubleClicked, widget, [widget, notify](QListWidgetItem*) {
        if (notify) NotifyParent(Owner(widget), LBN_DBLCLK);
    });
    list->AttachWidget(widget);
    return list;
}

UINT ScrollCodeOf(int action, bool pressed)
{
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum: return SB_TOP;
        case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
        default: return pressed ? SB_THUMBTRACK : SB_THUMBPOSITION;
    }
}

void SendScroll(QScrollBar* bar, UINT code, int pos)
{
    CWnd* wnd = Owner(bar);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent) return;
    CallbackScope scope;
    const UINT message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    parent->SendMessage(message, MAKEWPARAM(code, thumb ? static_cast<unsigned>(pos) : 0u),
                        reinterpret_cast<LPARAM>(wnd->GetSafeHwnd()));
}

std::unique_ptr<CWnd> CreateScrollBar(const DialogItem& item, QWidget* parent)
{
    auto scroll = std::make_unique<CScrollBar>();
    auto* bar = new SliderBar((item.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(2);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->installEventFilter(new ScrollKeys(bar));
    // Where the thumb was last tracked to; a press on the thumb starts it where the bar stands, so
    // that a press and release without a move reports the position the bar already has.
    auto lastTrack = std::make_shared<int>(0);
    QObject::connect(bar, &QAbstractSlider::sliderPressed, bar,
                     [bar, lastTrack]() { *lastTrack = bar->value(); });
    // The bar moves only where the parent puts it (SetScrollPos), as the window system's bars do.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, lastTrack](int action) {
        if (action == QAbstractSlider::SliderNoAction) return;
        const QPointer<QScrollBar> guard(bar);
        const bool pressed = bar->isSliderDown();
        const int track = bar->sliderPosition();
        const UINT code = ScrollCodeOf(action, pressed);
        if (code == SB_THUMBTRACK) *lastTrack = track;
        SendScroll(bar, code, track);
        if (!guard) return;
        bar->setSliderPosition(bar->value());
        if (code != SB_THUMBTRACK) SendScroll(bar, SB_ENDSCROLL, 0);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar, lastTrack]() {
        const QPointer<QScrollBar> guard(bar);
        SendScroll(bar, SB_THUMBPOSITION, *lastTrack);
        if (guard) SendScroll(bar, SB_ENDSCROLL, 0);
    });
    scroll->AttachWidget(bar);
    return scroll;
}

std::unique_ptr<CWnd> CreateUpDown(const DialogItem& item, QWidget* parent)
{
    auto spin = std::make_unique<CSpinButtonCtrl>();
    auto* widget = new QWidget(parent);
    const bool horizontal = (item.style & UDS_HORZ) != 0;
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* first = new QToolButton(widget);
    auto* second = new QToolButton(widget);
    first->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
    second->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
    for (QToolButton* b : {first, second}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    // Up (or right) steps forward; a horizontal control's left arrow steps back.
    const HWND hwnd = spin->GetSafeHwnd();
    auto step = [hwnd](int direction) {
        if (auto* s = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandle(hwnd))) s->Step(direction);
    };
    QObject::connect(first, &QToolButton::clicked, widget, [step, horizontal]() { step(horizontal ? -1 : 1); });
    QObject::connect(second, &QToolButton::clicked, widget, [step, horizontal]() { step(horizontal ? 1 : -1); });
    spin->AttachWidget(widget);
    return spin;
}

}  // namespace

std::unique_ptr<CWnd> CreateTemplateControl(const DialogItem& item, QWidget* parent, const RECT& rect,
                                            CWnd* previous)
{
    std::unique_ptr<CWnd> control;
    switch (item.kind) {
        case DialogItemKind::Button: control = CreateButton(item, parent); break;
        case DialogItemKind::Edit: control = CreateEdit(item, parent); break;
        case DialogItemKind::Static: control = CreateStatic(item, parent); break;
        case DialogItemKind::ComboBox: control = CreateCombo(item, parent); break;
        case DialogItemKind::ListBox: control = CreateList(item, parent); break;
        case DialogItemKind::ScrollBar: control = CreateScrollBar(item, parent); break;
        case DialogItemKind::UpDown: control = CreateUpDown(item, parent); break;
    }
    if (!control) return control;
    KeyboardCues::Install();
    QWidget* widget = control->GetWidget();
    control->SetDlgCtrlID(item.id);
    SetWindowStyle(control.get(), item.style);
    int height = rect.bottom - rect.top;
    if (item.kind == DialogItemKind::ComboBox) {
        // A combo box's template height includes its drop-down list; the box itself is one line.
        height = std::min(height, widget->sizeHint().height());
    }
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, height);
    if (auto* picture = qobject_cast<QLabel*>(widget); picture && !picture->pixmap().isNull()) {
        // A picture control takes its picture's size; its top-left corner stays.
        picture->resize(picture->pixmap().size());
    }
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        FitTextToRoom(widget);
        widget->installEventFilter(new TextFitter(widget));
    }
    if (item.style & WS_DISABLED) widget->setEnabled(false);
    if (item.kind == DialogItemKind::UpDown) {
        auto* spin = static_cast<CSpinButtonCtrl*>(control.get());
        if ((item.style & UDS_AUTOBUDDY) && previous) spin->SetBuddy(previous);
    }
    widget->setVisible(!(item.style & WS_NOTVISIBLE));
    return control;
}

namespace {

bool IsGroupStart(const CWnd* wnd) { return (wnd->GetStyle() & WS_GROUP) != 0; }

}  // namespace

std::vector<CWnd*> GroupOf(CWnd* control)
{
    std::vector<CWnd*> group;
    QWidget* widget = control ? control->GetWidget() : nullptr;
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent) return group;
    std::vector<CWnd*> siblings;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType()) continue;
        if (CWnd* wnd = CWnd::FromWidget(static_cast<QWidget*>(child))) siblings.push_back(wnd);
    }
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != control) ++at;
    if (at == siblings.size()) return group;
    size_t first = at;
    while (first > 0 && !IsGroupStart(siblings[first])) --first;
    size_t last = at + 1;
    while (last < siblings.size() && !IsGroupStart(siblings[last])) ++last;
    group.assign(siblings.begin() + static_cast<std::ptrdiff_t>(first),
                 siblings.begin() + static_cast<std::ptrdiff_t>(last));
    return group;
}

bool IsButtonControl(const CWnd* control) { return dynamic_cast<const CButton*>(control) != nullptr; }

bool IsRadioButton(const CWnd* control)
{
    if (!IsButtonControl(control)) return false;
    const DWORD type = control->GetStyle() & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsAutoRadioButton(const CWnd* control)
{
    return IsButtonControl(control) && (control->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

bool IsPushButton(const CWnd* control)
{
    if (!IsButtonControl(control)) return false;
    const DWORD type = control->GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

void SetPassesMouseThrough(QWidget* widget)
{
    if (!widget || widget->property(kMouseThroughProperty).toBool()) return;
    widget->setProperty(kMouseThroughProperty, true);
    widget->installEventFilter(new MouseThrough(widget));
}

bool PassesMouseThrough(const QWidget* widget)
{
    return widget && widget->property(kMouseThroughProperty).toBool() && !HandlesMouse(widget);
}

void UpdateMouseThrough(QWidget* widget)
{
    if (widget && widget->property(kMouseThroughProperty).toBool()) MouseThrough::Update(widget);
}

// Installs the buddy's arrow keys; the spin control calls it from SetBuddy.
void InstallBuddyArrows(QWidget* buddy, HWND spin)
{
    if (buddy) buddy->installEventFilter(new BuddyArrows(buddy, spin));
}
