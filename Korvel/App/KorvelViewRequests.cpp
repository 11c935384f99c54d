// The remote controls' requests: the entry checks and key dispatch of the modeling and colouring
// requests, the texture request of the texture remote and the scene requests of the scene remote.
// Every request runs inside the remote's SendMessage: when it returns, the document has been
// changed, shown and recorded.
#include "CKorvelView.h"

#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FPartRequest.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZBackgroundEx.h"
#include "FZGlare.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "WinInput.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace {

// The journal's state files are written beside the program; a full disk or a file-size limit
// stops them while the document itself is whole.
const char kJournalNotWritten[] =
    "Undoﾘｽﾄのﾌｧｲﾙに書き込めませんでした。文書はそのままですが、ここまでの操作は元に戻せません。";

// The keys of each remote, in the order they are compared; a null key ends a list.
const CKorvelView::RequestKey kModelingKeys[] = {
    {"flat", &CKorvelView::FlattenPart},
    {"reverse_x", &CKorvelView::ReversePartX},
    {"reverse_y", &CKorvelView::ReversePartY},
    {"reverse_z", &CKorvelView::ReversePartZ},
    {"smooth_z", &CKorvelView::SmoothPartZ},
    {"baloon", &CKorvelView::InflatePart},
    {"convex", &CKorvelView::SlopePart},
    {"metaball", &CKorvelView::GrowMetaballs},
    {"twist", &CKorvelView::TwistPart},
    {"puton", &CKorvelView::PutPartOn},
    {"zarazara", &CKorvelView::RoughenPartSurface},
    {"hole", &CKorvelView::PunchPartHoles},
    {"sand_slide", &CKorvelView::SlidePartSand},
    {"outline_bokasi", &CKorvelView::BlurPartOutline},
    {"outline_antialiasing", &CKorvelView::SmoothPartOutline},
    {"outline_reshape_fatten", &CKorvelView::FattenPartOutline},
    {"outline_reshape_thin", &CKorvelView::ThinPartOutline},
    {"outline_reshape_jag", &CKorvelView::JagPartOutline},
    {"outline_reshape_round", &CKorvelView::RoundPartOutline},
    {"outline_extract", &CKorvelView::ExtractPartOutline},
    {"cut", &CKorvelView::CutPart},
    {"suji", &CKorvelView::DrawPartHairlines},
    {"fit_curve", &CKorvelView::BendPart},
    {"projection", &CKorvelView::ProjectPart},
    {"motion_blur", &CKorvelView::BlurPartMotion},
    {"sphere_block", &CKorvelView::GrowSphereBlocks},
    {"color->z", &CKorvelView::MapColorToZ},
    {"color->rate", &CKorvelView::MapColorToRate},
    {"affin", &CKorvelView::TransformPart},
    {"bar", &CKorvelView::GrowBars},
    {"perspective", &CKorvelView::PutPartInPerspective},
    {"cell_pattern", &CKorvelView::PavePart},
    {"dekoboko", &CKorvelView::EmbossPart},
    {"outline3d", &CKorvelView::FramePart3D},
    {"net", &CKorvelView::NetPart},
    {"polygon", &CKorvelView::PolygonizePart},
    {nullptr, nullptr},
};

const CKorvelView::RequestKey kColoringKeys[] = {
    {"uniform_color", &CKorvelView::UsePartUniformColor},
    {"color_bokashi", &CKorvelView::BlurPartColors},
    {"reverse_color", &CKorvelView::InvertPartColors},
    {"color_edge", &CKorvelView::EdgePartColors},
    {"gradation", &CKorvelView::GradatePart},
    {"tile", &CKorvelView::TilePart},
    {"stripe", &CKorvelView::StripePart},
    {"density_pattern", &CKorvelView::PatternPartDensity},
    {"image_mapping", &CKorvelView::MapImageOntoPart},
    {nullptr, nullptr},
};

// The light a new sheet gets, for a document that came without one.
bool NewSheetLight(FZLight& light)
{
    FZScene sample;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (sample.CreateWithSheet(1, 1, white) != 0 || !sample.GetLightList()) return false;
    const FZLight* first = sample.GetLightList()->GetAt(0);
    if (!first) return false;
    light = *first;
    return true;
}

// The entry of both part requests: refusals answer 0, every key that got past them 1, whether a
// handler knew it or not.
LRESULT DispatchPartRequest(CKorvelView& view, const CKorvelView::RequestKey* keys,
                                   WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0) return 0;
    if (!view.selection || !view.selection->GetScene()) return 0;
    if (view.selection->GetSelectedIndex(1) < 0) return 0;
    const char* key = reinterpret_cast<const char*>(lParam);
    if (!key) return 1;
    for (const CKorvelView::RequestKey* k = keys; k->key; ++k) {
        if (std::strcmp(k->key, key) == 0) {
            const FPartRequest::Named named(k->key);
            (view.*(k->handler))();
            break;
        }
    }
    return 1;
}

}  // namespace

LRESULT CKorvelView::OnModelingRequest(WPARAM wParam, LPARAM lParam)
{
    return DispatchPartRequest(*this, kModelingKeys, wParam, lParam);
}

LRESULT CKorvelView::OnColoringRequest(WPARAM wParam, LPARAM lParam)
{
    return DispatchPartRequest(*this, kColoringKeys, wParam, lParam);
}

void CKorvelView::EndRecording()
{
    if (!journal) return;
    const int code = journal->EndGroup();
    if (code >= 0) return;
    ShowJournalFailure(code);
    const int selected = selection ? selection->GetSelectedIndex() : -1;
    // A restart that fails as well has nothing new to say: the message was shown.
    const int restart = journal->Restart(scene.get(), selected);
    journalStartFailed = restart < 0 ? 1 : 0;
    if (restart >= 0) journalFailureShown = 0;
}

void CKorvelView::ShowJournalFailure(int code)
{
    // A disk that stays full fails every later recording too: the user hears of it once, and
    // again only after the journal has started whole in between.
    if (journalFailureShown) return;
    journalFailureShown = 1;
    if (code == -2) {
        ShowErrorMessage(this, code);
        return;
    }
    MessageBox(kJournalNotWritten, nullptr, MB_OK);
}

LRESULT CKorvelView::OnTextureChanged(WPARAM, LPARAM)
{
    FPartRequest request(*this);
    if (!request.Begin(FPartRequest::kUnion)) return 0;
    // Shading a large part may stop on the way: the texture and the shading are then put back.
    if (request.KeepCopy() != 0) return 1;
    FZPart& part = request.Part();
    DeckLibraries& decks = Decks();
    FZAttributeEx texture;
    if (decks.DDAttribute_GetAttribute) decks.DDAttribute_GetAttribute(texture);
    part.SetAttribute(texture);
    if (decks.DDAttribute_GetColorBind)
        part.SetColorBind(static_cast<int16_t>(decks.DDAttribute_GetColorBind()));
    request.Show(FPartRequest::kNoPrepare);
    request.Record([](FUndoList& journal, FZScene* scene, int index) {
        journal.RecordAttribute(scene, index);
        journal.RecordColorBind(scene, index);
    });
    return 1;
}

LRESULT CKorvelView::OnSceneRequest(WPARAM wParam, LPARAM lParam)
{
    if (!scene || wParam == 0) return 0;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;

    DeckLibraries& decks = Decks();
    const char* key = reinterpret_cast<const char*>(lParam);
    if (!key) key = "";
    // Shading and compositing every part run under the busy frame: stopped or refused on the
    // way, the scene's settings are put back, the parts shaded as they were and the picture
    // keeps what it showed.
    FSheetWork work(*this, "ｼｰﾝ");
    work.AdviseSheetSize();
    std::function<void()> putBack;
    bool shadeAll = false;
    if (std::strcmp(key, "light") == 0) {
        FZLightList* lights = scene->GetLightList();
        FZLight* first = lights ? lights->GetAt(0) : nullptr;
        // The record starts from a defined light, so that a remote without a window (whose
        // getter leaves it alone) changes nothing.
        FZLight light;
        const bool known = first ? (light = *first, true) : NewSheetLight(light);
        if (known && decks.DDScene_GetLight) decks.DDScene_GetLight(0, light);
        if (first) {
            const FZLight before = *first;
            *first = light;
            putBack = [first, before] { *first = before; };
        } else if (known && lights) {
            // A document without lights has no first light to replace: the remote's light
            // becomes its first.
            FZLight* added = new (std::nothrow) FZLight(light);
            const int code = added ? lights->Add(added) : -2;
            if (code != 0) ShowErrorMessage(this, code);
            if (code == 0)
                putBack = [lights] {
                    --lights->count;
                    FZLightList::DeleteItem(lights->items[lights->count]);
                    lights->items[lights->count] = nullptr;
                };
        }
        shadeAll = true;
    } else if (std::strcmp(key, "shadow") == 0) {
        FZShadowEx shadow;
        if (decks.DDScene_GetShadow) decks.DDScene_GetShadow(shadow);
        float baseZ = scene->GetPartBaseZ();
        if (decks.DDScene_GetPartBaseZ) decks.DDScene_GetPartBaseZ(baseZ);
        shadow.SetType(1);
        FZShadowEx shadowBefore;
        scene->GetShadow(shadowBefore);
        const float baseBefore = scene->GetPartBaseZ();
        scene->SetShadow(shadow);
        scene->SetPartBaseZ(baseZ);
        putBack = [this, shadowBefore, baseBefore] {
            scene->SetShadow(shadowBefore);
            scene->SetPartBaseZ(baseBefore);
        };
    } else if (std::strcmp(key, "background") == 0) {
        FZBackgroundEx background;
        if (decks.DDScene_GetBackground) decks.DDScene_GetBackground(background);
        // Moved rather than copied: taking the picture over cannot run out of memory.
        auto before = std::make_shared<FZBackgroundEx>(std::move(*scene->GetBackground()));
        *scene->GetBackground() = std::move(background);
        putBack = [this, before] { *scene->GetBackground() = std::move(*before); };
    } else if (std::strcmp(key, "glare") == 0) {
        FZGlare glare;
        if (decks.DDScene_GetGlare) decks.DDScene_GetGlare(glare);
        const FZGlare before = *scene->GetGlare();
        *scene->GetGlare() = glare;
        putBack = [this, before] { *scene->GetGlare() = before; };
    } else {
        RepaintAll();
        modified = 1;
        Finish("処理終了。");
        return 1;
    }
    // The parts' shading under the light they had is kept aside, not shaded again after a stop:
    // shading every part again would take as long as the work the user has just stopped.
    FZScene::KeptShading kept;
    if (shadeAll && !work.Ok(scene->TakeAllShading(kept))) {
        work.End();
        if (putBack) putBack();
        work.Report();
        return 1;
    }
    if ((shadeAll && !work.ShadeAll()) || !work.CompositeAll()) {
        work.End();
        if (putBack) putBack();
        // Shading stopped half way leaves the parts shaded in part by the new light: they get
        // the shading they had back.
        if (shadeAll) scene->PutAllShading(kept);
        work.Report();
        RepaintAll();
        return 1;
    }
    if (journal) {
        journal->NewGroup();
        if (std::strcmp(key, "light") == 0) journal->RecordLights(scene.get());
        if (std::strcmp(key, "shadow") == 0) journal->RecordShadow(scene.get());
        if (std::strcmp(key, "background") == 0) journal->RecordBackground(scene.get());
        if (std::strcmp(key, "glare") == 0) journal->RecordGlare(scene.get());
        EndRecording();
    }
    RepaintAll();
    modified = 1;
    Finish("処理終了。");
    return 1;
}
