/*
 * Passes seed sources on to the random generator and reads the scene from a remote's window.
 */
#include "ShapeDeckTesting.h"

#include "CDlgEffect.h"
#include "FRandom.h"

void DDEffect_SetSeedSourcesForTesting(ShapeDeckSeedSource clock, ShapeDeckSeedSource tick)
{
    SetRandomClockSource(clock);
    SetRandomTickSource(tick);
}

FZScene* DDEffect_SampleSceneForTesting(CWnd* window)
{
    // A null or different window gives null.
    auto* remote = dynamic_cast<CDlgEffect*>(window);
    return remote ? remote->m_pSampleScene : nullptr;
}
