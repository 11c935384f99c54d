/* A hook for tests only, outside the library's C interface: the library links the engine
   statically, so its random draws take their seeds from clock and tick sources of its own, which a
   test pins through this function (found by name, as the other functions are). Nothing in the
   program calls it. */
#pragma once

#include <cstdint>

using ShapeDeckSeedSource = uint32_t (*)();

extern "C" __attribute__((visibility("default"))) void
DDEffect_SetSeedSourcesForTesting(ShapeDeckSeedSource clock, ShapeDeckSeedSource tick);
