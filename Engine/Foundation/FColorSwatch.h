// FColorSwatch: paints a window's client area in one colour with a centred one-line caption, the
// way the dialogs' colour buttons look. It holds the colour (0..1 per channel, white by default),
// the caption's font height and the caption; Paint and PaintBytes draw on the window (defined
// with the window-system members).
#pragma once

#include "CString.h"
#include "FColor.h"

class CWnd;

class FColorSwatch {
public:
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    int fontSize = 11;
    CString caption;

    FColorSwatch() = default;

    // Each channel clamped to 0..1.
    void SetColor(const FColor& colour);
    void GetColor(FColor& out) const;
    // Sizes of 0 or less become 1.
    void SetFontSize(int size);
    void SetCaption(CString text);
    // Nothing for a null window.
    void Paint(CWnd* window);
    // Paints window in the colour of the bytes rgb (red, green, blue) with the caption, as the
    // pages' colour buttons show a colour they hold in bytes.
    static void PaintBytes(CWnd* window, const unsigned char rgb[3], const char* caption = "",
                           int fontSize = 11);

private:
    // The caption is white on colours whose bytes add up to less than 360, black otherwise.
    int IsCaptionWhite() const;
};
