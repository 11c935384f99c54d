// CColorDialog: the common colour dialog, starting at an initial colour. With CC_FULLOPEN its
// custom-colour part is open from the start. The sixteen custom colours are kept for the process.
#pragma once

#include "WinDef.h"

#include <cstdint>

class CWnd;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;  // the initial colour, then the one chosen
    COLORREF* lpCustColors;
    DWORD Flags;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // IDOK with the colour chosen, or IDCANCEL with the colour left as it was.
    virtual intptr_t DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLORA m_cc{};

private:
    CWnd* m_parent;
};
