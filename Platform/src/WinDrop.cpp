// Dropped files: the toolkit's drag-and-drop events on a window that accepts files become one
// WM_DROPFILES message with the local files' whole paths. Links to anything but local files are
// left out; a drop with none is refused.
#include "WinDrop.h"

#include "CWnd.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct DropData {
    std::vector<std::string> files;
    POINT point;
};

// The drops not yet finished. A drop handle is the address of its DropData, and looking it up here
// first means a finished or unknown handle is turned down without being dereferenced.
std::unordered_set<DropData*>& Drops()
{
    static std::unordered_set<DropData*> drops;
    return drops;
}

DropData* DropOf(HDROP drop)
{
    DropData* d = reinterpret_cast<DropData*>(drop);
    return Drops().count(d) ? d : nullptr;
}

// Paths come out as UTF-8, so the lengths DragQueryFileA reports count bytes, not characters.
std::vector<std::string> LocalFiles(const QMimeData* mime)
{
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile().toUtf8().toStdString());
    return files;
}

class DropFilter : public QObject {
public:
    explicit DropFilter(HWND window) : m_window(window) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (LocalFiles(drag->mimeData()).empty())
                    drag->ignore();
                else
                    drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                std::vector<std::string> files = LocalFiles(drop->mimeData());
                if (files.empty() || !CWnd::FromHandle(m_window)) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                DropData* d = new (std::nothrow) DropData;
                if (!d) return true;
                d->files = std::move(files);
                const QPoint at = drop->position().toPoint();
                d->point = POINT{at.x(), at.y()};
                // The drop is listed before the message goes out, because the receiver's queries
                // are answered only for listed drops. From here on the receiver owns it and has to
                // end it with DragFinish.
                Drops().insert(d);
                ::SendMessage(m_window, WM_DROPFILES, reinterpret_cast<WPARAM>(d), 0);
                return true;
            }
            default: return false;
        }
        (void)object;
    }

private:
    HWND m_window;
};

// The widget owns its filter and may delete it first. The QPointer then reads null, and the delete
// in DragAcceptFiles does nothing.
std::map<HWND, QPointer<DropFilter>>& Filters()
{
    static std::map<HWND, QPointer<DropFilter>> filters;
    return filters;
}

}  // namespace

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    const DropData* d = DropOf(drop);
    if (!d) return 0;
    // This index asks for the number of files instead of a path.
    if (index == 0xFFFFFFFFu) return UINT(d->files.size());
    if (index >= d->files.size()) return 0;
    const std::string& path = d->files[index];
    // Without a buffer the length is returned without the terminator, so a caller must allocate
    // one byte more.
    if (!buffer) return UINT(path.size());
    if (size == 0) return 0;
    // One byte is kept for the terminator: a 10-byte path with size 8 copies 7 bytes, ends them at
    // buffer[7] and returns 7.
    const size_t n = std::min(path.size(), size_t(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    const DropData* d = DropOf(drop);
    if (!d || !point) return FALSE;
    *point = d->point;
    return TRUE;
}

void DragFinish(HDROP drop)
{
    DropData* d = DropOf(drop);
    if (!d) return;
    // Taken off the list before it is freed, so a second DragFinish on the same handle stops at
    // the check above.
    Drops().erase(d);
    delete d;
}

void DragAcceptFiles(HWND window, BOOL accept)
{
    CWnd* wnd = CWnd::FromHandle(window);
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    // The earlier filter goes first, so repeated calls leave at most one per window. This also
    // runs when the window has no widget any more, which clears its old entry.
    auto it = Filters().find(window);
    if (it != Filters().end()) {
        delete it->second.data();
        Filters().erase(it);
    }
    if (!widget) return;
    widget->setAcceptDrops(accept != FALSE);
    if (!accept) return;
    // The filter goes with the widget.
    auto* filter = new DropFilter(window);
    filter->setParent(widget);
    widget->installEventFilter(filter);
    Filters()[window] = filter;
}

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(GetSafeHwnd(), accept); }
