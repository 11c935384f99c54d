// The modeling remote's requests that keep the part's canvas as it is, or let the effect manage it:
// each pulls its values from the remote, reshapes the selected part and records one group. The
// handlers that grow, crop or fit the canvas are in KorvelViewModelingCanvas.cpp.
#include "CKorvelView.h"

#include "DeckLibraries.h"
#include "FPartRequest.h"
#include "FUndoList.h"
#include "FZEffectCellPattern.h"
#include "FZEffectColor2Z.h"
#include "FZEffectHole.h"
#include "FZEffectBaloon.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectPolygon.h"
#include "FZEffectSuji.h"
#include "FZEffectZarazara.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkAdvice.h"
#include "WorkCount.h"

namespace {

void RecordShape(FUndoList& journal, FZScene* scene, int index) { journal.RecordShape(scene, index); }

int NoAdvice(const FZPart&) { return 0; }

// The advice of an effect record on the part it is applied to.
template <class Effect>
auto AdviceOf(const Effect& effect)
{
    return [&effect](const FZPart& part) {
        return WorkAdviceVariant(effect, part.GetWidth(), part.GetHeight());
    };
}

// An operation on the selected part that keeps its canvas: shown over the part's new rectangle and
// recorded as its shape. operation returns the code that ends the request (the part put back as
// it was), or 0. advice(part) chooses what the box of work refused names (WorkAdvice.h); memory
// (part, width, height) is what the operation holds beside the part, weighed with the copy kept
// before that copy is taken.
template <class Operation, class Advice = int (*)(const FZPart&),
          class Memory = uint64_t (*)(const FZPart&, long long, long long)>
void ReshapeInPlace(CKorvelView& view, Operation operation, Advice advice = NoAdvice,
                    Memory memory = OneCanvas)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    request.SetVariant(advice(request.Part()));
    request.SetWorkMemory(
        [&](long long width, long long height) { return memory(request.Part(), width, height); });
    if (request.KeepCopy() != 0) return;
    if (request.Check(operation(request)) != 0) return;
    request.Show(FPartRequest::kPrepare);
    request.Record(RecordShape);
}

// An effect that grows its canvas for its own reach and crops it back, reporting the changes: the
// margins it reports are recorded first, then the shape, colours and position, and with
// recordBind the colour bind. Its result is not looked at but for a refusal for memory, which
// ends the request with the part as it was.
template <class Effect>
void ReshapeWithOwnMargins(CKorvelView& view, void (*getter)(Effect&), bool recordBind,
                           bool bindColors)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kUnion)) return;
    Effect effect;
    if (getter) getter(effect);
    request.SetVariant(
        WorkAdviceVariant(effect, request.Part().GetWidth(), request.Part().GetHeight()));
    // The canvas the effect grows the part to is known now: one no part can have is refused
    // before anything changes.
    long long grownWidth = 0, grownHeight = 0;
    effect.GetGrownSize(request.Part(), grownWidth, grownHeight);
    if (request.CheckResultSize(grownWidth, grownHeight) != 0) return;
    // So is the whole the effect weighs before it grows the canvas: before the part is kept.
    if (request.Weigh(WeighOn(effect, request.Part())) != 0) return;
    // And what it holds on the grown canvas (that canvas itself where it declares nothing), with
    // the grown canvas's shading, weighed with the copy kept before that copy is taken.
    request.SetWorkMemory([&](long long, long long) {
        return AddBytes(WorkBytesOn(effect, request.Part(), grownWidth, grownHeight),
                        ShadingBytes(static_cast<int>(grownWidth), static_cast<int>(grownHeight)));
    });
    if (request.KeepCopy() != 0) return;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (request.Check(FPartRequest::MemoryRefusal(
            effect.Apply(request.Part(), left, right, top, bottom))) != 0)
        return;
    request.Area().AddMargins(left, right, top, bottom);
    if (bindColors) request.Part().SetColorBind(1);
    request.Show(FPartRequest::kPrepare);
    request.Record([&](FUndoList& journal, FZScene* scene, int index) {
        if (bindColors && Decks().DDAttribute_SetColorBind) Decks().DDAttribute_SetColorBind(1);
        journal.RecordMargins(scene, index, left, right, top, bottom);
        journal.RecordShape(scene, index);
        journal.RecordColors(scene, index);
        journal.RecordPosition(scene, index);
        if (recordBind) journal.RecordColorBind(scene, index);
    });
}

}  // namespace

void CKorvelView::FlattenPart()
{
    ReshapeInPlace(*this, [](FPartRequest& request) {
        request.Part().GetImage().Flatten();
        return 0;
    });
}

void CKorvelView::ReversePartX() { ReversePart(0); }
void CKorvelView::ReversePartY() { ReversePart(1); }
void CKorvelView::ReversePartZ() { ReversePart(2); }

void CKorvelView::ReversePart(int mode)
{
    FPartRequest request(*this);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    FZPart& part = request.Part();
    if (mode == 0) part.ReverseX();
    else if (mode == 1) part.ReverseY();
    else part.GetImage().ReverseZ();
    request.Show(FPartRequest::kPrepare);
    request.Record([](FUndoList& journal, FZScene* scene, int index) {
        journal.RecordColors(scene, index);
        journal.RecordShape(scene, index);
    });
}

void CKorvelView::SmoothPartZ()
{
    ReshapeInPlace(*this, [](FPartRequest& request) {
        FZImage& image = request.Part().GetImage();
        float lo = 0.0f, hi = 0.0f;
        image.GetZRange(lo, hi);
        // The window starts just above the lowest height, so the part's floor stays as it is.
        static const float kernel[9] = {1.0f, 1.0f, 1.0f, 1.0f, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        return image.SmoothZWeighted(1, 0, kernel, lo + 0.0001f, hi + 0.0001f, 0, 0);
    });
}

void CKorvelView::InflatePart()
{
    FZEffectBaloon effect;
    if (Decks().DDEffect_GetEffectBaloon) Decks().DDEffect_GetEffectBaloon(effect);
    ReshapeInPlace(
        *this, [&](FPartRequest& request) { return effect.Apply(request.Part()); },
        AdviceOf(effect), MemoryOf(effect));
}

void CKorvelView::RoughenPartSurface()
{
    FZEffectZarazara effect;
    if (Decks().DDEffect_GetEffectZarazara) Decks().DDEffect_GetEffectZarazara(effect);
    ReshapeInPlace(
        *this,
        [&](FPartRequest& request) {
            return FPartRequest::MemoryRefusal(effect.Apply(request.Part()));
        },
        AdviceOf(effect), MemoryOf(effect));
}

void CKorvelView::PunchPartHoles()
{
    FZEffectHole effect;
    if (Decks().DDEffect_GetEffectHole) Decks().DDEffect_GetEffectHole(effect);
    ReshapeInPlace(
        *this,
        [&](FPartRequest& request) {
            return FPartRequest::MemoryRefusal(effect.Apply(request.Part()));
        },
        AdviceOf(effect), MemoryOf(effect));
}

void CKorvelView::CutPart()
{
    ReshapeInPlace(*this, [](FPartRequest& request) {
        float depth = 0.0f, direction = 0.0f, tilt = 0.0f;
        if (Decks().DDEffect_GetEffectCut) Decks().DDEffect_GetEffectCut(depth, direction, tilt);
        return FPartRequest::MemoryRefusal(
            request.Part().GetImage().CutByPlane(depth, direction, tilt, 0));
    });
}

void CKorvelView::DrawPartHairlines()
{
    FZEffectSuji effect;
    if (Decks().DDEffect_GetEffectSuji) Decks().DDEffect_GetEffectSuji(effect);
    ReshapeInPlace(
        *this,
        [&](FPartRequest& request) {
            FRect content = FEditArea::kEmptyRect;
            request.Part().GetImage().GetBoundingRect(content);
            return FPartRequest::MemoryRefusal(effect.ApplyInRect(request.Part(), content));
        },
        AdviceOf(effect), MemoryOf(effect));
}

void CKorvelView::MapColorToZ()
{
    ReshapeInPlace(*this, [](FPartRequest& request) {
        FZEffectColor2Z effect;
        if (Decks().DDEffect_GetEffectColor2Z) Decks().DDEffect_GetEffectColor2Z(effect);
        return FPartRequest::MemoryRefusal(effect.Apply(request.Part()));
    });
}

void CKorvelView::EmbossPart()
{
    FZEffectNamerakaAndDekoboko effect;
    if (Decks().DDEffect_GetEffectDekoboko) Decks().DDEffect_GetEffectDekoboko(effect);
    ReshapeInPlace(
        *this,
        [&](FPartRequest& request) {
            return FPartRequest::MemoryRefusal(effect.Apply(request.Part()));
        },
        AdviceOf(effect), MemoryOf(effect));
}

void CKorvelView::PavePart()
{
    ReshapeWithOwnMargins(*this, Decks().DDEffect_GetEffectCellPattern, true, true);
}

void CKorvelView::FramePart3D()
{
    ReshapeWithOwnMargins(*this, Decks().DDEffect_GetEffectOutline3D, false, false);
}

void CKorvelView::NetPart() { ReshapeWithOwnMargins(*this, Decks().DDEffect_GetEffectNet, true, false); }

void CKorvelView::PolygonizePart()
{
    ReshapeWithOwnMargins(*this, Decks().DDEffect_GetEffectPolygon, true, false);
}
