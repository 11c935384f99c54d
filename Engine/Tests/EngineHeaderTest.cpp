// The umbrella header must compile on its own and keep every public class reachable.
#include "Engine.h"

#include <gtest/gtest.h>

TEST(EngineHeaderTest, UmbrellaDeclaresTheChiefRecords)
{
    FRect r{0, 0, 1, 1};
    EXPECT_EQ(r.GetArea(), 4);
    FZLight light;
    (void)light;
}
