// FZFramePicture: the settings of the picture frame, a bevelled moulding along the sheet edges
// that rises steeply over its inner rim, slopes across the middle (higher outside for a positive
// tilt, inside for a negative one) and falls steeply over its outer rim. Part of FZCreateFrame.
#pragma once

class FZPart;

class FZFramePicture {
public:
    FZFramePicture();

    float GetTilt() const { return tilt; }
    // Kept within -89..89 degrees.
    void SetTilt(float degrees);

    // Draws the moulding into the empty part (the sheet's size); opaque over the whole band.
    // 0 (also for a band of 0, which draws nothing); -2 when memory runs out.
    int Generate(FZPart& part, int band, int n);

private:
    float tilt = 30.0f;
    float innerRim = 0.075f;
    float outerRim = 0.075f;
};
