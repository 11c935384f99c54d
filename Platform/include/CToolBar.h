// CToolBar: a row of command buttons of one size, with gaps for separators, each with the tool tip
// of its command's string ("prompt\ntip"). Buttons come from a registered tool-bar table: the
// button size, the command ids (ID_SEPARATOR for a gap) and a painter that draws each button's
// picture. A button whose command is disabled is greyed and does nothing.
#pragma once

#include "CControlBar.h"
#include "Gdi.h"

#include <cstddef>

struct TOOLBARTEMPLATE {
    int width, height;   // button picture size in pixels
    const UINT* ids;     // commands from left to right; ID_SEPARATOR for a gap
    size_t count;
    // Draws picture image (the index counts buttons only, not gaps) on a device context of
    // width x height pixels that starts out in the button face colour.
    void (*paint)(HDC dc, int image, UINT id, int width, int height);
};

// The table must outlive every load.
void RegisterToolBarTemplate(UINT id, const TOOLBARTEMPLATE* bar);

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT borders = {0, 0, 0, 0},
                  UINT id = 0xE800);
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800);
    BOOL LoadToolBar(UINT id);

    int GetCount() const;
    UINT GetItemID(int index) const;
    // The button's rectangle in the bar's client coordinates.
    void GetItemRect(int index, RECT* rect) const;
    // Whether the command's button is enabled now (as the last update left it).
    BOOL IsButtonEnabled(UINT id) const;
    // What the tip of the button shows.
    CString GetButtonTip(UINT id) const;

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    struct Impl;

private:
    Impl* m_impl;
};
