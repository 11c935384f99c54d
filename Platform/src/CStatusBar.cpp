// The status bar: one label per pane in a row along the frame's bottom edge. It is not the
// toolkit's status bar, so the toolkit's hover tips never write into it.
#include "CStatusBar.h"

#include "CFrameWnd.h"
#include "FrameInternal.h"
#include "StandardIds.h"
#include "StringTable.h"
#include "WindowInternal.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <vector>

struct CStatusBar::Impl {
    struct Pane {
        UINT id;
        UINT style;
        int width;
        QLabel* label;
        CString text;
    };
    std::vector<Pane> panes;
    QHBoxLayout* row = nullptr;
};

namespace {

void Style(QLabel* label, UINT style, int width, bool stretch)
{
    label->setFrameShape(style & SBPS_NOBORDERS ? QFrame::NoFrame : QFrame::Panel);
    label->setFrameShadow(style & SBPS_POPOUT ? QFrame::Raised : QFrame::Sunken);
    label->setEnabled(!(style & SBPS_DISABLED));
    if (stretch) {
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        label->setFixedWidth(width + 2 * label->frameWidth() + 6);
    }
}

}  // namespace

CStatusBar::CStatusBar() : m_impl(new Impl) {}

CStatusBar::~CStatusBar()
{
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    delete m_impl;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    QMainWindow* window = MainWindowOf(frame);
    if (GetWidget() || !window) return FALSE;
    // A plain row widget placed where the toolkit keeps its status bar; hover tips are stopped by
    // the frame before they reach it.
    auto* bar = new QStatusBar(window);
    bar->setSizeGripEnabled(true);
    auto* row = new QWidget(bar);
    m_impl->row = new QHBoxLayout(row);
    m_impl->row->setContentsMargins(0, 0, 0, 0);
    m_impl->row->setSpacing(2);
    bar->addWidget(row, 1);
    window->setStatusBar(bar);
    AttachWidget(bar);
    SetOwnsWidget(this, true);
    SetDlgCtrlID(int(id));
    m_dwStyle = style;
    frame->AddControlBar(this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (!m_impl->row || count < 0 || (count > 0 && !ids)) return FALSE;
    for (Impl::Pane& p : m_impl->panes) delete p.label;
    m_impl->panes.clear();
    QWidget* row = m_impl->row->parentWidget();
    for (int i = 0; i < count; ++i) {
        Impl::Pane pane{ids[i], i == 0 ? UINT(SBPS_NOBORDERS | SBPS_STRETCH) : SBPS_NORMAL, 0,
                        new QLabel(row), CString()};
        CString text;
        if (ids[i] != ID_SEPARATOR && FindResourceString(ids[i], &text)) {
            // Indicators are as wide as their text; the text shows while their key is on, which
            // this platform cannot read, so they stay empty.
            pane.width = QFontMetrics(pane.label->font()).horizontalAdvance(QString::fromUtf8(text.GetString()));
        }
        if (i == 0) {
            CString idle;
            if (FindResourceString(AFX_IDS_IDLEMESSAGE, &idle)) pane.text = idle;
            pane.label->setText(QString::fromUtf8(pane.text.GetString()));
        }
        Style(pane.label, pane.style, pane.width, pane.style & SBPS_STRETCH);
        m_impl->row->addWidget(pane.label, pane.style & SBPS_STRETCH ? 1 : 0);
        m_impl->panes.push_back(pane);
    }
    return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || size_t(index) >= m_impl->panes.size()) return;
    Impl::Pane& p = m_impl->panes[size_t(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Style(p.label, style, width, style & SBPS_STRETCH);
    m_impl->row->setStretchFactor(p.label, style & SBPS_STRETCH ? 1 : 0);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || size_t(index) >= m_impl->panes.size()) return;
    const Impl::Pane& p = m_impl->panes[size_t(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && size_t(index) < m_impl->panes.size() ? m_impl->panes[size_t(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || size_t(index) >= m_impl->panes.size()) return;
    const Impl::Pane& p = m_impl->panes[size_t(index)];
    SetPaneInfo(index, p.id, style, p.width);
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    if (index < 0 || size_t(index) >= m_impl->panes.size()) return FALSE;
    Impl::Pane& p = m_impl->panes[size_t(index)];
    p.text = text;
    p.label->setText(QString::fromUtf8(p.text.GetString()));
    // Painted now, not at the next turn of the message loop, so that progress shows during a long
    // command.
    if (update && p.label->isVisible()) p.label->repaint();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && size_t(index) < m_impl->panes.size() ? m_impl->panes[size_t(index)].text : CString();
}

int CStatusBar::GetCount() const { return int(m_impl->panes.size()); }

void CStatusBar::GetItemRect(int index, RECT* rect) const
{
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || size_t(index) >= m_impl->panes.size() || !GetWidget()) return;
    QLabel* label = m_impl->panes[size_t(index)].label;
    const QPoint at = label->mapTo(GetWidget(), QPoint(0, 0));
    *rect = RECT{at.x(), at.y(), at.x() + label->width(), at.y() + label->height()};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
