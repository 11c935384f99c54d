// Drawing the pictures that a library registers as icons (IconRegistration): the picture is given
// as a colour at every point of its area, and each pixel becomes the average of a grid of samples
// inside it, so that curved and slanted edges come out smooth at the small sizes icons have.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DialogTemplate.h"

// An ARGB colour (0xAARRGGBB, straight alpha).
constexpr uint32_t IconArgb(int a, int r, int g, int b)
{
    return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
           (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

// The colour at a point (x, y) of the picture, x rightwards and y downwards in pixels, the top-left
// pixel covering [0, 1) x [0, 1).
using IconColourAt = std::function<uint32_t(double x, double y)>;

// width x height ARGB pixels, rows top-down, each the alpha-weighted mean of 4 x 4 samples of
// colour; empty for a size below 1.
std::vector<uint32_t> PaintIcon(int width, int height, const IconColourAt& colour);

// Helpers for the colour functions.
// src laid over dst (both straight-alpha ARGB).
uint32_t IconOver(uint32_t dst, uint32_t src);
// c with its alpha multiplied by coverage (0..1).
uint32_t IconFade(uint32_t c, double coverage);
// The colour a fraction t (0..1) of the way from a to b, every channel alike.
uint32_t IconMix(uint32_t a, uint32_t b, double t);

// One drawn picture: its id and its ARGB pixels, rows top-down.
struct DrawnIcon {
    int id;
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Pictures a library draws when it loads, registered (IconRegistration) for the set's life.
class DrawnIconSet {
public:
    explicit DrawnIconSet(std::vector<DrawnIcon> icons);
    ~DrawnIconSet();
    DrawnIconSet(const DrawnIconSet&) = delete;
    DrawnIconSet& operator=(const DrawnIconSet&) = delete;

private:
    std::vector<DrawnIcon> m_icons;
    std::vector<IconResource> m_resources;
    std::unique_ptr<IconRegistration> m_registration;
};
