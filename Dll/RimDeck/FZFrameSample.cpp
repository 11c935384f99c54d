#include "FZFrameSample.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "CWnd.h"
#include "FZCreateFrame.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"

namespace {

const float kSheetColour[3] = {0.4f, 0.6f, 0.8f};

// Makes frame the record of its sheet divided by k: the size, and the lengths the record gives in
// pixels (the band, the bars' margins and widths) divided alike, every other setting being
// relative to them; the bars as many as OK draws on the whole sheet.
void DivideSheet(FZCreateFrame& frame, int k)
{
    int width = 0;
    int height = 0;
    frame.GetSize(width, height);
    FZFrameBar& bar = frame.GetBar();
    int drawn[2] = {0, 0};
    bar.GetDrawnCounts(width, height, drawn);
    width = std::max(1, width / k);
    height = std::max(1, height / k);
    frame.SetSize(width, height);
    frame.SetFrameWidth(frame.GetFrameWidth() / k);
    int margins[2] = {0, 0};
    int widths[2] = {1, 1};
    int counts[2] = {1, 1};
    bar.GetMargins(margins);
    bar.GetWidths(widths);
    for (int d = 0; d < 2; ++d) {
        margins[d] /= k;
        widths[d] = std::max(1, widths[d] / k);
        counts[d] = drawn[d];
        // Bars of a set OK draws none of are made too wide for the sheet.
        if (drawn[d] == 0) {
            counts[d] = 1;
            widths[d] = width + height;
        }
    }
    bar.SetMargins(margins);
    bar.SetWidths(widths);
    bar.SetCounts(counts);
}

}  // namespace

FZFrameSample::~FZFrameSample() { delete m_scene; }

void FZFrameSample::FitSheet(int sheetWidth, int sheetHeight, int width, int height,
                             int& outWidth, int& outHeight)
{
    outWidth = std::max(1, width);
    outHeight = std::max(1, height);
    if (sheetWidth < 1 || sheetHeight < 1) return;
    const long long w = outWidth, h = outHeight, sw = sheetWidth, sh = sheetHeight;
    if (w * sh <= h * sw)
        outHeight = static_cast<int>(std::max(1LL, w * sh / sw));
    else
        outWidth = static_cast<int>(std::max(1LL, h * sw / sh));
}

FZScene* FZFrameSample::MakeScene(CWnd* window, int sheetWidth, int sheetHeight)
{
    if (!window) return nullptr;
    RECT client;
    window->GetClientRect(&client);
    int width = 0;
    int height = 0;
    FitSheet(sheetWidth, sheetHeight, client.right - client.left, client.bottom - client.top,
             width, height);
    auto* scene = new (std::nothrow) FZScene();
    if (!scene) return nullptr;
    if (scene->CreateWithSheet(width, height, kSheetColour) < 0 || scene->PrepareAllParts() < 0 ||
        scene->ShadeAllParts() < 0 || scene->Render() < 0) {
        delete scene;
        return nullptr;
    }
    return scene;
}

int FZFrameSample::SheetReduction(int sheetWidth, int sheetHeight)
{
    const long long w = std::max(1, sheetWidth), h = std::max(1, sheetHeight);
    // No smaller number brings the sheet within the budget.
    long long k = std::max(1LL, static_cast<long long>(std::sqrt(static_cast<double>(w) *
                                                                 static_cast<double>(h) /
                                                                 kPreviewPixelBudget)));
    while (((w + k - 1) / k) * ((h + k - 1) / k) > kPreviewPixelBudget) ++k;
    return static_cast<int>(k);
}

int FZFrameSample::PreviewPart(const FZCreateFrame& frame, int width, int height, FZPart& out)
{
    FZCreateFrame whole = frame;
    int sheetWidth = 0;
    int sheetHeight = 0;
    whole.GetSize(sheetWidth, sheetHeight);
    if (sheetWidth < 1 || sheetHeight < 1) {
        sheetWidth = width;
        sheetHeight = height;
        whole.SetSize(width, height);
    }
    const int reduction = SheetReduction(sheetWidth, sheetHeight);
    if (reduction > 1) {
        DivideSheet(whole, reduction);
        whole.GetSize(sheetWidth, sheetHeight);
    }
    if (sheetWidth == width && sheetHeight == height) return whole.Create(out);
    // The larger of the two scales: the frame then reaches every edge of the preview, the rounding
    // of the fitted size cutting off less than a pixel.
    const double scale = std::max(static_cast<double>(width) / sheetWidth,
                                  static_cast<double>(height) / sheetHeight);
    // The reduction averages about 1/scale x 1/scale pixels of the built frame into each preview
    // pixel: fewer samples per pixel of it give the preview as many as the record asks.
    if (scale < 1.0)
        whole.SetSubPixels(static_cast<int>(std::ceil(whole.GetSubPixels() * scale)));
    FZPart built;
    int rc = whole.Create(built);
    if (rc < 0) return rc;
    rc = out.Create(0, 0, width, height, 0.0f);
    if (rc < 0) return rc;
    out.SetColorBind(static_cast<int16_t>(built.GetColorBind()));
    FZAttributeEx attribute;
    built.GetAttribute(attribute);
    out.SetAttribute(attribute);
    const float factor = static_cast<float>(scale);
    return out.ResampleScaled(built, 0.0f, 0.0f, factor, factor, 1.0f);
}

int FZFrameSample::BuildFrame(FZScene& scene, FZCreateFrame& frame)
{
    if (scene.GetPartCount() == 2) scene.DeletePart(1);
    FZPart* sheet = scene.GetPart(0);
    if (!sheet) return -4;
    sheet->FillRateFull();
    FZPart part;
    int rc = PreviewPart(frame, scene.GetWidth(), scene.GetHeight(), part);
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
    RECT client;
    window->GetClientRect(&client);
    CDC* dc = window->GetDC();
    if (!dc) return;
    const POINT old =
        dc->SetViewportOrg((client.right - client.left - scene.GetWidth()) / 2,
                           (client.bottom - client.top - scene.GetHeight()) / 2);
    scene.DrawImage(dc);
    dc->SetViewportOrg(old.x, old.y);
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

int FZFrameSample::Init(CWnd* window, int sheetWidth, int sheetHeight)
{
    m_window = window;
    delete m_scene;
    m_scene = MakeScene(window, sheetWidth, sheetHeight);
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
