// FZEffectPolygon: the modeling effect "polygon". It lays a triangle mesh over a part
// (FZPolygonMesh), optionally relaxes it over the surface, and repaints the part as flat facets
// with their heights interpolated between the corners and the triangle edges drawn as lines.
// A plain record: fill it through the setters, Apply it once, read the stage times. It owns the
// mesh of its last Apply.
#pragma once

#include <functional>

#include "FZPolygonMesh.h"

class FZPart;

class FZEffectPolygon {
public:
    FZEffectPolygon();
    ~FZEffectPolygon();

    void SetGridSize(int value) { gridSize = value; }
    // Clamped to 0..10.
    void SetRefinePasses(int value);
    void SetDeform(int value) { deform = value; }
    void SetEdgeMode(int value) { edgeMode = value; }
    void SetEdgeLine(float width, const uchar rgb[3]);

    // Rebuilds the part as facets; left, right, top, bottom report the pixels added (negative:
    // removed) at each side of the canvas. The mesh is refined along the outline beyond
    // refinePasses where it would otherwise keep less than kKeptShare of the covered pixels. 0; -4
    // for a grid size below 1; -2 when the part's copies cannot be had; kWorkBoundCode when the
    // work is stopped (WorkCount.h) before the copies, the grid, a triangulation, a pass over the
    // triangles, a step of the relaxation, a facet or a row of the edges; the canvas operations',
    // the mesh's or the drawing's error otherwise. On any error the part is as it was (canvas,
    // pixels, colours, colour bind, shading) and the four report 0.
    int Apply(FZPart& part, int& left, int& right, int& top, int& bottom);
    // The size of the canvas Apply grows part to before it draws (in 64 bits: a setting may ask
    // for any size), so that a result no image can hold is refused before anything changes.
    void GetGrownSize(const FZPart& part, long long& width, long long& height) const;
    // What Apply holds at its most beside part before it draws: the pixels it keeps to put the
    // part back and the grown canvas, with the mesh of the grown canvas (FZPolygonMesh's
    // estimate) and the bands of the finer drawing. A request weighs it with the copy it keeps
    // before that copy is taken; the mesh and the bands are weighed again, as they come out,
    // before they are made.
    uint64_t WorkBytes(const FZPart& part) const;
    // Draws the mesh into the part, superSample times larger and reduced back; the edge lines are
    // rows of soft discs (FZLineBands), none for a width below 0. 0; -2 when the enlarged work part
    // and the lines' rasters would pass the work budget; kWorkBoundCode when the work is stopped
    // (the part unchanged); the work part's or the reduction's error.
    int Render(FZPart& part);
    void GetStageTimes(float& create, float& transform, float& paint) const;
    // The part's rows a band of the finer drawing holds at most: tests make the bands small to
    // show that any split into bands gives the same bytes; 0 lets the memory decide.
    void SetMostBandRows(int rows) { mostBandRows = rows; }

    int gridSize = 25;
    int refinePasses = 1;
    int relaxIterations = 50;
    FZPolygonMesh mesh;
    int superSample = 4;
    int edgeMode = 1;
    float edgeWidth = 0.5f;
    uchar edgeColor[3] = {0, 0, 0};
    int deform = 1;
    float createSeconds = 0;
    float transformSeconds = 0;
    float paintSeconds = 0;

    static constexpr double kKeptShare = 0.95;

private:
    int mostBandRows = 0;
    // Apply's steps on the part, report() after each canvas change; the first error ends them.
    int Rebuild(FZPart& part, const std::function<void()>& report);
};
