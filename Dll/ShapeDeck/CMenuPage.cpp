#include "CMenuPage.h"

#include "CButton.h"
#include "DllMessages.h"

BEGIN_MESSAGE_MAP(CMenuPage, CDialog)
// Every button id of the four pages lies in this range; OnMenuButton ignores the others.
ON_CONTROL_RANGE(BN_CLICKED, 7000, 7030, &CMenuPage::OnMenuButton)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMenuPage::CMenuPage(UINT templateId, const MenuEntry* entries, int count, int startButton)
    : CDialog(templateId), m_entries(entries), m_count(count), m_startButton(startButton)
{
}

CMenuPage::~CMenuPage() = default;

void CMenuPage::DoDataExchange(CDataExchange* dx) {}

BOOL CMenuPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(m_startButton, BST_CHECKED);
    return TRUE;
}

UINT CMenuPage::CheckedEffectPage() const
{
    for (int i = 0; i < m_count; ++i)
        if (IsDlgButtonChecked(m_entries[i].buttonId) == BST_CHECKED)
            return m_entries[i].effectPageId;
    return 0;
}

void CMenuPage::Report(UINT effectPageId)
{
    CWnd* frame = GetParent();
    CWnd* window = frame ? frame->GetParent() : nullptr;
    if (!window) return;
    window->SendMessage(WM_CHANGE_SUBMENU, 0, static_cast<LPARAM>(effectPageId));
}

void CMenuPage::OnMenuButton(UINT id)
{
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].buttonId == static_cast<int>(id)) Report(m_entries[i].effectPageId);
}

void CMenuPage::OnShowWindow(BOOL show, UINT status)
{
    Default();
    // Hidden or shown alike: the window hides every menu page before it shows the chosen one,
    // so the last report always comes from the page being shown.
    if (const UINT page = CheckedEffectPage()) Report(page);
}
