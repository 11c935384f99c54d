#include "DlgPartSaveImage2.h"

#include "AskFile.h"
#include "CFileDialog.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FRect.h"
#include "CountedRows.h"
#include "FSheetWork.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkCount.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace {

const DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_PART_IMAGE_FILE, "画像ﾌｧｲﾙに保存", 72, 6, 63, 21, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_PART_IMAGE_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 72, 33, 63, 21,
     BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "ｷｬﾝｾﾙ", 72, 72, 63, 21, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Static, -1, "余白", 9, 14, 15, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_PART_IMAGE_MARGIN, "", 27, 9, 29, 15,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_PART_IMAGE_SPIN, "", 23, 9, 10, 14,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
};

const DialogTemplate kTemplate = {
    static_cast<int>(IDD_PART_SAVE_IMAGE2), "ﾊﾟｰﾂ画像を保存", 141, 101,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kItems, static_cast<int>(sizeof kItems / sizeof kItems[0])};

const DialogTemplateRegistration g_template(&kTemplate, 1);

const char kBitmapFilter[] = "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||";

}  // namespace

BEGIN_MESSAGE_MAP(DlgPartSaveImage2, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PART_IMAGE_FILE, &DlgPartSaveImage2::OnSaveFile)
    ON_BN_CLICKED(IDC_PART_IMAGE_CLIPBOARD, &DlgPartSaveImage2::OnCopyClipboard)
END_MESSAGE_MAP()

DlgPartSaveImage2::DlgPartSaveImage2(CWnd* parent) : CDialog(IDD_PART_SAVE_IMAGE2, parent) {}

void DlgPartSaveImage2::SetScenePart(FZScene* s, int index, CKorvelView* owner)
{
    view = owner;
    scene = s;
    partIndex = index;
}

BOOL DlgPartSaveImage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PART_IMAGE_SPIN))) {
        spin->SetRange(0, 64);
        spin->SetPos(margin);
    }
    SetDlgItemInt(IDC_PART_IMAGE_MARGIN, static_cast<UINT>(margin), TRUE);
    return TRUE;
}

void DlgPartSaveImage2::OnDestroy()
{
    // Held to the spinner's 0 .. 64, so that the next opening shows what was used.
    margin = std::max(0, GetSpinFieldInt(this, IDC_PART_IMAGE_MARGIN));
    CWnd::OnDestroy();
}

namespace {

// The rendering's pixels of box (inclusive, on the sheet) as a 24-bit picture; both pictures keep
// their rows bottom-up, as the sheet's y runs. As large as the sheet at most, it is copied a
// counted band of rows at a time. 0, the picture's error, or kWorkBoundCode when stopped.
int CopyBox(const FDib& rendering, const FRect& box, FDib& out)
{
    const int pw = box.right - box.left + 1;
    const int ph = box.bottom - box.top + 1;
    const int code = out.Create(pw, ph, 3, 0);
    if (code != 0) return code;
    const int bpp = rendering.GetBytesPerPixel();
    const double nsPerPixel = 3.0 * CopyNsPerByte(false, 0);
    const bool done = ForCountedRows(0, ph - 1, pw, nsPerPixel, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const unsigned char* src =
                rendering.GetData() + static_cast<size_t>(box.top + y) * rendering.GetStride();
            unsigned char* dst = out.GetData() + static_cast<size_t>(y) * out.GetStride();
            if (bpp == 3) {
                std::memcpy(dst, src + 3 * static_cast<size_t>(box.left),
                            3 * static_cast<size_t>(pw));
                continue;
            }
            for (int x = 0; x < pw; ++x) {
                unsigned char rr, gg, bb;
                rendering.GetPixel(box.left + x, box.top + y, &rr, &gg, &bb);
                dst[3 * x] = bb;
                dst[3 * x + 1] = gg;
                dst[3 * x + 2] = rr;
            }
        }
    });
    return done ? 0 : kWorkBoundCode;
}

}  // namespace

bool DlgPartSaveImage2::BuildPartImage(FDib& out)
{
    std::optional<FSheetWork> work;
    if (view) work.emplace(*view, "画像を保存", nullptr, false);
    const bool ready = MakePartImage(out, work ? &*work : nullptr);
    // The boxes stand alone, the frame over.
    if (work) work->End();
    return ShowRefusal() && ready;
}

bool DlgPartSaveImage2::MakePartImage(FDib& out, FSheetWork* work)
{
    out.Free();
    refusal = nullptr;
    refusalCode = 0;
    if (!scene) return false;
    const int count = scene->GetPartCount();
    if (partIndex < 0 || partIndex >= count || !scene->GetPart(partIndex)) {
        refusal = "ﾊﾟｰﾂが選択されていません。";
        return false;
    }
    std::unique_ptr<int[]> visible(new (std::nothrow) int[static_cast<size_t>(count)]);
    if (!visible) {
        refusal = "メモリーが足りません。";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        FZPart* part = scene->GetPart(i);
        visible[i] = part ? part->GetVisible() : 0;
        if (part) part->SetVisible(i == 0 || i == partIndex ? 1 : 0);
    }
    FZPart* chosen = scene->GetPart(partIndex);
    const int castShadow = chosen->GetCastShadow();
    chosen->SetCastShadow(0);

    // The parts' shading and the sheet's picture are kept aside and put back afterwards: making
    // them again would take as long as the picture itself. The work, the part's picture cut out of
    // the rendering included, runs in the view's frame of long work.
    FZScene::KeptShading kept;
    const int keptCode = scene->TakeAllShading(kept);
    std::unique_ptr<FDib> keptPicture = scene->TakeRenderedImage();
    int code = keptCode;
    if (code == 0) code = scene->ShadeAllParts();
    if (code == 0) code = scene->Render();
    const FDib* rendering = scene->GetRenderedImage();
    if (code != 0) {
        refusalCode = code;
    } else if (!rendering || rendering->GetWidth() <= 0 || rendering->GetHeight() <= 0) {
        refusal = "ﾚﾝﾀﾞﾘﾝｸﾞ画像がありません。";
    } else {
        const int w = rendering->GetWidth();
        const int h = rendering->GetHeight();
        // A typed margin is held to the spinner's 0 .. 64, as its arrows hold it.
        const int m = GetSpinFieldInt(this, IDC_PART_IMAGE_MARGIN);
        FRect box;
        bool covered = chosen->GetImage().GetBoundingRect(box) != 0;
        if (covered) {
            int px = 0, py = 0;
            chosen->GetPos(px, py);
            // Widened in 64 bits and cut to the sheet, so a huge margin cannot overflow.
            const long long grow = m > 0 ? m : 0;
            const long long l = std::max(0LL, static_cast<long long>(box.left) + px - grow);
            const long long t = std::max(0LL, static_cast<long long>(box.top) + py - grow);
            const long long r = std::min(static_cast<long long>(w - 1), static_cast<long long>(box.right) + px + grow);
            const long long b = std::min(static_cast<long long>(h - 1), static_cast<long long>(box.bottom) + py + grow);
            covered = l <= r && t <= b;
            box = FRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
        }
        if (!covered)
            refusal = "ﾊﾟｰﾂの画像がありません。";
        else
            refusalCode = CopyBox(*rendering, box, out);
    }
    // A stop clicked in the work's last stretch still stops it.
    if (refusalCode == 0 && !refusal && work && !work->LastLook()) refusalCode = kWorkBoundCode;

    for (int i = 0; i < count; ++i)
        if (FZPart* part = scene->GetPart(i)) part->SetVisible(static_cast<int16_t>(visible[i]));
    chosen->SetCastShadow(static_cast<int16_t>(castShadow));
    if (keptCode == 0) scene->PutAllShading(kept);
    scene->PutRenderedImage(std::move(keptPicture));
    const bool ready = refusalCode == 0 && !refusal;
    if (!ready) out.Free();
    return ready;
}

bool DlgPartSaveImage2::ShowRefusal()
{
    // The user stopped it: nothing to say.
    if (refusalCode == kWorkBoundCode) return false;
    if (refusalCode < 0) {
        ShowErrorMessage(this, refusalCode);
        return false;
    }
    if (refusal) {
        MessageBox(refusal, nullptr, MB_OK);
        return false;
    }
    return true;
}

void DlgPartSaveImage2::OnSaveFile()
{
    FDib picture;
    if (!BuildPartImage(picture)) return;
    const std::string path = AskFile(this, false, "bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kBitmapFilter);
    if (path.empty()) return;
    int code;
    {
        // Written in the frame of long work too, as the sheet's picture is: stopped, nothing is
        // written and the dialog stays.
        std::optional<FSheetWork> work;
        if (view) work.emplace(*view, "画像を保存", nullptr, false);
        code = picture.SaveBmp(path.c_str());
    }
    if (code == kWorkBoundCode) return;
    if (code < 0) {
        ShowErrorMessage(this, code);
        return;
    }
    EndDialog(IDOK);
}

void DlgPartSaveImage2::OnCopyClipboard()
{
    FDib picture;
    bool ready;
    int code = 0;
    {
        // The picture and the clipboard's bitmap made from it in one frame of long work: stopped
        // on the way, nothing is handed to the clipboard.
        std::optional<FSheetWork> work;
        if (view) work.emplace(*view, "画像を保存", nullptr, false);
        ready = MakePartImage(picture, work ? &*work : nullptr);
        if (ready) code = picture.CopyToClipboard(this);
    }
    if (!ready)
        ShowRefusal();
    else if (code != 0 && code != kWorkBoundCode)
        MessageBox("クリップボードにコピーできません。", nullptr, MB_OK);
    EndDialog(IDOK);
}
