// The frame over the toolkit's main window: its menu bar is rebuilt from the frame's menu each time
// a menu opens, after the update handlers have set the items' states; accelerators are matched in
// PreTranslateMessage; the bars dock into the main window's areas and the view is its central
// widget.
#include "CFrameWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <vector>

#include "BusyMode.h"
#include "CControlBar.h"
#include "CDocument.h"
#include "CView.h"
#include "CWinApp.h"
#include "DialogTemplate.h"
#include "FrameInternal.h"
#include "MenuInternal.h"
#include "StandardIds.h"
#include "StringTable.h"
#include "WindowInternal.h"

namespace {

// The state of one menu item for its update handler, written straight into the item.
class MenuItemCmdUI : public CCmdUI {
public:
    explicit MenuItemCmdUI(MenuItemData* item) : m_item(item) {}
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        // Enabling must clear both bits, since either one may have come with the item.
        m_item->flags =
            on ? (m_item->flags & ~(MF_GRAYED | MF_DISABLED)) : (m_item->flags | MF_GRAYED);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        m_item->flags = check ? (m_item->flags | MF_CHECKED) : (m_item->flags & ~MF_CHECKED);
    }
    void SetText(const char* text) override
    {
        CCmdUI::SetText(text);
        m_item->text = text ? text : "";
    }

private:
    // Not owned. It points into the menu's item vector, so it holds only while that vector is not
    // resized.
    MenuItemData* m_item;
};

// Status tips of menus and tool bars must not write into the frame's message pane.
class StatusTipEater : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true ends the event at the main window this filter is installed on.
        return event->type() == QEvent::StatusTip;
    }
};

}  // namespace

struct CFrameWnd::Impl {
    CMenu menu;
    // Not owned; bars enter and leave through AddControlBar and RemoveControlBar.
    std::vector<CControlBar*> bars;
    StatusTipEater tipEater;
    // The sides the frame offers for docking. It stays 0 until EnableDocking, and DockControlBar
    // then pins bars in place.
    DWORD dockStyle = 0;
    // Zero means no handler was registered, which the destructor relies on.
    int idleHandler = 0;
};

struct FrameAccess {
    static CFrameWnd::Impl* ImplOf(CFrameWnd* f) { return f->m_frame; }
};

// clang-format off
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
END_MESSAGE_MAP()
// clang-format on

CFrameWnd::CFrameWnd() : m_frame(new Impl) {}

CFrameWnd::~CFrameWnd()
{
    if (m_frame->idleHandler) RemoveIdleHandler(m_frame->idleHandler);
    // OnDestroy clears this pointer too; the test here covers a frame deleted without its window
    // having been destroyed.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    delete m_frame;
}

QMainWindow* MainWindowOf(CFrameWnd* frame)
{
    return frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
}

void SetFrameClient(CFrameWnd* frame, QWidget* widget)
{
    // QMainWindow takes ownership of its central widget and deletes the one it replaces.
    if (QMainWindow* window = MainWindowOf(frame)) window->setCentralWidget(widget);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Works in a fixed order: title, PreCreateWindow, widget, menu, accelerators, idle handler, and
// WM_CREATE last. The view is therefore created in a frame that already has its handle and menu.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // A frame loads once; a second call is refused before anything changes.
    if (GetWidget()) return FALSE;
    CREATESTRUCT cs{};
    cs.style = LONG(style);
    cs.x = 0;
    cs.y = 0;
    cs.cx = 640;
    cs.cy = 480;
    CString title;
    if (FindResourceString(resourceId, &title)) {
        // The frame's title is the part before the first newline, so "Editor\nDoc" gives "Editor".
        // A string without a newline is used whole.
        const int newline = title.Find('\n');
        m_strTitle = newline >= 0 ? title.Left(newline) : title;
    }
    cs.lpszName = m_strTitle;
    // PreCreateWindow gets cs by reference, and the position and size it leaves there are used
    // below. FALSE stops the load before a widget exists.
    if (!PreCreateWindow(cs)) return FALSE;

    auto* window = new QMainWindow(parent ? parent->GetWidget() : nullptr);
    // Qt must not free the widget on close, because the frame is marked as its owner below.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    window->setWindowTitle(QString::fromUtf8(m_strTitle.GetString()));
    // The frame's icon is the registered icon of the frame's resource id.
    const QImage icon = ImageOfIcon(IconResourceOf(LoadIconResource(static_cast<int>(resourceId))));
    if (!icon.isNull()) window->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    window->installEventFilter(&m_frame->tipEater);
    AttachWidget(window);
    SetOwnsWidget(this, true);

    // The menu bar: each top-level submenu is filled anew, with fresh states, as it opens.
    if (m_frame->menu.LoadMenu(resourceId)) {
        MenuData* bar = MenuOf(m_frame->menu);
        // The lambdas keep the handle instead of this and look the frame up at each run. A queued
        // command may run after the frame has gone, and then it does nothing.
        const HWND self = GetSafeHwnd();
        const std::function<void(QMenu*, MenuData*)> refresh = [self](QMenu* menu, MenuData* data) {
            auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(self));
            if (!frame) return;
            for (size_t i = 0; i < data->items.size(); ++i) {
                MenuItemData& item = data->items[i];
                if (item.popup || (item.flags & MF_SEPARATOR)) continue;
                MenuItemCmdUI ui(&item);
                ui.m_nID = item.id;
                ui.m_nIndex = UINT(i);
                // DoUpdate returns false when no update handler answered. The item is then enabled
                // exactly when some target handles its command.
                if (!ui.DoUpdate(frame, FALSE)) ui.Enable(frame->HasCommandHandler(item.id));
            }
            FillToolkitMenu(menu, data, nullptr);
        };
        for (MenuItemData& top : bar->items) {
            if (!top.popup) continue;
            QMenu* menu = window->menuBar()->addMenu(QString::fromUtf8(top.text.c_str()));
            MenuData* data = top.popup;
            QObject::connect(menu, &QMenu::aboutToShow, menu,
                             [menu, data, refresh] { refresh(menu, data); });
            QObject::connect(menu, &QMenu::triggered, menu, [self](QAction* action) {
                const UINT id = action->data().toUInt();
                // As a menu's WM_COMMAND, the command runs once the menu has gone.
                QMetaObject::invokeMethod(
                    qApp,
                    [self, id] {
                        // A pick made before busy work began and run only now: the work holds
                        // the windows, and what was done to them starts nothing.
                        if (InBusyMode()) return;
                        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(self)))
                            frame->ExecuteCommand(id);
                    },
                    Qt::QueuedConnection);
            });
            // This first fill runs no update handlers; states are brought up to date when the menu
            // opens.
            FillToolkitMenu(menu, data, nullptr);
        }
    }
    m_hAccelTable = LoadAcceleratorsA(nullptr, resourceId);
    // The bars show their commands' states after every input the program handled.
    m_frame->idleHandler = AddIdleHandler([self = GetSafeHwnd()] {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(self)))
            frame->OnIdleUpdateCmdUI();
    });

    cs.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    cs.lpCreateParams = context;
    // Leads to OnCreate, which creates the view from the context carried in lpCreateParams. The
    // answer -1 means that this failed.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (!OnCreateClient(cs, context)) return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    // A frame without a view class is valid and simply has no view.
    if (!context || !context->m_pNewViewClass) return TRUE;
    CCmdTarget* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        // Deletes object and not view, which is null here. If CreateObject returned nothing,
        // deleting null does no harm.
        delete object;
        return FALSE;
    }
    if (!view->Create(this, AFX_IDW_PANE_FIRST, context->m_pCurrentDoc)) {
        delete view;
        return FALSE;
    }
    // Set only once Create has succeeded, so commands are not routed to a half-made view.
    m_pViewActive = view;
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    // The view is updated before the window is shown, so it first appears with its contents in
    // place.
    if (m_pViewActive) m_pViewActive->OnInitialUpdate();
    if (doc) OnUpdateFrameTitle(TRUE);
    if (makeVisible) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    // With the document title "a.txt" and the frame title "Editor" the window reads "a.txt -
    // Editor". Without a document or a title only "Editor" remains.
    if (addToTitle && doc && !doc->GetTitle().IsEmpty())
        SetWindowText(doc->GetTitle() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

CMenu* CFrameWnd::GetMenu() const
{
    return m_frame->menu.GetSafeHmenu() ? &m_frame->menu : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Activating the layout applies it now instead of at the next pass of the event loop.
    if (QWidget* w = GetWidget())
        if (w->layout()) w->layout()->activate();
}

void CFrameWnd::EnableDocking(DWORD dockStyle) { m_frame->dockStyle = dockStyle; }

void CFrameWnd::DockControlBar(CControlBar* bar)
{
    QMainWindow* window = MainWindowOf(this);
    auto* toolBar = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
    if (!window || !toolBar) return;
    Qt::ToolBarAreas areas;
    // A side counts only if both bar and frame allow it: a bar for top and left in a frame for top
    // and bottom may dock only at the top.
    const DWORD allowed = bar->m_dwDockStyle & m_frame->dockStyle;
    if (allowed & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (allowed & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (allowed & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (allowed & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    // With no side in common the bar gets the top area and cannot be moved.
    toolBar->setAllowedAreas(areas ? areas : Qt::TopToolBarArea);
    toolBar->setMovable(areas != Qt::ToolBarAreas());
    // The starting side comes from the bar's own style, not from the allowed sides. Bottom is
    // tested first, then left, then right, and top is what remains.
    const DWORD side = bar->m_dwStyle & CBRS_ALIGN_ANY;
    const Qt::ToolBarArea area = side & CBRS_ALIGN_BOTTOM  ? Qt::BottomToolBarArea
                                 : side & CBRS_ALIGN_LEFT  ? Qt::LeftToolBarArea
                                 : side & CBRS_ALIGN_RIGHT ? Qt::RightToolBarArea
                                                           : Qt::TopToolBarArea;
    window->addToolBar(area, toolBar);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    if (bar && bar->GetWidget()) bar->GetWidget()->setVisible(show != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_frame->bars)
        if (UINT(bar->GetDlgCtrlID()) == id) return bar;
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar added twice is kept once, or each idle pass would update it twice.
    if (bar && std::find(m_frame->bars.begin(), m_frame->bars.end(), bar) == m_frame->bars.end()) {
        m_frame->bars.push_back(bar);
        bar->m_pDockSite = this;
    }
}

// Drops the pointer without deleting the bar; a bar that is not in the list changes nothing.
void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_frame->bars, bar); }

void CFrameWnd::OnBarCheck(UINT id)
{
    if (CControlBar* bar = GetControlBar(id)) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    cmdUI->Enable(bar != nullptr);
    // isHidden reports only the bar's own state, so a bar stays checked while the frame around it
    // is not yet on screen.
    cmdUI->SetCheck(bar && bar->GetWidget() && !bar->GetWidget()->isHidden() ? 1 : 0);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    // The view first (and through it the document), then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, cmdUI)) return TRUE;
    if (CWnd::OnCmdMsg(id, code, cmdUI)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, cmdUI);
}

BOOL CFrameWnd::IsCommandEnabled(UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    // An update handler decides if there is one; otherwise having a command handler is enough.
    if (ui.DoUpdate(this, FALSE)) return ui.m_bEnabled;
    return HasCommandHandler(id);
}

BOOL CFrameWnd::HasCommandHandler(UINT id) const
{
    // Only looks the entry up and does not run it. A null target counts as not handling the
    // command.
    const auto handles = [id](const CCmdTarget* t) {
        return t && t->FindMessageEntry(WM_COMMAND, CN_COMMAND, id) != nullptr;
    };
    return handles(m_pViewActive) || handles(GetActiveDocument()) || handles(this) ||
           handles(AfxGetApp());
}

BOOL CFrameWnd::ExecuteCommand(UINT id)
{
    // Checked again at this point because a menu pick arrives queued, and the state may have
    // changed since the menu was drawn.
    if (!IsCommandEnabled(id)) return FALSE;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && m_hAccelTable) {
        // Zero means that no accelerator matches, and the key goes on to the base class.
        if (const UINT id = FindAcceleratorCommand(m_hAccelTable, msg)) {
            // A disabled command's key is swallowed and does nothing.
            if (IsCommandEnabled(id)) SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    for (CControlBar* bar : m_frame->bars) bar->OnUpdateCmdUI(this, TRUE);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // An lParam of 0 means a menu or an accelerator, not a control. The accelerator's 1 in the
    // high word would be read as a notification code, so it is cleared: id 100 arrives as 0x10064
    // and goes on as 0x64.
    if (lParam == 0) wParam = MAKEWPARAM(LOWORD(wParam), 0);
    return CWnd::OnCommand(wParam, lParam);
}

// Nothing to do, since QMainWindow lays out its bars and central widget itself.
void CFrameWnd::OnSize(UINT, int, int) {}

void CFrameWnd::OnClose()
{
    // Everything needed later is read into locals first, because no member may be touched once
    // DestroyWindow has deleted this object. The main window test also has to come first, as
    // OnDestroy clears m_pMainWnd.
    CDocument* doc = GetActiveDocument();
    CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
    const bool mainWindow = AfxGetApp() && AfxGetApp()->m_pMainWnd == this;
    // The window goes, and with it this object (PostNcDestroy); then the document.
    DestroyWindow();
    if (doc) {
        // The template must forget the document before it is deleted, or its destructor would
        // delete it a second time.
        if (docTemplate) docTemplate->RemoveDocument(doc);
        delete doc;
    }
    if (mainWindow) QCoreApplication::quit();
}

void CFrameWnd::OnDestroy()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    Default();
}

// Frames must therefore be created with new, and nothing may use the object after this call.
void CFrameWnd::PostNcDestroy() { delete this; }
