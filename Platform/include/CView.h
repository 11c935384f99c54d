// CView: the window inside a frame that shows the document. It draws in OnDraw, called on every
// paint with a device context on the view's backing picture (prepared by OnPrepareDC), so drawing
// outside a paint cycle through a client context shows on the next one. Commands reach the view
// first, then its document.
#pragma once

#include "CRuntimeClass.h"
#include "CWnd.h"
#include "Gdi.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc);
    // Runs once the document, frame and view exist; the base repaints the view.
    virtual void OnInitialUpdate();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Creates the view's window as the frame's client (hidden until the frame is shown).
    virtual BOOL Create(CWnd* parent, UINT id, CDocument* doc);

    BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    CDocument* m_pDocument = nullptr;

protected:
    HWND m_hFrame = nullptr;
    void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};
