/*
 * Turns a colour function into icon pixels and combines single 32-bit colours that hold alpha in
 * the top byte, then red, green and blue. PaintIcon averages many samples of the function for each
 * pixel, while the colour helpers work on one or two values and clamp their results to bytes.
 * DrawnIconSet keeps finished pictures and registers pointers into them, so the pictures must stay
 * in place as long as those pointers are used.
 */
#include "IconPainting.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kSamples = 4;

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

int Byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

std::vector<uint32_t> PaintIcon(int width, int height, const IconColourAt& colour)
{
    if (width < 1 || height < 1 || !colour) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Premultiplied sums, so that transparent samples lend no colour to the pixel.
            double a = 0.0;
            double r = 0.0;
            double g = 0.0;
            double b = 0.0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid: pixel 0 is read at 0.125,
                    // 0.375, 0.625 and 0.875 each way.
                    const uint32_t c = colour(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    const double alpha = Channel(c, 24) / 255.0;
                    a += alpha;
                    r += alpha * Channel(c, 16);
                    g += alpha * Channel(c, 8);
                    b += alpha * Channel(c, 0);
                }
            }
            uint32_t& out = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Alpha is averaged over all 16 samples but colour over the alpha sum: 8 opaque red
            // samples and 8 clear ones give alpha 128 and red still 255. A zero sum must not reach
            // the divisions.
            out = a <= 0.0 ? 0u
                           : IconArgb(Byte(255.0 * a / (kSamples * kSamples)), Byte(r / a), Byte(g / a),
                                      Byte(b / a));
        }
    }
    return pixels;
}

uint32_t IconOver(uint32_t dst, uint32_t src)
{
    const double sa = Channel(src, 24) / 255.0;
    const double da = Channel(dst, 24) / 255.0;
    // The lower colour counts only through what the upper one leaves open: two alphas of 0.5 give
    // 0.75.
    const double oa = sa + da * (1.0 - sa);
    if (oa <= 0.0) return 0u;
    auto mix = [&](int shift) {
        return (Channel(src, shift) * sa + Channel(dst, shift) * da * (1.0 - sa)) / oa;
    };
    return IconArgb(Byte(255.0 * oa), Byte(mix(16)), Byte(mix(8)), Byte(mix(0)));
}

uint32_t IconFade(uint32_t c, double coverage)
{
    return (c & 0x00FFFFFFu) | (static_cast<uint32_t>(Byte(Channel(c, 24) * Clamp01(coverage))) << 24);
}

uint32_t IconMix(uint32_t a, uint32_t b, double t)
{
    const double u = Clamp01(t);
    // Alpha is mixed like the other channels and does not weight them.
    auto mix = [&](int shift) { return Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * u; };
    return IconArgb(Byte(mix(24)), Byte(mix(16)), Byte(mix(8)), Byte(mix(0)));
}

DrawnIconSet::DrawnIconSet(std::vector<DrawnIcon> icons) : m_icons(std::move(icons))
{
    for (const DrawnIcon& icon : m_icons) {
        // A picture whose pixels do not fill its size is left out rather than read past its end.
        if (icon.width < 1 || icon.height < 1 ||
            icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
            continue;
        m_resources.push_back(IconResource{icon.id, icon.width, icon.height, icon.pixels.data()});
    }
    // Registered after the loop, because growing m_resources could move the array handed over
    // here.
    m_registration = std::make_unique<IconRegistration>(m_resources.data(), static_cast<int>(m_resources.size()));
}

DrawnIconSet::~DrawnIconSet() = default;
