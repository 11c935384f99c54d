// The two halves of the demo's screenshot test: the running demo writes where its parts are on the
// screen, and the check reads a screenshot of the screen and looks at the pixels there.
#pragma once

#include <string>

class CDemoApp;

// Writes the screen rectangles of the menu bar, tool bar, status bar and view; false on failure.
bool WriteDemoLayout(CDemoApp& app, const std::string& path);
// 0 when the screenshot shows each part as the demo draws it; otherwise prints why and returns 1.
int CheckDemoScreenshot(const std::string& shot, const std::string& layout);
