// FZEffectDensityPattern: the parameter record of the density-pattern colouring: pattern type,
// reference points, colours, border, isoline width, rays, swirl, roughness and, for the image
// types 13 to 15, a picture and its size. The colouring remote fills it through the setters (its
// density-pattern page, the palette's colours and, for the image types, its picture) and the host
// applies it to the selected part. It owns its colours and its picture.
#pragma once

#include <memory>

#include "FColor.h"

class FDib;

class FZEffectDensityPattern {
public:
    // Type 2, two reference points, no colours, black border a quarter wide, isolines 12 pixels
    // wide, 30 rays, jaggies removed with 5 x 5 sub-samples, image size 50.
    FZEffectDensityPattern();
    ~FZEffectDensityPattern();
    FZEffectDensityPattern(const FZEffectDensityPattern&) = delete;
    FZEffectDensityPattern& operator=(const FZEffectDensityPattern&) = delete;

    // Deletes colours and picture; the point and colour counts become 0.
    void Free();

    // count RGB byte triples, each byte / 255; the result of SetColorsFloat.
    int SetColors(int count, const unsigned char* rgb);
    // 0; -4 for a count below 1 or no array; -2 when memory runs out, with the old colours kept.
    int SetColorsFloat(int count, const FColor* colours);
    // Writes the count, then copies the colours into out when out is given.
    void GetColors(int& count, FColor* out) const;
    // Keeps a 24-bit copy of picture in place of the one held. 0; -2 when memory runs out (the
    // held picture is then gone), or the conversion's code.
    int SetImage(const FDib& picture);
    // The held picture, or null.
    const FDib* GetImage() const { return image.get(); }

    void SetRemoveJaggies(int value) { removeJaggies = value; }
    // Below 2 becomes 2.
    void SetSubsamples(int value) { subsamples = value < 2 ? 2 : value; }
    void SetType(int value) { type = value; }
    // Below 1 becomes 1.
    void SetReferencePointCount(int value) { pointCount = value < 1 ? 1 : value; }
    void SetColorMode(int value) { colorMode = value; }
    void SetInvert(int value) { invert = value; }
    void SetBorderColor(const FColor& colour) { borderColor = colour; }
    // Held to 0..1.
    void SetBorderWidth(float value);
    void SetBorderStyle(int value) { borderStyle = value; }
    // Below 1 becomes 1.
    void SetIsolineWidth(float value) { isolineWidth = value < 1.0f ? 1.0f : value; }
    // Below 1 becomes 1.
    void SetRayCount(int value) { rayCount = value < 1 ? 1 : value; }
    void SetSwirl(float value) { swirl = value; }
    void SetRoughness(float value) { roughness = value; }
    void SetImageSize(int value) { imageSize = static_cast<float>(value); }

    int GetType() const { return type; }
    int GetColorCount() const { return colorCount; }
    int GetReferencePointCount() const { return pointCount; }
    int GetRemoveJaggies() const { return removeJaggies; }
    int GetSubsamples() const { return subsamples; }
    int GetColorMode() const { return colorMode; }
    int GetInvert() const { return invert; }
    const FColor& GetBorderColor() const { return borderColor; }
    float GetBorderWidth() const { return borderWidth; }
    int GetBorderStyle() const { return borderStyle; }
    float GetIsolineWidth() const { return isolineWidth; }
    int GetRayCount() const { return rayCount; }
    float GetSwirl() const { return swirl; }
    float GetRoughness() const { return roughness; }
    float GetImageSize() const { return imageSize; }

private:
    int removeJaggies = 1;
    int subsamples = 5;
    int type = 2;
    int pointCount = 2;
    // No colours until SetColors: applying without them is refused rather than read past.
    int colorCount = 0;
    std::unique_ptr<FColor[]> colors;
    int colorMode = 0;
    int invert = 0;
    FColor borderColor;
    float borderWidth = 0.25f;
    int borderStyle = 0;
    float isolineWidth = 12.0f;
    int rayCount = 30;
    float swirl = 0.0f;
    float roughness = 0.0f;
    std::unique_ptr<FDib> image;
    float imageSize = 50.0f;
};
