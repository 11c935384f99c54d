/*
 * Renders a texture on a small shape in front of a checkered sheet. Init builds the scene with the
 * sheet as one part and the sample shape as another; SetShape replaces the sample part,
 * SetAttribute changes its texture, and both render the result. Draw only copies the last picture
 * to a control, so it suits a paint handler. Until Init has made a scene, these three calls do
 * nothing.
 */
#include "FZAttributeSample.h"

#include <new>

#include "FShapeEllipse.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"
#include "FZAttributeEx.h"
#include "FZBackgroundEx.h"
#include "FZPart.h"
#include "FZScene.h"

void MakeSampleSquare(CWnd* owner, CWnd* control)
{
    if (!owner || !control) return;
    RECT r;
    control->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while MoveWindow expects a child's place in its
    // parent's client area.
    owner->ScreenToClient(&r);
    // Clearing the lowest bit makes the side even, so a width of 151 gives 150. The height follows
    // the width.
    const int side = (r.right - r.left) & ~1;
    control->MoveWindow(r.left, r.top, side, side);
}

FZAttributeSample::FZAttributeSample() = default;

FZAttributeSample::~FZAttributeSample() { DeleteScene(); }

void FZAttributeSample::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void FZAttributeSample::DeleteScene()
{
    delete m_scene;
    // The null pointer is what the other methods test for, and it makes a second call harmless.
    m_scene = nullptr;
}

// Returns 0 on success and also without a control, -2 when the scene cannot be allocated,
// otherwise the negative code of the step that failed. A further call replaces the old scene, so
// the picture can be set up again for another size.
int FZAttributeSample::Init(CWnd* control)
{
    if (!control) return 0;
    DeleteScene();
    m_scene = new (std::nothrow) FZScene();
    if (!m_scene) return -2;
    RECT client;
    control->GetClientRect(&client);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    int rc =
        m_scene->CreateWithSheet(client.right - client.left, client.bottom - client.top, white);
    if (rc < 0) return rc;

    FZPart* sheet = m_scene->GetPart(m_basePart);
    if (sheet) {
        FZAttributeEx texture;
        sheet->GetAttribute(texture);
        // Without diffuse and specular shares and with full ambient, the checker shows its plain
        // colours, not a lit surface.
        texture.diffuse = 0.0f;
        texture.specular = 0.0f;
        texture.ambient = 1.0f;
        sheet->SetAttribute(texture);
        const unsigned char light[3] = {255, 255, 255};
        const unsigned char blue[3] = {25, 102, 153};
        sheet->FillChecker(10, 10, light, blue);
        sheet->SetColorBind(1);
        rc = m_scene->PreparePart(m_basePart);
        if (rc < 0) return rc;
        rc = m_scene->ShadePart(m_basePart);
        if (rc < 0) return rc;
    }
    // While the scene has fewer than two parts, SetShape skips its same-shape test, so the part is
    // built even if m_shape is already 1.
    rc = SetShape(1);
    if (rc < 0) return rc;
    if (FZPart* sample = m_scene->GetPart(m_samplePart)) sample->SetColorBind(0);
    m_scene->GetBackground()->SetDistance(0.0f);
    rc = m_scene->Render();
    return rc < 0 ? rc : 0;
}

int FZAttributeSample::SetShape(int shape)
{
    if (!m_scene) return 0;
    int colorBind = 0;
    FZAttributeEx texture;
    if (m_scene->GetPartCount() >= 2) {
        if (shape == m_shape) return 0;
        FZPart* old = m_scene->GetPart(m_samplePart);
        // Colour bind and texture must be read before DeletePart, so that the new part can take
        // them over. A first part starts with bind 0 and a default record instead.
        colorBind = old->GetColorBind();
        old->GetAttribute(texture);
        m_scene->DeletePart(m_samplePart);
    }
    const int index = m_scene->AddSheetSizedPart();
    if (index < 0) return index;
    m_samplePart = index;
    FZPart* part = m_scene->GetPart(m_samplePart);
    part->SetColorBind(static_cast<int16_t>(colorBind));
    part->SetAttribute(texture);
    Stamp(shape);
    // The new geometry has to be stamped before it is prepared, shaded and rendered, in that
    // order.
    int rc = m_scene->PreparePart(m_samplePart);
    if (rc < 0) return rc;
    rc = m_scene->ShadePart(m_samplePart);
    if (rc < 0) return rc;
    rc = m_scene->Render();
    if (rc < 0) return rc;
    // Recorded only after every step succeeded, so a swap that failed is tried again when the same
    // shape is requested once more.
    m_shape = shape;
    return 0;
}

// Draws the shape centred in the sample part, with sizes scaled from the scene height. Shapes 1 to
// 4 are the ones the parameter dialogs step through; StepShape never yields 101 to 103. An unknown
// number leaves the part empty, and SetShape does not treat that as an error.
void FZAttributeSample::Stamp(int shape)
{
    FZPart* part = m_scene->GetPart(m_samplePart);
    const int width = m_scene->GetWidth();
    const int height = m_scene->GetHeight();
    // A height of 230 gives a radius of 100, which leaves a margin of 15 above and below a round
    // shape.
    m_radius = static_cast<float>(static_cast<double>(height) / 2.3);
    const float r = m_radius;
    const float cx = static_cast<float>(width * 0.5);
    const float cy = static_cast<float>(height * 0.5);
    switch (shape) {
        case 1: {
            // With r = 100 the edge is 25 and the dimple is carved with radius 75, so it stays
            // inside the rounded rim.
            const float edge = 0.25f * r;
            FShapeRoundedDisc disc;
            disc.Set(cx, cy, 0.0f, r, edge);
            part->DrawRoundedDisc(disc, 1, 255, nullptr);
            part->CarveDimple(cx, cy, 0.0f, r - edge, edge);
            break;
        }
        case 2: {
            FShapeDome dome;
            dome.SetEllipse(cx, cy, 0.0f, r, r, 0.5f * r);
            part->DrawDome(dome, 1, 255, nullptr);
            break;
        }
        case 3:
        case 101: {
            FShapeDome dome;
            dome.SetCircle(cx, cy, 0.0f, r, r);
            part->DrawDome(dome, 1, 255, nullptr);
            // 3 and 101 share the same dome; only 3 has its depth clamped.
            if (shape == 3) part->GetImage().ClampZAtFraction(0.7f);
            break;
        }
        case 4: {
            FShapeRing ring;
            ring.Set(cx, cy, 0.0f, r, 0.5f * r, 0.25f * r);
            part->DrawRing(ring, 1, 255, nullptr);
            break;
        }
        case 102: {
            FShapePolygonCone cone;
            cone.Set(cx, cy, 0.0f, 1.3f * r, 0.65f * r, 4, 45.0f);
            part->DrawPyramid(cone, 1, 255, nullptr);
            part->GetImage().ClampZAtFraction(0.25f);
            break;
        }
        case 103: {
            FShapePolygonCone cone;
            cone.Set(cx, cy, 0.0f, r, 0.5f * r, 6, 30.0f);
            part->DrawPyramid(cone, 1, 255, nullptr);
            part->GetImage().ClampZAtFraction(0.4f);
            break;
        }
        default:
            break;  // an empty sample part
    }
}

void FZAttributeSample::SetAttribute(const FZAttributeEx* attribute, int colorBind)
{
    if (!m_scene) return;
    if (attribute && m_scene->GetPartCount() >= 2) {
        FZPart* part = m_scene->GetPart(m_samplePart);
        part->SetAttribute(*attribute);
        // With colour bind 1 the part gets white in place of the record's colour. The change is
        // made on a copy read back from the part, so the caller's record keeps its colour.
        if (colorBind == 1) {
            FZAttributeEx white;
            part->GetAttribute(white);
            white.color[0] = white.color[1] = white.color[2] = 255;
            part->SetAttribute(white);
        }
        // Shading is enough here, since a new texture leaves the stamped geometry as it is. A null
        // attribute skips to the render.
        m_scene->ShadePart(m_samplePart);
    }
    m_scene->Render();
}

void FZAttributeSample::Draw(CWnd* control)
{
    if (!m_scene || !control) return;
    CDC* dc = control->GetDC();
    if (!dc) return;
    m_scene->DrawImage(dc);
    // Each device context obtained from GetDC has to be handed back to the same control.
    control->ReleaseDC(dc);
}
