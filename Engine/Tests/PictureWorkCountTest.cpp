// The picture types count their own work: making, copying, resizing and converting a Z image, a
// part or a bitmap counts its bytes a band at a time as it goes, each band before it is written,
// so that no caller can leave a stretch uncounted. Stopped at a count or by the program's hook,
// the operation answers kWorkBoundCode and its target keeps what it held; and a whole operation
// counts its bytes once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FPlane.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZScene.h"
#include "HookTurns.h"
#include "SceneTestKit.h"
#include "StampTestKit.h"
#include "WorkCount.h"

namespace {

using stamptest::Take;

class PictureWorkCountTest : public testing::Test {
protected:
    void SetUp() override { previous = SetWorkStopForTests(0); }
    void TearDown() override
    {
        SetWorkStopForTests(previous);
        SetWorkHook(nullptr, nullptr);
    }
    uint64_t previous = 0;
};

// A part of w x h with a covered block in its middle, heights and colours that vary, normals.
void MakeBlock(FZPart& part, int w, int h)
{
    ASSERT_EQ(part.Create(3, 4, w, h, 1.0f), 0);
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            part.GetRateRows()[y][x] = static_cast<uchar>(1 + (x + y) % 255);
            part.GetZRows()[y][x] = 0.5f * static_cast<float>((x * 3 + y) % 17);
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x);
            c[1] = static_cast<uchar>(y);
            c[2] = 200;
        }
    ASSERT_EQ(part.GetImage().ComputeNormals(), 0);
}

// A small part that differs from every part the operations make, with normals, shaded colours
// and highlights of its own.
void MakeTarget(FZPart& part)
{
    ASSERT_EQ(part.Create(-7, 9, 7, 5, 2.0f), 0);
    for (int x = 0; x < 7; ++x) {
        part.GetRateRows()[2][x] = 99;
        part.GetZRows()[2][x] = 3.5f;
        part.GetColorRows()[2][3 * x] = 17;
    }
    ASSERT_EQ(part.GetImage().ComputeNormals(), 0);
    part.shadedImage.reset(new FDib);
    ASSERT_EQ(part.shadedImage->Create(7, 5, 3, 0), 0);
    for (int k = 0; k < part.shadedImage->GetDataSize(); ++k)
        part.shadedImage->GetData()[k] = static_cast<uchar>(k * 5 + 1);
    ASSERT_EQ(part.AllocateHighlightRows(), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            part.GetHighlightRows()[y][x] = 0.25f * static_cast<float>(x - y);
}

std::vector<uchar> Pixels(const FDib& dib)
{
    std::vector<uchar> out(dib.GetData(), dib.GetData() + dib.GetDataSize());
    const int geometry[3] = {dib.GetWidth(), dib.GetHeight(), dib.GetBytesPerPixel()};
    out.insert(out.end(), reinterpret_cast<const uchar*>(geometry),
               reinterpret_cast<const uchar*>(geometry) + sizeof geometry);
    return out;
}

// A 24-bit picture of w x h with varied bytes, and a palettised one.
void MakePicture(FDib& dib, int w, int h, int bytesPerPixel)
{
    ASSERT_EQ(dib.Create(w, h, bytesPerPixel, bytesPerPixel == 1 ? 256 : 0), 0);
    for (int k = 0; k < dib.GetDataSize(); ++k) dib.GetData()[k] = static_cast<uchar>(k * 31 + 7);
    for (int i = 0; i < dib.GetPaletteCount(); ++i)
        dib.SetPaletteEntry(i, static_cast<uchar>(i), static_cast<uchar>(255 - i), 40);
}

// One operation on a target made afresh for every run: what it returns, and the target's state.
struct Operation {
    const char* name;
    // Makes the target (what a stop must leave as it was).
    std::function<void()> makeTarget;
    // Runs the operation: 0 or its code (an assignment answers by WorkPastBound()).
    std::function<int()> run;
    // The target's state.
    std::function<std::vector<uchar>()> state;
};

template <class T>
void Append(std::vector<uchar>& out, const T* data, size_t count)
{
    out.insert(out.end(), reinterpret_cast<const uchar*>(data),
               reinterpret_cast<const uchar*>(data + count));
}

// The part's canvas, coverage, heights and colours, and what is derived from them: its normals,
// its shaded colours and its highlights (each marked present or not).
std::vector<uchar> StateOf(const FZPart& part)
{
    const stamptest::Snapshot s = Take(part);
    std::vector<uchar> out(s.rates);
    Append(out, s.heights.data(), s.heights.size());
    out.insert(out.end(), s.colors.begin(), s.colors.end());
    const int canvas[4] = {s.left, s.top, s.width, s.height};
    Append(out, canvas, 4);
    const size_t width = static_cast<size_t>(s.width);
    int16_t** normals = part.GetImage().GetNormalRows();
    out.push_back(normals != nullptr);
    for (int y = 0; normals && y < s.height; ++y) Append(out, normals[y], 3 * width);
    const FDib* shaded = part.GetShadedImage();
    out.push_back(shaded != nullptr);
    if (shaded) {
        const std::vector<uchar> picture = Pixels(*shaded);
        out.insert(out.end(), picture.begin(), picture.end());
    }
    float** highlights = part.GetHighlightRows();
    out.push_back(highlights != nullptr);
    for (int y = 0; highlights && y < s.height; ++y) Append(out, highlights[y], width);
    return out;
}

std::vector<uchar> StateOf(const FZImage& image)
{
    FZPart holder;
    holder.image.Swap(const_cast<FZImage&>(image));
    std::vector<uchar> out = StateOf(holder);
    holder.image.Swap(const_cast<FZImage&>(image));
    return out;
}

// Every make, copy, resize and conversion of the picture types, on pictures of some millions of
// pixels, so that each writes several bands.
TEST_F(PictureWorkCountTest, EachOperationStoppedHalfWayLeavesItsTargetAsItWas)
{
    constexpr int kW = 1500, kH = 1100;
    FZPart source;
    MakeBlock(source, kW, kH);
    source.shadedImage.reset(new FDib);
    MakePicture(*source.shadedImage, kW, kH, 3);
    ASSERT_EQ(source.AllocateHighlightRows(), 0);
    FDib picture24, picture8;
    MakePicture(picture24, kW, kH, 3);
    MakePicture(picture8, kW, kH, 1);

    FZPart part, second;
    FZImage image;
    FDib dib;
    auto partTarget = [&] { MakeTarget(part); };
    auto partState = [&] { return StateOf(part); };
    auto twoTargets = [&] {
        MakeTarget(part);
        MakeTarget(second);
        second.GetRateRows()[0][0] = 7;
    };
    auto twoStates = [&] {
        std::vector<uchar> out = StateOf(part);
        const std::vector<uchar> other = StateOf(second);
        out.insert(out.end(), other.begin(), other.end());
        return out;
    };
    auto imageTarget = [&] {
        FZPart made;
        MakeTarget(made);
        image.Swap(made.image);
    };
    auto imageState = [&] { return StateOf(image); };
    auto dibTarget = [&] { MakePicture(dib, 9, 7, 3); };
    auto dibState = [&] { return Pixels(dib); };
    // The source itself is the target of the operations that change their part in place.
    auto bigTarget = [&] { ASSERT_EQ(part.CopyShaded(source), 0); };
    auto byBound = [](int code) { return code == 0 && WorkPastBound() ? kWorkBoundCode : code; };

    const Operation operations[] = {
        {"image copy", imageTarget, [&] { return image.CopyCounted(source.image); }, imageState},
        {"image assignment", imageTarget, [&] { return byBound((image = source.image, 0)); },
         imageState},
        {"image make", imageTarget, [&] { return image.Create(0, 0, kW, kH, 0.0f); }, imageState},
        {"image from a picture", imageTarget,
         [&] { return image.CreateFromDib(0, 0, picture24, 0.0f, 9.0f, 0.0f); }, imageState},
        {"part copy", partTarget, [&] { return part.Copy(source); }, partState},
        {"part assignment", partTarget, [&] { return byBound((part = source, 0)); }, partState},
        {"shaded part copy", partTarget, [&] { return part.CopyShaded(source); }, partState},
        {"part make", partTarget, [&] { return part.Create(0, 0, kW, kH, 0.0f); }, partState},
        {"part from a picture", partTarget,
         [&] { return part.CreateFromImage(picture8, 0, 0, 0.0f); }, partState},
        {"two copies", twoTargets, [&] { return CopyPartToTwo(source, part, second); }, twoStates},
        {"canvas grown", bigTarget, [&] { return part.ResizeCanvasFill(40, 30, 20, 10, 1); },
         partState},
        {"canvas fitted", bigTarget, [&] { return part.FitCanvas(3); }, partState},
        {"enlarged", bigTarget, [&] { return part.Enlarge(2); }, partState},
        {"reduced", bigTarget, [&] { return part.Reduce(2); }, partState},
        {"picture make", dibTarget, [&] { return dib.Create(kW, kH, 3, 0); }, dibState},
        {"picture copy", dibTarget, [&] { return dib.CopyFrom(picture24); }, dibState},
        {"picture assignment", dibTarget, [&] { return byBound((dib = picture24, 0)); },
         dibState},
        {"picture to 24 bits",
         [&] { ASSERT_EQ(dib.CopyFrom(picture8), 0); },
         [&] { return dib.ConvertTo24Bit(); }, dibState},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        // The whole operation's count, with nothing to stop it.
        op.makeTarget();
        ResetWorkCount();
        ASSERT_EQ(op.run(), 0);
        const uint64_t whole = GetWorkCount();
        ASSERT_GT(whole, 0u);

        // Stopped at half of it, the operation stops half way, where a band's count passes the
        // stop: nothing is counted after it (nothing more is done), and the target is as it
        // was.
        op.makeTarget();
        const std::vector<uchar> before = op.state();
        SetWorkStopForTests(whole / 2);
        {
            FBoundedWork scope;
            EXPECT_EQ(op.run(), kWorkBoundCode);
            EXPECT_GT(GetWorkCount(), whole / 2);
            EXPECT_LE(GetWorkCount(), whole);
            EXPECT_EQ(GetWorkAfterStop(), 0u);
        }
        SetWorkStopForTests(0);
        EXPECT_TRUE(op.state() == before);
    }
}

// The program's hook is reached from inside a copy: with its period past when the copy starts,
// the copy's first band calls it, and a stop there ends the copy before it writes anything.
TEST_F(PictureWorkCountTest, AStopFromTheHookEndsACopyAndKeepsItsTarget)
{
    FZPart source;
    MakeBlock(source, 1200, 900);
    struct Log {
        int calls = 0;
    } log;
    SetWorkHook(
        [](void* context) {
            ++static_cast<Log*>(context)->calls;
            return false;
        },
        &log);
    FZPart part;
    MakeTarget(part);
    const std::vector<uchar> before = StateOf(part);
    {
        FBoundedWork scope(kNoWorkBound);
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
        EXPECT_EQ(part.Copy(source), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    EXPECT_EQ(log.calls, 1);
    EXPECT_TRUE(StateOf(part) == before);
}

// A whole operation counts its bytes once, at what fresh memory costs a byte (FreshNsPerByte)
// and less than as much again for reading its source: a count of twice that would count a copy
// twice. Each table here is under the large tables' size, so each byte has one price.
TEST_F(PictureWorkCountTest, AWholeOperationCountsItsBytesOnce)
{
    constexpr int kW = 900, kH = 700;
    constexpr uint64_t kPixels = uint64_t(kW) * kH;
    const double fresh = FreshNsPerByte(1);
    FZPart source;
    MakeBlock(source, kW, kH);
    source.shadedImage.reset(new FDib);
    MakePicture(*source.shadedImage, kW, kH, 3);
    ASSERT_EQ(source.AllocateHighlightRows(), 0);

    struct Case {
        const char* name;
        std::function<int()> run;
        // Bytes written for each pixel.
        uint64_t bytesPerPixel;
    };
    FZPart part;
    FZImage image;
    FDib dib;
    const Case cases[] = {
        // Coverage and heights.
        {"image copy", [&] { return image.CopyCounted(source.image); }, 5},
        {"image make", [&] { return image.Create(0, 0, kW, kH, 0.0f); }, 5},
        // And colours.
        {"part copy", [&] { return part.Copy(source); }, 8},
        {"part make", [&] { return part.Create(0, 0, kW, kH, 0.0f); }, 8},
        // And normals, shaded colours (rows padded to four bytes: 900 x 3 is) and highlights.
        {"shaded part copy", [&] { return part.CopyShaded(source); }, 8 + 6 + 3 + 4},
        {"picture copy", [&] { return dib.CopyFrom(*source.shadedImage); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorkCount();
        ASSERT_EQ(c.run(), 0);
        const double bytes = static_cast<double>(kPixels * c.bytesPerPixel);
        EXPECT_GE(static_cast<double>(GetWorkCount()), bytes * fresh);
        EXPECT_LE(static_cast<double>(GetWorkCount()), bytes * fresh * 1.75);
    }
}

// A canvas grown writes each pixel of the new canvas once; its old pixels are read besides.
TEST_F(PictureWorkCountTest, AGrownCanvasCountsItsNewPixelsOnce)
{
    FZPart part;
    MakeBlock(part, 600, 500);
    ResetWorkCount();
    ASSERT_EQ(part.ResizeCanvas(100, 50, 30, 70), 0);
    const double bytes = 750.0 * 600.0 * 8.0;
    EXPECT_GE(static_cast<double>(GetWorkCount()), bytes * FreshNsPerByte(1));
    EXPECT_LE(static_cast<double>(GetWorkCount()), bytes * FreshNsPerByte(1) * 1.75);
}

// The sheet of a new scene is made once and moved into the scene; a part the caller gives up is
// taken as it is (nothing counted), while one it keeps is copied.
TEST_F(PictureWorkCountTest, TheSheetAndAGivenPartAreMovedIntoTheSceneNotCopied)
{
    constexpr int kW = 1000, kH = 800;
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ResetWorkCount();
    ASSERT_EQ(scene.CreateWithSheet(kW, kH, white), 0);
    // Coverage, heights and colours written once; the normals are left for the preparation.
    const double sheetBytes = double(kW) * kH * 8.0;
    EXPECT_GE(static_cast<double>(GetWorkCount()), sheetBytes * FreshNsPerByte(1));
    EXPECT_LE(static_cast<double>(GetWorkCount()), sheetBytes * FreshNsPerByte(1) * 1.5);
    ASSERT_EQ(scene.GetPartCount(), 1);
    EXPECT_EQ(scene.GetPart(0)->GetRateRows()[kH - 1][kW - 1], 255);

    FZPart kept, given;
    MakeBlock(kept, 400, 300);
    MakeBlock(given, 400, 300);
    const stamptest::Snapshot givenBefore = Take(given);
    ResetWorkCount();
    ASSERT_EQ(scene.AppendPart(kept), 1);
    EXPECT_GT(GetWorkCount(), uint64_t(400 * 300 * 8 * FreshNsPerByte(1)));
    EXPECT_TRUE(Take(*scene.GetPart(1)) == Take(kept));
    ResetWorkCount();
    ASSERT_EQ(scene.AppendPart(std::move(given)), 2);
    EXPECT_EQ(GetWorkCount(), 0u);
    EXPECT_TRUE(Take(*scene.GetPart(2)) == givenBefore);
    EXPECT_EQ(given.GetRateRows(), nullptr);
    EXPECT_EQ(given.GetId(), scene.GetPart(2)->GetId());
    EXPECT_NE(scene.GetPart(1)->GetId(), scene.GetPart(2)->GetId());
}

// A large table is zeroed band by band: stopped below it, it is not had at all, and the scope
// tells that the work was stopped.
TEST_F(PictureWorkCountTest, ALargeZeroedTableIsCountedAndStopped)
{
    const size_t count = size_t(16) << 20;  // 64 MiB of floats
    ResetWorkCount();
    {
        std::unique_ptr<float[]> table = NewTable<float>(count);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table[count - 1], 0.0f);
    }
    const uint64_t whole = GetWorkCount();
    EXPECT_GE(static_cast<double>(whole), count * sizeof(float) * FreshNsPerByte(count * 4));
    SetWorkStopForTests(whole / 2);
    FBoundedWork scope;
    EXPECT_EQ(NewTable<float>(count), nullptr);
    EXPECT_TRUE(WorkPastBound());
    std::vector<float> vector;
    EXPECT_FALSE(AllocateTable(vector, count));
    EXPECT_TRUE(vector.empty());
}

// A large table of elements that a constructor of their own makes (a plane for every cell of a
// fine lattice) is made band by band as well, the program given its turns between bands, and the
// bound stops it the same way.
TEST_F(PictureWorkCountTest, ALargeTableOfMadeElementsIsCountedABandAtATime)
{
    const size_t count = size_t(8) << 20;  // 128 MiB of planes
    std::vector<FPlane> planes;
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_TRUE(AllocateTable(planes, count));
        turns.Stop();
    }
    ASSERT_EQ(planes.size(), count);
    EXPECT_EQ(planes[count - 1].c, 1.0f);
    EXPECT_EQ(planes[count / 2].d, 0.0f);
    EXPECT_GE(static_cast<double>(turns.Counted()),
              count * sizeof(FPlane) * FreshNsPerByte(count * sizeof(FPlane)));
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    const uint64_t previous = SetWorkStopForTests(turns.Counted() / 2);
    {
        FBoundedWork scope;
        std::vector<FPlane> stopped;
        EXPECT_FALSE(AllocateTable(stopped, count));
        EXPECT_TRUE(WorkPastBound());
        EXPECT_TRUE(stopped.empty());
    }
    SetWorkStopForTests(previous);
}

// The rendering with coverage writes two float tables over the whole sheet, the caller's coverage
// and the plane kept before a transparent part, reads its coverage into that plane and takes the
// coverage back out of every pixel: each pass counted a band of rows at a time, so that beyond
// what the plain rendering of the same scene counts, it counts at least the first touch of the two
// tables, and no stretch between two turns of the hook passes a band.
TEST_F(PictureWorkCountTest, TheRenderingWithCoverageCountsItsPassesABandAtATime)
{
    constexpr int kW = 3000, kH = 3000;
    FZScene scene;
    scenekit::FlatSheetScene(scene, kW, kH, 200, 150, 100);
    scenekit::AddFlatPart(scene, 100, 100, 1000, 800, 128, 40, 80, 120);
    const int glass = scenekit::AddFlatPart(scene, 1500, 1500, 1000, 1000, 255, 10, 20, 30);
    FZAttributeEx clear = scene.GetPart(glass)->attribute;
    clear.transparency = 0.5f;
    scene.GetPart(glass)->SetAttribute(clear);
    ASSERT_EQ(scene.Render(), 0);  // the tables every rendering keeps are made

    HookTurns plain;
    {
        FBoundedWork scope(kNoWorkBound);
        plain.Start();
        ASSERT_EQ(scene.Render(), 0);
        plain.Stop();
    }
    std::vector<float> coverage(static_cast<size_t>(kW) * kH, -1.0f);
    std::vector<float*> rows(kH);
    for (int y = 0; y < kH; ++y) rows[y] = coverage.data() + static_cast<size_t>(kW) * y;
    FDib out;
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(scene.RenderWithAlpha(out, rows.data()), 0);
        turns.Stop();
    }
    const uint64_t table = GridBytes(kW, kH, sizeof(float));
    EXPECT_GE(turns.Counted(), plain.Counted() + static_cast<uint64_t>(
                                                     2.0 * static_cast<double>(table) *
                                                     FreshNsPerByte(table)));
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    EXPECT_EQ(rows[kH - 1][kW - 1], 0.0f);
    EXPECT_EQ(rows[200][200], static_cast<float>(128 / 255.0));
}

}  // namespace

// The passes over a part as large as its sheet are counted as they go, a band of rows (or a lot
// of a ring) at a time: the outlines traced over the coverage, the distance fields from its
// edge, the smoothing's copy, the colours taken from a picture, the coverage cut by a colour.
// Stopped at a quarter of its whole count, each stops within one band past that quarter, never
// after a stretch counted at once (or not at all).
TEST_F(PictureWorkCountTest, TheOutlinesAndDistanceFieldsCountABandAtATime)
{
    constexpr int kW = 4000, kH = 3000;
    FZPart part;
    MakeBlock(part, kW, kH);
    std::vector<float> field(static_cast<size_t>(kW) * kH);
    std::vector<float*> rows(kH);
    for (int y = 0; y < kH; ++y) rows[y] = field.data() + static_cast<size_t>(y) * kW;
    FZImage smoothed;
    FDib picture;
    MakePicture(picture, kW, kH, 3);
    const uchar key[3] = {1, 2, 3};
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<int()> run;
    } operations[] = {
        {"outlines", [] {}, [&] { return part.BuildContours(); }},
        {"distance field", [] {}, [&] { return part.GetImage().DistanceField(0, rows.data(), kW); }},
        {"exact distance field", [] {},
         [&] { return part.GetImage().DistanceField(1, rows.data(), kW); }},
        {"heights smoothed", [&] { ASSERT_EQ(smoothed.CopyCounted(part.image), 0); },
         [&] { return smoothed.SmoothZ(3); }},
        {"colours pasted", [] {}, [&] { return part.PasteColors(picture, 0, 0); }},
        {"coverage by colour", [] {}, [&] { return part.ScaleRateByColor(3, key, 0.0f); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        op.prepare();
        ResetWorkCount();
        ASSERT_EQ(op.run(), 0);
        const uint64_t whole = GetWorkCount();
        ASSERT_GT(whole, uint64_t(kCountedBandNs));

        op.prepare();
        SetWorkStopForTests(whole / 4);
        {
            FBoundedWork scope;
            EXPECT_EQ(op.run(), kWorkBoundCode);
            EXPECT_GT(GetWorkCount(), whole / 4);
            EXPECT_LE(GetWorkCount(), whole / 4 + uint64_t(kCountedBandNs));
        }
        SetWorkStopForTests(0);
    }
}

// The outlines' walk counts the steps it takes: a part of many small specks counts a few steps
// for each, about the pixels it goes over, never a long walk's worth for every speck.
TEST_F(PictureWorkCountTest, ManySmallOutlinesCountTheirOwnSteps)
{
    constexpr int kW = 2000, kH = 2000, kPitch = 8;
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
    for (int y = 2; y < kH; y += kPitch)
        for (int x = 2; x < kW; x += kPitch) part.GetRateRows()[y][x] = 255;
    ResetWorkCount();
    ASSERT_EQ(part.BuildContours(), 0);
    EXPECT_EQ(part.GetContourCount(), (kW / kPitch) * (kH / kPitch));
    // Some units a pixel for the tables and the scan; a speck's outline is four steps.
    EXPECT_LT(GetWorkCount(), uint64_t(30) * kW * kH);
}
