/* Hooks for tests only, outside the library's C interface: the library links the engine
   statically, so its random draws take their seeds from clock and tick sources of its own, which a
   test pins through the first function (found by name, as the other functions are); the second
   hands a test the sample scene of the remote's window. Nothing in the program calls them. */
#pragma once

#include <cstdint>

class CWnd;
class FZScene;

using ShapeDeckSeedSource = uint32_t (*)();

extern "C" __attribute__((visibility("default"))) void DDEffect_SetSeedSourcesForTesting(
    ShapeDeckSeedSource clock, ShapeDeckSeedSource tick);

// The sample scene of window (the remote's window), or null.
extern "C" __attribute__((visibility("default"))) FZScene* DDEffect_SampleSceneForTesting(
    CWnd* window);
