// The colouring remote's requests: each recolours the selected part's colour raster (an effect
// whose values the remote hands over, a mapped picture, or an operation of the part itself),
// switches the part to its own colours, tells the texture remote so and records the colours and
// the bind as one group. Colouring never touches heights, coverage or the canvas, so no handler
// has a canvas step or prepares the part, and each one shows only the part's update rectangle.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "CKorvelView.h"
#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FEditArea.h"
#include "FPartRequest.h"
#include "FUndoList.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZImage.h"
#include "FZMapping.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkCount.h"

namespace {

// The end of every colouring but the single colour: the part shows its own colours, is shaded and
// shown over its update rectangle, the texture remote learns the bind, and the colours and the
// bind make one group.
void FinishColoring(FPartRequest& request)
{
    // Work stopped ends the request here, before the bind changes.
    if (request.Check(0) != 0) return;
    request.Part().SetColorBind(1);
    request.Show(FPartRequest::kNoPrepare);
    if (Decks().DDAttribute_SetColorBind) Decks().DDAttribute_SetColorBind(1);
    request.Record([](FUndoList& journal, FZScene* scene, int index) {
        journal.RecordColors(scene, index);
        journal.RecordColorBind(scene, index);
    });
}

// A copy of the part's colour raster, three bytes a pixel of a canvas of width x height: what
// the blur and the edge picture hold beside the part while they work.
uint64_t ColorCopyBytes(long long width, long long height)
{
    if (width > INT_MAX || height > INT_MAX) return UINT64_MAX;
    return GridBytes(static_cast<int>(width), static_cast<int>(height), 3);
}

// What the mapping holds at its most: the mapped colours and coverage of the content box with
// their rows, the part's own colours where it has none yet and, for the colours draped over the
// relief, the two position fields with their rows and the smoothing's copy, and a line of each
// kind.
uint64_t MappingBytes(const FZPart& part, const FRect& content)
{
    int w = 0, h = 0;
    part.GetSize(w, h);
    const int cw = content.right - content.left + 1, ch = content.bottom - content.top + 1;
    uint64_t bytes =
        AddBytes(GridBytes(cw, ch, 3 + sizeof(float)), GridBytes(ch, 1, 2 * sizeof(void*)));
    if (!part.GetColorRows())
        bytes = AddBytes(bytes, AddBytes(GridBytes(w, h, 3), GridBytes(h, 1, sizeof(void*))));
    bytes = AddBytes(
        bytes, AddBytes(GridBytes(w, h, 3 * sizeof(float)), GridBytes(h, 1, 2 * sizeof(void*))));
    return AddBytes(bytes, GridBytes(std::max(w, h), 1, 3 * sizeof(float) + 1 + 6));
}

// A colouring whose non-zero code ends the request. operation(part) returns that code; whatever it
// wrote before failing is taken back. memory is what the operation holds beside the part, weighed
// with the colours kept before they are kept.
template <class Operation>
void RecolorOrEnd(CKorvelView& view, Operation operation, FPartRequest::WorkMemory memory)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    request.SetWorkMemory(std::move(memory));
    if (request.KeepColors() != 0) return;
    if (request.Check(operation(request.Part())) != 0) return;
    FinishColoring(request);
}

// An effect record made with its defaults, filled by the remote's getter (left alone without a
// remote) and applied to the part; a non-zero code ends the request.
template <class Effect>
void ApplyColoringEffect(CKorvelView& view, void (*getter)(Effect&))
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    Effect effect;
    if (getter) getter(effect);
    // What the effect holds beside the part, weighed with the colours kept before they are kept.
    request.SetWorkMemory([&](long long width, long long height) {
        return WorkBytesOn(effect, request.Part(), width, height);
    });
    if (request.KeepColors() != 0) return;
    if (request.Check(effect.Apply(request.Part())) != 0) return;
    FinishColoring(request);
}

void BlurColors(CKorvelView& view)
{
    RecolorOrEnd(
        view, [](FZPart& part) { return part.BlurColor(1); }, ColorCopyBytes);
}

void InvertColors(CKorvelView& view)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    if (request.KeepColors() != 0) return;
    request.Part().InvertColors();
    FinishColoring(request);
}

// The edge picture's error is shown and passed over: the part is still switched to its colours
// and recorded. Work stopped is no error of the picture: the request ends at its check,
// with the colours put back.
void EdgeColors(CKorvelView& view)
{
    FPartRequest request(view);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    request.SetWorkMemory(ColorCopyBytes);
    if (request.KeepColors() != 0) return;
    const int code = request.Part().ColorEdge(1, 0.0f);
    if (code != 0 && code != kWorkBoundCode) ShowErrorMessage(&view, code);
    FinishColoring(request);
}

}  // namespace

void CKorvelView::UsePartUniformColor() { SetPartColorBind(0); }

void CKorvelView::BlurPartColors() { BlurColors(*this); }
void CKorvelView::InvertPartColors() { InvertColors(*this); }
void CKorvelView::EdgePartColors() { EdgeColors(*this); }

// The same three operations as view operations of their own; the remote's keys reach the handlers
// above.
void CKorvelView::BlurSelectedPartColors() { BlurColors(*this); }
void CKorvelView::ReverseSelectedPartColors() { InvertColors(*this); }
void CKorvelView::DrawSelectedPartColorEdges() { EdgeColors(*this); }

void CKorvelView::GradatePart() { ApplyColoringEffect(*this, Decks().DDColor_GetGradation); }
void CKorvelView::TilePart() { ApplyColoringEffect(*this, Decks().DDColor_GetTile); }
void CKorvelView::StripePart() { ApplyColoringEffect(*this, Decks().DDColor_GetStripe); }
void CKorvelView::PatternPartDensity()
{
    ApplyColoringEffect(*this, Decks().DDColor_GetDensityPattern);
}

void CKorvelView::MapImageOntoPart()
{
    FPartRequest request(*this);
    if (!request.Begin(FPartRequest::kNewOnly)) return;
    FZPart& part = request.Part();
    FRect content = FEditArea::kEmptyRect;
    // A part that covers nothing gets nothing: the request just ends, nothing recorded.
    if (!part.GetImage().GetBoundingRect(content)) return;

    // The page's values are read once the colours are kept: the draping is weighed as if it were
    // asked for, the most the mapping can hold.
    request.SetWorkMemory([&](long long, long long) { return MappingBytes(part, content); });
    if (request.KeepColors() != 0) return;
    FZMapping mapping;
    float stretchX = 0.0f, stretchY = 0.0f;
    if (Decks().DDColor_GetMapping) Decks().DDColor_GetMapping(mapping, stretchX, stretchY);
    int code = part.ApplyMapping(content, mapping);
    // Draping works on the mapped colours: when it fails they are taken back too, so that the
    // part is unchanged and the journal, which records nothing, still matches it.
    if (code == 0) code = part.DrapeColors(stretchX, stretchY);
    if (request.Check(code) != 0) return;
    FinishColoring(request);
}
