/*
 * Converts colours between RGB and HSL and makes random ones. RgbToHsl and HslToRgb do the
 * conversion on clamped inputs, and the complementary and random HSL colours are built on them.
 * The random setters take their values from one shared generator, so the number and order of their
 * draws decide what later callers get from it.
 */
#include "FColor.h"

#include "FRandom.h"

void FColor::Set(float red, float green, float blue)
{
    r = red;
    g = green;
    b = blue;
}

void FColor::Get(float* red, float* green, float* blue) const
{
    *red = r;
    *green = g;
    *blue = b;
}

void FColor::Get(FColor& out) const { out = *this; }

void FColor::CopyTo(FColor& out) const { out = *this; }

void FColor::Copy(const FColor& src) { *this = src; }

namespace {

// Not above 0 (NaN included) becomes 0; above hi becomes hi.
inline float ClampTo(float v, float hi)
{
    if (!(v > 0.0f)) return 0.0f;
    return v > hi ? hi : v;
}

// Max0 trims only the low end of a random range and Min1 only the high end.
inline float Max0(float v) { return v > 0.0f ? v : 0.0f; }
inline float Min1(float v) { return v < 1.0f ? v : 1.0f; }

inline FRandom& Global() { return InitGlobalRandom(); }

}  // namespace

void RgbToHsl(float r, float g, float b, float* hue, float* lightness, float* saturation)
{
    r = ClampTo(r, 1.0f);
    g = ClampTo(g, 1.0f);
    b = ClampTo(b, 1.0f);
    float mx = r;
    if (g > mx) mx = g;
    if (b > mx) mx = b;
    float mn = r;
    if (g < mn) mn = g;
    if (b < mn) mn = b;
    const float sum = mx + mn;
    const float l = static_cast<float>(sum * 0.5);
    *lightness = l;
    // Greys leave here, so below diff is above 0 and sum lies strictly between 0 and 2: no
    // division by zero follows.
    if (mx == mn) {
        *hue = 0.0f;
        *saturation = 0.0f;
        return;
    }
    const float diff = mx - mn;
    if (l < 0.5f)
        *saturation = static_cast<float>(static_cast<double>(diff) / sum);
    else
        *saturation = static_cast<float>(static_cast<double>(diff) / (2.0 - sum));
    // Each is the channel's distance below the maximum as a share of the spread: 0 for the largest
    // channel, 1 for the smallest.
    const float dr = (mx - r) / diff;
    const float dg = (mx - g) / diff;
    const float db = (mx - b) / diff;
    float h;
    // Red starts from 6 rather than 0 so that the hue cannot go negative. For (1, 0.5, 0), dg is
    // 0.5 and db is 1, giving 390 and, after the wrap, 30; for (1, 0, 0.5) the result is 330.
    if (r == mx)
        h = 60.0f * (6.0f + db - dg);
    else if (g == mx)
        h = 60.0f * (2.0f + dr - db);
    else
        h = 60.0f * (4.0f + dg - dr);
    if (h > 360.0f) h -= 360.0f;
    *hue = h;
}

// m1 is the channel's lowest value and m2 its highest. Over the circle it climbs for 60 degrees,
// stays at m2 for 120, falls for 60 and rests at m1 for the last 120. One wrap is enough because
// the caller's offset is at most 120 degrees either way.
float HueToChannel(float m1, float m2, float hue)
{
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    if (hue < 60.0f) return m1 + (m2 - m1) * hue / 60.0f;
    if (hue < 180.0f) return m2;
    if (hue < 240.0f) return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    return m1;
}

void FColor::HslToRgb(float hue, float lightness, float saturation, float* red, float* green,
                      float* blue)
{
    hue = ClampTo(hue, 360.0f);
    lightness = ClampTo(lightness, 1.0f);
    saturation = ClampTo(saturation, 1.0f);
    float m2;
    if (lightness <= 0.5f)
        m2 = static_cast<float>((1.0 + saturation) * lightness);
    else
        m2 = lightness + saturation - lightness * saturation;
    // m1 and m2 lie equally far from lightness. Hue 30, lightness 0.5 and saturation 1 give m2 = 1
    // and m1 = 0; red is then looked up at 150 (1), green at 30 (0.5) and blue at -90, wrapped to
    // 270 (0).
    const float m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f) {
        *red = *green = *blue = lightness;
        return;
    }
    *red = HueToChannel(m1, m2, hue + 120.0f);
    *green = HueToChannel(m1, m2, hue);
    *blue = HueToChannel(m1, m2, hue - 120.0f);
}

void FColor::GetHsl(float* hue, float* lightness, float* saturation) const
{
    RgbToHsl(r, g, b, hue, lightness, saturation);
}

void FColor::SetHsl(float hue, float lightness, float saturation)
{
    HslToRgb(hue, lightness, saturation, &r, &g, &b);
}

void FColor::SetComplementary()
{
    float h, l, s;
    RgbToHsl(r, g, b, &h, &l, &s);
    // Pure red has hue 360, so the sum is 540 and wraps to 180, cyan. A grey has saturation 0,
    // which makes HslToRgb ignore the turned hue.
    h += 180.0f;
    if (h > 360.0f) h -= 360.0f;
    HslToRgb(h, l, s, &r, &g, &b);
}

void FColor::SetRandomAll()
{
    r = Global().GetFloat(0.0f, 1.0f);
    g = Global().GetFloat(0.0f, 1.0f);
    b = Global().GetFloat(0.0f, 1.0f);
}

void FColor::SetRandomGrey()
{
    const float v = Global().GetFloat(0.0f, 1.0f);
    r = g = b = v;
}

void FColor::SetRandomReddish()
{
    // Green and blue share one draw, so the hue stays exactly red and only the paleness varies;
    // the limit of 0.9 keeps the colour off white.
    const float v = Global().GetFloat(0.0f, 0.9f);
    Set(1.0f, v, v);
}

void FColor::SetRandomGreenish()
{
    const float v = Global().GetFloat(0.0f, 0.9f);
    Set(v, 1.0f, v);
}

void FColor::SetRandomBluish()
{
    const float v = Global().GetFloat(0.0f, 0.9f);
    Set(v, v, 1.0f);
}

void FColor::SetRandomNear(float red, float green, float blue, float range)
{
    // range is the full width: 0.2 around 0.95 asks for 0.85 to 1, the upper end cut from 1.05.
    const float e = static_cast<float>(range * 0.5);
    r = Global().GetFloat(Max0(red - e), Min1(red + e));
    g = Global().GetFloat(Max0(green - e), Min1(green + e));
    b = Global().GetFloat(Max0(blue - e), Min1(blue + e));
}

void FColor::SetRandomInRanges(float rMin, float rMax, float gMin, float gMax, float bMin,
                               float bMax)
{
    r = Global().GetFloat(Max0(rMin), Min1(rMax));
    g = Global().GetFloat(Max0(gMin), Min1(gMax));
    b = Global().GetFloat(Max0(bMin), Min1(bMax));
}

void FColor::SetRandomHsl(float hueMin, float hueMax, float lMin, float lMax, float sMin,
                          float sMax)
{
    float hue = Global().GetFloat(hueMin, hueMax);
    // Bounds may run past either end of the circle, so a range across red can be given as one
    // interval: -10 becomes 350 and 380 becomes 20.
    if (hue < 0.0f) hue += 360.0f;
    if (hue > 360.0f) hue -= 360.0f;
    const float lightness = Global().GetFloat(Max0(lMin), Min1(lMax));
    const float saturation = Global().GetFloat(Max0(sMin), Min1(sMax));
    HslToRgb(hue, lightness, saturation, &r, &g, &b);
}

// The hue range is 420 degrees wide, so hues within 30 degrees of red are covered twice.
void FColor::SetRandomPrimary() { SetRandomHsl(-30.0f, 390.0f, 0.475f, 0.525f, 0.95f, 1.0f); }

void FColor::SetRandomPastel() { SetRandomHsl(-20.0f, 380.0f, 0.7f, 0.8f, 0.45f, 0.55f); }

void FColor::SetRandomDark() { SetRandomHsl(-20.0f, 380.0f, 0.0f, 0.25f, 0.0f, 1.0f); }

void FColor::SetRandomLight() { SetRandomHsl(-20.0f, 380.0f, 0.75f, 0.95f, 0.5f, 1.0f); }

// Hues from 150 to 320 run from a bluish green through blue to magenta.
void FColor::SetRandomCool() { SetRandomHsl(150.0f, 320.0f, 0.5f, 0.9f, 0.5f, 1.0f); }

// Hues from -10 to 60 run from just below red, through orange, to yellow.
void FColor::SetRandomWarm() { SetRandomHsl(-10.0f, 60.0f, 0.4f, 0.7f, 0.75f, 1.0f); }
