// Characters as the toolkit itself draws them, black on white, for tests that measure what our own
// text drawing makes of them: in a family at a pixel size, upright or turned a quarter clockwise as
// a line running down the page lays its characters; and a check that a drawing keeps the stroke
// that stands in the reference's fullest column.
#pragma once

#include <string>
#include <vector>

#include "WinDef.h"

// Whether the toolkit knows family (a test needs the face it measures against).
bool ToolkitHasFamily(const char* family);

// The pixels, row by row, of text (UTF-8) drawn by the toolkit in family at pixelSize pixels, black
// on a white picture with room all round; width receives the picture's width.
std::vector<COLORREF> ToolkitGlyph(const char* text, const char* family, int pixelSize, bool turned,
                                   int& width);

// Measured on the dark ink (a channel below 128) of both pictures: empty when the drawing holds the
// reference's stroke (the column of the reference's ink box with the most dark pixels) at the same
// place of its own ink box, dark over at least three quarters as many pixels, in a box as wide as
// the reference's within a pixel; otherwise what differs.
std::string MissingStroke(const std::vector<COLORREF>& reference, int referenceWidth,
                          const std::vector<COLORREF>& drawing, int drawingWidth);
