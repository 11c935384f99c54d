#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "FDib.h"
#include "FRandom.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZViewpoint.h"
#include "RenderThreads.h"
#include "SurfaceOptics.h"

namespace {

// The scene's light list takes ownership of a copy of each light.
struct LightList : FZLightList {
    void Add(const FZLight& light) { ASSERT_EQ(FZLightList::Add(new FZLight(light)), 0); }
};

FZLight Parallel(float x, float y, float z, float r = 1.0f, float g = 1.0f, float b = 1.0f,
                 float intensity = 1.0f)
{
    FZLight light;
    float dir[3] = {x, y, z};
    const float rgb[3] = {r, g, b};
    light.SetParallel(intensity, dir, rgb);
    return light;
}

// The scene's first light: parallel, from the upper left above, white at full strength.
FZLight DefaultLight() { return Parallel(0.4f, -0.3f, -1.0f); }

// The viewpoint the scene gives a w x h sheet: above its centre at height w + h.
FZViewpoint SheetView(int w, int h)
{
    FZViewpoint view;
    view.SetTarget(w * 0.5f, h * 0.5f, 0.0f);
    view.SetEye(w * 0.5f, h * 0.5f, static_cast<float>(w + h));
    return view;
}

// A fully covered level part at height z of the attribute colour.
void MakeFlat(FZPart& part, int w, int h, float z, uchar r, uchar g, uchar b)
{
    ASSERT_EQ(part.Create(10, 20, w, h, 5.0f), 0);
    part.FillRateFull();
    part.GetImage().FillSolid(z);
    part.SetColorBind(0);
    part.attribute.color[0] = r;
    part.attribute.color[1] = g;
    part.attribute.color[2] = b;
}

void ShadedBytes(const FZPart& part, int x, int y, int out[3])
{
    const FDib* dib = part.GetShadedImage();
    const uchar* p = dib->GetData() + static_cast<size_t>(dib->GetStride()) * y + 3 * x;
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
}

bool Same(const FPackedNormal& a, const FPackedNormal& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline float Unit(int byte) { return static_cast<float>(byte / 255.0); }
inline int Byte(float v) { return static_cast<int>(std::min(1.0f, std::max(0.0f, v)) * 255.0f); }

// Diffuse plus ambient of one parallel light for a pixel of colour c with normal n: the lighting
// formula written out for the test's own expectations.
int ExpectedDiffuseByte(int c, const FPackedNormal& n, const FZLight& light, float diffuse,
                        float ambient)
{
    float rgb[3];
    FPackedNormal dir;
    light.LightAt(0, 0, 0, rgb, dir);
    const float cosine =
        -static_cast<float>((dir.x * n.x + dir.y * n.y + dir.z * n.z) * 1.111111111111111e-9);
    const float acc = (cosine > 0.0f ? rgb[0] * (cosine * diffuse) : 0.0f) + ambient;
    return Byte(std::min(1.0f, Unit(c) * acc));
}

TEST(FZPartShadeTest, FlatPartUnderTheDefaultLight)
{
    FZPart part;
    MakeFlat(part, 6, 5, 0.0f, 200, 100, 50);
    part.attribute.specular = 0.0f;
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    lights.Add(DefaultLight());
    ASSERT_EQ(part.Shade(SheetView(6, 5), lights), 0);

    // The light's z is -0.894427 packed as -26832, so c = 0.8944; acc = 0.8944 x 0.8 + 0.3.
    const FPackedNormal up{0, 0, 30000};
    EXPECT_TRUE(Same(*part.GetImage().GetNormalPtr(3, 2), up));
    int rgb[3];
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            ShadedBytes(part, x, y, rgb);
            EXPECT_EQ(rgb[0], 203);
            EXPECT_EQ(rgb[1], 101);
            EXPECT_EQ(rgb[2], 50);
        }
    EXPECT_EQ(ExpectedDiffuseByte(200, up, DefaultLight(), 0.8f, 0.3f), 203);
    // Specular 0: no highlight rows at all.
    EXPECT_EQ(part.GetHighlightRows(), nullptr);
}

TEST(FZPartShadeTest, FlatPartHighlightFollowsTheHalfVector)
{
    FZPart part;
    MakeFlat(part, 5, 4, 0.0f, 200, 100, 50);
    part.attribute.spread = 0.1f;  // exponent 1: the highlight is the plain cosine
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    lights.Add(DefaultLight());
    const FZViewpoint view = SheetView(5, 4);
    ASSERT_EQ(part.Shade(view, lights), 0);

    // H = -(normalise(L + V)), L = (10733, -8049, -26832), V straight down.
    FPackedNormal v;
    view.GetDirection(v);
    const FPackedNormal l = DefaultLight().GetPackedDirection();
    FPackedNormal half;
    PackNormal(static_cast<float>(l.x + v.x), static_cast<float>(l.y + v.y),
               static_cast<float>(l.z + v.z), half);
    const float d = static_cast<float>(-half.z * 30000 * 1.111111111111111e-9);
    const float exponent = 1000.0f * (0.1f * 0.1f * 0.1f);
    const float expected =
        static_cast<float>(std::pow(static_cast<double>(d), static_cast<double>(exponent)) * 2.0);
    ASSERT_NE(part.GetHighlightRows(), nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_FLOAT_EQ(part.GetHighlightRows()[y][x], expected);
    // A highlight above 1 is stored as it is and clamped only in the colour: white everywhere.
    EXPECT_GT(expected, 1.0f);
    int rgb[3];
    ShadedBytes(part, 2, 2, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 255);
}

TEST(FZPartShadeTest, TiltedPlaneLitAlongItsNormal)
{
    // z = 0.5 x: the normal is normalise(-0.5, 0, 1); a light travelling straight against it
    // meets the surface squarely.
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 8, 6, 0.0f), 0);
    part.FillRateFull();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) part.GetZRows()[y][x] = 3.0f + 0.5f * x;
    part.SetColorBind(0);
    part.attribute.color[0] = part.attribute.color[1] = part.attribute.color[2] = 200;
    part.attribute.specular = 0.0f;
    part.attribute.diffuse = 0.6f;
    part.attribute.ambient = 0.1f;
    ASSERT_EQ(part.Prepare(), 0);
    float lo, hi;
    part.GetZRange(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 3.5f);

    FPackedNormal expected;
    PackNormal(-0.5f, 0.0f, 1.0f, expected);
    const FPackedNormal n = *part.GetImage().GetNormalPtr(3, 2);
    EXPECT_TRUE(Same(n, expected));

    LightList lights;
    const FZLight along = Parallel(0.5f, 0.0f, -1.0f);
    lights.Add(along);
    ASSERT_EQ(part.Shade(SheetView(8, 6), lights), 0);
    int rgb[3];
    ShadedBytes(part, 3, 2, rgb);
    const int want = ExpectedDiffuseByte(200, n, along, 0.6f, 0.1f);
    // About 200/255 x (0.6 + 0.1) = 0.549.
    EXPECT_NEAR(want, 140, 1);
    EXPECT_EQ(rgb[0], want);
    EXPECT_EQ(rgb[1], want);
    EXPECT_EQ(rgb[2], want);
}

TEST(FZPartShadeTest, LightCountsAndAmbient)
{
    struct Case {
        const char* what;
        int lights;
        float dirZ;  // z of every light's direction; > 0 lights the part from behind
        int expected;
    };
    const Case cases[] = {
        {"no light: black", 0, -1.0f, 0},
        {"one light from above: min(1, 0.8 + 0.3)", 1, -1.0f, 255},
        {"two lights from behind: ambient twice", 2, 1.0f, Byte(Unit(200) * 0.6f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FZPart part;
        MakeFlat(part, 3, 3, 0.0f, 200, 200, 200);
        if (c.lights == 1)
            part.attribute.color[0] = part.attribute.color[1] = part.attribute.color[2] = 255;
        ASSERT_EQ(part.Prepare(), 0);
        LightList lights;
        for (int k = 0; k < c.lights; ++k) lights.Add(Parallel(0.0f, 0.0f, c.dirZ));
        ASSERT_EQ(part.Shade(SheetView(3, 3), lights), 0);
        int rgb[3];
        ShadedBytes(part, 1, 1, rgb);
        EXPECT_EQ(rgb[0], c.expected);
        EXPECT_EQ(rgb[2], c.expected);
        if (c.lights == 0) {
            EXPECT_EQ(part.GetHighlightRows()[1][1], 0.0f);
        }
    }
}

TEST(FZPartShadeTest, HighlightRowsForTheGlarePass)
{
    // A covered block with one uncovered pixel, lit from straight above and seen from straight
    // above: every covered pixel gets 4 x specular per light, unclamped; uncovered ones -1.
    FZPart part;
    MakeFlat(part, 4, 3, 0.0f, 100, 100, 100);
    part.GetRateRows()[1][2] = 0;
    part.attribute.specular = 0.5f;
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    lights.Add(Parallel(0.0f, 0.0f, -1.0f));
    lights.Add(Parallel(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f));
    FZViewpoint view;  // default: looking straight down
    ASSERT_EQ(part.Shade(view, lights), 0);
    float** rows = part.GetHighlightRows();
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            if (x == 2 && y == 1)
                EXPECT_EQ(rows[y][x], -1.0f);
            else
                EXPECT_FLOAT_EQ(rows[y][x], 4.0f);  // a dark light still makes its highlight
        }
    // The uncovered pixel keeps the black of a new image.
    int rgb[3];
    ShadedBytes(part, 2, 1, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    ShadedBytes(part, 0, 0, rgb);
    EXPECT_EQ(rgb[0], 255);

    // Turning the highlight off later leaves the rows as the last shading wrote them.
    part.attribute.specular = 0.0f;
    ASSERT_EQ(part.Shade(view, lights), 0);
    EXPECT_FLOAT_EQ(part.GetHighlightRows()[0][0], 4.0f);
}

TEST(FZPartShadeTest, ZeroSizePart)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 0, 0, 0.0f), 0);
    EXPECT_EQ(part.Prepare(), 0);
    FRect box;
    part.GetContentRect(box);
    EXPECT_EQ(box.right, -1);
    EXPECT_EQ(box.bottom, -1);
    LightList lights;
    lights.Add(DefaultLight());
    EXPECT_EQ(part.Shade(SheetView(1, 1), lights), -11);
    EXPECT_EQ(part.GetShadedImage(), nullptr);
    EXPECT_EQ(part.GetHighlightRows(), nullptr);

    FZPart never;
    EXPECT_EQ(never.Shade(SheetView(1, 1), lights), -11);
}

TEST(FZPartShadeTest, EmptyCanvasPreparesToItsWholeBox)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 5, 4, 0.0f), 0);
    part.GetZRows()[1][1] = 7.0f;  // uncovered heights are not shifted
    part.SetZRange(3.0f, 9.0f);
    ASSERT_EQ(part.Prepare(), 0);
    FRect box;
    part.GetContentRect(box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 3);
    float lo, hi;
    part.GetZRange(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    EXPECT_EQ(part.GetZRows()[1][1], 7.0f);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);
}

TEST(FZPartShadeTest, PrepareShiftsCoveredHeightsToZero)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 5, 0.0f), 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 5.0f + x;
        }
    part.GetZRows()[0][0] = -50.0f;  // uncovered: neither counted nor moved
    ASSERT_EQ(part.Prepare(), 0);
    FRect box;
    part.GetContentRect(box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.bottom, 3);
    float lo, hi;
    part.GetZRange(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 2.0f);
    EXPECT_EQ(part.GetZRows()[2][2], 0.0f);
    EXPECT_EQ(part.GetZRows()[2][4], 2.0f);
    EXPECT_EQ(part.GetZRows()[0][0], -50.0f);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);
}

TEST(FZPartShadeTest, UnpreparedPartIsPreparedFirst)
{
    FZPart part;
    MakeFlat(part, 3, 3, 4.0f, 255, 255, 255);
    part.GetImage().FreeNormals();
    LightList lights;
    lights.Add(Parallel(0.0f, 0.0f, -1.0f));
    ASSERT_EQ(part.Shade(SheetView(3, 3), lights), 0);
    EXPECT_NE(part.GetImage().GetNormalRows(), nullptr);
    EXPECT_EQ(part.GetZRows()[1][1], 0.0f);
    int rgb[3];
    ShadedBytes(part, 1, 1, rgb);
    EXPECT_EQ(rgb[0], 255);
}

TEST(FZPartShadeTest, OwnColoursAndStaleShadedImage)
{
    FZPart part;
    MakeFlat(part, 3, 2, 0.0f, 0, 0, 0);
    part.SetColorBind(1);
    part.GetColorRows()[1][3 * 2 + 0] = 255;
    part.GetColorRows()[1][3 * 2 + 1] = 128;
    part.attribute.specular = 0.0f;
    part.attribute.diffuse = 0.0f;
    part.attribute.ambient = 1.0f;
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    lights.Add(DefaultLight());
    // A shaded image of another size (left by a canvas change that forgot it) is replaced.
    part.shadedImage = std::make_unique<FDib>();
    ASSERT_EQ(part.shadedImage->Create(1, 1, 3, 0), 0);
    ASSERT_EQ(part.Shade(SheetView(3, 2), lights), 0);
    ASSERT_EQ(part.GetShadedImage()->GetWidth(), 3);
    int rgb[3];
    ShadedBytes(part, 2, 1, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], Byte(Unit(128)));
    EXPECT_EQ(rgb[2], 0);
    ShadedBytes(part, 0, 0, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
}

// A dome with a soft rim: highlights change quickly near its top, so smoothing runs.
void MakeDome(FZPart& part, int size)
{
    ASSERT_EQ(part.Create(3, 4, size, size, 2.0f), 0);
    const float c = size * 0.5f, radius = size * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= radius) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = std::sqrt(radius * radius - d * d);
        }
}

uint32_t FixedClock() { return 20020222u; }

std::vector<uchar> ShadeDome(void (*tweak)(FZAttributeEx&), const LightList& lights)
{
    FZPart part;
    MakeDome(part, 24);
    part.SetColorBind(0);
    tweak(part.attribute);
    EXPECT_EQ(part.Prepare(), 0);
    EXPECT_EQ(part.Shade(SheetView(40, 40), lights), 0);
    // Shading again without a change gives the same image.
    const FDib* dib = part.GetShadedImage();
    std::vector<uchar> first(dib->GetData(), dib->GetData() + dib->GetDataSize());
    EXPECT_EQ(part.Shade(SheetView(40, 40), lights), 0);
    EXPECT_EQ(0, std::memcmp(first.data(), dib->GetData(), first.size()));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const float h = part.GetHighlightRows()[y][x];
            EXPECT_TRUE(std::isfinite(h));
            EXPECT_TRUE(part.GetRateRows()[y][x] ? h >= 0.0f : h == -1.0f);
        }
    return first;
}

TEST(FZPartShadeTest, DomeVariantsAreFiniteAndReproducible)
{
    const RandomClockSource previous = SetRandomClockSource(FixedClock);
    LightList lights;
    lights.Add(DefaultLight());
    FZLight point;
    const float pos[3] = {15.0f, 16.0f, 30.0f};
    const float rgb[3] = {1.0f, 0.8f, 0.6f};
    point.SetPoint(0.9f, pos, rgb);
    lights.Add(point);

    struct Variant {
        const char* what;
        void (*tweak)(FZAttributeEx&);
    };
    const Variant variants[] = {
        {"plain", [](FZAttributeEx&) {}},
        {"soft", [](FZAttributeEx& a) { a.spread = 0.3f; }},
        {"rainbow, refraction 0",
         [](FZAttributeEx& a) {
             a.rainbowHighlight = 1;
             a.refraction = 0.0f;
             a.spread = 0.4f;
         }},
        {"anisotropic",
         [](FZAttributeEx& a) {
             a.anisotropic = 1;
             a.anisotropy.type = FZAnisotropy::kTypeConcentric;
             a.anisotropy.strength = 0.5f;
             a.spread = 0.5f;
         }},
        {"negative spread from a damaged file", [](FZAttributeEx& a) { a.spread = -2.0f; }},
        {"no smoothing box", [](FZAttributeEx& a) { a.smoothSize = 0.0f; }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        const std::vector<uchar> a = ShadeDome(v.tweak, lights);
        const std::vector<uchar> b = ShadeDome(v.tweak, lights);
        EXPECT_EQ(a, b);
    }
    SetRandomClockSource(previous);
}

TEST(FZPartShadeTest, HighlightIsSupersampledOnlyWhereItChangesAbruptly)
{
    // A black dome that shows nothing but a white highlight: each shaded byte is the clamped
    // highlight, taken from the single sample or, next to a covered neighbour whose clamped
    // highlight differs by more than 0.1, from the 3 x 3 supersampled one.
    FZPart part;
    MakeDome(part, 24);
    part.SetColorBind(0);
    part.attribute.color[0] = part.attribute.color[1] = part.attribute.color[2] = 0;
    part.attribute.spread = 0.3f;
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    lights.Add(Parallel(0.2f, 0.1f, -1.0f));
    const FZViewpoint view = SheetView(30, 30);
    ASSERT_EQ(part.Shade(view, lights), 0);
    FPackedNormal v;
    view.GetDirection(v);
    const FPackedNormal l = lights.items[0]->GetPackedDirection();
    float** hl = part.GetHighlightRows();
    int smoothed = 0, single = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            if (!part.GetRateRows()[y][x]) continue;
            const float own = std::min(1.0f, hl[y][x]);
            bool abrupt = false;
            for (int yy = std::max(0, y - 1); yy <= std::min(23, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(23, x + 1); ++xx)
                    if (hl[yy][xx] >= 0.0f && std::fabs(own - std::min(1.0f, hl[yy][xx])) > 0.1)
                        abrupt = true;
            float expected = own;
            if (abrupt) {
                part.GetSmoothSpecular(x, y, 3, part.attribute.smoothSize, l, v, expected);
                expected = std::min(1.0f, expected);
                ++smoothed;
            } else {
                ++single;
            }
            int rgb[3];
            ShadedBytes(part, x, y, rgb);
            EXPECT_EQ(rgb[1], Byte(expected)) << x << ", " << y;
        }
    EXPECT_GT(smoothed, 0);
    EXPECT_GT(single, 0);
}

TEST(FZPartShadeTest, RainbowTintsTheHighlight)
{
    // Seen and lit from straight above, a level rainbow film has no phase and so no highlight
    // colour at all; without the rainbow the same highlight whitens the pixel. A texture or
    // document may carry any finite interval: one beyond the int range shades as the nearest
    // whole interval an int holds instead of converting out of range.
    const struct {
        int rainbow;
        float interval;
        float whole;
    } cases[] = {
        {0, 1000.0f, 0.0f},
        {1, 1000.0f, 1000.0f},
        {1, 1000.75f, 1000.0f},
        {1, 3.5e9f, 2147483647.0f},
        {1, -1.58e29f, -2147483648.0f},
        {1, 3.0e38f, 2147483647.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rainbow << ", " << c.interval);
        FZPart part;
        MakeFlat(part, 3, 3, 0.0f, 0, 0, 0);
        part.attribute.rainbowHighlight = c.rainbow;
        part.attribute.rainbowInterval = c.interval;
        part.attribute.diffuse = 0.0f;
        part.attribute.ambient = 0.0f;
        ASSERT_EQ(part.Prepare(), 0);
        LightList lights;
        lights.Add(Parallel(0.0f, 0.0f, -1.0f));
        FZViewpoint view;
        ASSERT_EQ(part.Shade(view, lights), 0);
        int rgb[3];
        ShadedBytes(part, 1, 1, rgb);
        // With the rainbow: phase = -(-1) x 2 x interval: t = 2000/620 + 0.5 and so on.
        float factors[3];
        FPackedNormal up{0, 0, 30000}, down{0, 0, -30000};
        GetRainbowFactors(c.whole, 1.0f, up, down, factors);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(rgb[ch], c.rainbow ? Byte(std::min(1.0f, factors[ch])) : 255) << ch;
    }
}

TEST(FZPartShadeTest, PointLightAtThePixelStaysFinite)
{
    FZPart part;
    MakeFlat(part, 3, 3, 0.0f, 255, 255, 255);
    ASSERT_EQ(part.Prepare(), 0);
    LightList lights;
    FZLight point;
    // Exactly at the sheet position of pixel (1, 1): left 10 + 1.5, top 20 + 1.5, base 5.
    const float pos[3] = {11.5f, 21.5f, 5.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    point.SetPoint(1.0f, pos, white);
    lights.Add(point);
    ASSERT_EQ(part.Shade(SheetView(3, 3), lights), 0);
    int rgb[3];
    ShadedBytes(part, 1, 1, rgb);
    EXPECT_EQ(rgb[0], 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(std::isfinite(part.GetHighlightRows()[y][x]));
}

TEST(FZPartShadeTest, SpecularExponentFromSpread)
{
    struct Case {
        float spread;
        double exponent;
    };
    const Case cases[] = {{1.0f, 1000.0}, {0.5f, 125.0}, {0.1f, 1000.0 * (0.1f * 0.1f * 0.1f)}};
    FZPart part;
    part.attribute.specular = 0.25f;
    // The light arrives tilted so that the half vector meets the normal at a known cosine.
    FPackedNormal light, view{0, 0, -30000}, normal{0, 0, 30000};
    PackNormal(0.6f, 0.0f, -0.8f, light);
    FPackedNormal half;
    PackNormal(static_cast<float>(light.x + view.x), static_cast<float>(light.y + view.y),
               static_cast<float>(light.z + view.z), half);
    const float d = static_cast<float>(-half.z * 30000 * 1.111111111111111e-9);
    for (const Case& c : cases) {
        part.attribute.spread = c.spread;
        float out = -1.0f;
        part.GetSpecular(1.0f, 1.0f, 0.0f, normal, light, view, out);
        EXPECT_FLOAT_EQ(out, static_cast<float>(std::pow(static_cast<double>(d), c.exponent)));
    }
    part.attribute.specular = 0.0f;
    float out = -1.0f;
    part.GetSpecular(1.0f, 1.0f, 0.0f, normal, light, view, out);
    EXPECT_EQ(out, 0.0f);
}

TEST(FZPartShadeTest, SpecularMatchesThePowerAtEveryAngle)
{
    // Faint highlights must come out exactly as the power gives them, down to the last float.
    FZPart part;
    const FPackedNormal view{0, 0, -30000}, normal{0, 0, 30000};
    for (float spread : {0.2f, 0.6f, 1.0f})
        for (float specular : {1e-6f, 0.5f, 3.0f}) {
            part.attribute.spread = spread;
            part.attribute.specular = specular;
            const double exponent = 1000.0f * (spread * spread * spread);
            for (int k = 0; k <= 200; ++k) {
                FPackedNormal light;
                PackNormal(k / 100.0f, 0.0f, -1.0f, light);
                FPackedNormal half;
                PackNormal(static_cast<float>(light.x + view.x),
                           static_cast<float>(light.y + view.y),
                           static_cast<float>(light.z + view.z), half);
                const float d = static_cast<float>(-half.z * 30000 * 1.111111111111111e-9);
                float out = -1.0f;
                part.GetSpecular(0.5f, 0.5f, 0.0f, normal, light, view, out);
                EXPECT_EQ(out, static_cast<float>(std::pow(static_cast<double>(d), exponent) *
                                                  (specular * 4.0f)))
                    << spread << " " << specular << " " << k;
            }
        }
}

TEST(FZPartShadeTest, SmoothSpecularOfALevelPatchEqualsTheSingleSample)
{
    FZPart part;
    MakeFlat(part, 5, 5, 0.0f, 255, 255, 255);
    part.attribute.spread = 0.2f;
    ASSERT_EQ(part.Prepare(), 0);
    FPackedNormal light, view{0, 0, -30000}, normal{0, 0, 30000};
    PackNormal(0.3f, 0.1f, -0.9f, light);
    float single, smooth;
    part.GetSpecular(2.5f, 2.5f, 0.0f, normal, light, view, single);
    part.GetSmoothSpecular(2, 2, 3, 2.0f, light, view, smooth);
    EXPECT_NEAR(smooth, std::min(1.0f, single), 1e-6f);
    part.GetSmoothSpecular(2, 2, 0, 2.0f, light, view, smooth);
    EXPECT_EQ(smooth, 0.0f);
}

TEST(FZPartShadeTest, DiffuseAmbientOfOneLight)
{
    FZPart part;
    part.attribute.diffuse = 0.5f;
    part.attribute.ambient = 0.25f;
    const FPackedNormal up{0, 0, 30000}, down{0, 0, -30000}, sideways{30000, 0, 0};
    const float rgb[3] = {1.0f, 0.5f, 0.0f};
    float out[3];
    part.GetDiffuseAmbient(up, down, rgb, out);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    part.GetDiffuseAmbient(up, sideways, rgb, out);
    EXPECT_EQ(out[0], 0.25f);
    part.GetDiffuseAmbient(up, up, rgb, out);  // from behind
    EXPECT_EQ(out[1], 0.25f);
}

TEST(SurfaceOpticsTest, RainbowFactors)
{
    // No phase: t = 0.5, θ = 3.141759, cos θ ≈ -1, so every factor vanishes.
    const FPackedNormal up{0, 0, 30000}, side{30000, 0, 0};
    float out[3];
    GetRainbowFactors(1000.0f, 1.5f, up, side, out);
    for (float f : out) EXPECT_LT(f, 1e-8f);
    // A phase of half a red wavelength: t = 1, f = 0, θ = 0: red at full strength.
    const FPackedNormal down{0, 0, -30000};
    GetRainbowFactors(155.0f, 1.0f, up, down, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Index 0 counts as 1.
    float same[3];
    GetRainbowFactors(155.0f, 0.0f, up, down, same);
    EXPECT_EQ(same[0], out[0]);
    EXPECT_EQ(same[2], out[2]);
    for (float f : out) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST(SurfaceOpticsTest, FresnelReflectance)
{
    const FPackedNormal up{0, 0, 30000}, down{0, 0, -30000};
    EXPECT_EQ(GetFresnelReflectance(1.0f, up, down), 0.0f);
    // Glass at normal incidence: ((n - 1) / (n + 1))^2 = 0.04.
    EXPECT_NEAR(GetFresnelReflectance(1.5f, up, down), 0.04f, 1e-6f);
    // Grazing incidence reflects everything.
    FPackedNormal grazing;
    PackNormal(1.0f, 0.0f, -0.001f, grazing);
    EXPECT_NEAR(GetFresnelReflectance(1.5f, up, grazing), 1.0f, 0.01f);
    // Leaving a dense medium at a grazing angle: no ray gets out.
    EXPECT_EQ(GetFresnelReflectance(0.5f, up, grazing), 1.0f);
    // A ray from behind the surface counts as grazing.
    EXPECT_TRUE(std::isfinite(GetFresnelReflectance(1.2f, up, up)));
}

}  // namespace

namespace {

// Restores the renderer's settings when a test ends.
struct RenderSettings {
    ~RenderSettings()
    {
        SetRenderShortcuts(1);
        SetRenderThreadCount(0);
    }
};

// The surfaces of the shortcut comparison: heights, own colours, lights and anisotropy.
struct ShortcutCase {
    const char* name;
    int surface;  // 0 flat, 1 sloped, 2 flat plateaus with slopes and steps, 3 noisy
    int lights;   // 1 or 2 parallel lights; 3: a parallel and a point light
    bool anisotropic;
    bool ownColours;
    bool rainbow;
};

// A 48 x 36 part with the case's surface, covered fully except for a ragged rim.
void MakeShortcutPart(FZPart& part, const ShortcutCase& k)
{
    const int w = 48, h = 36;
    ASSERT_EQ(part.Create(3, 4, w, h, 5.0f), 0);
    FRandom random(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            part.GetRateRows()[y][x] = (x == 0 || y == h - 1) ? 0 : (x == w - 1 ? 128 : 255);
            float z = 0.0f;
            if (k.surface == 1) z = 0.3f * x + 0.1f * y;
            if (k.surface == 2) z = x < 14 ? 0.0f : (x < 26 ? 0.5f * (x - 14) : (y < 18 ? 6.0f : 11.0f));
            if (k.surface == 3) z = random.GetFloat(0.0f, 2.0f);
            part.GetZRows()[y][x] = z;
        }
    part.SetColorBind(k.ownColours ? 1 : 0);
    if (k.ownColours) {
        ASSERT_TRUE(part.GetColorRows());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    part.GetColorRows()[y][3 * x + c] = static_cast<uchar>((x / 9) * 50 + c * 30);
    }
    FZAttributeEx a = part.attribute;
    a.specular = 0.8f;
    a.spread = 0.6f;
    a.anisotropic = k.anisotropic ? 1 : 0;
    a.anisotropy.strength = 0.3f;
    a.rainbowHighlight = k.rainbow ? 1 : 0;
    part.SetAttribute(a);
}

struct ShadedResult {
    std::vector<int16_t> normals;
    std::vector<uchar> shaded;
    std::vector<float> highlights;
};

ShadedResult ShadeWithShortcuts(const ShortcutCase& k, int shortcuts)
{
    SetRenderShortcuts(shortcuts);
    FZPart part;
    MakeShortcutPart(part, k);
    LightList lights;
    lights.Add(DefaultLight());
    if (k.lights == 2) lights.Add(Parallel(-0.5f, 0.4f, -1.0f, 0.6f, 0.7f, 1.0f, 0.5f));
    if (k.lights == 3) {
        FZLight point;
        const float pos[3] = {30.0f, 20.0f, 40.0f}, rgb[3] = {1.0f, 0.9f, 0.8f};
        point.SetPoint(0.7f, pos, rgb);
        lights.Add(point);
    }
    ShadedResult r;
    EXPECT_EQ(part.Prepare(), 0);
    EXPECT_EQ(part.Shade(SheetView(80, 60), lights), 0);
    int w, h;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y) {
        // Normals of uncovered pixels are never written.
        const int16_t* n = part.GetImage().GetNormalRow(y);
        for (int x = 0; x < w; ++x)
            if (part.GetRateRows()[y][x]) r.normals.insert(r.normals.end(), n + 3 * x, n + 3 * x + 3);
        const float* s = part.GetHighlightRows()[y];
        r.highlights.insert(r.highlights.end(), s, s + w);
    }
    const FDib* dib = part.GetShadedImage();
    r.shaded.assign(dib->GetData(), dib->GetData() + dib->GetDataSize());
    return r;
}

}  // namespace

// Reusing a neighbour's result on equal inputs and the flat neighbourhood's known normal give the
// bytes of the general path, whatever the surface, the lights and the highlight's kind.
TEST(FZPartShadeTest, ShortcutsGiveTheGeneralPathsBytes)
{
    RenderSettings restore;
    const ShortcutCase cases[] = {
        {"flat, one light", 0, 1, false, false, false},
        {"flat, two lights, own colours", 0, 2, false, true, false},
        {"sloped, two lights", 1, 2, false, false, false},
        {"plateaus and slopes, one light", 2, 1, false, false, true},
        {"plateaus and slopes, two lights, own colours", 2, 2, false, true, false},
        {"plateaus, anisotropic", 2, 2, true, false, false},
        {"plateaus, point light", 2, 3, false, true, false},
        {"noisy, two lights", 3, 2, false, false, false},
    };
    for (const ShortcutCase& k : cases) {
        SCOPED_TRACE(k.name);
        const ShadedResult general = ShadeWithShortcuts(k, 0);
        const ShadedResult fast = ShadeWithShortcuts(k, 1);
        EXPECT_TRUE(general.normals == fast.normals);
        EXPECT_TRUE(general.shaded == fast.shaded);
        EXPECT_EQ(0, std::memcmp(general.highlights.data(), fast.highlights.data(),
                                 general.highlights.size() * sizeof(float)));
    }
}

// Heights that are not numbers, or infinite, are never taken for a flat neighbourhood.
TEST(FZPartShadeTest, FlatShortcutLeavesUndefinedHeightsToTheGeneralPath)
{
    RenderSettings restore;
    std::vector<int16_t> normals[2];
    for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
        SetRenderShortcuts(shortcuts);
        FZPart part;
        MakeFlat(part, 8, 8, 2.0f, 100, 100, 100);
        part.GetZRows()[3][3] = INFINITY;
        part.GetZRows()[3][4] = INFINITY;
        part.GetZRows()[5][5] = NAN;
        ASSERT_EQ(part.GetImage().ComputeNormals(), 0);
        for (int y = 0; y < 8; ++y) {
            const int16_t* n = part.GetImage().GetNormalRow(y);
            normals[shortcuts].insert(normals[shortcuts].end(), n, n + 24);
        }
    }
    EXPECT_TRUE(normals[0] == normals[1]);
}
