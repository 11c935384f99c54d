/*
 * Builds a document, its frame and its view as one set, then keeps using that set for each later
 * open. The first OpenDocumentFile call creates document and frame, and LoadFrame gets the view
 * class and the document through a CCreateContext. Later calls load into the document held in
 * m_pOnlyDoc. The closing frame calls RemoveDocument before it deletes the document, so m_pOnlyDoc
 * does not outlive it. GetDocString serves the template's texts from one newline-separated
 * resource string.
 */
#include "CDocTemplate.h"

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "StringTable.h"

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text.Empty();
    CString all;
    if (!FindResourceString(m_nIDResource, &all)) return FALSE;
    const std::string& s = all.Str();
    size_t start = 0;
    // Each pass steps over one newline: in "A\nB\nC", index 2 moves start from 0 to 2 to 4 and
    // yields "C". Too few newlines give FALSE with text left empty.
    for (int i = 0; i < index; ++i) {
        start = s.find('\n', start);
        if (start == std::string::npos) return FALSE;
        ++start;
    }
    const size_t end = s.find('\n', start);
    text = CString(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return TRUE;
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The frame deletes the document when it closes; one still here belongs to a frame that never
    // closed.
    if (m_pOnlyDoc) {
        // The view would otherwise keep a pointer to the document freed next.
        if (CView* view = m_pOnlyDoc->GetView()) view->m_pDocument = nullptr;
        delete m_pOnlyDoc;
    }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    bool created = false;
    CFrameWnd* frame = nullptr;
    if (!m_pOnlyDoc) {
        auto* doc = dynamic_cast<CDocument*>(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
        CCmdTarget* frameObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
        frame = dynamic_cast<CFrameWnd*>(frameObject);
        if (!doc || !frame) {
            delete doc;
            // Frees the object under its base type, because frame is null when the class made
            // something other than a frame.
            delete frameObject;
            return nullptr;
        }
        doc->m_pDocTemplate = this;
        CCreateContext context{m_pViewClass, doc};
        if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
            // A frame whose window never came is deleted here; one that came deletes itself.
            if (frame->GetSafeHwnd() && IsWindow(frame->GetSafeHwnd()))
                frame->DestroyWindow();
            else
                delete frame;
            delete doc;
            return nullptr;
        }
        // Recorded only after the frame has loaded, so a failed load leaves the next call to start
        // afresh.
        m_pOnlyDoc = doc;
        created = true;
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    } else if (CView* view = m_pOnlyDoc->GetView()) {
        frame = view->GetParentFrame();
    }
    CDocument* doc = m_pOnlyDoc;
    const BOOL ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
    if (!ok) {
        if (created && frame) frame->DestroyWindow();
        return nullptr;
    }
    // The first frame is shown by the program once its start-up is done.
    if (frame) frame->InitialUpdateFrame(doc, makeVisible && !created);
    return doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc)
{
    if (doc && doc == m_pOnlyDoc) m_pOnlyDoc = nullptr;
}
