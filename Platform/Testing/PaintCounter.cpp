#include "PaintCounter.h"

#include "CWnd.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <sstream>
#include <vector>

class PaintCounter::Filter : public QObject {
public:
    struct Seen {
        QPointer<QWidget> widget;
        int count = 0;
    };
    std::map<const QObject*, Seen> seen;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Paint || type == QEvent::UpdateRequest) && object->isWidgetType()) {
            Seen& s = seen[object];
            s.widget = static_cast<QWidget*>(object);
            ++s.count;
        }
        return false;
    }
};

PaintCounter::PaintCounter() : m_filter(std::make_unique<Filter>())
{
    QApplication::instance()->installEventFilter(m_filter.get());
}

PaintCounter::~PaintCounter() { QApplication::instance()->removeEventFilter(m_filter.get()); }

void PaintCounter::Reset() { m_filter->seen.clear(); }

namespace {

bool Inside(QWidget* widget, CWnd* window)
{
    QWidget* own = window ? window->GetWidget() : nullptr;
    if (!widget || !own) return false;
    QWidget* top = own->window();
    return widget == top || top->isAncestorOf(widget);
}

}  // namespace

int PaintCounter::Within(CWnd* window) const
{
    int total = 0;
    for (const auto& [object, s] : m_filter->seen)
        if (Inside(s.widget.data(), window)) total += s.count;
    return total;
}

std::string PaintCounter::Describe(CWnd* window) const
{
    std::ostringstream out;
    for (const auto& [object, s] : m_filter->seen) {
        QWidget* w = s.widget.data();
        if (!Inside(w, window)) continue;
        out << w->metaObject()->className();
        if (CWnd* wnd = CWnd::FromWidget(w)) out << " id " << wnd->GetDlgCtrlID();
        out << " painted " << s.count << " times; ";
    }
    return out.str();
}

std::string PaintsAtRest(CWnd* window, int milliseconds)
{
    // The one paint a window at rest is meant to make is the blinking text caret of an edit field
    // with the focus; it stands still while this looks.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    struct Restore {
        int flash;
        ~Restore() { QApplication::setCursorFlashTime(flash); }
    } restore{flash};
    PaintCounter counter;
    // The paints that showing or changing the window asked for run first; a window that keeps
    // painting is still painting after them.
    for (int i = 0; i < 5; ++i) QTest::qWait(40);
    counter.Reset();
    QTest::qWait(milliseconds);
    return counter.Within(window) ? counter.Describe(window) : std::string();
}
