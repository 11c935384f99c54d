// FZMapping: how a picture is laid onto a part: the picture itself (owned, always 24-bit), its
// scale, rotation, tiling (plain or mirrored) or fitting, and 3 x 3 sub-sampling. The colouring
// remote control fills it; FZPart::ApplyMapping renders it into a part's colours through Map.
// Copies are deep.
#pragma once

#include <memory>

#include "FDib.h"

typedef unsigned char uchar;

class FZMapping {
public:
    FZMapping();
    FZMapping(const FZMapping& source);
    ~FZMapping();
    FZMapping& operator=(const FZMapping& source);

    FDib* GetImage() const { return image.get(); }
    // Replaces the picture by a 24-bit copy; 0, or -2 (the mapping then has no picture).
    int SetImage(const FDib& picture);
    void SetRepeat(int value) { repeat = value; }
    void SetSeamless(int value) { seamless = value; }
    void SetFit(int value) { fit = value; }
    void SetSmoothing(int value) { smoothing = value; }
    // Stored as given; scales of 0.01 and below are read as 0.01 when mapping.
    void SetScale(float value) { scale = value; }
    void SetAngle(float degrees) { angle = degrees; }
    int GetRepeat() const { return repeat; }
    int GetSeamless() const { return seamless; }
    int GetFit() const { return fit; }
    int GetSmoothing() const { return smoothing; }
    float GetScale() const { return scale; }
    float GetAngle() const { return angle; }

    // Renders the picture, centred, into a w x h target: rgb[y][x] points to the three bytes R, G,
    // B of target pixel (x, y), coverage[y] to w floats (the share of sub-samples that hit the
    // picture). Both are supplied by the caller. 0; -11 without a picture or with an empty one; -4
    // for a negative size or missing rows; -2 out of memory; kWorkBoundCode when the work is
    // stopped (WorkCount.h), each row being counted before it is drawn.
    int Map(int w, int h, uchar*** rgb, float** coverage) const;
    // The same with rgbRows[y] pointing to 3 w bytes.
    int Map(int w, int h, uchar** rgbRows, float** coverage) const;

    std::unique_ptr<FDib> image;
    int repeat = 1;
    int seamless = 0;
    int fit = 0;
    float scale = 1.0f;
    float angle = 0.0f;
    int smoothing = 0;

private:
    template <typename Writer>
    int Render(int w, int h, float** coverage, Writer write) const;
};
