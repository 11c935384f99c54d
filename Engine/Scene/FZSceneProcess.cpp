// The scene's per-part preparation and shading calls and the shadow-map update: each forwards to
// the part with the scene's viewpoint, lights and shadow settings.
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"

int FZScene::PreparePart(int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->Prepare();
}

int FZScene::PreparePartInRect(const FRect& rect, int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->PrepareInRect(rect);
}

int FZScene::PrepareAllParts()
{
    if (!partList) return -11;
    for (int i = 0; i < partList->count; ++i) {
        const int r = partList->items[i]->Prepare();
        if (r != 0) return r;
    }
    return 0;
}

int FZScene::ComputePartNormals(int index)
{
    FZPart* part = GetPart(index);
    if (!part) return -11;
    return part->GetImage().ComputeNormals();
}

int FZScene::ShadePart(int index)
{
    FZPart* part = GetPart(index);
    if (!part || !lightList) return -11;
    return part->Shade(viewpoint, *lightList);
}

int FZScene::ShadeAllParts()
{
    if (!partList || !lightList) return -11;
    for (int i = 0; i < partList->count; ++i) {
        const int r = partList->items[i]->Shade(viewpoint, *lightList);
        if (r != 0) return r;
    }
    return 0;
}

int FZScene::ShadeSelectedPart()
{
    if (selectedIndex < 0) return 0;
    FZPart* part = GetPart(selectedIndex);
    if (!part || !lightList) return -11;
    return part->Shade(viewpoint, *lightList);
}

int FZScene::UpdateShadowMaps()
{
    if (!partList || partList->count == 0) return 0;
    if (shadow.GetType() == 0) {
        partList->items[0]->SetReceiveShadow(0);
        return 0;
    }
    partList->items[0]->SetReceiveShadow(1);
    if (!lightList || lightList->count == 0 || !lightList->items[0]) return 0;
    const FZLight& light = *lightList->items[0];
    for (int i = 1; i < partList->count; ++i) {
        const int r = partList->items[i]->BuildShadowMap(shadow, light);
        if (r != 0) return r;
    }
    return 0;
}
