// CMenuPage: the frame of the four menu pages of the modeling remote. A menu page is a child
// dialog inside frame 7111 holding one group of auto radio buttons, one per function of its menu
// group; a click, and every show-window notification, tells the window (the page's grandparent)
// with WM_CHANGE_SUBMENU which effect page the checked button selects. The checked button is the
// page's only state.
#pragma once

#include "CDialog.h"

struct MenuEntry {
    int buttonId;
    UINT effectPageId;
};

class __attribute__((visibility("default"))) CMenuPage : public CDialog {
public:
    CMenuPage(UINT templateId, const MenuEntry* entries, int count, int startButton);
    ~CMenuPage() override;

    // The effect page of the checked button, 0 when none is checked.
    UINT CheckedEffectPage() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnMenuButton(UINT id);
    void OnShowWindow(BOOL show, UINT status);

    DECLARE_MESSAGE_MAP()

private:
    void Report(UINT effectPageId);

    const MenuEntry* m_entries;
    int m_count;
    int m_startButton;
};
