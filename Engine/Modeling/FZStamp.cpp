/*
 * Packs the parameters of one stamp into a plain value and looks up what a pixel of its kind
 * costs.
 */
#include "FZStamp.h"

#include <algorithm>
#include <cstring>

FZStamp FZStamp::Make(Kind kind, const uchar rgb[3], int corners, std::initializer_list<float> args)
{
    FZStamp s;
    s.kind = kind;
    // A null rgb marks the stamp as uncoloured and leaves its colour at zero.
    s.coloured = rgb != nullptr;
    if (rgb)
        std::memcpy(s.rgb, rgb, 3);
    else
        std::fill(s.rgb, s.rgb + 3, uchar(0));
    s.corners = corners;
    // Zeroed first, so three arguments leave a[3] to a[6] at 0.
    std::fill(s.a, s.a + 7, 0.0f);
    std::copy(args.begin(), args.end(), s.a);
    s.row0 = s.row1 = s.col0 = s.col1 = 0;
    return s;
}

double FZStamp::PixelNs() const
{
    switch (kind) {
        case kDome:
            return kDomeNsPerPixel;
        case kCone:
            return kConeNsPerPixel;
        case kFrustum:
            return kFrustumNsPerPixel;
        case kRing:
            return kRingNsPerPixel;
        case kDisc:
            return kDiscNsPerPixel;
        case kPyramid:
            return kPyramidNsPerPixel;
        case kStar:
            return kStarNsPerPixel;
        case kBar:
            return kBarNsPerPixel;
    }
    // Reached only by a value outside the cases above.
    return kStarNsPerPixel;
}
