// CDlgMenu3D: the menu page of the "立体" group of the modeling remote (dialog IDD_MENU_3D), one
// module-level object created by the window inside frame 7111.
#pragma once

#include "CMenuPage.h"

class __attribute__((visibility("default"))) CDlgMenu3D : public CMenuPage {
public:
    CDlgMenu3D();
    ~CDlgMenu3D() override;
};
