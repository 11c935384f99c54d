// FZFrameBar: the settings of the bar frame, rows of straight bars along the sheet edges
// (vertical ones at the left and right, horizontal ones at the top and bottom), each with a
// cross-section, a body pattern (plain, bellows or waisted) and shaped ends, crossing in the
// corners with one set in front. Every pair holds the vertical bars' value first. Part of
// FZCreateFrame.
#pragma once

class FZPart;

class FZFrameBar {
public:
    FZFrameBar();

    int GetFrontOrder() const { return frontOrder; }
    void SetFrontOrder(int value) { frontOrder = value; }
    void GetMargins(int out[2]) const;
    // Negatives become 0.
    void SetMargins(const int in[2]);
    void GetTypes(int out[2]) const;
    void SetTypes(const int in[2]);
    void GetWidths(int out[2]) const;
    // Below 1 becomes 1.
    void SetWidths(const int in[2]);
    void GetCounts(int out[2]) const;
    // Below 1 becomes 1.
    void SetCounts(const int in[2]);
    void GetWaist(int outCounts[2], float outDepths[2]) const;
    // Counts below 1 become 1; depths are kept within 0.1..0.9.
    void SetWaist(const int inCounts[2], const float inDepths[2]);
    void GetTipKinds(int out[2]) const;
    void SetTipKinds(const int in[2]);
    void GetTipLengths(float out[2]) const;
    // Negatives become 0.
    void SetTipLengths(const float in[2]);

    // How many bars lie side by side at each edge on a width x height sheet, vertical first: the
    // count, less the bars that would pass the sheet's middle (0 on a sheet too small for one).
    void GetDrawnCounts(int width, int height, int out[2]) const;

    // Draws the bars into the empty part (the sheet's size); band is not used: the bars take
    // their sizes from the record. 0; -2 when a cross-section does not fit in memory.
    int Generate(FZPart& part, int band, int n);

private:
    int frontOrder = 0;
    int margins[2] = {10, 10};
    int types[2] = {0, 0};
    int widths[2] = {15, 15};
    int counts[2] = {1, 1};
    int waistCounts[2] = {0, 0};
    float waistDepths[2] = {0.25f, 0.25f};
    int tipKinds[2] = {0, 0};
    float tipLengths[2] = {1.0f, 1.0f};
    float periodFactor = 0.3f;
};
