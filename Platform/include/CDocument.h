// CDocument: the document of a single-document program. Here it carries the title and the path
// name shown in the main window's title and the view that shows it; a program that keeps its data
// elsewhere may leave it empty.
#pragma once

#include "CCmdTarget.h"
#include "CRuntimeClass.h"
#include "CString.h"

#include <new>

class CArchive;
class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override = default;

    // A new, empty document; FALSE refuses it.
    virtual BOOL OnNewDocument();
    // A document named on the command line; this layer reads nothing itself and keeps the name.
    virtual BOOL OnOpenDocument(LPCSTR path);
    // Reading and writing through an archive; this layer never calls it.
    virtual void Serialize(CArchive& archive);

    // The title in the main window ("<title> - <application>" is not used: the window shows the
    // template's title until the program sets its own).
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR path, BOOL addToRecentList = TRUE);

    CView* GetView() const { return m_pView; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Commands reach the document after the view.
    BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    CString m_strTitle;
    CString m_strPathName;
    CView* m_pView = nullptr;
    CDocTemplate* m_pDocTemplate = nullptr;
};
