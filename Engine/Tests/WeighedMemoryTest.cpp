// What an effect weighs before it works (its WorkBytes, the figure a request weighs with the copy
// it keeps) against the most it holds while it works (HeldPeak, every block the test program
// takes counted): the figure bounds the peak from above, and not far above, on a thin frame, a
// ring and a filled box alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FZCreateFrame.h"
#include "FZEffectCellPattern.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectOutline3D.h"
#include "FZEffectPolygon.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZPart.h"
#include "HeldPeak.h"
#include "WorkBudget.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The weighed figure lies within this factor of the peak, give or take the small tables and
// records every run takes besides (its colours, ramps, lists of a few entries), far less than a
// table of the part's size (76 800 pixels).
constexpr double kMostOver = 2.0;
constexpr uint64_t kSmallTables = uint64_t(48) << 10;

enum Shape { kFrame, kRing, kFilled };

const char* ShapeName(Shape shape)
{
    return shape == kFrame ? "frame" : shape == kRing ? "ring" : "filled";
}

// A part of kWidth x kHeight whose covered pixels are a frame 5 pixels wide along its border, a
// ring 6 pixels wide about its middle, or the box 4 pixels inside its border; heights rise to the
// right, so that normals and slopes have something to show.
void MakeShape(FZPart& part, Shape shape)
{
    ASSERT_EQ(part.Create(0, 0, kWidth, kHeight, 0.0f), 0);
    const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool covered = false;
            if (shape == kFrame) {
                covered = x < 5 || y < 5 || x >= kWidth - 5 || y >= kHeight - 5;
            } else if (shape == kRing) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float d2 = dx * dx + dy * dy;
                covered = d2 <= 100.0f * 100.0f && d2 >= 94.0f * 94.0f;
            } else {
                covered = x >= 4 && y >= 4 && x < kWidth - 4 && y < kHeight - 4;
            }
            if (!covered) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 4.0f + 0.05f * static_cast<float>(x);
            const uchar rgb[3] = {static_cast<uchar>(x), 90, static_cast<uchar>(y)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    part.SetColorBind(1);
}

const uchar kColors[9] = {200, 30, 30, 20, 160, 40, 30, 40, 220};

struct Row {
    const char* name;
    std::function<uint64_t(const FZPart&)> weigh;
    std::function<int(FZPart&)> apply;
};

template <class Effect>
Row Grown(const char* name, std::function<void(Effect&)> set)
{
    return Row{name,
               [set](const FZPart& part) {
                   Effect e;
                   set(e);
                   return e.WorkBytes(part);
               },
               [set](FZPart& part) {
                   Effect e;
                   set(e);
                   int l, r, t, b;
                   return e.Apply(part, l, r, t, b);
               }};
}

template <class Effect>
Row InPlace(const char* name, std::function<void(Effect&)> set)
{
    return Row{name,
               [set](const FZPart& part) {
                   Effect e;
                   set(e);
                   return e.WorkBytes(part);
               },
               [set](FZPart& part) {
                   Effect e;
                   set(e);
                   return e.Apply(part);
               }};
}

Row Gradation(const char* name, int type)
{
    return InPlace<FZEffectGradation>(name, [type](FZEffectGradation& e) {
        e.SetType(type);
        e.SetColors(3, kColors);
    });
}

std::vector<Row> Rows()
{
    return {
        InPlace<FZEffectNamerakaAndDekoboko>("bumps at their defaults",
                                             [](FZEffectNamerakaAndDekoboko&) {}),
        InPlace<FZEffectNamerakaAndDekoboko>("bumps of size 3 on a square lattice",
                                             [](FZEffectNamerakaAndDekoboko& e) {
                                                 e.grid = 1;
                                                 e.Set(3.0f, 0.4f, 1.0f, 1);
                                             }),
        Grown<FZEffectCellPattern>("paving at its defaults", [](FZEffectCellPattern&) {}),
        Gradation("gradation along x", FZEffectGradation::kHorizontal),
        Gradation("gradation by depth inside the outline", FZEffectGradation::kOutline),
        Gradation("gradation by the slope's variation", FZEffectGradation::kSlopeVariation),
        Gradation("gradation by the slope to x", FZEffectGradation::kSlopeX),
        InPlace<FZEffectTile>("tiles", [](FZEffectTile& e) { e.SetColors(2, kColors); }),
        InPlace<FZEffectTile>("small turned hexagons",
                              [](FZEffectTile& e) {
                                  e.SetColors(3, kColors);
                                  e.SetShape(3);
                                  e.SetBlockSize(3.0f, 3.0f);
                                  e.SetAngle(30.0f);
                              }),
        InPlace<FZEffectStripe>("stripes", [](FZEffectStripe& e) { e.SetColors(3, kColors); }),
        InPlace<FZEffectDensityPattern>("density pattern",
                                        [](FZEffectDensityPattern& e) { e.SetColors(3, kColors); }),
        InPlace<FZEffectDensityPattern>("wobbly density pattern without jaggies",
                                        [](FZEffectDensityPattern& e) {
                                            e.SetColors(3, kColors);
                                            e.SetType(10);
                                            e.SetRemoveJaggies(1);
                                        }),
    };
}

TEST(WeighedMemoryTest, WhatAnEffectWeighsBoundsItsPeakFromAboveAndNotFarAbove)
{
    for (const Row& row : Rows()) {
        for (const Shape shape : {kFrame, kRing, kFilled}) {
            SCOPED_TRACE(std::string(row.name) + " on a " + ShapeName(shape));
            FZPart part;
            MakeShape(part, shape);
            const uint64_t weighed = row.weigh(part);
            uint64_t peak = 0;
            {
                HeldPeak watch;
                ASSERT_EQ(row.apply(part), 0);
                peak = watch.Peak();
            }
            EXPECT_GE(weighed + kSmallTables, peak);
            EXPECT_LE(static_cast<double>(weighed),
                      kMostOver * static_cast<double>(peak) + static_cast<double>(kSmallTables))
                << "peak " << peak;
        }
    }
}

}  // namespace

// The effects that tell their tables, at their defaults, on a frame at its defaults on the
// largest sheet, 8192 x 8192, with the program holding 2.6 GB of a work memory of 11.77 GiB: what
// a request weighs before it keeps the part (the part's copy with its shading, what the effect
// holds beside it and the shading of the canvas it grows to) fits. The frame covers a band along
// the border, some 5 % of its rectangle: the bumps list the cells of those pixels alone.
TEST(WeighedMemoryTest, EffectsAtTheirDefaultsOnTheLargestFrameFitTheWorkMemory)
{
    FZPart frame;
    {
        FZCreateFrame record;
        record.SetSize(8192, 8192);
        ASSERT_EQ(record.Create(frame), 0);
    }
    ASSERT_EQ(frame.GetWidth(), 8192);
    const uint64_t previousBudget =
        SetWorkMemoryBudget(uint64_t(11.77 * double(uint64_t(1) << 30)));
    const uint64_t previousHeld = SetHeldMemoryForTests(uint64_t(2.6e9));
    auto weighed = [&frame](const auto& effect, long long grownWidth, long long grownHeight) {
        return AddBytes(AddBytes(ShownPartBytes(frame), effect.WorkBytes(frame)),
                        ShadingBytes(static_cast<int>(grownWidth), static_cast<int>(grownHeight)));
    };
    long long w = 0, h = 0;
    {
        const FZEffectNamerakaAndDekoboko bumps;
        EXPECT_TRUE(FitsWorkMemory(weighed(bumps, 8192, 8192))) << "bumps";
    }
    {
        const FZEffectCellPattern paving;
        paving.GetGrownSize(frame, w, h);
        EXPECT_TRUE(FitsWorkMemory(weighed(paving, w, h))) << "paving";
    }
    {
        const FZEffectOutline3D outline;
        outline.GetGrownSize(frame, w, h);
        EXPECT_TRUE(FitsWorkMemory(weighed(outline, w, h))) << "outline";
    }
    {
        const FZEffectPolygon polygons;
        polygons.GetGrownSize(frame, w, h);
        EXPECT_TRUE(FitsWorkMemory(weighed(polygons, w, h))) << "polygons";
    }
    SetHeldMemoryForTests(previousHeld);
    SetWorkMemoryBudget(previousBudget);
}
