/*
 * Simulates a net of nodes joined by springs that settles onto a height surface, and maps canvas
 * points through the deformed net. Create lays the net out flat and must come first; SetSurface
 * then gives each node its target height, and repeated calls of Step move the nodes.
 * ComputeStretch measures the cells as they stand at that moment, so it has to run again after
 * further steps. MapPoint and LocalHalfWidth read the current node positions directly.
 */
#include "FZDrapeNet.h"

#include <algorithm>
#include <cmath>

#include "FAllocate.h"

void FZDrapeNet::Free()
{
    nodes.reset();
    stretch.reset();
    surface.reset();
    columns = rows = 0;
}

int FZDrapeNet::Create(int canvasWidth, int canvasHeight, int newColumns, int newRows)
{
    Free();
    if (canvasWidth < 1 || canvasHeight < 1 || newColumns < 1 || newRows < 1 ||
        newColumns > kMaxCells || newRows > kMaxCells)
        return -4;
    // Nodes sit on the cell corners, hence one more than the cells in each direction; surface has
    // one entry per node, stretch one per cell.
    const size_t count = static_cast<size_t>(newColumns + 1) * (newRows + 1);
    nodes = NewTable<Node>(count);
    stretch = NewTable<float>(static_cast<size_t>(newColumns) * newRows);
    surface = NewTable<float>(count);
    if (!nodes || !stretch || !surface) {
        Free();
        return -2;
    }
    width = canvasWidth;
    height = canvasHeight;
    columns = newColumns;
    rows = newRows;
    cellWidth = static_cast<float>(width) / columns;
    cellHeight = static_cast<float>(height) / rows;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            Node& n = At(i, j);
            // Equal current and previous positions mean that the net starts at rest.
            n.x = n.px = i * cellWidth;
            n.y = n.py = j * cellHeight;
            n.z = n.pz = 0.0f;
            // Border nodes slide along their border only.
            n.mx = (i == 0 || i == columns) ? 0.0f : 1.0f;
            // The factors scale each move in Step: corner nodes are fixed in x and y, but every
            // node may move in z.
            n.my = (j == 0 || j == rows) ? 0.0f : 1.0f;
            n.mz = 1.0f;
            n.fx = n.fy = n.fz = 0.0f;
        }
    }
    for (size_t n = 0; n < static_cast<size_t>(columns) * rows; ++n) stretch[n] = 1.0f;
    return 0;
}

void FZDrapeNet::SetSurface(float* const* heights)
{
    if (!nodes || !heights) return;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            // Averages the heights up to one cell to each side, cut off at the canvas: with cells
            // 10 wide on a canvas of 100, node 3 covers pixel columns 20 to 40 and node 10 covers
            // 90 to 99.
            const int x0 = std::max(0, static_cast<int>((i - 1) * cellWidth));
            const int x1 = std::min(width - 1, static_cast<int>((i + 1) * cellWidth));
            const int y0 = std::max(0, static_cast<int>((j - 1) * cellHeight));
            const int y1 = std::min(height - 1, static_cast<int>((j + 1) * cellHeight));
            double sum = 0.0;
            int count = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    sum += heights[y][x];
                    ++count;
                }
            surface[static_cast<size_t>(j) * (columns + 1) + i] =
                count > 0 ? static_cast<float>(sum / count) : 0.0f;
        }
    }
}

void FZDrapeNet::Step()
{
    if (!nodes) return;
    const float diagonal = std::sqrt(cellWidth * cellWidth + cellHeight * cellHeight);
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            Node& n = At(i, j);
            float fx = 0.0f, fy = 0.0f, fz = 0.0f;
            for (int dj = -1; dj <= 1; ++dj) {
                for (int di = -1; di <= 1; ++di) {
                    if ((di == 0 && dj == 0) || i + di < 0 || i + di > columns || j + dj < 0 ||
                        j + dj > rows)
                        continue;
                    const Node& o = At(i + di, j + dj);
                    // The rest length is the distance in the flat net, so an undeformed net has no
                    // spring force within its plane.
                    const float rest = di == 0 ? cellHeight : (dj == 0 ? cellWidth : diagonal);
                    const float dx = o.x - n.x, dy = o.y - n.y, dz = o.z - n.z;
                    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                    // Coincident nodes have no direction to push in and would divide by zero; NaN
                    // is skipped as well.
                    if (!(len > 0.0f)) continue;
                    // Positive when the spring is too long, which pulls towards the neighbour:
                    // rest 10 and length 12 give a pull of 2 times the spring constant, the
                    // division by len making (dx, dy, dz) a unit vector.
                    const float f = springConstant * (len - rest) / len;
                    fx += f * dx;
                    fy += f * dy;
                    fz += f * dz;
                }
            }
            // A further spring of rest length 0 draws the node to its target height, in z only.
            fz += springConstant * (surface[static_cast<size_t>(j) * (columns + 1) + i] - n.z);
            // Only the forces are stored here; positions change in the second loop, so every node
            // is computed from the same state of the net.
            n.fx = fx / mass;
            n.fy = fy / mass;
            n.fz = fz / mass;
        }
    }
    // Damped Verlet: the next position from the last two and the force.
    const float keep = 1.0f - dampingFactor;
    for (size_t k = 0; k < static_cast<size_t>(columns + 1) * (rows + 1); ++k) {
        Node& n = nodes[k];
        // The last move serves as velocity, so no separate one is stored; a damping factor of 0
        // keeps all of it and 1 none.
        const float nx = n.x + (n.x - n.px) * keep + n.fx * stepSize;
        const float ny = n.y + (n.y - n.py) * keep + n.fy * stepSize;
        const float nz = n.z + (n.z - n.pz) * keep + n.fz * stepSize;
        // The old position has to be saved before the move, or the next step would lose the
        // velocity.
        n.px = n.x;
        n.py = n.y;
        n.pz = n.z;
        n.x += (nx - n.x) * n.mx;
        n.y += (ny - n.y) * n.my;
        n.z += (nz - n.z) * n.mz;
    }
}

void FZDrapeNet::ComputeStretch()
{
    if (!nodes) return;
    const float rest = cellWidth * cellHeight;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // The corners go round the cell in order, as the area sum below needs; crossing them
            // would give a wrong area.
            const Node* q[4] = {&At(i, j), &At(i + 1, j), &At(i + 1, j + 1), &At(i, j + 1)};
            float area = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const Node& a = *q[k];
                const Node& b = *q[(k + 1) % 4];
                area += a.x * b.y - b.x * a.y;
            }
            // The sum is twice the area, signed by the direction of travel. A 10 x 10 cell widened
            // to 12 sums to 240, so its stretch is 1.2. Only x and y count, not the height.
            stretch[static_cast<size_t>(j) * columns + i] =
                rest > 0.0f ? std::fabs(area) * 0.5f / rest : 1.0f;
        }
    }
}

bool FZDrapeNet::MapPoint(float x, float y, float& outX, float& outY) const
{
    // The negated comparisons also turn NaN away before it reaches the index casts.
    if (!nodes || !(x >= 0.0f) || !(y >= 0.0f) || x > static_cast<float>(width) ||
        y > static_cast<float>(height))
        return false;
    const float gx = x / cellWidth, gy = y / cellHeight;
    // The far edge belongs to the last cell: x = 100 with 10 cells of 10 gives gx 10, so cell 9
    // with fraction 1 instead of a node outside the net.
    const int i = std::min(columns - 1, static_cast<int>(gx));
    const int j = std::min(rows - 1, static_cast<int>(gy));
    const float u = gx - i, v = gy - j;
    const Node& a = GetNode(i, j);
    const Node& b = GetNode(i + 1, j);
    const Node& c = GetNode(i, j + 1);
    const Node& d = GetNode(i + 1, j + 1);
    outX = (a.x * (1 - u) + b.x * u) * (1 - v) + (c.x * (1 - u) + d.x * u) * v;
    outY = (a.y * (1 - u) + b.y * u) * (1 - v) + (c.y * (1 - u) + d.y * u) * v;
    return true;
}

float FZDrapeNet::LocalHalfWidth(float x, float y, float halfWidth) const
{
    float ax, ay, bx, by, cx, cy, dx, dy;
    // If one of the four probes leaves the canvas, the width is returned unchanged.
    if (!MapPoint(x - halfWidth, y, ax, ay) || !MapPoint(x + halfWidth, y, bx, by) ||
        !MapPoint(x, y - halfWidth, cx, cy) || !MapPoint(x, y + halfWidth, dx, dy))
        return halfWidth;
    const float h = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    const float v = std::sqrt((dx - cx) * (dx - cx) + (dy - cy) * (dy - cy));
    // h and v each span two half widths, so a quarter of their sum is the mean half width: for 5,
    // an unchanged net gives (10 + 10) / 4 = 5, and h = 14 gives 6.
    return (h + v) * 0.25f;
}
