// FZStripeCell: one cell of the stripe canvas: how much of it the bands cover, their colour and
// how far the cell centre lies from the covering band's centre line, as a fraction of the half
// width (0 on the line, 1 at the edge; -1 while no band covers it). 20 bytes, copied bytewise.
#pragma once

struct FZStripeCell {
    float coverage = 0.0f;  // 0..1
    float r = 0.0f;         // colour of the covering bands, 0..1
    float g = 0.0f;
    float b = 0.0f;
    float distance = -1.0f;

    // The empty cell (0, 0, 0, 0, -1).
    void Clear();
    bool IsCovered() const { return distance != -1.0f; }
};
