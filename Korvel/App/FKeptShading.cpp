/*
 * Moves shading out of the parts into a list of entries and later either moves it back by part id
 * or frees it; room in the list is reserved before the first part is touched.
 */
#include "FKeptShading.h"

#include "FDib.h"
#include "FZPart.h"
#include "FZScene.h"

#include <new>
#include <utility>

struct FKeptShading::Kept {
    int id = -1;
    std::unique_ptr<FDib> shaded;
    std::unique_ptr<float*[]> highlightRows;
    std::unique_ptr<float[]> highlightData;
};

// Defined here, where Kept and FDib are complete, since destroying the vector needs both.
FKeptShading::FKeptShading() = default;
FKeptShading::~FKeptShading() = default;

int FKeptShading::Keep(FZScene& scene)
{
    Drop();
    const int count = scene.GetPartCount();
    try {
        // Reserved up front, so no push_back in Take reallocates and a memory failure cannot leave
        // some parts stripped.
        kept.reserve(static_cast<size_t>(count > 0 ? count : 0));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int i = 0; i < count; ++i) Take(*scene.GetPart(i));
    return 0;
}

int FKeptShading::KeepPart(FZScene& scene, int index)
{
    Drop();
    FZPart* part = scene.GetPart(index);
    // An earlier keep is already dropped by now, even for an index without a part.
    if (!part) return 0;
    try {
        kept.reserve(1);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    Take(*part);
    return 0;
}

void FKeptShading::Take(FZPart& part)
{
    Kept k;
    k.id = part.GetId();
    k.shaded = std::move(part.shadedImage);
    k.highlightRows = std::move(part.highlightRows);
    k.highlightData = std::move(part.highlightData);
    kept.push_back(std::move(k));
}

void FKeptShading::PutBack(FZScene& scene)
{
    for (Kept& k : kept) {
        // Only the part the shading was taken from gets it back.
        for (int i = 0; i < scene.GetPartCount(); ++i) {
            FZPart& part = *scene.GetPart(i);
            // Ids survive a shift of indices: a part taken at index 2 is still found at 1.
            if (part.GetId() != k.id) continue;
            part.shadedImage = std::move(k.shaded);
            part.highlightRows = std::move(k.highlightRows);
            part.highlightData = std::move(k.highlightData);
            break;
        }
    }
    // Entries whose part is gone free their shading here.
    kept.clear();
}

void FKeptShading::Drop() { kept.clear(); }
