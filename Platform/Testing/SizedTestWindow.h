// A top-level window of a given position and size for headless tests that need a real window
// rectangle (placement, screen clamping). The window stays hidden and is destroyed with the object.
#pragma once

#include "CWnd.h"

class SizedTestWindow : public CWnd {
public:
    SizedTestWindow(int x, int y, int width, int height);
    ~SizedTestWindow() override;

private:
    QWidget* m_widget;
};
