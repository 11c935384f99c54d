// FZFrameSample: the frame preview's scene work, shared by the frame dialog and the small preview
// object the library also offers. A preview scene is the document's sheet, in colour (0.4, 0.6,
// 0.8), scaled to fit a window's client area with its proportions kept and centred there;
// redrawing builds a record's frame for the sheet the record names, as OK builds it, reduces it to
// the scene (replacing the previous frame and undoing an earlier clip) and renders it.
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

    // Builds the scene of a sheetWidth x sheetHeight sheet for window (replacing an earlier one).
    // 0 or the scene's error.
    int Init(CWnd* window, int sheetWidth, int sheetHeight);
    // Draws the scene's rendering, centred, into the window.
    void Draw() const;
    // Builds frame on the scene and draws it; on failure shows the preview's message box.
    int Redraw(FZCreateFrame& frame);

    // The size a sheetWidth x sheetHeight sheet takes in a width x height area: as large as fits
    // with its proportions kept, at least 1 x 1; the area's own size for a sheet with no size.
    static void FitSheet(int sheetWidth, int sheetHeight, int width, int height, int& outWidth,
                         int& outHeight);
    // A new preview scene of a sheetWidth x sheetHeight sheet fitted to window's client area,
    // prepared, shaded and rendered; null when it cannot be made.
    static FZScene* MakeScene(CWnd* window, int sheetWidth, int sheetHeight);
    // Replaces the frame part of scene by the one built from frame for the sheet the record names
    // (PreviewPart), and clips the scene's sheet when the record says so. 0, or the error that
    // stopped it (the previous rendering then stays).
    static int BuildFrame(FZScene& scene, FZCreateFrame& frame);
    // The whole number by which the preview divides a sheetWidth x sheetHeight sheet before it
    // builds a frame on it: 1 while the sheet has at most kPreviewPixelBudget pixels, else the
    // smallest that brings it within them.
    static int SheetReduction(int sheetWidth, int sheetHeight);
    // The frame part for a width x height preview of the sheet frame names (the preview's own
    // size for a record without one): frame built for that sheet as OK builds it and reduced to
    // fit width x height, heights too, so that it shades alike. A sheet beyond the budget is built
    // divided by SheetReduction, with the record's lengths divided alike and as many bars as OK
    // draws. 0, or the error of the build.
    static int PreviewPart(const FZCreateFrame& frame, int width, int height, FZPart& out);

    // The most pixels of a sheet the preview builds a frame on (about 80 MB of part rows).
    static constexpr long long kPreviewPixelBudget = 10'000'000;
    // The scene's rendering 1:1, centred in window's client area.
    static void DrawScene(const FZScene& scene, CWnd* window);
    // The preview's message box for a frame that could not be built, owned by owner.
    static void ShowFailure(CWnd* owner);

private:
    CWnd* m_window = nullptr;
    FZScene* m_scene = nullptr;
};
