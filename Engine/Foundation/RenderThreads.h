// The process-wide settings of the renderer's parallel loops: how many threads the per-pixel work
// of preparation, shading, shadow maps, compositing and glare splits into (0 = as many as the
// machine has), and whether the shortcuts that give the same bytes as the general path are taken.
// The bytes of a rendering never depend on either; tests and benchmarks set them.
#pragma once

#include "RenderTeam.h"

// Sets the thread count; 0 or less means one per processor.
KORVEL_RENDER_TEAM_API void SetRenderThreadCount(int count);
// The count as set (0 = one per processor).
KORVEL_RENDER_TEAM_API int GetRenderThreadCount();
// The threads a loop over the given number of pixels uses: 1 for work too small to be worth
// splitting and for a loop inside another parallel loop, else the set count; with the count left
// to the machine, the count of processors the program may run on, or 1 for a small loop while
// other programs keep every processor busy (the system's count of runnable threads, looked at
// every 20 ms).
KORVEL_RENDER_TEAM_API int RenderThreadsFor(long long pixels);

// 1 (the default) lets shading reuse the result of the previous pixel where its inputs are equal,
// lets the normal of a flat neighbourhood skip its square root and lets the compositor leave out
// the backdrop, the sheet and its shadows where a layer above hides them; 0 runs the general path
// everywhere.
KORVEL_RENDER_TEAM_API void SetRenderShortcuts(int on);
KORVEL_RENDER_TEAM_API int GetRenderShortcuts();
