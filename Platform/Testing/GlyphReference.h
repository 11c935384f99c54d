// Characters as the toolkit itself draws them, black on white, for tests that measure what our own
// text drawing makes of them: in a family at a pixel size, upright or turned a quarter clockwise as
// a line running down the page lays its characters; checks that a drawing keeps the stroke that
// stands in the reference's fullest column, has the reference's shape or weighs where it does; and
// the marks a vertical line sets in a vertical form.
#pragma once

#include <span>
#include <string>
#include <utility>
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

// Measured on the ink of both pictures (a channel below 192), each cut to its own ink box and the
// two laid on each other by their top-left corners: empty when the boxes agree within two pixels
// each way (small marks fall on pixels differently at different places) and all but a twentieth
// of the ink pixels of each lie within a pixel of some ink, however faint, of the other; otherwise
// what differs. Unlike MissingStroke it judges the whole shape, so it tells a glyph from the same
// glyph turned or mirrored.
std::string DifferentInk(const std::vector<COLORREF>& reference, int referenceWidth,
                         const std::vector<COLORREF>& drawing, int drawingWidth);

// Measured on all ink of both pictures, each pixel weighing by its darkness: empty when the centre
// of the drawing's ink lies within a tenth of its ink box, across and down, where the reference's
// centre lies in the reference's box; otherwise where the two lie. Two designs of one shape pass
// where DifferentInk would not, while a shape turned the other way or not at all puts its weight
// elsewhere.
std::string DifferentInkCentre(const std::vector<COLORREF>& reference, int referenceWidth,
                               const std::vector<COLORREF>& drawing, int drawingWidth);

// Characters that a vertical Japanese line sets in a vertical form (UTF-8), which is the character
// turned a quarter clockwise; with the form Unicode encodes for vertical text, where it has one,
// which stands upright and is a design of the same shape.
struct VerticalFormSample {
    const char* character;
    const char* form;  // nullptr where Unicode has none
};
std::span<const VerticalFormSample> VerticalFormSamples();

// What differs between sample's character drawn in a vertical line (drawing, drawingWidth pixels
// wide) and its vertical form: the toolkit's drawing of the character in family at pixelSize
// pixels turned a quarter clockwise (DifferentInk) and, where Unicode has a vertical form, that
// form's weight (DifferentInkCentre); empty when nothing does.
std::string DifferentVerticalForm(const VerticalFormSample& sample, const char* family,
                                  int pixelSize, const std::vector<COLORREF>& drawing,
                                  int drawingWidth);

// The runs of rows of a picture that hold ink (any pixel not white), separated by rows without:
// the characters of a vertical line, one run each. Each run is its first and last row.
std::vector<std::pair<int, int>> InkRowRuns(const std::vector<COLORREF>& pixels, int width);

// The rows first..last of a picture width pixels wide.
std::vector<COLORREF> PictureRows(const std::vector<COLORREF>& pixels, int width, int first,
                                  int last);

// What differs between a vertical line of "「かな」" drawn black on white in family at pixelSize
// pixels and what it should be: four characters one below the other, each on the rows (within
// two) where it stands in the same line written with the vertical forms "﹁かな﹂" (forms), the
// brackets in their vertical forms (see DifferentInk and DifferentInkCentre); empty when nothing
// does.
std::string DifferentBracketedLine(const std::vector<COLORREF>& drawing, int width,
                                   const std::vector<COLORREF>& forms, int formsWidth,
                                   const char* family, int pixelSize);
