// FZEffectGradation: recolours a part's colour raster with a smooth run of the user's colours.
// Every pixel of the part's content box gets a parameter t from the gradation type (position
// along an axis, depth inside the outline, distance from the centre, height, slope of the
// surface...) and a colour ramp built from the colours turns t into the pixel's colour; the
// four-corner type blends four corner colours instead. Only the colour raster changes.
//
// A plain parameter record: the colouring remote fills it through the setters (page values,
// then the palette's colours) and the host applies it to the selected part. It owns its colour
// array. Apply reads the record and never changes it; it draws no random numbers.
#pragma once

#include <cstdint>
#include <memory>

#include "FRect.h"

class FZPart;

class FZEffectGradation {
public:
    // Gradation types; any other value leaves a part as it is.
    enum Type {
        kHorizontal = 0,       // position along x over the (rotated) extent
        kVertical = 1,         // position along y over the (rotated) extent
        kOutline = 3,          // depth inside the outline
        kCircle = 4,           // distance from the centre
        kEllipse = 5,          // elliptic distance from the centre
        kRectangle = 6,        // distance from the box edges
        kFourCorners = 7,      // four corner colours blended, no ramp
        kSwirl = 8,            // angle around the centre, twisted by the swirl
        kContour = 101,        // height
        kSphere = 102,         // spherical distance in x, y and height
        kEllipsoid = 103,      // ellipsoidal distance in x, y and height
        kSlopeX = 104,         // angle of the surface normal to the x axis
        kSlopeY = 105,         // ... to the y axis
        kSlope = 106,          // ... to the z axis
        kSlopeAround = 107,    // direction of the surface normal around the view axis
        kSlopeVariation = 108  // local variation of the surface normal
    };

    // More ramp entries (colour count x repeat, two more for the wrapping types) than this are
    // refused: the repeat comes straight from a typed field.
    static constexpr long long kMaxRampEntries = 65536;

    // Type 0, span 1, no bias, angle 0, repeat 1, black to white, mix 0, one full swirl.
    FZEffectGradation();
    ~FZEffectGradation();
    FZEffectGradation(const FZEffectGradation&) = delete;
    // Takes type, span, angle, mix and the colours of other; hue interpolation, bias, repeat and
    // swirl keep this record's values.
    FZEffectGradation& operator=(const FZEffectGradation& other);

    // Frees the colours and resets type, span, angle, colour count and mix.
    void Clear();

    // count RGB byte triples. 0; -4 for fewer than 2 colours or no array; -2 when memory runs
    // out. On failure the old colours stay.
    int SetColors(int count, const unsigned char* rgb);
    // Writes the count, then copies the triples into rgb (3 x count bytes).
    void GetColors(int* count, unsigned char* rgb) const;

    void SetType(int value) { type = value; }
    void SetHueInterpolation(int value) { hueInterpolation = value; }
    void SetSpan(float value) { span = value; }
    void SetBias(float value) { bias = value; }
    void SetAngle(float degrees) { angle = degrees; }
    // Values below 1 become 1.
    void SetRepeat(int value) { repeat = value < 1 ? 1 : value; }
    void SetMix(float value) { mix = value; }
    void SetSwirl(float degrees) { swirl = degrees; }
    void SetSwirlTurns(int turns) { swirl = static_cast<float>(turns) * 360.0f; }

    int GetType() const { return type; }
    int GetHueInterpolation() const { return hueInterpolation; }
    float GetSpan() const { return span; }
    float GetBias() const { return bias; }
    float GetAngle() const { return angle; }
    int GetRepeat() const { return repeat; }
    int GetColorCount() const { return colorCount; }
    float GetMix() const { return mix; }
    float GetSwirl() const { return swirl; }

    // Byte colour to working colour: (r, g, b) / 255, or with hue interpolation
    // (hue / 360, lightness, saturation).
    void ToRampColor(const unsigned char rgb[3], float out[3]) const;
    // Working colour back to bytes, each channel the integer part of 255 x value (values outside
    // 0..1 are held to it).
    void FromRampColor(unsigned char out[3], const float in[3]) const;
    void FromRampColor(unsigned char out[3], float a, float b, float c) const;

    // What Apply holds at its most beside the part, in bytes: the ramp and, by the type, the
    // depth field over the canvas with the field's own copies, the normals the part lacks, the
    // values of the content box. A request weighs it with the colours it keeps before it keeps
    // them, and Apply weighs it again before it takes the first of it.
    uint64_t WorkBytes(const FZPart& part) const;
    // The same for ApplyInRect(part, box).
    uint64_t WorkBytesInRect(const FZPart& part, const FRect& box) const;

    // Recolours the content box (the bounding box of the covered pixels). 0 without change when
    // nothing is covered; otherwise as ApplyInRect.
    int Apply(FZPart& part) const;
    // Recolours every pixel of box, covered or not. 0; -4 for fewer than 2 colours, too many ramp
    // entries or a box that does not lie inside the part; -2 when memory runs out; -11 without
    // colour rows, or for a swirl whose extent has no diagonal; or the code of a failed ramp,
    // distance field or normal computation; kWorkBoundCode when the work is stopped (WorkCount.h),
    // each row being counted before it is coloured. On failure other than a stop the colours are
    // unchanged; stopped, the rows done so far are coloured. -2 also when WorkBytes does not fit
    // the work memory (FitsWorkMemory), refused before anything is taken.
    int ApplyInRect(FZPart& part, const FRect& box) const;

private:
    int type = 0;
    int hueInterpolation = 0;
    float span = 1.0f;
    float bias = 0.0f;
    float angle = 0.0f;  // degrees
    int repeat = 1;
    int colorCount = 0;
    std::unique_ptr<unsigned char[]> colors;  // colorCount RGB triples
    float mix = 0.0f;
    float swirl = 360.0f;  // degrees
};
