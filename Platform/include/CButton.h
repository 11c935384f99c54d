// CButton: push, default push, check, radio, push-like, icon and owner-drawn buttons and group
// boxes. A user's click notifies the parent with BN_CLICKED; an auto radio button's click checks it
// and clears the other radio buttons of its group, while SetCheck changes this button only, so a
// group may have none checked. An owner-drawn button asks its parent to draw it (WM_DRAWITEM with
// a device context on the button's picture); without a parent handler, DrawItem draws it.
#pragma once

#include "CWnd.h"
#include "DialogTemplate.h"

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

// Button messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;

class CButton : public CWnd {
public:
    CButton() = default;

    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const;
    // Shows a registered icon (LoadIconResource) on the button; null clears it.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    // Acts as a user's click: checks (auto kinds) and notifies the parent.
    void Click();

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem) {}
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HICON m_icon = nullptr;
};
