// User actions for undo tests, as rows of a table: each row changes the document the way a command
// or request does and records its one journal group with the recorders in the order that action
// records them. The journal tests run the rows on a bare scene, the program's tests through the
// view (its scene, journal and selection), so that both check the same sequences; rows for more
// actions are added to the table as those actions come.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FByteWriter.h"
#include "FDib.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FZShadow.h"

namespace undosteps {

struct Context {
    FZScene* scene;
    FUndoList* journal;
    // Selects part i as the user does (the view's selection record, or the scene's index).
    std::function<void(int)> select;
    int Selected() const { return scene->GetSelectedIndex(); }
};

struct Step {
    const char* name;
    void (*run)(Context&);
};

// Heights, coverage and colours over the canvas from a seed, leaving a one-pixel empty border so
// that span streams start and end inside their rows.
inline void Paint(FZPart& part, int seed)
{
    int w = 0, h = 0;
    part.GetSize(w, h);
    if (!part.GetColorRows()) part.AllocateColorRows();
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1 + (y + seed) % 3; x + 1 < w; ++x) {
            part.GetRateRows()[y][x] = static_cast<uint8_t>(60 + (7 * x + 11 * y + seed) % 196);
            part.GetZRows()[y][x] = 0.25f * static_cast<float>((x * y + seed) % 37) + 1.0f;
            uint8_t* rgb = part.GetColorRows()[y] + 3 * x;
            rgb[0] = static_cast<uint8_t>(20 * x + seed);
            rgb[1] = static_cast<uint8_t>(13 * y + 3 * seed);
            rgb[2] = static_cast<uint8_t>(x + y + 5 * seed);
        }
}

inline void Begin(Context& c) { c.journal->NewGroup(); }
inline void End(Context& c) { c.journal->EndGroup(); }

// A new part painted and selected: its snapshot and the selection.
inline void CreatePart(Context& c, int left, int top, int w, int h, int seed)
{
    const int i = c.scene->AddEmptyPart(left, top, w, h);
    Paint(*c.scene->GetPart(i), seed);
    c.select(i);
    Begin(c);
    c.journal->RecordPartSnapshot(c.scene, i);
    c.journal->RecordSelection(c.scene, c.Selected());
    End(c);
}

// A modeling request that changed the canvas: margins, heights and coverage, colours, position.
inline void ResizeSelected(Context& c, int left, int right, int top, int bottom, int seed)
{
    const int i = c.Selected();
    FZPart& part = *c.scene->GetPart(i);
    part.ResizeCanvas(left, right, top, bottom);
    Paint(part, seed);
    Begin(c);
    c.journal->RecordMargins(c.scene, i, left, right, top, bottom);
    c.journal->RecordShape(c.scene, i);
    c.journal->RecordColors(c.scene, i);
    c.journal->RecordPosition(c.scene, i);
    End(c);
}

inline const std::vector<Step>& MixedSequence()
{
    static const std::vector<Step> steps = {
        {"create part", [](Context& c) { CreatePart(c, 5, 4, 20, 16, 1); }},
        {"grow canvas", [](Context& c) { ResizeSelected(c, 3, 2, 4, 1, 2); }},
        {"crop canvas", [](Context& c) { ResizeSelected(c, -1, -2, -2, -1, 3); }},
        {"colours",
         [](Context& c) {
             const int i = c.Selected();
             FZPart& part = *c.scene->GetPart(i);
             int w, h;
             part.GetSize(w, h);
             for (int y = 0; y < h; ++y)
                 for (int x = 0; x < w; x += 2) part.GetColorRows()[y][3 * x + 1] ^= 0x5a;
             part.SetColorBind(1);
             Begin(c);
             c.journal->RecordColors(c.scene, i);
             c.journal->RecordColorBind(c.scene, i);
             End(c);
         }},
        {"texture",
         [](Context& c) {
             const int i = c.Selected();
             FZAttributeEx attribute;
             c.scene->GetPart(i)->GetAttribute(attribute);
             attribute.diffuse = 0.35f;
             attribute.color[0] = 200;
             attribute.thinGlass = 1;
             attribute.thickness = 3.5f;
             c.scene->GetPart(i)->SetAttribute(attribute);
             Begin(c);
             c.journal->RecordAttribute(c.scene, i);
             End(c);
         }},
        {"colour bind",
         [](Context& c) {
             const int i = c.Selected();
             c.scene->GetPart(i)->SetColorBind(0);
             Begin(c);
             c.journal->RecordColorBind(c.scene, i);
             End(c);
         }},
        {"position",
         [](Context& c) {
             const int i = c.Selected();
             c.scene->GetPart(i)->SetPos(-3, 9);
             Begin(c);
             c.journal->RecordPosition(c.scene, i);
             End(c);
         }},
        {"cast shadow",
         [](Context& c) {
             const int i = c.Selected();
             c.scene->GetPart(i)->SetCastShadow(0);
             Begin(c);
             c.journal->RecordCastShadow(c.scene, i);
             End(c);
         }},
        {"second part", [](Context& c) { CreatePart(c, 20, 12, 18, 14, 4); }},
        {"order",
         [](Context& c) {
             c.scene->MovePart(2, 1);
             c.select(1);
             Begin(c);
             c.journal->RecordOrder(c.scene, 2, 1);
             c.journal->RecordSelection(c.scene, c.Selected());
             End(c);
         }},
        {"light",
         [](Context& c) {
             FZLight* light = c.scene->GetLightList()->GetAt(0);
             float dir[3] = {0.5f, -0.3f, -1.0f};
             const float rgb[3] = {1.0f, 0.85f, 0.7f};
             light->SetParallel(0.8f, dir, rgb);
             Begin(c);
             c.journal->RecordLights(c.scene);
             End(c);
         }},
        {"shadow",
         [](Context& c) {
             FZShadowEx shadow;
             c.scene->GetShadow(shadow);
             shadow.SetType(1);
             shadow.SetDensity(0.6f);
             c.scene->SetShadow(shadow);
             c.scene->SetPartBaseZ(14.0f);
             Begin(c);
             c.journal->RecordShadow(c.scene);
             End(c);
         }},
        {"background",
         [](Context& c) {
             const float c1[3] = {0.9f, 0.2f, 0.1f}, c2[3] = {0.1f, 0.3f, 0.9f};
             c.scene->GetBackground()->SetGradation(1, 0.4f, 0.3f, c1, c2);
             Begin(c);
             c.journal->RecordBackground(c.scene);
             End(c);
         }},
        {"glare",
         [](Context& c) {
             c.scene->GetGlare()->SetShape(1, 12, 0.4f, 4, 0.25f);
             Begin(c);
             c.journal->RecordGlare(c.scene);
             End(c);
         }},
        {"sheet colours",
         [](Context& c) {
             Paint(*c.scene->GetPart(0), 5);
             Begin(c);
             c.journal->RecordShape(c.scene, 0);
             c.journal->RecordColors(c.scene, 0);
             End(c);
         }},
        {"sheet size",
         [](Context& c) {
             const int oldW = c.scene->GetWidth(), oldH = c.scene->GetHeight();
             c.scene->SetSize(oldW + 8, oldH + 6);
             c.scene->GetPart(0)->ResizeCanvasFill(0, 8, 0, 6, 1);
             Begin(c);
             c.journal->RecordSheetSize(oldW, oldH, oldW + 8, oldH + 6);
             c.journal->RecordMarginsFill(c.scene, 0, 0, 8, 0, 6, 1);
             c.journal->RecordShape(c.scene, 0);
             c.journal->RecordColors(c.scene, 0);
             for (int i = 0; i < c.scene->GetPartCount(); ++i)
                 c.journal->RecordPosition(c.scene, i);
             End(c);
         }},
        {"delete part",
         [](Context& c) {
             c.select(2);
             const int i = c.Selected();
             Begin(c);
             c.journal->RecordPartDeleted(c.scene, i);
             c.scene->DeletePart(i);
             c.select(0);
             c.journal->RecordSelection(c.scene, c.Selected());
             End(c);
         }},
        {"select",
         [](Context& c) {
             c.select(1);
             Begin(c);
             c.journal->RecordSelection(c.scene, c.Selected());
             End(c);
         }},
    };
    return steps;
}

// The document as its file holds it.
inline std::vector<uint8_t> DocumentBytes(const FZScene& scene)
{
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    scene.WriteDocument(out);
    return bytes;
}

// The last rendering's pixels.
inline std::vector<uint8_t> PictureBytes(const FZScene& scene)
{
    const FDib* picture = scene.GetRenderedImage();
    if (!picture || !picture->GetData()) return {};
    const uint8_t* data = picture->GetData();
    return std::vector<uint8_t>(
        data, data + static_cast<size_t>(picture->GetStride()) * picture->GetHeight());
}

}  // namespace undosteps
