// FZDrapeNet: a spring-mass net laid over a canvas, relaxed onto the part's surface heights like
// cloth, so that stripes drawn through it would follow the relief. The stripe record carries one;
// nothing in the program switches the drape on. Owns its nodes, stretch table and surface heights.
// Sizes are limited (kMaxCells per side) so that a relaxation always ends in bounded time.
#pragma once

#include <memory>

class FZDrapeNet {
public:
    static constexpr int kMaxCells = 256;

    struct Node {
        float x, y, z;     // current position
        float px, py, pz;  // previous position
        float mx, my, mz;  // mobility per axis (0 held, 1 free)
        float fx, fy, fz;  // force of the step being taken
    };

    FZDrapeNet() = default;
    ~FZDrapeNet() = default;
    FZDrapeNet(const FZDrapeNet&) = delete;
    FZDrapeNet& operator=(const FZDrapeNet&) = delete;

    void Free();
    // A net of columns x rows cells over a width x height canvas, at rest and flat. 0; -4 for a
    // size below 1 or more than kMaxCells cells along a side; -2 without memory.
    int Create(int canvasWidth, int canvasHeight, int columns, int rows);
    // The surface under the net: heights[row][column] over the canvas, averaged around each node
    // (one cell each way). Nothing without a net.
    void SetSurface(float* const* heights);
    void SetStepParameters(float step, float damping)
    {
        stepSize = step;
        dampingFactor = damping;
    }
    // One relaxation step: springs to the eight neighbours and a pull towards the surface.
    void Step();
    // Each cell's deformed area over its rest area.
    void ComputeStretch();
    // Where the canvas point (x, y) lies on the relaxed net (bilinear in the node positions);
    // false and nothing written for a point off the canvas.
    bool MapPoint(float x, float y, float& outX, float& outY) const;
    // A quarter of the summed mapped lengths of the horizontal and vertical segments of length
    // 2 x halfWidth through (x, y): the half width as it lies on the net. halfWidth off the net.
    float LocalHalfWidth(float x, float y, float halfWidth) const;

    bool IsEmpty() const { return !nodes; }
    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    float GetStretch(int column, int row) const
    {
        return stretch[static_cast<size_t>(row) * columns + column];
    }
    const Node& GetNode(int column, int row) const
    {
        return nodes[static_cast<size_t>(row) * (columns + 1) + column];
    }
    float GetSpringConstant() const { return springConstant; }
    float GetMass() const { return mass; }

private:
    Node& At(int column, int row)
    {
        return nodes[static_cast<size_t>(row) * (columns + 1) + column];
    }

    int width = 0, height = 0;
    int columns = 0, rows = 0;
    float cellWidth = 0.0f, cellHeight = 0.0f;
    std::unique_ptr<Node[]> nodes;     // (columns + 1) x (rows + 1)
    std::unique_ptr<float[]> stretch;  // rows x columns
    std::unique_ptr<float[]> surface;  // height under each node
    float springConstant = 1.0f;
    float mass = 1.0f;
    float stepSize = 0.125f;
    float dampingFactor = 0.01f;
};
