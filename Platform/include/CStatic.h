// CStatic: a text label, a frame or a drawing surface. Drawing through its device context lands on
// the control's own backing picture and shows on every repaint.
#pragma once

#include "CWnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;
};
