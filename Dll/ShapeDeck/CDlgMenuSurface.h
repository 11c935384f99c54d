// CDlgMenuSurface: the menu page of the "表面" group of the modeling remote (dialog
// IDD_MENU_SURFACE), one module-level object created by the window inside frame 7111.
#pragma once

#include "CMenuPage.h"

class __attribute__((visibility("default"))) CDlgMenuSurface : public CMenuPage {
public:
    CDlgMenuSurface();
    ~CDlgMenuSurface() override;
};
