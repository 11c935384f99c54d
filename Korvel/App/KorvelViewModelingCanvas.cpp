// The modeling remote's requests that grow, crop or fit the selected part's canvas: before the
// operation the canvas gets room for what the operation will cover (by its affected rectangle, a
// uniform growth or the sand kernel), afterwards it is fitted to the content, and the margin
// changes are recorded before the shape. An operation that ends the request after the canvas
// step puts the part back as it was (the frame keeps the copy).
#include <cstdint>

#include "CKorvelView.h"
#include "DeckLibraries.h"
#include "FPartRequest.h"
#include "FPartSelection.h"
#include "FUndoList.h"
#include "FZEffectAffin.h"
#include "FZEffectBar.h"
#include "FZEffectBend.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectConvex.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectProjection.h"
#include "FZEffectPutOn.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectTwist.h"
#include "FZImage.h"
#include "FZNewCoverColors.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WinInput.h"
#include "WorkAdvice.h"
#include "WorkCount.h"

namespace {

enum class Else { Shape, ShapeAndColors };

// The group of a handler with a canvas step or a fit: the margin ops when any margin changed,
// else the shape (and the colours).
void RecordMarginsOr(FPartRequest& request, Else otherwise)
{
    request.Record([&request, otherwise](FUndoList& journal, FZScene* scene, int index) {
        if (request.RecordMarginOps(journal)) return;
        journal.RecordShape(scene, index);
        if (otherwise == Else::ShapeAndColors) journal.RecordColors(scene, index);
    });
}

// A uniform growth on every side; 0, or the code that has ended the request.
int GrowAll(FPartRequest& request, int g) { return request.GrowBy(g, g, g, g); }

// What the box of work refused names for an effect record on the request's part
// (WorkAdvice.h), taken before the canvas changes.
template <class Effect>
int AdviceOf(const Effect& effect, FPartRequest& request)
{
    return WorkAdviceVariant(effect, request.Part().GetWidth(), request.Part().GetHeight());
}

// What the pixels that the operation newly covers show: the colours they held uncovered, or the
// colours of the shape beside them (FZNewCoverColors).
enum class NewCover { AsTheyWere, ShapeColors };

// The canvas-managing frame: canvasStep (0 or the code that ended the request), the operation
// (its code ends the request when non-zero), the colours of what it newly covers, the fit when
// asked, the union rectangle and the margin ops. The part is kept before the operation, so that
// an ending code puts it back. memory(part, width, height) is what the operation holds beside
// the part on the canvas the step makes, weighed with that canvas (or the copy kept) before
// either is taken.
template <class CanvasStep, class Operation, class Memory>
void ReshapeOnCanvas(CKorvelView& view, CanvasStep canvasStep, Operation operation, Memory memory,
                     bool fit, Else otherwise, NewCover newCover = NewCover::AsTheyWere)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kUnion)) return;
    request.SetWorkMemory([&](long long width, long long height) {
        // With the colours of what it newly covers, kept aside three bytes a pixel.
        const uint64_t cover =
            newCover == NewCover::ShapeColors
                ? GridBytes(request.Part().GetWidth(), request.Part().GetHeight(), 3)
                : 0;
        return AddBytes(memory(request.Part(), width, height), cover);
    });
    if (canvasStep(request) != 0) return;
    if (request.KeepCopy() != 0) return;
    FZNewCoverColors colors;
    if (newCover == NewCover::ShapeColors && request.Check(colors.Take(request.Part())) != 0)
        return;
    if (request.Check(operation(request.Part())) != 0) return;
    if (newCover == NewCover::ShapeColors && request.Check(colors.Apply(request.Part())) != 0)
        return;
    if (fit) request.Fit();
    request.Show(FPartRequest::kPrepare);
    RecordMarginsOr(request, otherwise);
}

// Which values the box of a result too large names (WorkTooLargeText): the blur's type decides
// what reaches farther.
template <class Effect>
int SizeValueOf(const Effect&)
{
    return 0;
}
int SizeValueOf(const FZEffectMotionBlur& effect) { return effect.type == 1 ? 1 : 0; }

// Effects that report the box their result will cover: the canvas is grown or cropped to it when
// the report says there is one; Apply's result is not looked at. The effect's whole is weighed on
// the canvas it will work on before the canvas changes and before the part is kept.
template <class Effect>
void ReshapeToAffectedRect(CKorvelView& view, void (*getter)(Effect&))
{
    Effect effect;
    if (getter) getter(effect);
    ReshapeOnCanvas(
        view,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            request.SetSizeValue(SizeValueOf(effect));
            const FZPart& part = request.Part();
            // An effect that lays its result out to find its rectangle tells beforehand the
            // rectangle that holds it: its memory and its known work are weighed on that before
            // the layout is measured, so that a refusal comes with nothing counted.
            if constexpr (requires(FRect r) { effect.GetReachRect(part, r); }) {
                FRect reach = FEditArea::kEmptyRect;
                if (effect.GetReachRect(part, reach)) {
                    if (const int code = request.WeighMemoryWithin(reach)) return code;
                    if (const int code =
                            request.Weigh(WeighOn(effect, part, part.GetWidth(), part.GetHeight())))
                        return code;
                }
            }
            FRect box = FEditArea::kEmptyRect;
            if (!effect.GetAffectedRect(request.Part(), box))
                return request.Weigh(WeighOn(effect, part, part.GetWidth(), part.GetHeight()));
            if (const int code = request.WeighGrownToRect(box, [&](long long w, long long h) {
                    return WeighOn(effect, part, w, h);
                }))
                return code;
            return request.GrowToRect(box);
        },
        [&](FZPart& part) { return FPartRequest::MemoryRefusal(effect.Apply(part)); },
        MemoryOf(effect), true, Else::ShapeAndColors);
}

int NoCanvasStep(FPartRequest&) { return 0; }

}  // namespace

bool CKorvelView::PerspectiveAreaFits(const FRect& box, int width, int height)
{
    if (box.right < box.left || box.bottom < box.top) return true;  // nothing will be covered
    // In 64 bits: a far-flung projection gives boxes whose area no int holds.
    const int64_t area = (static_cast<int64_t>(box.right) - box.left + 1) *
                         (static_cast<int64_t>(box.bottom) - box.top + 1);
    return area <= 16 * static_cast<int64_t>(width) * height;
}

void CKorvelView::SlopePart()
{
    FZEffectConvex effect;
    if (Decks().DDEffect_GetEffectConvex) Decks().DDEffect_GetEffectConvex(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            const int width = effect.GetWidth();
            return effect.GetMode() == 1 && width > 0 ? GrowAll(request, width) : 0;
        },
        [&](FZPart& part) { return effect.Apply(part); }, MemoryOf(effect), true, Else::Shape);
}

void CKorvelView::GrowMetaballs()
{
    FZEffectMetaball effect;
    if (Decks().DDEffect_GetEffectMetaball) Decks().DDEffect_GetEffectMetaball(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            // Always: the rectangle also draws the seed that Apply then lays the balls out with.
            FRect box = FEditArea::kEmptyRect;
            effect.GetAffectedRect(request.Part(), box);
            return request.GrowToRect(box);
        },
        [&](FZPart& part) { return FPartRequest::MemoryRefusal(effect.Apply(part)); },
        MemoryOf(effect), true, Else::ShapeAndColors);
}

void CKorvelView::TwistPart()
{
    FZEffectTwist effect;
    if (Decks().DDEffect_GetEffectTwist) Decks().DDEffect_GetEffectTwist(effect);
    ReshapeOnCanvas(
        *this, NoCanvasStep,
        [&](FZPart& part) { return FPartRequest::MemoryRefusal(effect.Apply(part)); },
        MemoryOf(effect), true, Else::ShapeAndColors);
}

void CKorvelView::PutPartOn()
{
    // The base sheet lies under everything: there is nothing to put it on.
    if (selection && selection->GetScene() && selection->GetSelectedIndex(1) == 0) {
        MessageBox("台紙は処理できません", nullptr, MB_OK);
        return;
    }
    FZEffectPutOn effect;
    if (Decks().DDEffect_GetEffectPutOn) Decks().DDEffect_GetEffectPutOn(effect);
    FPartRequest request(*this);
    if (!request.Begin(FPartRequest::kUnion)) return;
    request.SetVariant(AdviceOf(effect, request));
    request.SetWorkMemory([&](long long width, long long height) {
        return WorkBytesOn(effect, request.Part(), width, height);
    });
    if (request.KeepCopy() != 0) return;
    if (request.Check(effect.Apply(request.Index(), request.Scene())) != 0) return;
    request.Fit();
    request.Show(FPartRequest::kPrepare);
    RecordMarginsOr(request, Else::ShapeAndColors);
}

void CKorvelView::SlidePartSand()
{
    FZEffectSandSlide effect;
    if (Decks().DDEffect_GetEffectSandSlide) Decks().DDEffect_GetEffectSandSlide(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            // Sand slides one pixel per pass toward the weighted neighbours: a side needs one
            // more pixel when any weight of its outer row or column is positive.
            float k[9];
            effect.GetKernel(k);
            const int left = (k[0] > 0 || k[3] > 0 || k[6] > 0) ? 1 : 0;
            const int right = (k[2] > 0 || k[5] > 0 || k[8] > 0) ? 1 : 0;
            const int top = (k[0] > 0 || k[1] > 0 || k[2] > 0) ? 1 : 0;
            const int bottom = (k[6] > 0 || k[7] > 0 || k[8] > 0) ? 1 : 0;
            return request.GrowBy(left, right, top, bottom);
        },
        [&](FZPart& part) { return effect.Apply(part); }, MemoryOf(effect), false,
        Else::ShapeAndColors);
}

void CKorvelView::BlurPartOutline()
{
    FZEffectOutlineBokashi effect;
    if (Decks().DDEffect_GetEffectOutlineBokasi) Decks().DDEffect_GetEffectOutlineBokasi(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            int width = 0, inner = 0, outer = 0;
            effect.GetWidthAndSides(width, inner, outer);
            return outer && width > 0 ? GrowAll(request, width) : 0;
        },
        [&](FZPart& part) { return effect.Apply(part); }, MemoryOf(effect), false, Else::Shape);
}

void CKorvelView::SmoothPartOutline()
{
    ReshapeOnCanvas(
        *this, [](FPartRequest& request) { return GrowAll(request, 1); },
        [](FZPart& part) { return part.GetImage().SmoothJaggies(); }, OneCanvas, false,
        Else::Shape);
}

void CKorvelView::FattenPartOutline()
{
    int width = 0;
    if (Decks().DDEffect_GetEffectOutlineFatten) Decks().DDEffect_GetEffectOutlineFatten(width);
    ReshapeOnCanvas(
        *this, [&](FPartRequest& request) { return width != 0 ? GrowAll(request, width) : 0; },
        [&](FZPart& part) {
            // The passes count their own work, each the box it visits.
            if (width > 0) return part.GetImage().Grow(width);
            if (width < 0) return part.GetImage().Shrink(width);
            return 0;
        },
        OneCanvas, true, Else::Shape);
}

void CKorvelView::ThinPartOutline()
{
    int width = 0;
    if (Decks().DDEffect_GetEffectOutlineThin) Decks().DDEffect_GetEffectOutlineThin(width);
    ReshapeOnCanvas(
        *this, NoCanvasStep, [&](FZPart& part) { return part.GetImage().Shrink(width); }, OneCanvas,
        true, Else::ShapeAndColors);
}

void CKorvelView::JagPartOutline()
{
    int size = 0;
    float strength = 0.0f;
    if (Decks().DDEffect_GetEffectOutlineJag) Decks().DDEffect_GetEffectOutlineJag(size, strength);
    ReshapeOnCanvas(
        *this, [&](FPartRequest& request) { return size != 0 ? GrowAll(request, size) : 0; },
        [&](FZPart& part) { return part.GetImage().RoughenEdge(size, strength); }, OneCanvas,
        // What it newly covers shows the shape's colours, not the grown canvas's black.
        true, Else::ShapeAndColors, NewCover::ShapeColors);
}

void CKorvelView::RoundPartOutline()
{
    FZEffectOutlineRound effect;
    if (Decks().DDEffect_GetEffectOutlineRound) Decks().DDEffect_GetEffectOutlineRound(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            int count = 0;
            effect.GetCount(count);
            return count > 0 ? GrowAll(request, count) : 0;
        },
        [&](FZPart& part) { return effect.Apply(part); }, MemoryOf(effect), true, Else::Shape);
}

void CKorvelView::ExtractPartOutline()
{
    FZEffectOutlineExtract effect;
    if (Decks().DDEffect_GetEffectOutlineExtract) Decks().DDEffect_GetEffectOutlineExtract(effect);
    ReshapeOnCanvas(
        *this,
        [&](FPartRequest& request) {
            request.SetVariant(AdviceOf(effect, request));
            int inner = 0, outer = 0;
            effect.Get(inner, outer);
            return outer != 0 ? GrowAll(request, outer) : 0;
        },
        [&](FZPart& part) { return effect.Apply(part); }, MemoryOf(effect), true, Else::Shape);
}

void CKorvelView::BendPart()
{
    FZEffectBend effect;
    if (Decks().DDEffect_GetEffectFitCurve) Decks().DDEffect_GetEffectFitCurve(effect);
    ReshapeOnCanvas(
        *this, NoCanvasStep,
        [&](FZPart& part) { return FPartRequest::MemoryRefusal(effect.Apply(part)); },
        MemoryOf(effect), true, Else::ShapeAndColors);
}

void CKorvelView::MapColorToRate()
{
    FZEffectColor2Rate effect;
    if (Decks().DDEffect_GetEffectColor2Rate) Decks().DDEffect_GetEffectColor2Rate(effect);
    ReshapeOnCanvas(
        *this, NoCanvasStep,
        [&](FZPart& part) { return FPartRequest::MemoryRefusal(effect.Apply(part)); },
        MemoryOf(effect), true, Else::ShapeAndColors);
}

void CKorvelView::ProjectPart()
{
    ReshapeToAffectedRect(*this, Decks().DDEffect_GetEffectProjection);
}

void CKorvelView::BlurPartMotion()
{
    ReshapeToAffectedRect(*this, Decks().DDEffect_GetEffectMotionBlur);
}

void CKorvelView::GrowSphereBlocks()
{
    ReshapeToAffectedRect(*this, Decks().DDEffect_GetEffectSphereBlock);
}

void CKorvelView::TransformPart() { ReshapeToAffectedRect(*this, Decks().DDEffect_GetEffectAffin); }

void CKorvelView::GrowBars() { ReshapeToAffectedRect(*this, Decks().DDEffect_GetEffectBar); }

void CKorvelView::PutPartInPerspective()
{
    FZEffectPerspective effect;
    if (Decks().DDEffect_GetEffectPerspective) Decks().DDEffect_GetEffectPerspective(effect);
    FPartRequest request(*this);
    if (!request.Begin(FPartRequest::kUnion)) return;
    request.SetVariant(AdviceOf(effect, request));
    FZPart& part = request.Part();
    request.SetWorkMemory([&](long long width, long long height) {
        return WorkBytesOn(effect, part, width, height);
    });
    FRect box = FEditArea::kEmptyRect;
    const int boxed = effect.GetAffectedRect(part, box);
    if (!PerspectiveAreaFits(box, part.GetWidth(), part.GetHeight())) {
        const char* refusal = "変換後の面積が大きすぎます。";
        MessageBox(refusal, nullptr, MB_OK);
        NoteWorkFailed(refusal);
        return;  // the request's end shows the refusal in the status and turns the wait cursor off
    }
    if (boxed && request.GrowToRect(box) != 0) return;
    if (request.KeepCopy() != 0) return;
    if (request.Check(FPartRequest::MemoryRefusal(effect.Apply(part))) != 0) return;
    request.Fit();
    request.Show(FPartRequest::kPrepare);
    RecordMarginsOr(request, Else::ShapeAndColors);
}
