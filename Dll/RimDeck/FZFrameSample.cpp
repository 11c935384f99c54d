#include "FZFrameSample.h"

#include <new>

#include "CWnd.h"
#include "FZCreateFrame.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"

namespace {

const float kSheetColour[3] = {0.4f, 0.6f, 0.8f};

}  // namespace

FZFrameSample::~FZFrameSample() { delete m_scene; }

FZScene* FZFrameSample::MakeScene(CWnd* window)
{
    if (!window) return nullptr;
    RECT client;
    window->GetClientRect(&client);
    auto* scene = new (std::nothrow) FZScene();
    if (!scene) return nullptr;
    if (scene->CreateWithSheet(client.right - client.left, client.bottom - client.top,
                               kSheetColour) < 0 ||
        scene->PrepareAllParts() < 0 || scene->ShadeAllParts() < 0 || scene->Render() < 0) {
        delete scene;
        return nullptr;
    }
    return scene;
}

int FZFrameSample::PreviewScale(const FZCreateFrame& frame, int width, int height)
{
    if (frame.GetType() != FZCreateFrame::kBar || width < 2 || height < 2) return 1;
    int margins[2] = {0, 0};
    int widths[2] = {1, 1};
    int counts[2] = {1, 1};
    frame.GetBar().GetMargins(margins);
    frame.GetBar().GetWidths(widths);
    frame.GetBar().GetCounts(counts);
    // The vertical bars take half the sheet's width, the horizontal ones half its height.
    const long long need[2] = {static_cast<long long>(margins[0]) + static_cast<long long>(counts[0]) * widths[0],
                               static_cast<long long>(margins[1]) + static_cast<long long>(counts[1]) * widths[1]};
    const long long area = static_cast<long long>(width) * height;
    int scale = 1;
    while ((static_cast<long long>(scale) * width / 2 < need[0] || static_cast<long long>(scale) * height / 2 < need[1]) &&
           static_cast<long long>(scale + 1) * (scale + 1) * area <= kPreviewPixelBudget)
        ++scale;
    return scale;
}

int FZFrameSample::BuildPreviewPart(FZCreateFrame& frame, int width, int height, FZPart& out)
{
    const int scale = PreviewScale(frame, width, height);
    frame.SetSize(width, height);
    if (scale == 1) return frame.Create(out);
    // The reduction averages scale x scale pixels of the whole frame into each preview pixel:
    // fewer samples per pixel of the whole frame give the preview as many as the record asks.
    FZCreateFrame whole = frame;
    whole.SetSize(width * scale, height * scale);
    whole.SetSubPixels((frame.GetSubPixels() + scale - 1) / scale);
    FZPart built;
    int rc = whole.Create(built);
    if (rc < 0) return rc;
    rc = out.Create(0, 0, width, height, 0.0f);
    if (rc < 0) return rc;
    out.SetColorBind(static_cast<int16_t>(built.GetColorBind()));
    FZAttributeEx attribute;
    built.GetAttribute(attribute);
    out.SetAttribute(attribute);
    const float reduction = 1.0f / static_cast<float>(scale);
    return out.ResampleScaled(built, 0.0f, 0.0f, reduction, reduction, 1.0f);
}

int FZFrameSample::BuildFrame(FZScene& scene, FZCreateFrame& frame)
{
    if (scene.GetPartCount() == 2) scene.DeletePart(1);
    FZPart* sheet = scene.GetPart(0);
    if (!sheet) return -4;
    sheet->FillRateFull();
    FZPart part;
    int rc = BuildPreviewPart(frame, scene.GetWidth(), scene.GetHeight(), part);
    if (rc < 0) return rc;
    part.SetPos(0, 0);
    const int index = scene.AppendPart(part);
    if (index < 0) return index;
    if (frame.GetClipBaseSheet()) {
        rc = frame.ClipBaseSheet(*sheet, part);
        if (rc < 0) return rc;
    }
    rc = scene.PreparePart(index);
    if (rc >= 0) rc = scene.ShadePart(index);
    if (rc >= 0) rc = scene.Render();
    return rc < 0 ? rc : 0;
}

void FZFrameSample::DrawScene(const FZScene& scene, CWnd* window)
{
    if (!window || !window->GetWidget()) return;
    CDC* dc = window->GetDC();
    if (!dc) return;
    scene.DrawImage(dc);
    window->ReleaseDC(dc);
}

void FZFrameSample::ShowFailure(CWnd* owner)
{
    const char* text = "ﾌﾚｰﾑ用ﾊﾟｰﾂを作成できない。";
    if (owner && owner->GetWidget())
        owner->MessageBox(text, nullptr, MB_OK);
    else
        MessageBoxA(nullptr, text, nullptr, MB_OK);
}

int FZFrameSample::Init(CWnd* window)
{
    m_window = window;
    delete m_scene;
    m_scene = MakeScene(window);
    return m_scene ? 0 : -2;
}

void FZFrameSample::Draw() const
{
    if (m_scene && m_window) DrawScene(*m_scene, m_window);
}

int FZFrameSample::Redraw(FZCreateFrame& frame)
{
    if (!m_scene || !m_window) return 0;
    const int rc = BuildFrame(*m_scene, frame);
    if (rc < 0) ShowFailure(m_window->GetParent());
    Draw();
    return rc;
}
