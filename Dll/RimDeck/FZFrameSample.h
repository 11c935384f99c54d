// FZFrameSample: the frame preview's scene work, shared by the frame dialog and the small preview
// object the library also offers. A preview scene is a base sheet of colour (0.4, 0.6, 0.8) the
// size of a window's client area; redrawing builds a record's frame on it (replacing the previous
// frame and undoing an earlier clip) and renders it. Bars too wide or too many for a sheet that
// small are shown as they stand on a sheet large enough for all of them, reduced to the preview.
#pragma once

class CWnd;
class FZCreateFrame;
class FZPart;
class FZScene;

class FZFrameSample {
public:
    FZFrameSample() = default;
    ~FZFrameSample();
    FZFrameSample(const FZFrameSample&) = delete;
    FZFrameSample& operator=(const FZFrameSample&) = delete;

    // Builds the scene for window (replacing an earlier one). 0 or the scene's error.
    int Init(CWnd* window);
    // Draws the scene's rendering 1:1 into the window.
    void Draw() const;
    // Builds frame on the scene and draws it; on failure shows the preview's message box.
    int Redraw(FZCreateFrame& frame);

    // A new preview scene the size of window's client area, prepared, shaded and rendered; null
    // when it cannot be made.
    static FZScene* MakeScene(CWnd* window);
    // Replaces the frame part of scene by one built from frame (the record's size becomes the
    // scene's) and clips the sheet when the record says so. 0, or the error that stopped it (the
    // previous rendering then stays).
    static int BuildFrame(FZScene& scene, FZCreateFrame& frame);
    // The scale at which the preview shows frame on a width x height area: 1 when the frame is
    // built whole on a sheet that size; for bars that would not all fit there (the generator
    // leaves out the bars that would pass the sheet's middle, all of them for wide bars on a small
    // sheet), the smallest whole number by which the sheet must grow for every bar of both counts
    // to fit with its margin, at most what kPreviewPixelBudget allows.
    static int PreviewScale(const FZCreateFrame& frame, int width, int height);
    // The frame part for a width x height preview: frame built on a sheet PreviewScale times that
    // size and reduced to it (heights too, so that it shades alike). The record's size becomes
    // width x height. 0, or the error of the build.
    static int BuildPreviewPart(FZCreateFrame& frame, int width, int height, FZPart& out);

    // The most pixels the sheet of a scaled preview may have (about 80 MB of part rows).
    static constexpr long long kPreviewPixelBudget = 10'000'000;
    // The scene's rendering 1:1 into window's client area.
    static void DrawScene(const FZScene& scene, CWnd* window);
    // The preview's message box for a frame that could not be built, owned by owner.
    static void ShowFailure(CWnd* owner);

private:
    CWnd* m_window = nullptr;
    FZScene* m_scene = nullptr;
};
