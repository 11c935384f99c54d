// A preview picture that is drawn when what it shows changes and then kept: a paint only copies
// it to its control, so that showing a window again does no drawing work.
#pragma once

#include "Gdi.h"

class CWnd;

class KeptPicture {
public:
    KeptPicture() = default;
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // A memory context on the kept picture, width x height (made anew when the size changes), for
    // drawing the picture again; it stays selected, so the picture keeps what is drawn. Null when
    // the picture cannot be made.
    CDC* Canvas(int width, int height);
    // Copies the kept picture to the top-left corner of control; nothing before the first canvas.
    void Show(CWnd* control);

private:
    // The bitmap outlives the context it is selected into.
    CBitmap m_bitmap;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
    int m_width = 0;
    int m_height = 0;
};
