#include "FColor.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(FColorTest, StartsBlackAndCopiesBytewise)
{
    static_assert(std::is_trivially_copyable_v<FColor>);
    FColor c;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
}

TEST(FColorTest, SetStoresUnchangedAndGetCopiesOut)
{
    FColor c;
    c.Set(1.5f, -0.25f, 0.5f);
    float r = 0, g = 0, b = 0;
    c.Get(&r, &g, &b);
    EXPECT_EQ(r, 1.5f);
    EXPECT_EQ(g, -0.25f);
    EXPECT_EQ(b, 0.5f);

    FColor out, copyOut, copied;
    c.Get(out);
    c.CopyTo(copyOut);
    copied.Copy(c);
    for (const FColor* o : {&out, &copyOut, &copied}) {
        EXPECT_EQ(o->r, 1.5f);
        EXPECT_EQ(o->g, -0.25f);
        EXPECT_EQ(o->b, 0.5f);
    }
}

}  // namespace
