// The primitive rasteriser of FZPart: the one drawing routine over the shape type
// (ShapeSample.h), with the thin named members the callers use.

#include "FShapeBar.h"
#include "FShapeEllipse.h"
#include "FShapePlaneBox.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"
#include "FZPart.h"
#include "ShapeSample.h"

// The shape's static type is what selects the drawing code in DrawShape, so each member here hands
// over the same arguments in the same order. The antialias, alpha and rgb values pass through
// unchecked; their ranges and a null rgb are left to DrawShape.
void FZPart::DrawDome(const FShapeDome& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawCone(const FShapeCone& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawTruncatedCone(const FShapeFrustum& shape, int antialias, uchar alpha,
                               const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawBar(const FShapeBar& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawRing(const FShapeRing& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawRoundedDisc(const FShapeRoundedDisc& shape, int antialias, uchar alpha,
                             const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

// The base outline must already be set in the shape object, since no argument here carries a side
// count.
void FZPart::DrawPyramid(const FShapePolygonCone& shape, int antialias, uchar alpha,
                         const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

void FZPart::DrawStar(const FShapeStarCone& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}

// Like its siblings it returns nothing, so a caller cannot learn from the call whether any pixel
// changed.
void FZPart::DrawPlaneBox(const FShapePlaneBox& shape, int antialias, uchar alpha, const uchar* rgb)
{
    DrawShape(*this, shape, antialias, alpha, rgb);
}
