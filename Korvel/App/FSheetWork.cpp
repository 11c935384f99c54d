/*
 * Runs steps on a scene's parts and sheet under one busy frame and keeps the first failure. The
 * steps pass their results through Ok, and once a code is kept, later steps return false without
 * working. Report ends the frame and shows that failure at most once; the destructor calls it, so
 * a caller may simply leave the scope early.
 */
#include "FSheetWork.h"

#include "CKorvelView.h"
#include "ErrorMessage.h"
#include "FPartRequest.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "WorkCount.h"
#include "WorkMemory.h"

FSheetWork::FSheetWork(CKorvelView& view, const char* name, const char* key, bool held,
                       bool stoppable)
    : view(view), key(key)
{
    busy.emplace(view, name, held, stoppable);
}

FSheetWork::~FSheetWork() { Report(); }

bool FSheetWork::Ok(int result)
{
    if (code != 0) return false;
    // Work past its bound outranks the step's own result: a step that returned 0 or -2 is still
    // kept as kWorkBoundCode. Positive results pass.
    if (result == kWorkBoundCode || WorkPastBound() || (busy && busy->PastBound())) {
        code = kWorkBoundCode;
        return false;
    }
    if (result < 0) {
        code = result;
        return false;
    }
    return true;
}

bool FSheetWork::Prepare(int index)
{
    if (Failed() || !view.scene) return false;
    return Ok(view.scene->PreparePart(index));
}

bool FSheetWork::Shade(int index)
{
    if (Failed() || !view.scene) return false;
    view.ShowStatus("ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...");
    if (!Ok(view.scene->ShadePart(index))) return false;
    view.ShowStatus("ﾊﾟｰﾂのﾚﾝﾀﾞﾘﾝｸﾞ終了");
    return true;
}

bool FSheetWork::PrepareAll()
{
    if (Failed() || !view.scene) return false;
    return Ok(view.scene->PrepareAllParts());
}

bool FSheetWork::ShadeAll()
{
    if (Failed() || !view.scene) return false;
    view.ShowStatus("全ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...");
    if (!Ok(view.scene->ShadeAllParts())) return false;
    view.ShowStatus("全ﾊﾟｰﾂのﾚﾝﾀﾞﾘﾝｸﾞ終了");
    return true;
}

bool FSheetWork::Composite(const FRect& r)
{
    if (Failed() || !view.scene) return false;
    FZScene& scene = *view.scene;
    FRect inside = r;
    // Nothing of the sheet to show: nothing to do.
    if (!inside.IntersectBounds(0, 0, scene.GetWidth() - 1, scene.GetHeight() - 1)) return true;
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    if (shadow.GetType() != 0) {
        view.ShowStatus("影を作成中。");
        if (!Ok(scene.UpdateShadowMaps())) return false;
    }
    view.ShowStatus("ｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞ中。");
    if (!Ok(scene.RenderRect(inside))) return false;
    view.ShowStatus("ｼｰﾝのﾚﾝﾀﾞﾘﾝｸﾞ終了。");
    return true;
}

bool FSheetWork::CompositeAll()
{
    if (!view.scene) return false;
    // Both edges are inclusive, so a sheet 800 wide is drawn from 0 to 799.
    return Composite(FRect{0, 0, view.scene->GetWidth() - 1, view.scene->GetHeight() - 1});
}

bool FSheetWork::Count(uint64_t units, double nsPerUnit)
{
    if (Failed()) return false;
    return Ok(CountWork(units, nsPerUnit) ? 0 : kWorkBoundCode);
}

bool FSheetWork::Holds(uint64_t bytes)
{
    if (Failed()) return false;
    return Ok(FitsWorkMemory(bytes) ? 0 : -2);
}

bool FSheetWork::CheckRecord(int index)
{
    if (Failed() || !view.scene) return false;
    const FZPart* part = view.scene->GetPart(index);
    // An index without a part passes, as there is no record to refuse.
    return Ok(part ? RecordRefusal(*part) : 0);
}

bool FSheetWork::LastLook()
{
    if (Failed()) return false;
    if (busy && !busy->LastLook()) return Ok(kWorkBoundCode);
    return true;
}

void FSheetWork::End()
{
    if (!busy) return;
    // The flags are copied out first because reset destroys the frame they are read from; a second
    // call leaves them as they are.
    stopped = busy->Stopped();
    pastBound = busy->PastBound();
    busy.reset();
}

bool FSheetWork::ReportStop(int stepCode)
{
    // Apart from kWorkBoundCode itself, a code counts as a stop only when it is non-zero and the
    // work is past its bound.
    if (stepCode != kWorkBoundCode && (stepCode == 0 || !WorkPastBound())) return false;
    Ok(kWorkBoundCode);
    Report();
    return true;
}

void FSheetWork::Report()
{
    End();
    if (reported || code == 0) return;
    reported = true;
    if (stopped) return;
    if (sheetSize && view.scene) {
        adviceWidth = view.scene->GetWidth();
        adviceHeight = view.scene->GetHeight();
    }
    // A frame past its bound overrides the kept code, so work that first failed with -2 is then
    // shown as refused for its amount.
    view.NoteWorkFailed(FPartRequest::ShowFailure(&view, pastBound ? kWorkBoundCode : code, key,
                                                  adviceVariant, adviceWidth, adviceHeight));
}
