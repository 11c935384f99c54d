#include "TemplateLayoutCheck.h"

#include "CDialog.h"
#include "DialogTemplate.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A control of the dialog with its template line and the parts of it that paint: its text (and the
// box or circle beside it) and, for controls that fill their rectangle, the whole rectangle.
struct Control {
    const DialogItem* item = nullptr;
    QWidget* widget = nullptr;
    QRect geometry;    // in the dialog
    QRect text;        // where its text (with a check box's box) is drawn, in the dialog; may be empty
    bool solid = false;  // paints its whole rectangle
};

std::string Describe(const DialogTemplate& tmpl, const Control& c)
{
    char line[96];
    std::snprintf(line, sizeof line, "template %d, control %d \"", tmpl.id, c.item->id);
    std::string out = line;
    out += c.item->text ? c.item->text : "";
    out += '"';
    return out;
}

std::string Rect(const QRect& r)
{
    char line[64];
    std::snprintf(line, sizeof line, "(%d,%d %dx%d)", r.x(), r.y(), r.width(), r.height());
    return line;
}

QRect TemplateRect(const DialogItem& item) { return QRect(item.x, item.y, item.cx, item.cy); }

// How the style is asked about a group box's frame and title.
QStyleOptionGroupBox GroupBoxOption(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return option;
}

// The rectangle of text in area as the toolkit lays it out with flags.
QRectF TextRect(const QWidget* widget, const QRect& area, int flags, const QString& text)
{
    if (text.isEmpty()) return QRectF();
    return QFontMetricsF(widget->font()).boundingRect(QRectF(area), flags, text);
}

// Whether text laid out at needed stays inside room. Across, not a fraction of a pixel may go
// beyond (a wrapping label would break the line there). Down, the layout's line is the font's
// exact height, a fraction above the whole pixels that its height in the window system's terms
// (and the dialog's base unit) rounds to; that fraction holds no ink, so less than a pixel over
// is still whole.
bool Fits(const QRectF& needed, const QRect& room)
{
    const QRectF r(room);
    return needed.left() >= r.left() - 0.01 && needed.right() <= r.right() + 0.01 &&
           needed.top() > r.top() - 1.0 && needed.bottom() < r.bottom() + 1.0;
}

// Works out where c's text lies; reports a text that leaves the room its control gives it.
void MeasureText(const DialogTemplate& tmpl, Control& c, std::vector<std::string>& faults)
{
    QWidget* w = c.widget;
    QRect room;    // where the text must stay, in the widget
    QRectF inside;  // the text's rectangle, in the widget
    QRect extra;   // a check box's box or a radio button's circle, in the widget
    if (auto* label = qobject_cast<QLabel*>(w)) {
        room = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        inside = TextRect(w, room, flags, label->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        const QStyleOptionGroupBox option = GroupBoxOption(box);
        room = box->rect();
        if (!box->title().isEmpty()) {
            // The title's line where the style puts it; the style's own rectangle for it is as wide
            // as the title wherever that ends, and taller than the line.
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            inside = TextRect(w, QRect(label.left(), label.top(), 10000, label.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->title());
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->icon().isNull() || (c.item->style & BS_TYPEMASK) == BS_OWNERDRAW) {
            c.solid = true;
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(w)) {
            contents = QStyle::SE_CheckBoxContents;
            extra = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button);
        } else if (qobject_cast<QRadioButton*>(w)) {
            contents = QStyle::SE_RadioButtonContents;
            extra = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        } else {
            c.solid = true;
        }
        room = button->style()->subElementRect(contents, &option, button);
        const int flags = Qt::TextShowMnemonic | Qt::AlignVCenter |
                          (contents == QStyle::SE_PushButtonContents ? Qt::AlignHCenter : Qt::AlignLeft);
        inside = TextRect(w, room, flags, button->text());
    } else {
        // Edits, lists, combo boxes, scroll bars and spin controls fill their rectangles; frames
        // draw only their edges.
        c.solid = qobject_cast<QFrame*>(w) == nullptr || qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        return;
    }
    if (!inside.isEmpty() && !Fits(inside, room))
        faults.push_back(Describe(tmpl, c) + ": its text needs " + Rect(inside.toAlignedRect()) + " but has " +
                         Rect(room));
    // Shrunk by the fraction Fits allows, so that a line's rectangle does not reach its neighbour.
    QRect painted = inside.isEmpty() ? QRect() : inside.adjusted(0.0, 0.5, 0.0, -0.5).toRect();
    if (!extra.isEmpty()) painted = painted.isEmpty() ? extra : painted.united(extra);
    c.text = painted.isEmpty() ? QRect() : painted.translated(c.geometry.topLeft());
}

// The part of the widget a page sits in that shows it: inside a group box's frame line and below
// its title, inside a frame's edges.
QRect FreeRoomOf(QWidget* holder)
{
    if (auto* box = qobject_cast<QGroupBox*>(holder)) {
        const QStyleOptionGroupBox option = GroupBoxOption(box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        QRect free = frame.adjusted(1, 1, -1, -1);
        if (!box->title().isEmpty()) {
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            free.setTop(std::max(free.top(), label.bottom() + 1));
        }
        return free;
    }
    if (auto* frame = qobject_cast<QFrame*>(holder)) return frame->contentsRect();
    return holder->rect();
}

}  // namespace

std::vector<std::string> TemplateLayoutFaults(CDialog& dialog)
{
    std::vector<std::string> faults;
    QWidget* root = dialog.GetWidget();
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(dialog.m_nIDHelp));
    if (!root || !tmpl) {
        faults.push_back("the dialog has no window or no template");
        return faults;
    }
    // The template's controls are the dialog's first child windows, in template order.
    std::vector<Control> controls;
    for (QObject* child : root->children()) {
        if (static_cast<int>(controls.size()) == tmpl->itemCount) break;
        if (!child->isWidgetType()) continue;
        auto* widget = static_cast<QWidget*>(child);
        CWnd* wnd = CWnd::FromWidget(widget);
        if (!wnd || dynamic_cast<CDialog*>(wnd)) continue;
        Control c;
        c.item = &tmpl->items[controls.size()];
        c.widget = widget;
        c.geometry = widget->geometry();
        controls.push_back(c);
    }
    if (static_cast<int>(controls.size()) != tmpl->itemCount) {
        faults.push_back("template " + std::to_string(tmpl->id) + ": " + std::to_string(controls.size()) +
                         " controls for " + std::to_string(tmpl->itemCount) + " template lines");
        return faults;
    }
    for (Control& c : controls) MeasureText(*tmpl, c, faults);

    // Texts stay inside the dialog, and a page's inside the part of its holder that shows it.
    const QRect client = root->rect();
    QWidget* holder = (tmpl->style & WS_CHILD) ? root->parentWidget() : nullptr;
    const QRect free = holder ? FreeRoomOf(holder) : QRect();
    for (const Control& c : controls) {
        if (c.text.isEmpty() || !c.widget->isVisibleTo(root)) continue;
        if (!client.contains(c.text))
            faults.push_back(Describe(*tmpl, c) + ": its text " + Rect(c.text) + " leaves the dialog " +
                             Rect(client));
        if (holder) {
            const QRect inHolder = c.text.translated(root->pos());
            if (!free.contains(inHolder))
                faults.push_back(Describe(*tmpl, c) + ": its text " + Rect(inHolder) +
                                 " leaves the free room " + Rect(free) + " of the box the page sits in");
        }
    }

    // No overlap the template does not have; where the template overlaps two controls, neither
    // covers the other's text.
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        if (!a.widget->isVisibleTo(root)) continue;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            if (!b.widget->isVisibleTo(root) || !a.geometry.intersects(b.geometry)) continue;
            if (!TemplateRect(*a.item).intersects(TemplateRect(*b.item))) {
                faults.push_back(Describe(*tmpl, a) + " " + Rect(a.geometry) + " overlaps " + Describe(*tmpl, b) +
                                 " " + Rect(b.geometry) + ", which the template keeps apart");
                continue;
            }
            const QRect paintedA = a.solid ? a.geometry : a.text;
            const QRect paintedB = b.solid ? b.geometry : b.text;
            const bool textCovered = (!a.text.isEmpty() && paintedB.intersects(a.text)) ||
                                     (!b.text.isEmpty() && paintedA.intersects(b.text));
            if (textCovered)
                faults.push_back(Describe(*tmpl, a) + " " + Rect(paintedA) + " and " + Describe(*tmpl, b) + " " +
                                 Rect(paintedB) + " draw over each other's text");
        }
    }
    return faults;
}

namespace {

// With KORVEL_LAYOUT_SHOTS naming a folder, the window that shows page as the screen shows it, in
// that folder as "<window's template>-<page's template>.png", for a person to look at.
void SaveShot(CDialog& page)
{
    const char* folder = std::getenv("KORVEL_LAYOUT_SHOTS");
    if (!folder || !*folder || !page.GetWidget()) return;
    QWidget* top = page.GetWidget()->window();
    const CDialog* window = dynamic_cast<CDialog*>(CWnd::FromWidget(top));
    (void)QTest::qWaitForWindowExposed(top, 2000);
    QTest::qWait(100);
    QPixmap shot;
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && top->screen())
        shot = top->screen()->grabWindow(0, top->frameGeometry().x(), top->frameGeometry().y(),
                                         top->frameGeometry().width(), top->frameGeometry().height());
    else
        shot = top->grab();
    const QString name = QStringLiteral("%1/%2-%3.png")
                             .arg(QString::fromLocal8Bit(folder))
                             .arg(window ? static_cast<int>(window->m_nIDHelp) : 0)
                             .arg(static_cast<int>(page.m_nIDHelp));
    shot.save(name);
}

}  // namespace

ControlTour WithLayoutCheck(ControlTour tour, std::set<std::string>& faults)
{
    auto check = [&faults](CDialog& page) {
        for (std::string& fault : TemplateLayoutFaults(page)) faults.insert(std::move(fault));
    };
    ControlTour checked = tour;
    checked.onPage = [check, onPage = tour.onPage](CDialog& page) {
        check(page);
        SaveShot(page);
        if (onPage) onPage(page);
    };
    checked.afterClick = [check, afterClick = tour.afterClick](CWnd& control, CWnd* receiver) {
        CWnd* top = control.GetTopLevelParent();
        if (auto* dialog = dynamic_cast<CDialog*>(top)) {
            check(*dialog);
            for (CDialog* page : ShownPages(dialog)) check(*page);
        }
        if (afterClick) afterClick(control, receiver);
    };
    return checked;
}
