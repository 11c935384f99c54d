#include "FPolyline.h"

#include <cmath>

#include "FAllocate.h"
#include "FRandom.h"

namespace {

constexpr float kMinLength = 1e-4f;
constexpr int kGrowBy = 100;

// Capacity that appending count points one by one would leave behind.
int RoundedCapacity(int n)
{
    return n <= 0 ? 0 : (int)(((long long)n + kGrowBy - 1) / kGrowBy * kGrowBy);
}

std::unique_ptr<float[]> NewFloats(int n)
{
    const size_t count = (size_t)std::max(n, 1);
    if (!AllocationAllowed(count * sizeof(float))) return nullptr;
    return std::unique_ptr<float[]>(new (std::nothrow) float[count]);
}

// Number of steps of the given size along a length, rounded; null step sizes count as the
// smallest step, and a count that cannot be stored comes back as -1.
int StepCount(float length, float step)
{
    if (!(step >= kMinLength)) step = kMinLength;
    float n = length / step + 0.5f;
    if (!(n < (float)(INT_MAX / 4))) return -1;
    return (int)n;
}

}  // namespace

// ---- Construction and copying ----

FPolyline::FPolyline(const FPolyline& other)
{
    if (CopyFrom(other) != 0) closed = other.closed;
}

FPolyline::FPolyline(FPolyline&& other) noexcept
    : count(other.count),
      capacity(other.capacity),
      x(std::move(other.x)),
      y(std::move(other.y)),
      closed(other.closed)
{
    other.count = other.capacity = other.closed = 0;
}

FPolyline& FPolyline::operator=(const FPolyline& other)
{
    if (this == &other) return *this;
    if (CopyFrom(other) != 0) {
        Free();
        closed = other.closed;
    }
    return *this;
}

FPolyline& FPolyline::operator=(FPolyline&& other) noexcept
{
    if (this == &other) return *this;
    count = other.count;
    capacity = other.capacity;
    x = std::move(other.x);
    y = std::move(other.y);
    closed = other.closed;
    other.count = other.capacity = other.closed = 0;
    return *this;
}

int FPolyline::CopyFrom(const FPolyline& other)
{
    if (this == &other) return 0;
    int cap = RoundedCapacity(other.count);
    std::unique_ptr<float[]> nx, ny;
    if (cap > 0) {
        nx = NewFloats(cap);
        ny = NewFloats(cap);
        if (!nx || !ny) return -2;
        std::copy(other.x.get(), other.x.get() + other.count, nx.get());
        std::copy(other.y.get(), other.y.get() + other.count, ny.get());
    }
    Adopt(std::move(nx), std::move(ny), other.count, cap);
    closed = other.closed;
    return 0;
}

void FPolyline::Adopt(std::unique_ptr<float[]> nx, std::unique_ptr<float[]> ny, int n, int cap)
{
    x = std::move(nx);
    y = std::move(ny);
    count = n;
    capacity = cap;
}

void FPolyline::Free()
{
    x.reset();
    y.reset();
    count = capacity = closed = 0;
}

int FPolyline::Reserve(int need)
{
    if (need <= capacity) return 0;
    // Both arrays must end up with one capacity; a failure on the second leaves the first merely
    // larger than recorded, which is harmless.
    int capX = capacity, capY = capacity;
    if (!AllocationAllowed(sizeof(float) *
                           ((size_t)capacity + (size_t)std::max(need - capacity, kGrowBy))))
        return -2;
    if (!GrowArray(count, need, &capX, x, kGrowBy)) return -2;
    if (!GrowArray(count, need, &capY, y, kGrowBy)) return -2;
    capacity = capX;
    return 0;
}

int FPolyline::SetUnsetPoints(int n)
{
    const int cap = RoundedCapacity(n);
    std::unique_ptr<float[]> nx, ny;
    if (cap > 0) {
        nx = NewFloats(cap);
        ny = NewFloats(cap);
        if (!nx || !ny) return -2;
    }
    Adopt(std::move(nx), std::move(ny), n, cap);
    closed = 0;
    return 0;
}

// ---- Editing ----

int FPolyline::AddPoint(float px, float py)
{
    if (count == INT_MAX) return -2;
    if (Reserve(count + 1) != 0) return -2;
    x[count] = px;
    y[count] = py;
    count++;
    return 0;
}

void FPolyline::RemovePoint(int i)
{
    if (!HasPoint(i)) return;
    std::copy(x.get() + i + 1, x.get() + count, x.get() + i);
    std::copy(y.get() + i + 1, y.get() + count, y.get() + i);
    count--;
}

void FPolyline::Scale(float sx, float sy)
{
    for (int i = 0; i < count; i++) {
        x[i] *= sx;
        y[i] *= sy;
    }
}

void FPolyline::Translate(float dx, float dy)
{
    for (int i = 0; i < count; i++) {
        x[i] += dx;
        y[i] += dy;
    }
}

void FPolyline::Reverse()
{
    // Point 0 stays first so that a closed outline keeps its start while changing orientation.
    if (count < 3) return;
    std::reverse(x.get() + 1, x.get() + count);
    std::reverse(y.get() + 1, y.get() + count);
}

void FPolyline::RotateStart(int shift)
{
    if (!closed || count == 0) return;
    // A negative shift turns the other way instead of indexing before the arrays.
    int s = shift % count;
    if (s < 0) s += count;
    if (s == 0) return;
    // Old point i becomes point (s + i) mod count.
    std::rotate(x.get(), x.get() + (count - s), x.get() + count);
    std::rotate(y.get(), y.get() + (count - s), y.get() + count);
}

void FPolyline::RemoveNearDuplicates(float tolerance)
{
    if (count < 2) return;
    float tol2 = tolerance * tolerance;
    // Trailing points of a closed outline that crowd its start go as well; point 0 itself stays.
    int end = count;
    if (closed) {
        while (end > 1 && GetSquaredDistance2D(x[end - 1], y[end - 1], x[0], y[0]) < tol2) end--;
    }
    int kept = 0;
    for (int i = 1; i < end; i++) {
        if (GetSquaredDistance2D(x[i], y[i], x[kept], y[kept]) < tol2) continue;
        kept++;
        x[kept] = x[i];
        y[kept] = y[i];
    }
    count = kept + 1;
}

void FPolyline::RemoveDuplicatePoints() { RemoveNearDuplicates(1e-4f); }

void FPolyline::Simplify(float tolerance)
{
    int n = count;
    if (n < 3) return;
    std::unique_ptr<char[]> marked(new (std::nothrow) char[(size_t)n]());
    if (!marked) return;  // simplifying is optional; the outline stays as it is
    auto wrap = [n](int i) { return i % n; };
    int a = 0;
    int e = 2;
    int last = closed ? n : n - 1;
    while (e <= last) {
        bool near = true;
        for (int k = a + 1; k < e && near; k++) {
            int p = wrap(k);
            near = GetDistanceToLine2D(x[p], y[p], x[a], y[a], x[wrap(e)], y[wrap(e)]) < tolerance;
        }
        if (near) {
            for (int k = a + 1; k < e; k++) marked[wrap(k)] = 1;
            e++;
        } else {
            a = e - 1;
            e = a + 2;
        }
    }
    if (closed) {
        int first = 1;
        while (first < n && marked[first]) first++;
        int lastKept = n - 1;
        while (lastKept > 0 && marked[lastKept]) lastKept--;
        if (first < lastKept && GetDistanceToLine2D(x[0], y[0], x[lastKept], y[lastKept], x[first],
                                                    y[first]) < tolerance) {
            marked[0] = 1;
        }
    }
    int out = 0;
    for (int i = 0; i < n; i++) {
        if (marked[i]) continue;
        x[out] = x[i];
        y[out] = y[i];
        out++;
    }
    count = out;
}

void FPolyline::RemoveCollinearPoints() { Simplify(1e-4f); }

int FPolyline::Offset(float distance) { return OffsetWithMode(distance, 0); }

int FPolyline::OffsetWithMode(float distance, int mitred)
{
    if (!closed) return 0;
    RemoveDuplicatePoints();
    if (count <= 2) return 0;
    // Choosing the side from the winding makes a positive distance move outward either way.
    int side = GetSignedArea() < 0 ? 0 : 1;
    int n = count;
    std::unique_ptr<float[]> nx = NewFloats(capacity), ny = NewFloats(capacity);
    if (!nx || !ny) return -2;
    for (int i = 0; i < n; i++) {
        int prev = i == 0 ? n - 1 : i - 1;
        int next = Next(i);
        float px = x[i], py = y[i];
        if (mitred == 1)
            OffsetCorner(&px, &py, x[prev], y[prev], x[next], y[next], distance, side);
        else
            OffsetPointFromSegment(&px, &py, x[prev], y[prev], x[next], y[next], distance, side);
        nx[i] = px;
        ny[i] = py;
    }
    Adopt(std::move(nx), std::move(ny), n, capacity);
    return 0;
}

int FPolyline::Resample(float step) { return ResampleWithParity(step, closed ? 3 : 2, 0); }

int FPolyline::ResampleWithParity(float step, int minPoints, int parity)
{
    RemoveDuplicatePoints();
    // A single point has no length to spread points along.
    if (count < minPoints || count < 2) return 0;
    float length = GetLength();
    int n = StepCount(length, step);
    if (n < 0) return -2;
    if (!closed) {
        if (n <= 0)
            n = 1;
        else if (n == 1)
            n = 2;
    }
    int total = closed ? n : n + 1;
    if (parity == 1 && total % 2 == 0) total++;
    if (parity == 2 && total % 2 == 1) total++;
    int pieces = std::max(closed ? total : total - 1, 1);
    float spacing = length / (float)pieces;

    int resultCount = closed ? pieces : pieces + 1;
    int cap = RoundedCapacity(resultCount);
    std::unique_ptr<float[]> nx = NewFloats(cap), ny = NewFloats(cap);
    if (!nx || !ny) return -2;
    nx[0] = x[0];
    ny[0] = y[0];
    int segments = GetSegmentCount();
    int seg = 0;
    float sum = 0.0f;
    float segLength = GetSegmentLength(0);
    for (int k = 1; k < pieces; k++) {
        float s = (float)k * spacing;
        while (seg < segments - 1 && s > sum + segLength) {
            sum += segLength;
            seg++;
            segLength = GetSegmentLength(seg);
        }
        float t = segLength > 0.0f ? (s - sum) / segLength : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        GetPointOnSegment(seg, t, &nx[k], &ny[k]);
    }
    if (!closed) {
        nx[pieces] = x[count - 1];
        ny[pieces] = y[count - 1];
    }
    Adopt(std::move(nx), std::move(ny), resultCount, cap);
    return 0;
}

int FPolyline::SplitAtSegment(int segment, float distance, FPolyline& first,
                              FPolyline& second) const
{
    if (!HasSegment(segment)) return -3;
    float length = GetSegmentLength(segment);
    float t = length > 0.0f ? distance / length : 0.0f;
    float cx = 0.0f, cy = 0.0f;
    GetPointOnSegment(segment, t, &cx, &cy);
    // Built aside, because first or second may be this polyline itself. Each is sized at once:
    // appended point by point, a long tail would be moved again at every growth of a hundred.
    int segments = GetSegmentCount();
    FPolyline head, tail;
    if (head.SetUnsetPoints(segment + 2) != 0 || tail.SetUnsetPoints(segments - segment + 1) != 0)
        return -2;
    std::copy(x.get(), x.get() + segment + 1, head.x.get());
    std::copy(y.get(), y.get() + segment + 1, head.y.get());
    head.x[segment + 1] = cx;
    head.y[segment + 1] = cy;
    tail.x[0] = cx;
    tail.y[0] = cy;
    for (int i = segment + 1; i <= segments; i++) {
        int p = i < count ? i : 0;
        tail.x[i - segment] = x[p];
        tail.y[i - segment] = y[p];
    }
    head.RemoveDuplicatePoints();
    tail.RemoveDuplicatePoints();
    first = std::move(head);
    second = std::move(tail);
    return 0;
}

int FPolyline::SplitAtLength(float s, FPolyline& first, FPolyline& second) const
{
    float length = GetLength();
    if (s < kMinLength || s > length - kMinLength) {
        FPolyline whole;
        if (whole.CopyFrom(*this) != 0) return -2;
        if (s < kMinLength) {
            first.Free();
            second = std::move(whole);
        } else {
            second.Free();
            first = std::move(whole);
        }
        return 0;
    }
    int segments = GetSegmentCount();
    float sum = 0.0f;
    for (int i = 0; i < segments; i++) {
        float segLength = GetSegmentLength(i);
        if (sum <= s && s <= sum + segLength) return SplitAtSegment(i, s - sum, first, second);
        sum += segLength;
    }
    return -1;
}

int FPolyline::SplitEqual(int n, FPolyline* out) const
{
    if (n <= 0 || !out) return -4;
    if (n == 1) return out[0].CopyFrom(*this);
    float piece = GetLength() / (float)n;
    // The first piece is cut off as SplitAtLength cuts: the outline may be closed and hold near
    // duplicates. What it leaves is open, and no point of it lies within the duplicate tolerance
    // of the point before it.
    FPolyline rest;
    {
        FPolyline head;
        int status = SplitAtLength(piece, head, rest);
        if (status != 0) return status;
        out[0] = std::move(head);
    }
    if (piece < kMinLength) {
        // Every later cut finds the same remainder too short to cut: empty pieces, the remainder
        // whole in the last.
        for (int i = 1; i < n - 1; i++) out[i].Free();
        out[n - 1] = std::move(rest);
        for (int k = 0; k < n; k++) out[k].SetOpen();
        return 0;
    }
    // Cutting a piece off and keeping the rest as a polyline of its own would copy the rest at
    // every cut. The rest is kept instead as the points begin .. end - 1 of one array, and each
    // cut walks only the piece it cuts off: every piece, and the rest at the end, comes out as
    // SplitAtLength would give it.
    float* rx = rest.x.get();
    float* ry = rest.y.get();
    int begin = 0;
    const int end = rest.count;
    // The capacity the rest would have as a polyline made by the last cut.
    int restCapacity = rest.capacity;
    const float tol2 = 1e-4f * 1e-4f;
    for (int i = 1; i < n - 1; i++) {
        const int m = end - begin;
        // The rest's length is summed segment by segment from its start, as GetLength sums it;
        // the sum only grows, so once it reaches the piece by the tolerance the rest is known to
        // be longer than the piece without summing the remainder.
        float sum = 0.0f;
        int cut = -1;
        float cutSum = 0.0f;
        bool longer = false;
        for (int k = 0; k + 1 < m; k++) {
            const int a = begin + k;
            const float segLength = GetDistance2D(rx[a], ry[a], rx[a + 1], ry[a + 1]);
            if (cut < 0 && sum <= piece && piece <= sum + segLength) {
                cut = k;
                cutSum = sum;
            }
            sum += segLength;
            if (!(piece > sum - kMinLength)) {
                longer = true;
                break;
            }
        }
        if (!longer) {
            // The whole rest is the piece; nothing remains for the pieces after it.
            FPolyline whole;
            if (whole.SetUnsetPoints(m) != 0) return -2;
            std::copy(rx + begin, rx + end, whole.x.get());
            std::copy(ry + begin, ry + end, whole.y.get());
            out[i] = std::move(whole);
            begin = end;
            restCapacity = 0;
            continue;
        }
        if (cut < 0) return -1;
        // The cut point on segment cut, as SplitAtSegment places it.
        const int a = begin + cut;
        const float length = GetDistance2D(rx[a], ry[a], rx[a + 1], ry[a + 1]);
        const float t = length > 0.0f ? (piece - cutSum) / length : 0.0f;
        const float cx = rx[a] + t * (rx[a + 1] - rx[a]);
        const float cy = ry[a] + t * (ry[a + 1] - ry[a]);
        FPolyline head;
        if (head.SetUnsetPoints(cut + 2) != 0) return -2;
        std::copy(rx + begin, rx + a + 1, head.x.get());
        std::copy(ry + begin, ry + a + 1, head.y.get());
        head.x[cut + 1] = cx;
        head.y[cut + 1] = cy;
        head.RemoveDuplicatePoints();
        out[i] = std::move(head);
        // The new rest starts at the cut point; the points after it that lie within the tolerance
        // of it go, and the rest of them stay as they are, already apart from their neighbours.
        restCapacity = RoundedCapacity(m - cut);
        int next = a + 1;
        while (next < end && GetSquaredDistance2D(rx[next], ry[next], cx, cy) < tol2) next++;
        begin = next - 1;
        rx[begin] = cx;
        ry[begin] = cy;
    }
    FPolyline last;
    const int m = end - begin;
    if (m > 0) {
        last.x = NewFloats(restCapacity);
        last.y = NewFloats(restCapacity);
        if (!last.x || !last.y) return -2;
        std::copy(rx + begin, rx + end, last.x.get());
        std::copy(ry + begin, ry + end, last.y.get());
        last.count = m;
        last.capacity = restCapacity;
    }
    out[n - 1] = std::move(last);
    for (int k = 0; k < n; k++) out[k].SetOpen();
    return 0;
}

void FPolyline::Jitter(float amount)
{
    FRandom random;
    for (int i = 0; i < count; i++) random.GetFloat(-amount, amount);
}

// ---- Queries ----

void FPolyline::GetPoint(int i, float* px, float* py) const
{
    if (!HasPoint(i)) return;
    *px = x[i];
    *py = y[i];
}

void FPolyline::GetPoints(int n, float* xs, float* ys) const
{
    n = std::min(n, count);
    if (n <= 0) return;
    std::copy(x.get(), x.get() + n, xs);
    std::copy(y.get(), y.get() + n, ys);
}

void FPolyline::GetXRange(float* min, float* max) const
{
    *min = 1e10f;
    *max = -1e10f;
    for (int i = 0; i < count; i++) {
        *min = std::min(*min, x[i]);
        *max = std::max(*max, x[i]);
    }
}

void FPolyline::GetYRange(float* min, float* max) const
{
    *min = 1e10f;
    *max = -1e10f;
    for (int i = 0; i < count; i++) {
        *min = std::min(*min, y[i]);
        *max = std::max(*max, y[i]);
    }
}

int FPolyline::GetSegmentCount() const
{
    if (count == 0) return 0;
    return closed ? count : count - 1;
}

void FPolyline::GetSegment(int i, float* x0, float* y0, float* x1, float* y1) const
{
    if (!HasSegment(i)) return;
    int j = Next(i);
    *x0 = x[i];
    *y0 = y[i];
    *x1 = x[j];
    *y1 = y[j];
}

void FPolyline::GetSegmentArrays(int i, float sx[2], float sy[2]) const
{
    GetSegment(i, &sx[0], &sy[0], &sx[1], &sy[1]);
}

float FPolyline::GetSegmentLength(int i) const
{
    if (!HasSegment(i)) return 0.0f;
    int j = Next(i);
    return GetDistance2D(x[i], y[i], x[j], y[j]);
}

void FPolyline::GetPointOnSegment(int i, float t, float* px, float* py) const
{
    if (!HasSegment(i)) return;
    int j = Next(i);
    *px = x[i] + t * (x[j] - x[i]);
    *py = y[i] + t * (y[j] - y[i]);
}

float FPolyline::GetLength() const
{
    if (count < 2) return 0.0f;
    float sum = 0.0f;
    int segments = GetSegmentCount();
    for (int i = 0; i < segments; i++) sum += GetSegmentLength(i);
    return sum;
}

void FPolyline::GetPointAtLength(float s, float* px, float* py) const
{
    float length = GetLength();
    if (length < kMinLength) {
        *px = count > 0 ? x[0] : 0.0f;
        *py = count > 0 ? y[0] : 0.0f;
        return;
    }
    // Walking round a closed outline many times by subtraction would never end for a huge or
    // infinite s; beyond a few laps the remainder is taken directly (NaN then matches no segment).
    if (s > length * 64.0f) s = std::fmod(s, length);
    while (s > length) s -= length;
    int segments = GetSegmentCount();
    float sum = 0.0f;
    for (int i = 0; i < segments; i++) {
        float segLength = GetSegmentLength(i);
        float along = s - sum;
        if (along >= 0.0f && along <= segLength) {
            float t = segLength > 0.0f ? along / segLength : 0.0f;
            GetPointOnSegment(i, t, px, py);
            return;
        }
        sum += segLength;
    }
}

int FPolyline::GetPointCountForStep(float step) const
{
    int n = StepCount(GetLength(), step);
    if (n < 0) n = INT_MAX / 4;
    if (closed) return n;
    if (n <= 0) return 1;
    if (n == 1) return 2;
    return n;
}

float FPolyline::GetSquaredDistanceBetween(int i, int j) const
{
    if (!HasPoint(i) || !HasPoint(j)) return 0.0f;
    return GetSquaredDistance2D(x[i], y[i], x[j], y[j]);
}

float FPolyline::GetDistanceBetween(int i, int j) const
{
    return std::sqrt(GetSquaredDistanceBetween(i, j));
}

float FPolyline::GetDistanceToPoint(float px, float py, int i) const
{
    if (!HasPoint(i)) return 0.0f;
    return GetDistance2D(px, py, x[i], y[i]);
}

float FPolyline::GetDistanceToLine(float px, float py, int i, int j) const
{
    if (!HasPoint(i) || !HasPoint(j)) return 0.0f;
    return GetDistanceToLine2D(px, py, x[i], y[i], x[j], y[j]);
}

float FPolyline::GetSignedArea() const
{
    float sum = 0.0f;
    for (int i = 0; i < count; i++) {
        int j = Next(i);
        sum += (x[j] - x[i]) * (y[j] + y[i]) * 0.5f;
    }
    return sum;
}

int FPolyline::IsClockwise() const { return GetSignedArea() >= 0.0f ? 1 : 0; }

// ---- Free functions ----

float GetSquaredDistance2D(float x0, float y0, float x1, float y1)
{
    float dx = x0 - x1;
    float dy = y0 - y1;
    return dx * dx + dy * dy;
}

float GetDistance2D(float x0, float y0, float x1, float y1)
{
    return std::sqrt(GetSquaredDistance2D(x0, y0, x1, y1));
}

float GetDistanceToLine2D(float px, float py, float x0, float y0, float x1, float y1)
{
    float length = GetDistance2D(x0, y0, x1, y1);
    if (length < kMinLength) return GetDistance2D(px, py, x0, y0);
    return std::fabs((y1 - y0) * (px - x0) - (x1 - x0) * (py - y0)) / length;
}

void OffsetPointFromSegment(float* px, float* py, float x0, float y0, float x1, float y1,
                            float distance, int side)
{
    float dx = x1 - x0;
    float dy = y1 - y0;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length < kMinLength) return;
    float nx = dy / length;
    float ny = -dx / length;
    if (side == 1) {
        nx = -nx;
        ny = -ny;
    }
    *px += distance * nx;
    *py += distance * ny;
}

void OffsetCorner(float* px, float* py, float prevX, float prevY, float nextX, float nextY,
                  float distance, int side)
{
    float startX[2] = {prevX, *px};
    float startY[2] = {prevY, *py};
    float endX[2] = {*px, nextX};
    float endY[2] = {*py, nextY};
    float a[2], b[2], c[2];
    for (int k = 0; k < 2; k++) {
        float dx = endX[k] - startX[k];
        float dy = endY[k] - startY[k];
        float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0.0f) return;
        a[k] = side == 0 ? dy / length : -dy / length;
        b[k] = side == 0 ? -dx / length : dx / length;
        float sx = startX[k] + distance * a[k];
        float sy = startY[k] + distance * b[k];
        c[k] = -(a[k] * sx + b[k] * sy);
    }
    float det = b[0] * a[1] - a[0] * b[1];
    if (std::fabs(det) < kMinLength) {
        *px += distance * a[1];
        *py += distance * b[1];
        return;
    }
    float cy = (c[1] * a[0] - c[0] * a[1]) / det;
    if (std::fabs(a[0]) >= kMinLength) {
        *px = -(b[0] * cy + c[0]) / a[0];
        *py = cy;
    } else if (std::fabs(a[1]) >= kMinLength) {
        *px = -(b[1] * cy + c[1]) / a[1];
        *py = cy;
    } else {
        *py = cy;
        *px += distance * a[1];
        *py += distance * b[1];
    }
}
