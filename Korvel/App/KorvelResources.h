// The main program's resources: menu, accelerator table, tool bar, icon and strings of the document
// template 128, registered with the platform once before the template is created.
#pragma once

#include "WinDef.h"

void RegisterKorvelResources();
// The program's icon (part of RegisterKorvelResources).
void RegisterProgramIcon();

// The status-bar indicators, pane 0 first.
extern const UINT kKorvelIndicators[5];
