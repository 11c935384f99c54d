#include "TemplateLayoutCheck.h"

#include "CDialog.h"
#include "DialogTemplate.h"

#include "CSpinButtonCtrl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QValidator>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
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
#include <utility>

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

// The colour roles a widget's text is drawn with, whatever its kind and state.
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                              QPalette::HighlightedText, QPalette::BrightText};

// The widget as it paints itself with every text colour set to ink.
QImage RenderWithTextColour(QWidget* w, const QColor& ink)
{
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : kTextRoles)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, ink);
    const bool ownPalette = w->testAttribute(Qt::WA_SetPalette);
    const QPalette before = w->palette();
    w->setPalette(palette);
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (ownPalette)
        w->setPalette(before);
    else
        w->setPalette(QPalette());
    return image;
}

// Whether a pixel is ink of the text: it changes by more than a quarter of the way between the two
// text colours of the renderings.
bool IsInk(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 128;
}

// The ink that differs between two renderings in two text colours.
QRect InkOf(const QImage& red, const QImage& blue)
{
    QRect ink;
    for (int y = 0; y < red.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(red.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(blue.constScanLine(y));
        for (int x = 0; x < red.width(); ++x)
            if (IsInk(a[x], b[x])) ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

// Where the widget paints its text, in its own coordinates: the pixels that change when only the
// colour of its text changes. Empty when it paints none.
QRect PaintedText(QWidget* w)
{
    return InkOf(RenderWithTextColour(w, QColor(255, 0, 0)), RenderWithTextColour(w, QColor(0, 0, 255)));
}

// The size of the ink of text painted in font with flags where nothing cuts it (its lines broken at
// width when flags wrap words), found as a control's is: painted on its background in two colours.
QSize UncutText(const QFont& font, int flags, const QString& text, int width, const QColor& background)
{
    flags &= ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom);
    const bool wraps = (flags & Qt::TextWordWrap) != 0;
    const QRectF bounds =
        QFontMetricsF(font).boundingRect(QRectF(0, 0, wraps ? width : 100000, 100000), flags, text);
    auto paint = [&](const QColor& ink) {
        QImage image(bounds.toAlignedRect().size() + QSize(16, 16), QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(8, 8, wraps ? width : bounds.width() + 1, bounds.height() + 1), flags, text);
        return image;
    };
    return InkOf(paint(QColor(255, 0, 0)), paint(QColor(0, 0, 255))).size();
}

// A fault when the painted ink is smaller than the same text painted uncut: some of it was cut at
// the edge of its room. A pixel less either way is the same text at another sub-pixel place.
void CompareInk(const std::string& what, const QRect& painted, const QSize& uncut, std::vector<std::string>& faults)
{
    if (uncut.isEmpty()) return;
    if (painted.width() + 1 < uncut.width() || painted.height() + 1 < uncut.height()) {
        char line[160];
        std::snprintf(line, sizeof line, ": its text shows %dx%d pixels of ink at (%d,%d), whole it has %dx%d",
                      painted.width(), painted.height(), painted.x(), painted.y(), uncut.width(), uncut.height());
        faults.push_back(what + line);
    }
}

// The spin control whose buddy the edit is, among the edit's siblings.
CSpinButtonCtrl* SpinOf(QWidget* edit)
{
    QWidget* parent = edit->parentWidget();
    if (!parent) return nullptr;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType()) continue;
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (spin && spin->GetBuddy() && spin->GetBuddy()->GetWidget() == edit) return spin;
    }
    return nullptr;
}

// Whether a person can type a minus sign into the edit.
bool TakesSign(const QLineEdit* edit)
{
    if (edit->isReadOnly()) return false;
    const QValidator* validator = edit->validator();
    if (!validator) return true;
    QString text = QStringLiteral("-1");
    int at = 2;
    return validator->validate(text, at) != QValidator::Invalid;
}

// The widest values an edit must show: with a spin control, the widest number of its range in the
// edit's font and, where a minus can be typed, the widest negation of one (a typed "-90" shows as
// typed, not as "90"); otherwise the text it holds.
std::vector<QString> WidestValues(QLineEdit* edit)
{
    CSpinButtonCtrl* spin = SpinOf(edit);
    if (!spin) return {edit->text()};
    int lo = 0, hi = 0;
    spin->GetRange(lo, hi);
    if (lo > hi) std::swap(lo, hi);
    std::vector<long long> values{lo, hi};
    if (static_cast<long long>(hi) - lo <= 2000) {
        for (long long v = lo; v <= hi; ++v) values.push_back(v);
    } else {
        // Every number of one repeated digit within the range.
        for (int digits = 1; digits <= 10; ++digits)
            for (int d = 1; d <= 9; ++d) {
                long long v = 0;
                for (int i = 0; i < digits; ++i) v = v * 10 + d;
                for (long long signedValue : {v, -v})
                    if (signedValue >= lo && signedValue <= hi) values.push_back(signedValue);
            }
    }
    const QFontMetricsF metrics(edit->font());
    auto widestOf = [&metrics](const std::vector<long long>& numbers) {
        QString widest;
        for (long long v : numbers) {
            const QString text = QString::number(v);
            if (widest.isEmpty() || metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
        }
        return widest;
    };
    std::vector<QString> out{widestOf(values)};
    std::vector<long long> negated;
    for (long long v : values)
        if (v > 0) negated.push_back(-v);
    if (!negated.empty() && TakesSign(edit)) {
        const QString widest = widestOf(negated);
        if (metrics.horizontalAdvance(widest) > metrics.horizontalAdvance(out[0])) out.push_back(widest);
    }
    return out;
}

// The ink of the edit with text in it, as the edit paints it; the edit is left as it was, and
// nobody hears of the change.
QRect PaintedEditText(QLineEdit* edit, const QString& text)
{
    const QSignalBlocker quiet(edit);
    const QString before = edit->text();
    const int cursor = edit->cursorPosition();
    const bool readOnly = edit->isReadOnly();
    // Read-only, so that no blinking cursor joins the ink.
    edit->setReadOnly(true);
    edit->setText(text);
    const QRect ink = PaintedText(edit);
    edit->setText(before);
    edit->setCursorPosition(cursor);
    edit->setReadOnly(readOnly);
    return ink;
}

// Finds where c's text is painted and reports ink of it that its control cuts off: the text as the
// control paints it against the same text painted where nothing cuts it.
void MeasureText(const DialogTemplate& tmpl, Control& c, std::vector<std::string>& faults)
{
    QWidget* w = c.widget;
    QRect extra;   // a check box's box or a radio button's circle, in the widget
    QString text;  // the text the control paints
    int flags = Qt::AlignLeft | Qt::AlignTop;
    int wrapWidth = 0;
    const bool shown = w->isVisibleTo(w->window());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
        if (label->wordWrap()) {
            flags |= Qt::TextWordWrap;
            wrapWidth = label->contentsRect().width();
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        text = box->title();
        flags |= Qt::TextShowMnemonic;
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->icon().isNull() || (c.item->style & BS_TYPEMASK) == BS_OWNERDRAW) {
            c.solid = true;
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (qobject_cast<QCheckBox*>(w))
            extra = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button);
        else if (qobject_cast<QRadioButton*>(w))
            extra = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        else
            c.solid = true;
        text = button->text();
        flags |= Qt::TextShowMnemonic;
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An edit fills its rectangle; the widest value it is made for must show whole in it.
        c.solid = true;
        for (const QString& widest : WidestValues(edit))
            if (!widest.isEmpty() && shown)
                CompareInk(Describe(tmpl, c) + " showing \"" + widest.toStdString() + "\"",
                           PaintedEditText(edit, widest), UncutText(edit->font(), flags, widest, 0, edit->palette().color(QPalette::Base)), faults);
        return;
    } else {
        // Lists, combo boxes, scroll bars and spin controls fill their rectangles; frames draw
        // only their edges.
        c.solid = qobject_cast<QFrame*>(w) == nullptr || qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        return;
    }
    QRect painted;
    if (!text.isEmpty() && shown) {
        painted = PaintedText(w);
        CompareInk(Describe(tmpl, c), painted, UncutText(w->font(), flags, text, wrapWidth, w->palette().color(w->backgroundRole())), faults);
    }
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

// Whether the widget bounds a room for other controls with lines it paints: a group box, or a
// frame drawn as a box.
bool IsContainer(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w)) return true;
    const auto* frame = qobject_cast<const QFrame*>(w);
    return frame && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractScrollArea*>(w) &&
           frame->frameShape() != QFrame::NoFrame;
}

// Whether two colours differ enough to be a line against a face.
bool Differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48;
}

// The room a container leaves inside its lines and below its title, in its own coordinates, found
// from its painting: the container alone (without what lies in it) is painted, and from its middle
// each edge is sought as the first pixel that differs from the face there, looking along several
// rows or columns; the nearest edge to the middle found along any of them bounds the room. Empty
// when the container is too small to have a middle.
QRect InnerRoom(QWidget* container)
{
    const QSize size = container->size();
    if (size.width() < 8 || size.height() < 8) return QRect();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    container->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    const QRgb face = image.pixel(cx, cy);
    int left = 0, top = 0, right = size.width() - 1, bottom = size.height() - 1;
    // The top and bottom first, so that the rows that seek the sides run below the title.
    for (int k = 1; k <= 7; ++k) {
        const int x = size.width() * k / 8;
        for (int y = cy; y >= 0; --y)
            if (Differs(image.pixel(x, y), face)) {
                top = std::max(top, y + 1);
                break;
            }
        for (int y = cy; y < size.height(); ++y)
            if (Differs(image.pixel(x, y), face)) {
                bottom = std::min(bottom, y - 1);
                break;
            }
    }
    if (bottom < top) return QRect();
    for (int k = 0; k <= 4; ++k) {
        const int y = top + (bottom - top) * k / 4;
        for (int x = cx; x >= 0; --x)
            if (Differs(image.pixel(x, y), face)) {
                left = std::max(left, x + 1);
                break;
            }
        for (int x = cx; x < size.width(); ++x)
            if (Differs(image.pixel(x, y), face)) {
                right = std::min(right, x - 1);
                break;
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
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

    // Whatever lies on a group box or frame lies in the room its lines leave below its title: no
    // control stands on a line or crosses it. A container lying inside another control (a cell in
    // a grid's frame) is that control's content, not its room.
    for (const Control& k : controls) {
        if (!IsContainer(k.widget) || !k.widget->isVisibleTo(root)) continue;
        const QRect room = InnerRoom(k.widget).translated(k.geometry.topLeft());
        for (const Control& c : controls) {
            if (&c == &k || !c.widget->isVisibleTo(root) || !c.geometry.intersects(k.geometry)) continue;
            if (c.geometry.contains(k.geometry)) continue;
            if (!room.contains(c.geometry))
                faults.push_back(Describe(*tmpl, c) + " " + Rect(c.geometry) + " lies on the lines of " +
                                 Describe(*tmpl, k) + " " + Rect(k.geometry) + ", whose room is " + Rect(room));
        }
    }
    if (holder && IsContainer(holder)) {
        const QRect room = InnerRoom(holder);
        for (const Control& c : controls) {
            if (!c.widget->isVisibleTo(root)) continue;
            const QRect inHolder = c.geometry.translated(root->pos());
            if (!room.contains(inHolder))
                faults.push_back(Describe(*tmpl, c) + " " + Rect(inHolder) +
                                 " lies on the lines of the box the page sits in, whose room is " + Rect(room));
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
