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

FKeptShading::FKeptShading() = default;
FKeptShading::~FKeptShading() = default;

int FKeptShading::Keep(FZScene& scene)
{
    Drop();
    const int count = scene.GetPartCount();
    try {
        kept.resize(static_cast<size_t>(count > 0 ? count : 0));
    } catch (const std::bad_alloc&) {
        kept.clear();
        return -2;
    }
    for (int i = 0; i < count; ++i) {
        FZPart& part = *scene.GetPart(i);
        Kept& k = kept[static_cast<size_t>(i)];
        k.id = part.GetId();
        k.shaded = std::move(part.shadedImage);
        k.highlightRows = std::move(part.highlightRows);
        k.highlightData = std::move(part.highlightData);
    }
    return 0;
}

void FKeptShading::PutBack(FZScene& scene)
{
    const int count = scene.GetPartCount();
    for (int i = 0; i < count && static_cast<size_t>(i) < kept.size(); ++i) {
        FZPart& part = *scene.GetPart(i);
        Kept& k = kept[static_cast<size_t>(i)];
        // Only the part the shading was taken from gets it back.
        if (part.GetId() != k.id) continue;
        part.shadedImage = std::move(k.shaded);
        part.highlightRows = std::move(k.highlightRows);
        part.highlightData = std::move(k.highlightData);
    }
    kept.clear();
}

void FKeptShading::Drop() { kept.clear(); }
