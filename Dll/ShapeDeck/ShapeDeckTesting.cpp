#include "ShapeDeckTesting.h"

#include "FRandom.h"

void DDEffect_SetSeedSourcesForTesting(ShapeDeckSeedSource clock, ShapeDeckSeedSource tick)
{
    SetRandomClockSource(clock);
    SetRandomTickSource(tick);
}
