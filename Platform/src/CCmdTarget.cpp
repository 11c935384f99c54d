/*
 * Routes commands through chained message maps and lets a command's handler set the state of its
 * user interface item. CCmdUI::DoUpdate sends itself through OnCmdMsg with the code
 * CN_UPDATE_COMMAND_UI; the handler found there calls back Enable, SetCheck or SetText on it.
 */
#include "CCmdTarget.h"

#include "CWnd.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The row with a null pfn ends the search of a map, and the null base function ends the chain
    // of maps.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    // The most derived map comes first, so its entry hides a base entry for the same command.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // An entry covers a range of ids, both ends included: 100 to 110 takes 105 and 110.
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    const UINT ucode = static_cast<UINT>(code);
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, ucode, id);
    if (!entry) return FALSE;
    if (ucode == CN_UPDATE_COMMAND_UI) {
        if (!cmdUI) return TRUE;  // asked whether there is an update handler
        entry->pfn(this, id, reinterpret_cast<LPARAM>(cmdUI));
        return TRUE;
    }
    entry->pfn(this, id, 0);
    return TRUE;
}

void CCmdUI::Enable(BOOL on)
{
    m_bEnabled = on ? TRUE : FALSE;
    m_bEnableChanged = TRUE;
    if (m_pOther) m_pOther->EnableWindow(m_bEnabled);
}

void CCmdUI::SetCheck(int check) { m_nCheck = check; }

void CCmdUI::SetText(const char* text)
{
    m_strText = text ? text : "";
    // Tells an empty text that was set from no text set at all.
    m_bTextSet = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target) return FALSE;
    // Cleared before the call, so that afterwards it shows whether this update called Enable.
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) Enable(FALSE);
    return handled;
}
