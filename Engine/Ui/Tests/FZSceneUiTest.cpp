/*
 * Checks how a rendered scene reaches a device context, whole or as a rectangle. A small scene
 * gets a pattern in which each pixel's colour encodes its position, is drawn into a memory bitmap
 * of known background, and is read back pixel by pixel. Scene rows count upwards and device rows
 * downwards, so row y is expected at 3 - y.
 */
#include <gtest/gtest.h>

#include "FDib.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"

namespace {

struct MemoryPicture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
    MemoryPicture(int w, int h)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, w, h));
        previous = dc.SelectObject(&bitmap);
        // The pattern's blue is 9 everywhere, so this background colour cannot be mistaken for a
        // drawn pixel.
        dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a context.
    ~MemoryPicture() { dc.SelectObject(previous); }
};

// A 5 x 4 scene whose rendering is replaced by a pattern: pixel (x, y) = (40x, 60y, 9).
void PatternScene(FZScene& scene)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(5, 4, white), 0);
    // Rendering comes before the pattern, since the pattern is written over the image that it
    // produces.
    ASSERT_EQ(scene.Render(), 0);
    FDib& image = *scene.GetRenderedImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) image.FillSpan(y, x, x, 40 * x, 60 * y, 9);
}

}  // namespace

TEST(FZSceneUiTest, DrawImageCopiesTheRenderingWithTheSheetsLowestRowAtTheBottom)
{
    FZScene scene;
    MemoryPicture pic(7, 6);
    scene.DrawImage(&pic.dc);  // nothing rendered yet: nothing drawn
    EXPECT_EQ(pic.dc.GetPixel(0, 0), RGB(1, 2, 3));
    PatternScene(scene);
    scene.DrawImage(&pic.dc);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pic.dc.GetPixel(x, 3 - y), RGB(40 * x, 60 * y, 9)) << x << "," << y;
    // The bitmap is 7 x 6 and the scene 5 x 4, so column 5 and row 4 must keep the background.
    EXPECT_EQ(pic.dc.GetPixel(5, 0), RGB(1, 2, 3));
    EXPECT_EQ(pic.dc.GetPixel(0, 4), RGB(1, 2, 3));
    scene.DrawImage(nullptr);
}

TEST(FZSceneUiTest, DrawImageRectDrawsOnlyThatRectangle)
{
    FZScene scene;
    PatternScene(scene);
    MemoryPicture pic(5, 4);
    scene.DrawImageRect(&pic.dc, FRect{1, 1, 2, 3});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Both ends of the rectangle are inclusive, and its rows are scene rows: y from 1 to 3
            // lands on device rows 2 to 0.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 3;
            EXPECT_EQ(pic.dc.GetPixel(x, 3 - y), inside ? RGB(40 * x, 60 * y, 9) : RGB(1, 2, 3))
                << x << "," << y;
        }
    // A rectangle reaching past the picture is clipped to it.
    scene.DrawImageRect(&pic.dc, FRect{-3, -3, 40, 40});
    EXPECT_EQ(pic.dc.GetPixel(0, 3), RGB(0, 0, 9));
    EXPECT_EQ(pic.dc.GetPixel(4, 0), RGB(160, 180, 9));
}
