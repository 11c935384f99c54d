// FZCreateFrame: the frame generator's parameter record: which kind of frame to build (picture
// frame, crossed bars, twisted rope, tube or test rope), the settings of each kind, the sheet
// size, the band width, the colour and the sub-pixel count, and whether the base sheet is cut
// to the frame afterwards. The frame dialog fills it; Create builds the frame part the size of
// the sheet and ClipBaseSheet cuts the base sheet to the frame's outer outline. The record
// copies deeply (the tube's cross-section included) and is never stored in a file.
#pragma once

#include <cstdint>

#include "FZFrameBar.h"
#include "FZFramePicture.h"
#include "FZFrameTest.h"
#include "FZFrameTube.h"
#include "FZFrameTwist.h"

class FZPart;

class FZCreateFrame {
public:
    enum Type { kPicture = 0, kBar = 1, kTwist = 2, kTube = 3, kTest = 100 };

    FZCreateFrame();
    ~FZCreateFrame();
    FZCreateFrame(const FZCreateFrame& source) = default;
    FZCreateFrame& operator=(const FZCreateFrame& source);

    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    FZFrameTube& GetTube() { return tube; }
    FZFramePicture& GetPicture() { return picture; }
    FZFrameBar& GetBar() { return bar; }
    FZFrameTwist& GetTwist() { return twist; }
    const FZFrameTube& GetTube() const { return tube; }
    const FZFramePicture& GetPicture() const { return picture; }
    const FZFrameBar& GetBar() const { return bar; }
    const FZFrameTwist& GetTwist() const { return twist; }
    void GetSize(int& outWidth, int& outHeight) const;
    void SetSize(int newWidth, int newHeight);
    int GetFrameWidth() const { return frameWidth; }
    // Below 1 becomes 1.
    void SetFrameWidth(int value) { frameWidth = value < 1 ? 1 : value; }
    int GetSubPixels() const { return subPixels; }
    // Below 1 becomes 1.
    void SetSubPixels(int value) { subPixels = value < 1 ? 1 : value; }
    int GetClipBaseSheet() const { return clipBaseSheet; }
    void SetClipBaseSheet(int value) { clipBaseSheet = value; }
    float GetExtraValue() const { return extraValue; }
    void SetExtraValue(float value) { extraValue = value; }
    // The surface colour given to the frame part, R, G, B.
    void GetColor(uint8_t out[3]) const;
    void SetColor(const uint8_t in[3]);

    // Makes part a frame part the record's size at (0, 0), coloured by its attribute's single
    // colour, with the chosen generator. 0; the error of FZPart::Create; kWorkBoundCode when the
    // work is stopped (WorkCount.h); or the generator's error (-2 out of memory, -4 from the test
    // frame for a band of 0). After an error of the generator, a stop or a refusal the part is the
    // sheet's size with nothing covered (or as it was, when the work ended before it was made). An
    // unknown type builds an empty part. The work counted is the band the generator samples, not
    // the sheet around it.
    int Create(FZPart& part);
    // When the clip flag is set, lowers the base's coverage to the frame's outer outline: empty
    // outside the frame's canvas, and from each edge inward up to the frame's first opaque pixel.
    // 0; -2 when the mask does not fit in memory, kWorkBoundCode when the work is stopped (the base
    // is then unchanged).
    int ClipBaseSheet(FZPart& base, const FZPart& frame) const;

private:
    int type = kTube;
    FZFrameTube tube;
    FZFramePicture picture;
    FZFrameBar bar;
    FZFrameTwist twist;
    FZFrameTest test;
    int width = 100;
    int height = 100;
    int frameWidth = 20;
    float extraValue = 1.0f;
    uint8_t color[3] = {255, 200, 0};
    int subPixels = 3;
    int clipBaseSheet = 1;
};
