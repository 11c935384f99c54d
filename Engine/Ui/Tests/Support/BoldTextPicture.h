// Bold text drawn by the platform as the text dialog draws a part's picture: black letters on
// white, anti-aliased, in 24 bits. For the tests and benchmarks that need a text part.
#pragma once

#include <cstring>

#include "CString.h"
#include "FDib.h"
#include "Gdi.h"

// 0, or the drawing's or the conversion's error.
inline int DrawBoldTextPicture(FDib& picture, const char* text, int height)
{
    CDC screen;
    if (!screen.CreateCompatibleDC(nullptr)) return -1;
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = 4;
    font.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    const int r = picture.CreateFromText(&screen, CString(text), font, 0, 0, RGB(0, 0, 0),
                                         RGB(255, 255, 255), 2);
    return r != 0 ? r : picture.ConvertTo24Bit();
}
