/*
 * Keeps a document's path and title and passes title changes on to the frame. Both the new and the
 * open path end in SetTitle, which reaches the frame through the view. Commands the document does
 * not handle go on to its template.
 */
#include "CDocument.h"

#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "StandardIds.h"
#include "StringTable.h"

BOOL CDocument::OnNewDocument()
{
    m_strPathName.Empty();
    CString name;
    // An empty docName counts as missing, so the title falls back to the untitled resource and
    // then to the literal.
    if (!m_pDocTemplate || !m_pDocTemplate->GetDocString(name, CDocTemplate::docName) || name.IsEmpty())
        if (!FindResourceString(AFX_IDS_UNTITLED, &name)) name = "Untitled";
    SetTitle(name);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path)
{
    // Nothing is read here: programs on this layer read their files themselves.
    SetPathName(path);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(LPCSTR title)
{
    m_strTitle = title;
    if (m_pView)
        if (CFrameWnd* frame = m_pView->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR path, BOOL)
{
    m_strPathName = path;
    // The title is the name without its folder.
    const std::string full = m_strPathName.Str();
    const size_t slash = full.rfind('/');
    // For "/home/a.txt" the last slash is at 5, so the title starts at 6: "a.txt".
    SetTitle(slash == std::string::npos ? full.c_str() : full.c_str() + slash + 1);
}

BOOL CDocument::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (CCmdTarget::OnCmdMsg(id, code, cmdUI)) return TRUE;
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(id, code, cmdUI) : FALSE;
}
