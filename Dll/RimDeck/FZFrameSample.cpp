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

int FZFrameSample::BuildFrame(FZScene& scene, FZCreateFrame& frame)
{
    if (scene.GetPartCount() == 2) scene.DeletePart(1);
    FZPart* sheet = scene.GetPart(0);
    if (!sheet) return -4;
    sheet->FillRateFull();
    frame.SetSize(scene.GetWidth(), scene.GetHeight());
    FZPart part;
    int rc = frame.Create(part);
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
