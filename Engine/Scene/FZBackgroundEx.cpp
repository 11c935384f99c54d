/*
 * Finds the background colour a ray meets, by turning the ray into a direction on a dome and
 * looking that direction up in a colour ramp or in a picture table. Both lookups are caches: the
 * setters only clear a ready flag, and ColorForRay rebuilds the one its type needs before using
 * it. That makes ColorForRay a modifying call, so threads sharing an object need the cache built
 * beforehand. Copies take the settings and the picture but not the caches. The record functions
 * store the settings and the picture rows, and a read replaces the object only after it has fully
 * succeeded.
 */
#include "FZBackgroundEx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "ClampedInt.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FColor.h"
#include "FColorRamp.h"
#include "FDib.h"

namespace {

// 2 / pi with the engine's pi (3.141759): turns asin of a component into -1..1.
constexpr double kAsinScale = 0.6365860653220059;
constexpr double kEnginePi = 3.141759;
// A cell takes 12 bytes, so this allows about 178.9 million cells.
constexpr uint64_t kMaxTableBytes = 1ULL << 31;

// Packed directions store 1.0 as 30000; the intersection in DirectionOnDome relies on the three
// components forming a unit vector.
float Component(int16_t n)
{
    return static_cast<float>(n) / 30000.0f;
}

// Makes the result even in angle rather than in height: a component of 0.5 is 30 degrees, a third
// of the way to the pole, and gives about 0.333. Without the clamp, asin would return NaN for a
// component beyond 1.
float AsinScaled(float c)
{
    // A caller's unnormalised direction may carry a component past ±30000.
    const double s = std::clamp(static_cast<double>(c), -1.0, 1.0);
    return static_cast<float>(std::asin(s) * kAsinScale);
}

void SetBlack(float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
}

}  // namespace

// The special members are defined here, not in the header, because deleting through the unique_ptr
// members needs the full FDib and FColorRamp types, which the header only declares.
FZBackgroundEx::FZBackgroundEx() = default;

FZBackgroundEx::FZBackgroundEx(const FZBackgroundEx& source)
{
    CopySettings(source);
}

FZBackgroundEx::FZBackgroundEx(FZBackgroundEx&& source) noexcept = default;

FZBackgroundEx::~FZBackgroundEx() = default;

FZBackgroundEx& FZBackgroundEx::operator=(const FZBackgroundEx& source)
{
    // Without this test, Free would delete the picture that CopySettings is about to read.
    if (this == &source) return *this;
    Free();
    CopySettings(source);
    return *this;
}

FZBackgroundEx& FZBackgroundEx::operator=(FZBackgroundEx&& source) noexcept = default;

// Expects an object with no picture and no caches, as a new one or one just passed through Free.
// It does not clear m_image when the source has none or the copy fails, and it leaves the ready
// flags alone.
void FZBackgroundEx::CopySettings(const FZBackgroundEx& s)
{
    m_firstWord = s.m_firstWord;
    m_type = s.m_type;
    m_distance = s.m_distance;
    std::copy(s.m_domeCenter, s.m_domeCenter + 3, m_domeCenter);
    m_domeDiameter = s.m_domeDiameter;
    std::copy(s.m_color1, s.m_color1 + 3, m_color1);
    std::copy(s.m_color2, s.m_color2 + 3, m_color2);
    m_axis = s.m_axis;
    m_boundary = s.m_boundary;
    m_blend = s.m_blend;
    if (s.m_image) {
        // A failed allocation is not reported. The type is still copied, so an image background
        // that lost its picture this way makes ColorForRay return -11 and black.
        std::unique_ptr<FDib> copy(new (std::nothrow) FDib);
        if (copy) {
            *copy = *s.m_image;
            // FDib's assignment leaves the copy empty when memory runs out; an empty copy of a
            // real picture would only mislead, so the copy goes without one.
            if (copy->GetData() || !s.m_image->GetData()) m_image = std::move(copy);
        }
    }
    m_imageScale = s.m_imageScale;
    m_imageBlur = s.m_imageBlur;
    m_lastWord = s.m_lastWord;
}

// The settings survive, including the type. The ready flags must drop together with the caches, or
// ColorForRay would skip the rebuild and find nothing to look up.
void FZBackgroundEx::Free()
{
    m_image.reset();
    m_ramp.reset();
    m_table.reset();
    m_tableWidth = m_tableHeight = 0;
    m_rampReady = 0;
    m_tableReady = 0;
}

void FZBackgroundEx::SetDome(float cx, float cy, float cz, float diameter)
{
    m_domeCenter[0] = cx;
    m_domeCenter[1] = cy;
    m_domeCenter[2] = cz;
    m_domeDiameter = diameter;
}

void FZBackgroundEx::GetDome(float& cx, float& cy, float& cz, float& diameter) const
{
    cx = m_domeCenter[0];
    cy = m_domeCenter[1];
    cz = m_domeCenter[2];
    diameter = m_domeDiameter;
}

void FZBackgroundEx::GetGradation(int& axis, float& boundary, float& blend, float c1[3],
                                  float c2[3]) const
{
    axis = m_axis;
    boundary = m_boundary;
    blend = m_blend;
    std::copy(m_color1, m_color1 + 3, c1);
    std::copy(m_color2, m_color2 + 3, c2);
}

int FZBackgroundEx::SetGradation(int axis, float boundary, float blend, const float c1[3],
                                 const float c2[3])
{
    m_axis = axis;
    m_boundary = std::clamp(boundary, -1.0f, 1.0f);
    m_blend = std::clamp(blend, 0.0f, 1.0f);
    std::copy(c1, c1 + 3, m_color1);
    std::copy(c2, c2 + 3, m_color2);
    // The old ramp stays allocated until BuildRamp replaces it; the cleared flag is what stops
    // ColorForRay from using it.
    m_rampReady = 0;
    return 0;
}

int FZBackgroundEx::SetImage(const FDib& image)
{
    // All the work is done on a separate copy, so each early return leaves the current picture and
    // its table in use.
    std::unique_ptr<FDib> copy(new (std::nothrow) FDib);
    if (!copy) return -2;
    const int copied = copy->CopyFrom(image);
    if (copied != 0) return copied;
    const int rc = copy->ConvertTo24Bit();
    if (rc != 0) return rc;
    // The polar table reads three bytes per pixel.
    if (copy->GetData() && copy->GetBytesPerPixel() != 3) return -8;
    m_image = std::move(copy);
    m_tableReady = 0;
    return 0;
}

void FZBackgroundEx::GetImageParams(float& scale, int& blur) const
{
    scale = m_imageScale;
    blur = m_imageBlur;
}

void FZBackgroundEx::SetImageParams(float scale, int blur)
{
    if (scale < -1.0f) scale = -1.0f;
    // The ceiling keeps 1 - scale, the divisor in ColorForRay, at 0.1 or more for values set here.
    if (scale >= 0.9f) scale = 0.9f;
    m_imageScale = scale;
    m_imageBlur = std::clamp(blur, 0, kMaxImageBlur);
    m_tableReady = 0;
}

// Turns the boundary and blend into two overlapping colour stops over -1 to 1. The old ramp goes
// first, so a failure leaves none. The ready flag is left to the caller, which sets it only on
// success.
int FZBackgroundEx::BuildRamp()
{
    m_ramp.reset();
    std::unique_ptr<FColorRamp> ramp(new (std::nothrow) FColorRamp);
    if (!ramp) return -2;
    const float a = m_boundary;
    const float b = m_blend;
    // The blend moves each edge from the boundary towards its end of the range. With boundary 0
    // and blend 0.1, hi is 0.1 and lo is -0.1, so the colours overlap over w = 0.2. With blend 1
    // the overlap is the whole range. The width is twice the blend wherever the boundary lies.
    const float hi = (1.0f - a) * b + a;
    const float lo = a - (a + 1.0f) * b;
    const float w = hi - lo;
    FColor c1, c2;
    c1.Set(m_color1[0], m_color1[1], m_color1[2]);
    c2.Set(m_color2[0], m_color2[1], m_color2[2]);
    FColorStop stops[2];
    int n = 0;
    // With the boundary at an end and no blend one stop covers nothing; left in, its unset
    // record would put black at the ramp's end and at 0.
    if (-1.0f < hi) stops[n++].Set(c1, -1.0f, hi, 0.0f, w);
    // Boundary 1 with blend 0 gives lo = 1 and drops this stop; boundary -1 with blend 0 gives hi
    // = -1 and drops the other.
    if (lo < 1.0f) stops[n++].Set(c2, lo, 1.0f, w, 0.0f);
    if (n == 0) return 0;  // not reached for clamped settings: one of the two always covers
    const int rc = ramp->SetStops(-1.0f, 1.0f, n, stops);
    if (rc != 0) return rc;
    m_ramp = std::move(ramp);
    return 0;
}

// Converts the picture to floats inside a margin of blur cells, smooths it, and records the centre
// and radius that ColorForRay uses to turn a direction into a cell. The new table is stored only
// at the end, so a failure after the old one is dropped leaves no table and a size of 0.
int FZBackgroundEx::BuildImageTable()
{
    if (!m_image) return -11;
    m_table.reset();
    m_tableWidth = m_tableHeight = 0;

    const int blur = std::clamp(m_imageBlur, 0, kMaxImageBlur);
    const int pw = m_image->GetWidth();
    const int ph = m_image->GetHeight();
    // The margin is added in 64 bits so that a very wide picture cannot overflow int before the
    // range test below.
    const int64_t w64 = static_cast<int64_t>(pw) + 2 * static_cast<int64_t>(blur);
    const int64_t h64 = static_cast<int64_t>(ph) + 2 * static_cast<int64_t>(blur);
    // An empty area counts as success without a table. ColorForRay then marks the cache ready and
    // returns black instead of trying again for each ray.
    if (w64 <= 0 || h64 <= 0) return 0;
    if (w64 > INT32_MAX || h64 > INT32_MAX) return -2;
    const uint64_t cells = static_cast<uint64_t>(w64) * static_cast<uint64_t>(h64);
    // A blur margin from a damaged record could ask for far more than any picture needs.
    if (cells * 3 * sizeof(float) > kMaxTableBytes) return -2;
    const int W = static_cast<int>(w64);
    const int H = static_cast<int>(h64);
    const size_t count = static_cast<size_t>(cells) * 3;

    // The trailing parentheses zero the table. The margin has to start black, and so does the
    // whole area when there are no pixels to copy.
    std::unique_ptr<float[]> table(new (std::nothrow) float[count]());
    if (!table) return -2;

    const uchar* data = m_image->GetData();
    const int stride = m_image->GetStride();
    if (data && m_image->GetBytesPerPixel() == 3) {
        for (int i = 0; i < ph; ++i) {
            const uchar* p = data + static_cast<size_t>(i) * stride;
            // Skips the margin above and to the left: with W = 104 and blur 2, the first pixel
            // lands in cell 2 * 104 + 2 = 210, which is float 630.
            float* cell = table.get() + (static_cast<size_t>(i + blur) * W + blur) * 3;
            for (int j = 0; j < pw; ++j, p += 3, cell += 3) {
                // The picture stores blue, green, red; the table holds red, green, blue.
                cell[0] = static_cast<float>(p[2] / 255.0);
                cell[1] = static_cast<float>(p[1] / 255.0);
                cell[2] = static_cast<float>(p[0] / 255.0);
            }
        }
    }

    if (blur > 0) {
        // Left uninitialised on purpose: the first pass swaps it into the role of output and
        // overwrites all of it.
        std::unique_ptr<float[]> copy(new (std::nothrow) float[count]);
        std::unique_ptr<int[]> columns(new (std::nothrow) int[static_cast<size_t>(W) * 3]);
        if (!copy || !columns) return -2;
        // The clamped neighbour columns are the same on every row and every pass.
        for (int x = 0; x < W; ++x) {
            // Offsets are counted in floats, and the edges repeat themselves: with W = 4, column 0
            // gets 0, 0, 3 and column 3 gets 6, 9, 9.
            columns[3 * x] = std::max(x - 1, 0) * 3;
            columns[3 * x + 1] = x * 3;
            columns[3 * x + 2] = std::min(x + 1, W - 1) * 3;
        }
        const size_t rowFloats = static_cast<size_t>(W) * 3;
        // Each pass reads one table and writes the other, and the two trade places: no pass
        // copies the table first.
        for (int pass = 0; pass < blur; ++pass) {
            // After the swap, copy holds the latest values and table receives the new ones, so the
            // result is in table whatever the number of passes.
            table.swap(copy);
            for (int y = 0; y < H; ++y) {
                const float* rows[3] = {copy.get() + std::max(y - 1, 0) * rowFloats,
                                        copy.get() + y * rowFloats,
                                        copy.get() + std::min(y + 1, H - 1) * rowFloats};
                float* out = table.get() + y * rowFloats;
                for (int x = 0; x < W; ++x) {
                    const int* c = &columns[3 * x];
                    for (int ch = 0; ch < 3; ++ch) {
                        float s = 0.0f;
                        for (int r = 0; r < 3; ++r) {
                            s += rows[r][c[0] + ch];
                            s += rows[r][c[1] + ch];
                            s += rows[r][c[2] + ch];
                        }
                        // The mean of the 3 by 3 neighbourhood, the factor being one ninth. A pass
                        // spreads a pixel by one cell, so a margin as wide as the number of passes
                        // has room for the whole spread.
                        out[3 * x + ch] = s * 0.11111111f;
                    }
                }
            }
        }
    }

    m_table = std::move(table);
    m_tableWidth = W;
    m_tableHeight = H;
    m_tableCenterX = static_cast<float>(W) * 0.5f;
    m_tableCenterY = static_cast<float>(H) * 0.5f;
    // Half the shorter side of the picture without its margin, less half a cell so that the rim
    // falls within the outermost pixels. A 100 by 80 picture with blur 2 gives a 104 by 84 table,
    // centre (52, 42) and radius 39.5.
    m_tableRadius = static_cast<float>(std::min(H, W) - 2 * blur) * 0.5f - 0.5f;
    return 0;
}

// Finds where the ray leaves the dome and returns the direction from the dome's centre to that
// point, so rays from different places on the sheet see different parts of the background. On a
// miss dir is left untouched and must not be used.
void FZBackgroundEx::DirectionOnDome(const FZRay& ray, bool& hit, FPackedNormal& dir) const
{
    hit = true;
    // A distance of 0 or less means an infinitely far dome: the starting point no longer matters
    // and the ray's own direction is used. Beyond this test the distance plays no part; the size
    // comes from the diameter.
    if (m_distance <= 0.0f) {
        dir = ray.direction;
        return;
    }
    const float r = m_domeDiameter * 0.5f;
    const float ox = ray.x - m_domeCenter[0];
    const float oy = ray.y - m_domeCenter[1];
    const float oz = ray.z - m_domeCenter[2];
    const float dx = Component(ray.direction.x);
    const float dy = Component(ray.direction.y);
    const float dz = Component(ray.direction.z);
    const float v = dx * ox + dy * oy + dz * oz;
    // Solves for the points at distance r from the centre, with v the origin's projection on the
    // ray. The form holds only for a unit direction. A negative q means the line passes outside
    // the sphere.
    const float q = v * v - ((ox * ox + oy * oy + oz * oz) - r * r);
    if (q < 0.0f) {
        hit = false;
        return;
    }
    // Takes the far crossing, which is the one ahead when the origin is inside. With radius 5,
    // origin (3, 0, 0) and direction (1, 0, 0), v is 3, q is 25 and t is 2, reaching (5, 0, 0). A
    // t of 0 or less puts the sphere behind the ray.
    const float t = static_cast<float>(std::sqrt(static_cast<double>(q))) - v;
    if (t <= 0.0f) {
        hit = false;
        return;
    }
    float px = ox + t * dx, py = oy + t * dy, pz = oz + t * dz;
    NormalizeComponents(px, py, pz);
    dir.x = PackNormalComponent(px);
    dir.y = PackNormalComponent(py);
    dir.z = PackNormalComponent(pz);
}

// Builds the needed cache first, then maps the direction to a ramp position or a table cell. A ray
// that misses the dome is black and still returns 0.
int FZBackgroundEx::ColorForRay(const FZRay& ray, float out[3])
{
    if (m_type == kTypeGradation && !m_rampReady) {
        const int rc = BuildRamp();
        if (rc != 0) {
            // The ready flag stays 0 after a failure, so the next ray tries the build again.
            SetBlack(out);
            return rc;
        }
        m_rampReady = 1;
    } else if (m_type == kTypeImage && !m_tableReady) {
        const int rc = BuildImageTable();
        if (rc != 0) {
            SetBlack(out);
            return rc;
        }
        m_tableReady = 1;
    }

    SetBlack(out);
    if (m_type == kTypeNone) return 0;

    bool hit = false;
    FPackedNormal d{0, 0, 30000};
    DirectionOnDome(ray, hit, d);
    if (!hit) return 0;

    if (m_type == kTypeGradation) {
        if (!m_ramp) return 0;
        float t;
        if (m_axis == kAxisX)
            t = AsinScaled(Component(d.x));
        else if (m_axis == kAxisZ)
            t = AsinScaled(Component(d.z)) * 2.0f - 1.0f;
        else  // Y, and any axis value a damaged record may carry
            t = AsinScaled(Component(d.y));
        // The ramp position for X and Y runs over -1 to 1 across the full sphere. For Z it is
        // stretched so that the horizon is at -1 and the zenith at about 1: a z of 0.5 gives 0.333
        // * 2 - 1, or about -0.333.
        FColor c;
        m_ramp->GetColor(t, c);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
    } else if (m_type == kTypeImage) {
        // Reached with a ready flag but no table when the picture area was empty.
        if (!m_table) return 0;
        const float e = d.GetElevation();
        // Directions lower than the scale lie outside the picture circle and stay black.
        if (e < m_imageScale) return 0;
        const float a = d.GetAzimuth();
        const float angle = static_cast<float>(a * kEnginePi * 2.0);
        // The zenith maps to the centre and the elevation equal to the scale maps to the rim. With
        // scale 0, radius 39.5 and elevation 0.5, the cell is 19.75 from the centre.
        const float u = (1.0f - e) / (1.0f - m_imageScale) * m_tableRadius;
        const float fy = static_cast<float>(std::sin(static_cast<double>(angle))) * u +
                         m_tableCenterY;
        const float fx = static_cast<float>(std::cos(static_cast<double>(angle))) * u +
                         m_tableCenterX;
        // The geometry keeps the cell inside the table; the clamp guards rounding at the rim.
        const int row = ClampedInt(fy, 0, m_tableHeight - 1);
        const int col = ClampedInt(fx, 0, m_tableWidth - 1);
        const float* cell = m_table.get() + (static_cast<size_t>(row) * m_tableWidth + col) * 3;
        out[0] = cell[0];
        out[1] = cell[1];
        out[2] = cell[2];
    }

    for (int i = 0; i < 3; ++i) out[i] *= ray.intensity;
    return 0;
}

// The order here is the record format and must match Read field by field. The caches are not
// written, since they can be rebuilt from the settings and the picture.
int FZBackgroundEx::Write(FByteWriter& out) const
{
    out.WriteI32(m_firstWord);
    out.WriteI32(m_type);
    out.WriteFloat(m_distance);
    for (float v : m_domeCenter) out.WriteFloat(v);
    out.WriteFloat(m_domeDiameter);
    for (float v : m_color1) out.WriteFloat(v);
    for (float v : m_color2) out.WriteFloat(v);
    out.WriteI32(m_axis);
    out.WriteFloat(m_boundary);
    out.WriteFloat(m_blend);
    out.WriteFloat(m_imageScale);
    out.WriteI32(m_imageBlur);
    out.WriteI32(m_lastWord);
    const FDib* image = m_image.get();
    // Anything other than a non-empty 24-bit picture is stored as size 0 by 0, which Read takes as
    // having no picture.
    const bool rows = image && image->GetData() && image->GetBytesPerPixel() == 3 &&
                      image->GetWidth() > 0 && image->GetHeight() > 0;
    out.WriteI32(rows ? image->GetWidth() : 0);
    out.WriteI32(rows ? image->GetHeight() : 0);
    if (rows) {
        const size_t rowBytes = static_cast<size_t>(image->GetWidth()) * 3;
        // Rows go out one at a time to leave out the stride padding: a row 5 pixels wide is 15
        // bytes in the record. The status test ends the loop at the first failed write.
        for (int y = 0; y < image->GetHeight() && out.Status() == 0; ++y)
            out.WriteBytes(image->GetData() + static_cast<size_t>(y) * image->GetStride(),
                           rowBytes);
    }
    return out.Status();
}

int FZBackgroundEx::Write(FILE* file) const
{
    FByteWriter out(file);
    return Write(out);
}

int FZBackgroundEx::Read(FByteReader& in, int)
{
    // The local starts with empty caches and cleared ready flags, so moving it into this object
    // also discards caches built from the old settings.
    FZBackgroundEx b;
    int r = in.ReadI32(b.m_firstWord);
    if (r == 0) r = in.ReadI32(b.m_type);
    if (r == 0) r = in.ReadFloat(b.m_distance);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(b.m_domeCenter[i]);
    if (r == 0) r = in.ReadFloat(b.m_domeDiameter);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(b.m_color1[i]);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(b.m_color2[i]);
    if (r == 0) r = in.ReadI32(b.m_axis);
    if (r == 0) r = in.ReadFloat(b.m_boundary);
    if (r == 0) r = in.ReadFloat(b.m_blend);
    if (r == 0) r = in.ReadFloat(b.m_imageScale);
    if (r == 0) r = in.ReadI32(b.m_imageBlur);
    // Clamped before use because the blur sets both the table margin and the number of passes in
    // BuildImageTable.
    if (r == 0) b.m_imageBlur = std::clamp(b.m_imageBlur, 0, kMaxImageBlur);
    if (r == 0) r = in.ReadI32(b.m_lastWord);
    int32_t width = 0, height = 0;
    if (r == 0) r = in.ReadI32(width);
    if (r == 0) r = in.ReadI32(height);
    if (r != 0) return r;

    // A size of 0 or less on either side means no picture, not damage.
    if (width > 0 && height > 0) {
        const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
        // Both limits are needed: 20000 by 20000 is within the side limit, yet its 1.2 billion
        // bytes exceed the total of 1073741824. The checks come before the allocation, so a
        // damaged size cannot trigger a huge one.
        if (width > kMaxImageSide || height > kMaxImageSide ||
            bytes > static_cast<uint64_t>(kMaxImageBytes))
            return -6;
        // A file of unknown size is only trusted as far as the bounds above; the reads still fail
        // cleanly when it ends early.
        if (in.Remaining() != SIZE_MAX && in.Remaining() < bytes) return -6;
        std::unique_ptr<FDib> image(new (std::nothrow) FDib);
        if (!image) return -2;
        const int rc = image->Create(width, height, 3, 0);
        if (rc != 0) return rc;
        const size_t rowBytes = static_cast<size_t>(width) * 3;
        for (int y = 0; y < height; ++y) {
            // The record's rows have no padding, so each is placed at its own stride offset in the
            // picture.
            r = in.ReadBytes(image->GetData() + static_cast<size_t>(y) * image->GetStride(),
                             rowBytes);
            if (r != 0) return r;
        }
        b.m_image = std::move(image);
    }

    *this = std::move(b);
    return 0;
}

int FZBackgroundEx::Read(FILE* file, int version)
{
    FByteReader in(file);
    return Read(in, version);
}
