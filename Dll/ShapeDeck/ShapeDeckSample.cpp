/*
 * Builds a small scene with a sheet and one sample part, then reshapes and renders that part again
 * on demand. CreateScene comes first; StampDome redraws the part, ApplyPerspective may distort it,
 * and Finish brings the picture up to date. The steps share no state but the scene itself.
 */
#include "ShapeDeckSample.h"

#include <cstdint>
#include <new>

#include "FRect.h"
#include "FShapeEllipse.h"
#include "FZAttributeEx.h"
#include "FZEffectPerspective.h"
#include "FZPart.h"
#include "FZScene.h"

namespace shapesample {

namespace {

constexpr int kBasePart = 0;
constexpr int kSamplePart = 1;

void SetSurface(FZPart& part, float diffuse, const float* specular, const float* spread,
                float ambient, uint8_t r, uint8_t g, uint8_t b)
{
    FZAttributeEx attribute;
    part.GetAttribute(attribute);
    attribute.diffuse = diffuse;
    // A null specular or spread keeps the value the part already had.
    if (specular) attribute.specular = *specular;
    if (spread) attribute.spread = *spread;
    attribute.ambient = ambient;
    attribute.color[0] = r;
    attribute.color[1] = g;
    attribute.color[2] = b;
    part.SetAttribute(attribute);
}

}  // namespace

FZScene* CreateScene(int width, int height)
{
    FZScene* scene = new (std::nothrow) FZScene;
    if (!scene) return nullptr;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (width <= 0 || height <= 0 || scene->CreateWithSheet(width, height, white) != 0)
        return scene;
    if (FZPart* base = scene->GetPart(kBasePart)) {
        const float none = 0.0f;
        SetSurface(*base, 0.0f, &none, nullptr, 1.0f, 204, 204, 204);
    }
    // A negative result returns early, so that scene comes back without being prepared, shaded or
    // rendered.
    if (scene->AddSheetSizedPart() < 0) return scene;
    if (FZPart* sample = scene->GetPart(kSamplePart)) {
        sample->SetColorBind(0);
        const float spread = 0.8f;
        SetSurface(*sample, 0.8f, nullptr, &spread, 0.2f, 153, 127, 255);
    }
    scene->PrepareAllParts();
    scene->ShadeAllParts();
    scene->Render();
    return scene;
}

FZPart* SamplePart(FZScene& scene) { return scene.GetPart(kSamplePart); }

void StampDome(FZScene& scene, bool tall)
{
    FZPart* part = SamplePart(scene);
    if (!part) return;
    int sheetW, sheetH;
    scene.GetSize(sheetW, sheetH);
    part->GetImage().ClearZ();
    part->GetImage().FillRate(0.0f);
    int left, top, w, h;
    part->GetPos(left, top);
    part->GetSize(w, h);
    // The margins grow the canvas to the sheet: for a sheet 73 wide and a part 30 wide at 20, 20 +
    // 30 + 23 = 73.
    part->ResizeCanvas(left, sheetW - w - left, top, sheetH - h - top);
    const uchar white[3] = {255, 255, 255};
    const uchar black[3] = {0, 0, 0};
    part->FillChecker(10, 10, white, black);
    part->BlurColor(1);

    // Read again because the resize changed the size; a width of 73 gives radii of about 27.0 and
    // 18.9.
    part->GetSize(w, h);
    const float rx = static_cast<float>(w) / 2.7f;
    const float ry = rx * 0.7f;
    FShapeDome dome;
    dome.SetEllipse(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f, rx, ry,
                    tall ? rx : 0.1f);
    part->DrawDome(dome, 0, 255, nullptr);
    part->FitCanvas(1);
    part->SetColorBind(0);
}

void ApplyPerspective(FZEffectPerspective& effect, FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    // Starts inverted: left untouched, both sides come to -65536 and their product, 4294967296, is
    // far over the limit, which for a 73 x 102 canvas is 119136.
    FRect rect{65536, 65536, -1, -1};
    effect.GetAffectedRect(part, rect);
    const int64_t area = static_cast<int64_t>(rect.right) - rect.left + 1;
    const int64_t rows = static_cast<int64_t>(rect.bottom) - rect.top + 1;
    if (area * rows > 16 * static_cast<int64_t>(w) * h) return;
    effect.Apply(part);
}

void Finish(FZScene& scene)
{
    if (!SamplePart(scene)) return;
    // Normals come from the new heights, so they precede shading, and shading precedes the render.
    scene.ComputePartNormals(kSamplePart);
    scene.ShadePart(kSamplePart);
    scene.Render();
}

}  // namespace shapesample
