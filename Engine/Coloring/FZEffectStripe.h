// FZEffectStripe: the parameter record of the stripe colouring: interval, width ratio, direction,
// crossing brightness, profile, the colour cycle and the background (a colour, or the part's own
// colours). The colouring remote fills it through the setters (its stripe page, then the
// palette's colours) and the host applies it to the selected part. It owns its colour array.
#pragma once

#include <memory>

class FZEffectStripe {
public:
    // Interval 20, width ratio 0.5, horizontal, crossing 0.5, profile 0, one colour (255, 128, 0)
    // on a white background.
    FZEffectStripe();
    ~FZEffectStripe();
    FZEffectStripe(const FZEffectStripe&) = delete;
    FZEffectStripe& operator=(const FZEffectStripe& other);

    // count RGB byte triples. 0; -2 when memory runs out, with the old colours kept; -4 for a
    // count below 1 or a missing array.
    int SetColors(int count, const unsigned char* rgb);
    // Writes the count, then copies the triples into rgb (3 x count bytes) when rgb is given.
    void GetColors(int* count, unsigned char* rgb) const;

    void SetInterval(float value) { interval = value; }
    void SetWidthRatio(float value) { widthRatio = value; }
    void SetDirection(int value) { direction = value; }
    void SetTransparency(float value) { transparency = value; }
    void SetCrossingBrightness(float value) { crossingBrightness = value; }
    void SetProfile(int value) { profile = value; }
    void SetUsePartColor(int value) { usePartColor = value; }
    void SetBackgroundColor(const unsigned char rgb[3]);

    float GetInterval() const { return interval; }
    float GetWidthRatio() const { return widthRatio; }
    int GetDirection() const { return direction; }
    float GetTransparency() const { return transparency; }
    float GetCrossingBrightness() const { return crossingBrightness; }
    int GetProfile() const { return profile; }
    int GetUsePartColor() const { return usePartColor; }
    int GetColorCount() const { return colorCount; }
    void GetBackgroundColor(unsigned char rgb[3]) const;

private:
    float interval = 20.0f;
    float widthRatio = 0.5f;
    int direction = 1;
    float transparency = 0.0f;
    float crossingBrightness = 0.5f;
    int profile = 0;
    int colorCount = 0;
    std::unique_ptr<unsigned char[]> colors;  // colorCount RGB triples
    int usePartColor = 0;
    unsigned char backgroundColor[3] = {255, 255, 255};
    int drape = 0;
};
