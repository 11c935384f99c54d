// The colour buttons of the scene remote's pages: painted as a swatch with a caption, chosen with
// the platform's colour dialog fully opened.
#pragma once

class CWnd;

// Paints button in rgb (0..1) with caption at font size 10.
void PaintColorSwatch(CWnd* button, const float rgb[3], const char* caption);
// Runs the colour dialog starting at the bytes int(c × 255); on OK rgb becomes each byte / 255 and
// the result is true.
bool ChooseColor(CWnd* owner, float rgb[3]);
