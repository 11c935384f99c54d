// FColor: a colour as three floats r, g, b, nominally 0..1, as the scene records and the colour
// computations use it. A plain record copied bytewise; the record itself does not clamp.
// Also the RGB <-> HSL conversion (hue in degrees 0..360) and the random colours behind the
// dialogs' palettes, which draw from the deliverable's global generator without reseeding it.
#pragma once

class FColor {
public:
    float r;
    float g;
    float b;

    FColor() : r(0.0f), g(0.0f), b(0.0f) {}

    void Set(float red, float green, float blue);
    void Get(float* red, float* green, float* blue) const;
    void Get(FColor& out) const;
    void CopyTo(FColor& out) const;
    void Copy(const FColor& src);

    void GetHsl(float* hue, float* lightness, float* saturation) const;
    void SetHsl(float hue, float lightness, float saturation);
    // The hue turned by 180 degrees; greys stay as they are.
    void SetComplementary();
    // Hue, lightness and saturation are clamped to 0..360, 0..1 and 0..1 first.
    static void HslToRgb(float hue, float lightness, float saturation, float* red, float* green,
                         float* blue);

    void SetRandomAll();
    void SetRandomGrey();
    void SetRandomReddish();
    void SetRandomGreenish();
    void SetRandomBluish();
    // Each channel uniform within range / 2 of the given one, cut to 0..1.
    void SetRandomNear(float red, float green, float blue, float range);
    void SetRandomInRanges(float rMin, float rMax, float gMin, float gMax, float bMin, float bMax);
    // Hue wraps once into 0..360, so a range wider than 0..360 favours the hues it covers twice.
    void SetRandomHsl(float hueMin, float hueMax, float lMin, float lMax, float sMin, float sMax);
    void SetRandomPrimary();
    void SetRandomPastel();
    void SetRandomDark();
    void SetRandomLight();
    void SetRandomCool();
    void SetRandomWarm();
};

// RGB (each clamped to 0..1 first) to HSL. Hue is in [0, 360]: a colour whose red is the maximum
// and whose green equals its blue gets 360, not 0. Greys get hue 0 and saturation 0.
void RgbToHsl(float r, float g, float b, float* hue, float* lightness, float* saturation);
// One channel of the HSL to RGB conversion for a hue offset by ±120 degrees.
float HueToChannel(float m1, float m2, float hue);
