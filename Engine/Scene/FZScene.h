// FZScene: the engine's document: the sheet size, the ordered part list (index 0 is the base
// sheet, a higher index lies nearer the viewer), the lights, shadow, viewpoint, background dome,
// edge light and glare, the selection, the copy buffer of one part and the pictures rendering
// produces. It owns its lists, every part and light in them, and all its buffers; records handed
// in are copied. Callers prepare and shade a changed part, rebuild the shadow maps and render the
// union of the part's update rectangles before and after the change.
#pragma once

#include <climits>

#include <cstddef>
#include <memory>
#include <vector>

#include "FRect.h"
#include "FZBackgroundEx.h"
#include "FZEdgeLight.h"
#include "FZGlare.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZPartList.h"
#include "FZShadow.h"
#include "FZViewpoint.h"

class CDC;
class FDib;
class FZPart;

// The four corners of a band of the given width around the segment between the centres of
// pixels (x0, y0) and (x1, y1), with texture coordinates us = (0, 0, 1, 1), vs = (0, 1, 1, 0).
// A segment of zero length gives four corners on its point.
void SegmentQuad(int width, int x0, int y0, int x1, int y1, float xs[4], float ys[4], float us[4],
                 float vs[4]);

class FZScene {
public:
    FZScene();
    FZScene(const FZScene&) = delete;
    FZScene& operator=(const FZScene&) = delete;
    ~FZScene();

    // ---- lifetime and size (FZScene.cpp)
    // Back to an empty scene (no lists, size 0, nothing selected, id counter 0); the settings
    // (shadow, viewpoint, background, edge light, glare, backdrop, base heights, option) stay.
    void Free();
    int Create(int width, int height);
    int CreateWithSheet(int width, int height, const float rgb[3]);
    int CreateFromImage(FDib& image);
    int SetSize(int width, int height);

    // ---- inserting, removing and reordering parts (FZScene.cpp)
    // Every insertion stores a copy; the caller's part receives the new id. 0 or the index, -4,
    // -11, -2, or kWorkBoundCode when the count stopped the copy (nothing inserted).
    int InsertPart(FZPart& part, int after);
    int AppendPart(FZPart& part);
    // The same for a part the caller gives up: it is taken over as it is, not copied (a part as
    // large as the sheet would take as long again), and the caller's part is left empty but for
    // the new id. On failure nothing is inserted and the caller keeps its part.
    int InsertPart(FZPart&& part, int after);
    int AppendPart(FZPart&& part);
    int AddPart(FZPart& part) { return AppendPart(part); }
    int AddEmptyPart(int left, int top, int width, int height);
    int AddSheetSizedPart();
    int AddPartFromImage(const FDib& image, int left, int top);
    int InsertEmptyPart(int left, int top, int width, int height, int after);
    int InsertPartFromImage(const FDib& image, int left, int top, int after);
    // A copy of part index inserted after it, with the next id; the selection follows it. 0; -4
    // for an invalid index; -2 when memory runs out (the scene then as it was).
    int DuplicatePart(int index);
    void DeletePart(int index);
    void DeletePartById(int id);
    void MovePart(int from, int to);
    void SwapParts(int a, int b);
    int CentreParts();

    // ---- the copy buffer (FZScene.cpp)
    int CopyPartToClip(int index);
    int CopySelectedToClip();
    int PasteClipToPart(int index);
    int PasteClipToSelected();
    FZPart* GetClipPart() const { return clipPart.get(); }

    // ---- queries (FZScene.cpp)
    int GetPartCount() const;
    FZPart* GetPart(int index) const;
    int FindPartById(int id) const;
    int GetSelectedIndex() const { return selectedIndex; }
    void SetSelectedIndex(int index);
    FZPart* GetSelectedPart() const;
    int HitTest(int x, int y, int max, int* indices) const;
    int PickPart(int x, int y, int& index) const;
    int PartsOverlap(int a, int b) const;
    int HasNoOpticalEffects() const;

    // ---- per-part preparation and shading (FZSceneProcess.cpp)
    int PreparePart(int index);
    int PreparePartInRect(const FRect& rect, int index);
    int PrepareAllParts();
    int ComputePartNormals(int index);
    int ShadePart(int index);
    int ShadeAllParts();
    int ShadeSelectedPart();
    // Every part's shading held apart from the scene (FZPart::KeptShading), by part id.
    struct KeptShading {
        std::vector<int> ids;
        std::vector<FZPart::KeptShading> parts;
    };
    // Work that shades every part anew (a change of the light) takes their shading aside first,
    // moved, not copied: every part is then as before its first shading. 0, or -2 when the
    // record's memory cannot be had (nothing is taken then). What kept held is dropped.
    int TakeAllShading(KeptShading& kept);
    // The same for the part at index alone, for work that shades that part anew (nothing is
    // taken for an index the scene does not have).
    int TakePartShading(int index, KeptShading& kept);
    // Stopped or refused, the work puts it back, each part's into the part of its id, and the
    // parts show what they showed without being shaded again; parts whose shading was not taken
    // are left as they are, and kept is left empty. 0, or -11 when a part could not take its
    // shading back (its canvas changed meanwhile): what the work left of its shading goes, and
    // the caller shades such parts (those left without a shaded image) again.
    int PutAllShading(KeptShading& kept);

    // ---- accessors (FZScene.cpp)
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    void GetSize(int& outWidth, int& outHeight) const
    {
        outWidth = width;
        outHeight = height;
    }
    FZPartList* GetPartList() const { return partList.get(); }
    FZLightList* GetLightList() const { return lightList.get(); }
    FZBackgroundEx* GetBackground() { return &background; }
    FZGlare* GetGlare() { return &glare; }
    FZViewpoint* GetViewpoint() { return &viewpoint; }
    void GetShadow(FZShadowEx& out) const { out = shadow; }
    void SetShadow(const FZShadowEx& value);
    void GetEdgeLight(FZEdgeLight& out) const { out = edgeLight; }
    void SetEdgeLight(const FZEdgeLight& value) { edgeLight = value; }
    float GetSheetBaseZ() const { return sheetBaseZ; }
    void SetSheetBaseZ(float z) { sheetBaseZ = z; }
    float GetPartBaseZ() const { return partBaseZ; }
    void SetPartBaseZ(float z) { partBaseZ = z; }
    void GetBackdropColor(float rgb[3]) const;
    void SetBackdropColor(const float rgb[3]);
    int GetNextPartId() const { return nextPartId; }
    int GetOption() const { return option; }
    void SetOption(int value) { option = value < 0 ? 0 : value; }
    FDib* GetRenderedImage() const { return renderedImage.get(); }
    // The rendered picture handed out (the scene then has none, as after SetSize) and handed
    // back: a command that changes the sheet's size keeps the picture of the old size, to put
    // it back with the size when the command does not end. A picture of another size than the
    // sheet's is dropped.
    std::unique_ptr<FDib> TakeRenderedImage();
    void PutRenderedImage(std::unique_ptr<FDib> picture);

    // ---- sheet light passes (FZSceneLight.cpp)
    // The direction of the first parallel light; 1 when it falls onto the sheet (dz < -0.001).
    int GetShadowDirection(float& dx, float& dy, float& dz) const;
    // Brings the shadow maps of parts 1..count - 1 up to date for the first light
    // (FZSceneProcess.cpp).
    int UpdateShadowMaps();
    int RenderShadows(const FRect& rect, FDib& out, int alphaMode, float** alpha);
    int RenderGlow(const FRect& rect, FDib& out);
    int RenderEdgeLight(const FRect& rect, FDib& out);

    // ---- compositing (FZSceneRender.cpp)
    // The rendered picture's rectangle; kWorkBoundCode when the work was stopped, the picture
    // then showing what it showed before.
    int Render();
    int RenderRect(const FRect& rect);
    int RenderPart(int index);
    int CompositeRect(const FRect& rect);
    int RenderWithAlpha(FDib& out, float** alpha);
    int Composite(const FRect& rect, FDib& out, int alphaMode, float** alpha);
    int ApplyGlare(const FRect& rect, FDib& out);
    // The sheet rectangle to render again when part index changes: its canvas, its glow, its
    // shadow on the sheet and the glare margin. 0; -11 (out untouched) without such a part.
    int GetPartUpdateRect(int index, FRect& out) const;
    int SaveImage(const char* path) const;

    // ---- drawing on a device context (Engine/Ui/FZSceneUi.cpp)
    void DrawImage(CDC* dc) const;
    void DrawImageRect(CDC* dc, const FRect& rect) const;

    // ---- document and part files (FZSceneFile.cpp)
    // Documents (*.kv): versions 1 to 10 are read, 10 is written. A document is read into a new
    // scene whose content replaces this one's only when the whole file was read, so a failed load
    // leaves this scene as it was; settings that an older version lacks keep this scene's values,
    // and the parts get fresh ids 0, 1, 2, ... Load: 0, -5, -6 (short, or a sheet size of 0 or
    // less), -8 (damaged), -9 (newer), -10 (sizes beyond the limits) or -2.
    // Save writes a temporary file beside path and renames it over path only when everything was
    // written: 0, -5, -7, -11 for a scene without parts, or -10 for a document that Load would
    // refuse (a sheet beyond a picture's limit, a part placed or sized beyond what a part record
    // holds, pixels that its bytes do not justify); the old file then stays as it was.
    // The part records are looked over before the first part is built: their pixels together are
    // held to the document's pixel budget (the pixels its bytes justify, by the part record's
    // rule), and what they will take in memory together to the work memory's budget (-2 beyond
    // it, WorkMemory.h); each part is checked again as it is read. Pipes and other
    // inputs that cannot tell their size are read into memory first (at most kMaxStreamBytes), so
    // that the same size checks apply to them.
    static constexpr size_t kMaxStreamBytes = size_t(1) << 30;
    // Each light costs a pass over every shaded pixel. Users work with the one light a sheet
    // starts with; this leaves room for more while keeping a render bounded. More is -10.
    static constexpr int kMaxLightCount = 16;
    int Save(const char* path) const;
    int Load(const char* path);
    int WriteDocument(FByteWriter& out) const;
    int ReadDocument(FByteReader& in);
    // Part files (*.kvp). Export: -11 without such a part, -5, -7. Import places the part with its
    // canvas at the left and upper edges of the sheet (left 0, top = sheet height - part height)
    // and appends it, taking over the part read; on any failure nothing is appended.
    int ExportPart(int index, const char* path) const;
    int ImportPart(const char* path);
    // The scene records of documents, which the undo journal also keeps. Reading changes the
    // record only when all of it was read: 0, -6, -8 (a value that is not a finite number), -2.
    // Lights: without a light list nothing is written or read. Shadow: version 1 holds 16 bytes
    // that are skipped; up to version 4 the softness is halved. Writers: 0 or -7.
    int WriteLights(FByteWriter& out) const;
    int WriteLights(FILE* file) const;
    int ReadLights(FByteReader& in);
    int ReadLights(FILE* file);
    int WriteShadow(FByteWriter& out) const;
    int WriteShadow(FILE* file) const;
    int ReadShadow(FByteReader& in, int version);
    int ReadShadow(FILE* file, int version);
    int WriteBackground(FByteWriter& out) const;
    int WriteBackground(FILE* file) const;
    int ReadBackground(FByteReader& in, int version);
    int ReadBackground(FILE* file, int version);
    int WriteGlare(FByteWriter& out) const;
    int WriteGlare(FILE* file) const;
    int ReadGlare(FByteReader& in, int version);
    int ReadGlare(FILE* file, int version);

private:
    // Takes the shading of parts first .. last aside into kept (Take*Shading).
    int TakeShadingOf(int first, int last, KeptShading& kept);
    // The cast shadows over an area of the sheet, worked out once (SetUpShadows) and then laid
    // on row by row (ShadowRow), so that the compositor can run them with the sheet's own rows.
    struct ShadowCaster {
        const FZPart* part = nullptr;
        double oy = 0.0;  // the sheet row of the map's top edge
        int x0 = 0, x1 = -1;
        std::unique_ptr<int[]> columns;  // the map column of each sheet column x0..x1, or -1
    };
    struct ShadowPass {
        FRect area{0, 0, -1, -1};
        std::vector<ShadowCaster> casters;  // from the top part down
        float density = 0.0f;
        float colour[3] = {0.0f, 0.0f, 0.0f};
        double offY = 0.0;
        bool withAlpha = false;
        bool passOverClear = false;
        unsigned char** sheetRates = nullptr;
        FRect sheetRect{0, 0, -1, -1};
    };
    // 0 with the pass ready (its casters empty when nothing falls into rect), -2 without memory.
    int SetUpShadows(const FRect& rect, const FDib& out, int alphaMode, float** alpha,
                     ShadowPass& pass) const;
    // Lays the shadows on sheet row y (inside the pass's area).
    // Columns xa to xb of row y only.
    static void ShadowRow(const ShadowPass& pass, int y, FDib& out, float** alpha,
                          int xa = INT_MIN, int xb = INT_MAX);
    // Composites r (inside the sheet) onto the rendered picture; stopped, the picture keeps what it
    // showed there.
    int CompositeKeeping(const FRect& r);
    // A part built by the caller, inserted after index after and then destroyed.
    int InsertBuiltPart(std::unique_ptr<FZPart> part, int after);
    void FreeRenderBuffers();
    int EnsureGlareBuffers();
    // What the footprint pass found of a transparent layer's refraction inside its rectangle
    // (see Composite): where each covered pixel samples the layers below (two floats, row by
    // row; NaN where the ray never reaches them), per row the first and last row those samples
    // read, and the box of every pixel they read.
    struct RefractionTrace {
        const float* samples = nullptr;
        const int* reach = nullptr;
        FRect reads{0, 0, -1, -1};
    };
    // Composites every layer over region (the backdrop's rectangle); with layers, layer b only
    // over layers[b] (each inside the one below it, the top one the rectangle asked for).
    // traces, when given, holds per layer what was found of its refraction (nothing for a layer
    // that is not transparent or was not traced).
    // copies, when given, are made from out as soon as each of their rows is final where the
    // compositor can (done set), and are otherwise left to the caller.
    struct RowCopy {
        FDib* to = nullptr;
        FRect rect{0, 0, -1, -1};
        bool done = false;
    };
    // cells, when given, has its rows of cells found with the last rows, and the glare stamped
    // and added onto glareOnto as they are (see FZGlare::SumAndStamp).
    int CompositeRegion(const FRect& region, FDib& out, int alphaMode, float** alpha,
                        const FRect* layers, const RefractionTrace* traces = nullptr,
                        RowCopy* copies = nullptr, int copyCount = 0,
                        FZGlare::Pass* cells = nullptr, FDib* glareOnto = nullptr);
    int GlowForPart(int index, const FRect& region, const FRect& fullArea, float** table,
                    int tableLeft, int tableTop, int tableWidth, int tableHeight);
    int FindGlarePart() const;

    int width = 0;
    int height = 0;
    std::unique_ptr<FZPartList> partList;
    std::unique_ptr<FZLightList> lightList;
    FZShadowEx shadow;
    FZViewpoint viewpoint;
    FZBackgroundEx background;
    int option = 0;
    int selectedIndex = -1;
    std::unique_ptr<FDib> renderedImage;
    std::unique_ptr<FDib> workImage;
    // Where a rectangle whose layers must be rendered over a larger region is composited.
    std::unique_ptr<FDib> scratchImage;
    // Per layer, the refraction samples found while growing an update rectangle, kept so that
    // the compositing of that layer need not trace them again; reused between renders.
    struct SampleBuffer {
        std::unique_ptr<float[]> data;
        size_t capacity = 0;
        // Per row of samples, the first and last row they read.
        std::unique_ptr<int[]> reach;
        size_t reachCapacity = 0;
    };
    std::unique_ptr<SampleBuffer[]> sampleBuffers;
    int sampleBufferCount = 0;
    std::unique_ptr<FZPart> clipPart;
    int nextPartId = 0;
    float backdrop[3] = {1.0f, 1.0f, 1.0f};
    float sheetBaseZ = 0.0f;
    float partBaseZ = 10.0f;
    FZEdgeLight edgeLight;
    FZGlare glare;
    // height rows of width floats in one block.
    std::unique_ptr<float*[]> glareRows;
    std::unique_ptr<float[]> glareData;
    std::unique_ptr<FDib> glareImage;
    // The composited picture before the glare was added, which the glare pass reads for the
    // colour of highlights next to the rendered rectangle; valid while glareStateValid is set
    // (the brightness rows too), that is since the last render with the glare on.
    std::unique_ptr<FDib> glareBase;
    int glareStateValid = 0;
};
