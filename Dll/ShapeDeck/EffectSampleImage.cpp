// The modeling remote's sample picture: "ｻﾝﾌﾟﾙ表示" stamps a fresh dome on the sample part, applies
// the function the caption names with the page's current values, and renders. Registered with the
// window when the library loads.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CDlgEffect.h"
#include "CEffectPage.h"
#include "CString.h"
#include "FRect.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBar.h"
#include "FZEffectBeads.h"
#include "FZEffectBend.h"
#include "FZEffectCellPattern.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectColor2Z.h"
#include "FZEffectConvex.h"
#include "FZEffectHole.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectSuji.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZPart.h"
#include "FZScene.h"
#include "ShapeDeckIds.h"
#include "ShapeDeckSample.h"

namespace {

// A record made with its defaults, filled by the page, applied to the part.
template <class Record>
void Apply(CDlgEffect& window, FZPart& part)
{
    // The record's type selects both the fill routine and the effect. A new record for each call
    // means that values from an earlier drawing cannot linger in what the page leaves unset.
    Record record;
    window.GetEffect(record);
    record.Apply(part);
}

template <class Record>
void ApplyWithMargins(CDlgEffect& window, FZPart& part)
{
    Record record;
    window.GetEffect(record);
    // These records' Apply also takes four margins by name. The sample has no use for them
    // afterwards, so they are dropped.
    int left = 0, right = 0, top = 0, bottom = 0;
    record.Apply(part, left, right, top, bottom);
}

void ApplyOutlineReshape(CDlgEffect& window, FZPart& part)
{
    // The mode comes from the page itself, while the values come through the window. Without a
    // page the mode is 0 and the dome stays as it was stamped.
    CEffectPage* page = EffectPageOf(IDD_EFFECT_OUTLINE_RESHAPE);
    const int mode = page ? page->GetMode() : 0;
    FZImage& image = part.GetImage();
    switch (mode) {
        case 1: {
            int width = 0;
            window.GetEffectOutlineFatten(width);
            // The passes end by themselves once they stop changing the part, so a huge typed
            // width cannot keep the window busy.
            image.Grow(width);
            break;
        }
        case 2: {
            int width = 0;
            window.GetEffectOutlineThin(width);
            image.Shrink(width);
            break;
        }
        case 3: {
            int size = 0;
            float strength = 0.0f;
            window.GetEffectOutlineJag(size, strength);
            // Cells larger than the part roughen it no differently, and every cell is a pass.
            int w, h;
            image.GetSize(w, h);
            // For a 200 by 150 image, a typed size of 1000 is cut to 350.
            image.RoughenEdge(std::min(size, w + h), strength);
            break;
        }
        case 4:
            Apply<FZEffectOutlineRound>(window, part);
            break;
        default:
            break;
    }
}

// Picks the effect by comparing the caption byte for byte, so these strings must equal the
// captions exactly, down to half-width and full-width characters. A caption that matches none
// leaves the dome unchanged.
void ApplyFunction(CDlgEffect& window, const char* name, FZScene& scene, FZPart& part)
{
    auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    if (is("膨張"))
        Apply<FZEffectBaloon>(window, part);
    else if (is("ｽﾛｰﾌﾟ"))
        Apply<FZEffectConvex>(window, part);
    else if (is("ﾒﾀﾎﾞｰﾙ"))
        Apply<FZEffectMetaball>(window, part);
    else if (is("ねじる"))
        Apply<FZEffectTwist>(window, part);
    else if (is("ﾎﾟｯﾌﾟｱｯﾌﾟ"))
        Apply<FZEffectProjection>(window, part);
    else if (is("曲げる"))
        Apply<FZEffectBend>(window, part);
    else if (is("輪郭ﾎﾞｶｼ"))
        Apply<FZEffectOutlineBokashi>(window, part);
    else if (is("ﾊﾟｰｽ")) {
        // Perspective is applied by a helper of the sample instead of the record's own Apply, so
        // the template does not fit.
        FZEffectPerspective record;
        window.GetEffect(record);
        shapesample::ApplyPerspective(record, part);
    } else if (is("拡大/回転"))
        Apply<FZEffectAffin>(window, part);
    else if (is("ﾓｰｼｮﾝﾌﾞﾛｰ"))
        Apply<FZEffectMotionBlur>(window, part);
    else if (is("縁取り"))
        Apply<FZEffectOutlineExtract>(window, part);
    else if (is("穴"))
        Apply<FZEffectHole>(window, part);
    else if (is("ﾍｱﾗｲﾝ")) {
        // The fill routine has its own name here, GetEffectSuji, which the template would not
        // call.
        FZEffectSuji record;
        window.GetEffectSuji(record);
        record.Apply(part);
    } else if (is("砂山"))
        Apply<FZEffectSandSlide>(window, part);
    else if (is("棒"))
        Apply<FZEffectBar>(window, part);
    else if (is("凸凹"))
        Apply<FZEffectNamerakaAndDekoboko>(window, part);
    else if (is("芋虫"))
        Apply<FZEffectBeads>(window, part);
    else if (is("立体縁取り"))
        ApplyWithMargins<FZEffectOutline3D>(window, part);
    else if (is("敷石模様")) {
        ApplyWithMargins<FZEffectCellPattern>(window, part);
        part.SetColorBind(1);
    } else if (is("金網"))
        ApplyWithMargins<FZEffectNet>(window, part);
    else if (is("ﾎﾟﾘｺﾞﾝ化"))
        ApplyWithMargins<FZEffectPolygon>(window, part);
    else if (is("ﾄﾞｯﾄﾊﾟﾀｰﾝ")) {
        FZEffectSphereBlock record;
        window.GetEffect(record);
        // Starts inverted, with large values first and -1 last, the usual start for a box that is
        // grown by minimum and maximum. It is filled in before Apply changes the part.
        FRect rect{65536, 65536, -1, -1};
        record.GetAffectedRect(part, rect);
        record.Apply(part);
    } else if (is("ﾏｯﾋﾟﾝｸﾞ")) {
        // One caption covers two record types. Mode 1 selects the rate record; other modes, and a
        // missing page, fall to the Z record.
        CEffectPage* page = EffectPageOf(IDD_EFFECT_COLOR2Z);
        if (page && page->GetMode() == 1)
            Apply<FZEffectColor2Rate>(window, part);
        else
            Apply<FZEffectColor2Z>(window, part);
    } else if (is("ざらざら")) {
        // The normals are computed from the newly stamped dome, before the effect changes the
        // image.
        part.GetImage().ComputeNormals();
        Apply<FZEffectZarazara>(window, part);
    } else if (is("平面でｶｯﾄ")) {
        // The cut has no record, so three plain floats carry its values. They start at 0 for the
        // case that the fill routine leaves them alone.
        float depth = 0.0f, direction = 0.0f, tilt = 0.0f;
        window.GetEffectCut(depth, direction, tilt);
        part.GetImage().CutByPlane(depth, direction, tilt, 0);
    } else if (is("輪郭加工")) {
        ApplyOutlineReshape(window, part);
    }
    (void)scene;
}

// Paints the scene as it stands, without applying the effect again. The early returns come before
// a device context is held, so the one obtained is released on the single path that draws.
void Redraw(CDlgEffect& window)
{
    FZScene* scene = window.m_pSampleScene;
    CWnd* frame = window.GetDlgItem(IDC_EFFECT_SAMPLE);
    if (!scene || !frame) return;
    CDC* dc = frame->GetDC();
    if (!dc) return;
    scene->DrawImage(dc);
    frame->ReleaseDC(dc);
}

// Sizes the scene to the client area of the sample frame and paints it at once. The window then
// holds the scene by raw pointer until Destroy; a second Create must come after Destroy, because
// the assignment does not free an earlier scene.
void Create(CDlgEffect& window)
{
    CWnd* frame = window.GetDlgItem(IDC_EFFECT_SAMPLE);
    if (!frame) return;
    RECT client;
    frame->GetClientRect(&client);
    window.m_pSampleScene =
        shapesample::CreateScene(client.right - client.left, client.bottom - client.top);
    Redraw(window);
}

// The order matters: stamp the dome, apply the effect, finish the scene, then paint. Stamping each
// time keeps effects from piling up when the button is pressed again with new values.
void Draw(CDlgEffect& window)
{
    FZScene* scene = window.m_pSampleScene;
    CWnd* frame = window.GetDlgItem(IDC_EFFECT_SAMPLE);
    CWnd* box = window.GetDlgItem(IDC_EFFECT_FUNCTION_BOX);
    if (!scene || !frame || !box) return;
    FZPart* part = shapesample::SamplePart(*scene);
    if (!part) return;
    // Kept in a local so that the pointer from GetString stays valid throughout ApplyFunction.
    const CString name = box->GetWindowText();
    // The plane cut and the dot pattern are the two functions that ask for the tall dome.
    const bool tall = name == "平面でｶｯﾄ" || name == "ﾄﾞｯﾄﾊﾟﾀｰﾝ";
    shapesample::StampDome(*scene, tall);
    ApplyFunction(window, name.GetString(), *scene, *part);
    shapesample::Finish(*scene);
    Redraw(window);
}

void Destroy(CDlgEffect& window)
{
    delete window.m_pSampleScene;
    // With the pointer cleared, a later Draw or Redraw returns early and a second Destroy deletes
    // null, which does nothing.
    window.m_pSampleScene = nullptr;
}

// The order must follow the members of EffectSample. The table has static storage because its
// address is what gets registered.
const EffectSample kSample = {&Create, &Draw, &Redraw, &Destroy};

// Ties the registration to the library's lifetime: the destructor registers null at unload, so
// that the table's address is not left behind.
struct SampleRegistration {
    SampleRegistration() { RegisterEffectSample(&kSample); }
    ~SampleRegistration() { RegisterEffectSample(nullptr); }
};
const SampleRegistration g_registration;

}  // namespace
