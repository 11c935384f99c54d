/*
 * Converts between float colour components and the bytes of the platform's colour dialog, and
 * paints a colour button from the same floats.
 */
#include "StageColor.h"

#include <algorithm>

#include "CColorDialog.h"
#include "FColorSwatch.h"
#include "SliderPosition.h"

void PaintColorSwatch(CWnd* button, const float rgb[3], const char* caption)
{
    if (!button) return;
    FColorSwatch swatch;
    FColor colour;
    colour.Set(rgb[0], rgb[1], rgb[2]);
    swatch.SetColor(colour);
    swatch.SetFontSize(10);
    swatch.SetCaption(CString(caption));
    swatch.Paint(button);
}

bool ChooseColor(CWnd* owner, float rgb[3])
{
    auto byte = [](float c) {
        // Truncates before clamping: 0.5 gives 127.5 and so 127, and 1.2 gives 306, held at 255.
        return std::clamp(SaturatingInt(static_cast<double>(c) * 255), 0, 255);
    };
    CColorDialog dialog(RGB(byte(rgb[0]), byte(rgb[1]), byte(rgb[2])), CC_FULLOPEN, owner);
    // Any answer but OK leaves rgb untouched, so the caller need not save the old colour.
    if (dialog.DoModal() != IDOK) return false;
    const COLORREF chosen = dialog.GetColor();
    rgb[0] = static_cast<float>(GetRValue(chosen)) / 255.0f;
    rgb[1] = static_cast<float>(GetGValue(chosen)) / 255.0f;
    rgb[2] = static_cast<float>(GetBValue(chosen)) / 255.0f;
    return true;
}
