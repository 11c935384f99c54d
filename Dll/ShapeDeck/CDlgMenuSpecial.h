// CDlgMenuSpecial: the menu page of the "特殊" group of the modeling remote (dialog
// IDD_MENU_SPECIAL), one module-level object created by the window inside frame 7111.
#pragma once

#include "CMenuPage.h"

class __attribute__((visibility("default"))) CDlgMenuSpecial : public CMenuPage {
public:
    CDlgMenuSpecial();
    ~CDlgMenuSpecial() override;
};
