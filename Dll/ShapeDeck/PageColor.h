// The colour that the ﾏｯﾋﾟﾝｸﾞ, 敷石模様 and ﾎﾟﾘｺﾞﾝ化 pages keep (three bytes, black at start):
// chosen with the platform's colour dialog fully expanded, shown on the page's owner-drawn button.
#pragma once

class CWnd;

// Runs the colour dialog on rgb; true with the new bytes when it ended with OK, else rgb stays.
bool ChoosePageColor(CWnd* owner, unsigned char rgb[3]);
// Paints button as one solid rectangle of rgb.
void PaintSolidColor(CWnd* button, const unsigned char rgb[3]);
// Paints button as a colour swatch of rgb with caption.
void PaintColorSwatch(CWnd* button, const unsigned char rgb[3], const char* caption);
