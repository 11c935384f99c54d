#include "DlgPartSaveImage2.h"

#include "AskFile.h"
#include "CFileDialog.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FRect.h"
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

bool DlgPartSaveImage2::BuildPartImage(FDib& out)
{
    out.Free();
    if (!scene) return false;
    const int count = scene->GetPartCount();
    if (partIndex < 0 || partIndex >= count || !scene->GetPart(partIndex)) {
        MessageBox("ﾊﾟｰﾂが選択されていません。", nullptr, MB_OK);
        return false;
    }
    std::unique_ptr<int[]> visible(new (std::nothrow) int[static_cast<size_t>(count)]);
    if (!visible) {
        MessageBox("メモリーが足りません。", nullptr, MB_OK);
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
    // them again would take as long as the picture itself. The work runs in the view's frame of
    // long work.
    std::optional<FSheetWork> work;
    if (view) work.emplace(*view, "画像を保存", nullptr, false);
    FZScene::KeptShading kept;
    const int keptCode = scene->TakeAllShading(kept);
    std::unique_ptr<FDib> keptPicture = scene->TakeRenderedImage();
    int code = keptCode;
    if (code == 0) code = scene->ShadeAllParts();
    if (code == 0) code = scene->Render();
    const bool stopped = code == kWorkBoundCode || (work && !work->LastLook());
    if (work) work->End();

    bool ready = false;
    const FDib* rendering = scene->GetRenderedImage();
    if (stopped) {
        // The user stopped it: nothing to say.
    } else if (code < 0) {
        ShowErrorMessage(this, code);
    } else if (!rendering || rendering->GetWidth() <= 0 || rendering->GetHeight() <= 0) {
        MessageBox("ﾚﾝﾀﾞﾘﾝｸﾞ画像がありません。", nullptr, MB_OK);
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
        if (!covered) {
            MessageBox("ﾊﾟｰﾂの画像がありません。", nullptr, MB_OK);
        } else {
            const int pw = box.right - box.left + 1;
            const int ph = box.bottom - box.top + 1;
            const int code = out.Create(pw, ph, 3, 0);
            if (code < 0) {
                ShowErrorMessage(this, code);
            } else {
                // Both pictures keep their rows bottom-up, as the sheet's y runs.
                const int bpp = rendering->GetBytesPerPixel();
                for (int y = 0; y < ph; ++y) {
                    const unsigned char* src = rendering->GetData() +
                                               static_cast<size_t>(box.top + y) * rendering->GetStride();
                    unsigned char* dst = out.GetData() + static_cast<size_t>(y) * out.GetStride();
                    for (int x = 0; x < pw; ++x) {
                        if (bpp == 3) {
                            std::memcpy(dst + 3 * x, src + 3 * (box.left + x), 3);
                        } else {
                            unsigned char rr, gg, bb;
                            rendering->GetPixel(box.left + x, box.top + y, &rr, &gg, &bb);
                            dst[3 * x] = bb;
                            dst[3 * x + 1] = gg;
                            dst[3 * x + 2] = rr;
                        }
                    }
                }
                ready = true;
            }
        }
    }

    for (int i = 0; i < count; ++i)
        if (FZPart* part = scene->GetPart(i)) part->SetVisible(static_cast<int16_t>(visible[i]));
    chosen->SetCastShadow(static_cast<int16_t>(castShadow));
    if (keptCode == 0) scene->PutAllShading(kept);
    scene->PutRenderedImage(std::move(keptPicture));
    return ready;
}

void DlgPartSaveImage2::OnSaveFile()
{
    FDib picture;
    if (!BuildPartImage(picture)) return;
    const std::string path = AskFile(this, false, "bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kBitmapFilter);
    if (path.empty()) return;
    const int code = picture.SaveBmp(path.c_str());
    if (code < 0) {
        ShowErrorMessage(this, code);
        return;
    }
    EndDialog(IDOK);
}

void DlgPartSaveImage2::OnCopyClipboard()
{
    FDib picture;
    if (BuildPartImage(picture) && picture.CopyToClipboard(this) < 0)
        MessageBox("クリップボードにコピーできません。", nullptr, MB_OK);
    EndDialog(IDOK);
}
