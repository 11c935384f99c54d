// The single-document template: on the first new or opened document it creates the document, the
// main frame (with the menu, accelerators and bars of its resource id) and the frame's view, runs
// the view's initial update and makes the frame the program's main window. Later documents reuse
// the three objects. Its string "title\nname\nnew name\nfilter name\nfilter ext\ntype id\ntype
// name" gives the main window's title and a new document's name.
#pragma once

#include "CCmdTarget.h"
#include "CRuntimeClass.h"
#include "CString.h"

class CDocument;
class CFrameWnd;
class CView;

// What a frame needs to create its view.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId,
                          regFileTypeName };

    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Field index of the template string (registered under the resource id).
    BOOL GetDocString(CString& text, DocStringIndex index) const;
    // A new document (path null) or one named by path; the document, or null when a step failed.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    // Forgets a document that is being deleted.
    virtual void RemoveDocument(CDocument* doc) { (void)doc; }

    UINT GetResourceId() const { return m_nIDResource; }

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void RemoveDocument(CDocument* doc) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }

private:
    CDocument* m_pOnlyDoc = nullptr;
};
