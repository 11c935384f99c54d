// The tool bar over the toolkit's tool bar: one action per button, its picture painted through our
// own device context, its tip from the string table. A click asks the frame first, as the command
// may have been disabled since the last idle update.
#include "CToolBar.h"

#include "CFrameWnd.h"
#include "FrameInternal.h"
#include "StandardIds.h"
#include "StringTable.h"
#include "WindowInternal.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <vector>

namespace {

// The map is a local static, built on first use, so a template can be registered even while other
// static objects are still being constructed.
std::map<UINT, const TOOLBARTEMPLATE*>& ToolBarTemplates()
{
    static std::map<UINT, const TOOLBARTEMPLATE*> templates;
    return templates;
}

// Paints one button picture with the template's painter into a memory context and reads it back.
QPixmap ButtonPicture(const TOOLBARTEMPLATE& t, int image, UINT id)
{
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, t.width, t.height))
        return QPixmap();
    CBitmap* previous = dc.SelectObject(&bitmap);
    const QColor face = QApplication::palette().button().color();
    dc.FillSolidRect(0, 0, t.width, t.height, RGB(face.red(), face.green(), face.blue()));
    if (t.paint) t.paint(dc.GetSafeHdc(), image, id, t.width, t.height);
    // The bitmap must be out of the device context before GetDIBits reads it, and before it is
    // destroyed at the end of the function.
    dc.SelectObject(previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = t.width;
    info.bmiHeader.biHeight = t.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Rows of a 24-bit bitmap are padded to a multiple of four bytes. A width of 15 needs 45
    // bytes: (360 + 31) / 32 = 12, times 4 gives a stride of 48.
    const int stride = ((t.width * 24 + 31) / 32) * 4;
    std::vector<unsigned char> bits(size_t(stride) * size_t(t.height));
    if (GetDIBits(dc.GetSafeHdc(), HBITMAP(bitmap.GetSafeHandle()), 0, UINT(t.height), bits.data(), &info,
                  DIB_RGB_COLORS) != t.height)
        return QPixmap();
    QImage picture(t.width, t.height, QImage::Format_RGB32);
    for (int y = 0; y < t.height; ++y) {
        // A positive biHeight means the rows come bottom-up, so picture row 0 is read from the
        // last row of bits. Each pixel is stored blue, green, red, hence the reversed indexes
        // below.
        const unsigned char* row = &bits[size_t(stride) * size_t(t.height - 1 - y)];
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < t.width; ++x) out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
    return QPixmap::fromImage(picture);
}

}  // namespace

// Keeps the pointer, not a copy, so the template must stay alive as long as bars may be loaded
// from it. Registering an id again replaces the earlier template.
void RegisterToolBarTemplate(UINT id, const TOOLBARTEMPLATE* bar) { ToolBarTemplates()[id] = bar; }

// The two vectors run in parallel: entry i of both describes the same button or gap, so they must
// be filled and cleared together.
struct CToolBar::Impl {
    std::vector<UINT> ids;
    std::vector<QAction*> actions;  // null for gaps
};

CToolBar::CToolBar() : m_impl(new Impl) {}

CToolBar::~CToolBar()
{
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    delete m_impl;
}

// Fails when the bar already has a widget or when the parent is not a frame with a main window.
// The rectangle is ignored, as the toolkit lays the bar out. Buttons come later, from LoadToolBar.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT, UINT id)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    QMainWindow* window = MainWindowOf(frame);
    if (GetWidget() || !window) return FALSE;
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("toolBar%1").arg(id));
    bar->setMovable((style & CBRS_GRIPPER) != 0);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (!(ctrlStyle & TBSTYLE_FLAT)) bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset gray; }"));
    AttachWidget(bar);
    SetOwnsWidget(this, true);
    SetDlgCtrlID(int(id));
    m_dwStyle = style;
    frame->AddControlBar(this);
    window->addToolBar(style & CBRS_ALIGN_BOTTOM ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, RECT{}, id); }

// Replaces all the buttons with those of a registered template. Everything that can fail is
// checked before the bar is cleared, so a failed call leaves the old buttons in place.
BOOL CToolBar::LoadToolBar(UINT id)
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    const auto it = ToolBarTemplates().find(id);
    if (!bar || it == ToolBarTemplates().end() || !it->second) return FALSE;
    const TOOLBARTEMPLATE& t = *it->second;
    if (t.width <= 0 || t.height <= 0 || (t.count && !t.ids)) return FALSE;
    bar->clear();
    m_impl->ids.clear();
    m_impl->actions.clear();
    bar->setIconSize(QSize(t.width, t.height));
    // The click handler keeps the handle instead of the object's address: once the bar is
    // destroyed, the handle maps to nothing and the click is dropped.
    const HWND self = GetSafeHwnd();
    int image = 0;
    for (size_t i = 0; i < t.count; ++i) {
        const UINT command = t.ids[i];
        m_impl->ids.push_back(command);
        if (command == ID_SEPARATOR) {
            bar->addSeparator();
            m_impl->actions.push_back(nullptr);
            continue;
        }
        // Only real buttons advance image. With the ids A, separator, B, the painter gets image 0
        // for A and 1 for B.
        QAction* action = bar->addAction(QIcon(ButtonPicture(t, image++, command)), QString());
        CString text;
        if (FindResourceString(command, &text)) {
            // The tip is the part after the newline. For "Open a file\nOpen" the newline is at 11,
            // so Mid(12) gives "Open"; a text without a newline gives an empty tip.
            const int newline = text.Find('\n');
            const CString tip = newline >= 0 ? text.Mid(newline + 1) : CString();
            action->setText(QString::fromUtf8(tip.GetString()));
            action->setToolTip(QString::fromUtf8(tip.GetString()));
        }
        action->setData(QVariant::fromValue<uint>(command));
        QObject::connect(action, &QAction::triggered, action, [self, command] {
            auto* toolBar = dynamic_cast<CToolBar*>(CWnd::FromHandle(self));
            if (toolBar && toolBar->m_pDockSite) toolBar->m_pDockSite->ExecuteCommand(command);
        });
        m_impl->actions.push_back(action);
    }
    return TRUE;
}

int CToolBar::GetCount() const { return int(m_impl->ids.size()); }

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && size_t(index) < m_impl->ids.size() ? m_impl->ids[size_t(index)] : 0;
}

// The rectangle is relative to the bar, with right and bottom exclusive. It stays all zero for a
// bad index or a gap.
void CToolBar::GetItemRect(int index, RECT* rect) const
{
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    if (!bar || index < 0 || size_t(index) >= m_impl->actions.size()) return;
    QAction* action = m_impl->actions[size_t(index)];
    if (!action) return;
    if (QWidget* button = bar->widgetForAction(action)) {
        const QRect g = button->geometry();
        *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
}

// Gaps have no action and are passed over, so asking for a separator's id gives FALSE, just as an
// unknown id does.
BOOL CToolBar::IsButtonEnabled(UINT id) const
{
    for (size_t i = 0; i < m_impl->ids.size(); ++i)
        if (m_impl->ids[i] == id && m_impl->actions[i]) return m_impl->actions[i]->isEnabled();
    return FALSE;
}

CString CToolBar::GetButtonTip(UINT id) const
{
    for (size_t i = 0; i < m_impl->ids.size(); ++i)
        if (m_impl->ids[i] == id && m_impl->actions[i])
            return CString(m_impl->actions[i]->toolTip().toUtf8().toStdString());
    return CString();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    if (!target) return;
    for (size_t i = 0; i < m_impl->ids.size(); ++i) {
        QAction* action = m_impl->actions[i];
        if (!action) continue;
        CCmdUI ui;
        ui.m_nID = m_impl->ids[i];
        ui.m_nIndex = UINT(i);
        ui.m_bEnabled = action->isEnabled();
        // When no update handler answers, the button is enabled, unless disableIfNoHandler is set:
        // then it is enabled only if the target can handle the command.
        if (!ui.DoUpdate(target, FALSE))
            ui.Enable(disableIfNoHandler ? target->HasCommandHandler(ui.m_nID) : TRUE);
        if (ui.m_bEnableChanged) action->setEnabled(ui.m_bEnabled != FALSE);
        // A button becomes checkable the first time a check is reported and stays so, which lets a
        // later zero uncheck it. setChecked does not emit triggered, so no command runs from here.
        if (ui.m_nCheck) action->setCheckable(true);
        if (action->isCheckable()) action->setChecked(ui.m_nCheck != 0);
    }
}
