// CScrollView: a view larger than its window. The total size is set in pixels (MM_TEXT); the
// window's own scroll bars appear when the total is larger than the client area, and the device
// contexts of OnPrepareDC start at minus the scroll position. After a scroll the whole client area
// is drawn again.
#pragma once

#include "CView.h"

constexpr SIZE sizeDefault{0, 0};

class CScrollView : public CView {
public:
    CScrollView();
    ~CScrollView() override;

    // Page and line sizes of 0 take the defaults: a tenth of the total per page, a tenth of the
    // page per line.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = sizeDefault, SIZE line = sizeDefault);
    SIZE GetTotalSize() const { return m_totalLog; }
    POINT GetScrollPosition() const;
    void ScrollToPosition(POINT position);
    int GetScrollPos(int bar) const;
    int GetScrollLimit(int bar) const;

    BOOL Create(CWnd* parent, UINT id, CDocument* doc) override;
    void OnPrepareDC(CDC* dc) override;

    struct Impl;

protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

    int m_nMapMode = MM_TEXT;
    SIZE m_totalLog{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};

private:
    void UpdateBars();
    Impl* m_scroll;
};
