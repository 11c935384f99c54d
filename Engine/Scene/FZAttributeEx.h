// FZAttributeEx: the whole surface texture of a part: the FZAttribute base, the anisotropic
// highlight with its FZAnisotropy record, emission, highlight smoothing, the rainbow highlight, the
// light-transmission parameters and thin glass. It owns nothing and copies by value. Part records
// and texture files store it as the versioned texture record (Read/Write); version-1 part records
// and the undo journal keep it as the fixed 136-byte image (ReadImage/WriteImage).
#pragma once

#include <cstdint>
#include <cstdio>

#include "FZAnisotropy.h"
#include "FZAttribute.h"

class FZAttributeEx : public FZAttribute {
public:
    // The texture record layout this engine writes, and the newest it reads.
    static constexpr int kCurrentVersion = 10;
    // Size of the fixed image.
    static constexpr int kImageSize = 136;

    int32_t anisotropic;          // non-zero: the highlight is made from the anisotropy record
    FZAnisotropy anisotropy;
    int32_t colorTransparency;    // flag kept for the texture remote control; rendering ignores it
    float emission;               // glow strength, used by the scene's glow pass
    int32_t highlightSmooth;      // flag kept for the texture remote control; shading always smooths
    float smoothSize;             // side in pixels of the box over which the highlight is smoothed
    int32_t rainbowHighlight;     // non-zero: thin-film interference tints the highlight
    float rainbowInterval;        // phase scale of the rainbow highlight
    float incidenceDependency;    // how much light transmission depends on the angle of incidence
    float attenuation;            // attenuation of transmitted light with depth
    int32_t thinGlass;            // non-zero: refracts as a thin glass sheet; never stored
    float thickness;              // thickness of the thin glass sheet; never stored

    FZAttributeEx();
    FZAttributeEx(const FZAttributeEx&) = default;
    FZAttributeEx& operator=(const FZAttributeEx&) = default;

    // Reads a texture record of the given version (1 to kCurrentVersion). Fields that the version
    // does not hold keep the values they had. Returns 0; -6 when the bytes run out, -8 for a version
    // below 1 or a value that is not a finite number, -9 for a version newer than kCurrentVersion.
    // On failure the record is exactly as it was.
    int Read(FByteReader& in, int version);
    int Read(FILE* file, int version);
    // Writes the current layout whatever the version argument (callers pass theirs or -1).
    // Returns 0, or the first failure: -7 (file), -2 (memory).
    int Write(FByteWriter& out, int version) const;
    int Write(FILE* file, int version) const;

    // The fixed 136-byte image: every field including thin glass, thickness and the whole
    // anisotropy record, padding written as zeros. Same failures as Read.
    int ReadImage(FByteReader& in);
    int WriteImage(FByteWriter& out) const;
};

static_assert(sizeof(FZAttributeEx) == FZAttributeEx::kImageSize, "FZAttributeEx keeps its layout");
