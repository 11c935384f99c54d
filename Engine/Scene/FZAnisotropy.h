// FZAnisotropy: the parameters of a part's anisotropic highlight (the groove pattern, its strength,
// centre and modulation), held inside FZAttributeEx. It owns nothing and copies by value. Shading
// asks it for the two tilted facet normals of each sample point; the texture record stores the
// fields that its groove type uses.
#pragma once

#include <cstdint>
#include <cstdio>

class FByteReader;
class FByteWriter;

class FZAnisotropy {
public:
    // Groove patterns offered to the user; the facet computation also knows kTypeDiagonal (11),
    // kTypeAlongNormal (20) and kTypeAcrossNormal (21).
    enum {
        kTypeConcentric = 1,
        kTypeWavyConcentric = 2,
        kTypeSpiral = 3,
        kTypeStraight = 4,
        kTypeWave = 5,
        kTypeDiagonal = 11,
        kTypeAlongNormal = 20,
        kTypeAcrossNormal = 21,
    };

    int32_t type;            // groove pattern
    float strength;          // tangent of the facet tilt; 1e-6 or less: isotropic highlight
    float center[3];         // x, y as fractions of the part's content box; z is stored only
    int16_t direction[3];    // packed unit vector (x 30000); stored only
    float amplitude;         // wave amplitude of the wavy concentric pattern
    int32_t waveCount;       // waves per turn of the wavy concentric pattern; at least 1
    float spiralRotation;    // radians of twist per pixel of radius of the spiral
    float wavePeriod;        // wavelength of the wave pattern in pixels; never stored
    float grooveDepth;       // strength of the random groove modulation; 0 or less: none
    float angle;             // degrees, direction of the straight grooves; never stored
    float grooveWidth;       // pixels per groove; never stored

    FZAnisotropy();
    FZAnisotropy(const FZAnisotropy&) = default;
    FZAnisotropy& operator=(const FZAnisotropy&) = default;

    // The anisotropy part of a texture record of the given version (4 or later). Only the fields
    // that the type uses are read; the others keep their values. Returns 0, -6 when the bytes run
    // out, -8 for a value that is not a finite number, -9 for a version newer than the engine's;
    // on failure the record is as it was. A wave count below 1 reads as 1.
    int Read(FByteReader& in, int version);
    int Read(FILE* file, int version);
    // Writes the layout of the current version whatever the argument; 0, -7 or -2.
    int Write(FByteWriter& out, int version) const;
    int Write(FILE* file, int version) const;

    // The 56-byte fixed image that the 136-byte image of FZAttributeEx embeds (every field, two
    // padding bytes after the direction). Same failures as Read.
    static constexpr int kImageSize = 56;
    int ReadImage(FByteReader& in);
    int WriteImage(FByteWriter& out) const;

private:
    bool IsSane() const;
};

static_assert(sizeof(FZAnisotropy) == FZAnisotropy::kImageSize, "FZAnisotropy keeps its layout");
