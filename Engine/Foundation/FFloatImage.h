// FFloatImage: a view on a grid of floats owned by someone else (a Z image's heights, a shadow or
// glow map, a work buffer): width floats per row, height rows, pixel (x, y) at rows[y][x]. It frees
// nothing. The filters blur or smooth the grid in place; each one reads the input of its pass from
// private scratch memory, so every output pixel depends on that input only.
#pragma once

struct FRect;

class FFloatImage {
public:
    int width;
    int height;
    float** rows;

    FFloatImage();
    FFloatImage(int width, int height, float** rows);
    ~FFloatImage();

    void Set(int width, int height, float** rows);
    // Forgets the grid (frees nothing).
    void Clear();
    // What a tap of KernelBlur's tent and smooth-step kernels costs one thread, in weighed units:
    // once set, those blurs count every row of both passes by its taps as they go (WorkCount.h;
    // the threads that share the rows counted as FZRowWork counts them), so that a blur of a
    // large grid with a wide kernel gives the program's hook its turns, and stop where the count
    // says so with kWorkBoundCode, the grid then partly blurred. 0 (the default): not counted,
    // the caller counts the blur. SmoothRect (and the smoothings built on it) count the same way,
    // nine taps a pixel, and ScatterBlur its samples, with their copies as the bytes they write.
    void CountTaps(double nsPerTap) { tapNs = nsPerTap; }

    // Mean over a (2 (sizeX / 2) + 1) x (2 (sizeY / 2) + 1) box clipped to the grid. Nothing when
    // either size is 1 or less. With skip set, pixels holding exactly skipValue keep it (they still
    // feed their neighbours). 0, or -2 when scratch memory runs out.
    int BoxBlur(int sizeX, int sizeY, int skip, float skipValue);
    // Per pixel, mean over the clipped square of half side sizes[y][x] >> 1 (sizes is a byte grid
    // of the same size; 0 or 1 keeps the pixel). 0, -4 without a size grid, -2.
    int VariableBlur(unsigned char** sizes);
    // Separable convolution with a symmetric kernel of 2r + 1 taps, r = max(1, size / 2): type 0
    // box, type 1 tent, type 3 smooth step. With normalize the taps sum to 1 and taps that fall off
    // the grid are simply missing; without it the weighted sum is divided by the number of taps
    // used. 0, -4 for another type, -2.
    int KernelBlur(int size, int normalize, int type);
    // (4 centre + the four corners of the clipped box) / 8. Nothing when either size is 1 or less.
    int CrossBlur(int sizeX, int sizeY, int skip, float skipValue);
    // Mean of n random samples in the box, n = sizeX x sizeY x density (at least 4), offsets taken
    // from a table drawn once per call (reseeds the shared generator from the clock). Nothing when
    // either size is below 2. 0, -4 for a sample count beyond an int, -2; kWorkBoundCode when
    // counted (CountTaps) and stopped, the grid then partly blurred.
    int ScatterBlur(int sizeX, int sizeY, float density, int skip, float skipValue);
    // passes of 3 x 3 smoothing inside rect, which is first clipped to the grid in place; pixels
    // outside it neither change nor contribute. mode 0 divides by the neighbours used, another mode
    // always by 9 (so the rectangle's border darkens). 0, -4 when rect misses the grid, -2;
    // kWorkBoundCode when counted (CountTaps) and stopped, the grid then partly smoothed.
    int SmoothRect(int passes, int skip, float skipValue, int mode, FRect& rect);
    int Smooth(int passes);
    int SmoothSkipping(int passes, int skip, float skipValue, int mode);
    // passes of the 3 x 3 mean weighted by weights (a float grid of the same size); a neighbourhood
    // whose weights sum to 0 gives 0. 0, -4 without a weight grid, -2; kWorkBoundCode when the work
    // is stopped (WorkCount.h), counted before each band of rows (the grid then half smoothed).
    int WeightedSmooth(int passes, float** weights);

private:
    double tapNs = 0.0;
    bool IsEmpty() const;
    // The variable blur summed square by square, for grids holding infinite or undefined values.
    int VariableBlurDirect(unsigned char** sizes);
};
