// The main program's resources: menu, accelerator table, tool bar and strings of the document
// template 128, registered with the platform once before the template is created.
#pragma once

#include "WinDef.h"

void RegisterKorvelResources();

// The status-bar indicators, pane 0 first.
extern const UINT kKorvelIndicators[5];
