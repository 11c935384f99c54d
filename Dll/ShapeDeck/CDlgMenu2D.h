// CDlgMenu2D: the menu page of the "平面" group of the modeling remote (dialog IDD_MENU_2D), one
// module-level object created by the window inside frame 7111.
#pragma once

#include "CMenuPage.h"

class __attribute__((visibility("default"))) CDlgMenu2D : public CMenuPage {
public:
    CDlgMenu2D();
    ~CDlgMenu2D() override;
};
