/*
 * Composes a picture of one part from its shaded rendering over a chosen background colour and
 * sends it to a bitmap file or the clipboard. Both commands read the margin and the ぼかし解除 box as
 * they stand at the click and stop when BuildImage returns false, since it has already shown the
 * reason. SetPart has to come before them. OnInitDialog puts the margin and check members into the
 * controls and OnDestroy takes them back, so the same object opens again with its last settings.
 */
#include "CDlgPartSaveImage.h"

#include "AskFile.h"
#include "BusyMode.h"
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CSpinButtonCtrl.h"
#include "CButton.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FColorSwatch.h"
#include "FDib.h"
#include "FRect.h"
#include "FZPart.h"
#include "Gdi.h"
#include "WorkCount.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// UDS_AUTOBUDDY takes the control just before the spinner in the window order as its buddy, so the
// margin edit has to stay directly ahead of the UpDown item.
const DialogItem kSaveItems[] = {
    {DialogItemKind::Button, IDC_OLD_IMAGE_FILE, "画像ﾌｧｲﾙに保存", 72, 6, 63, 21, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_OLD_IMAGE_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 72, 33, 63, 21,
     BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "閉じる", 72, 96, 63, 21, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_OLD_IMAGE_BACKGROUND, "背景色", 9, 33, 50, 21, BS_OWNERDRAW | WS_TABSTOP},
    {DialogItemKind::Static, -1, "余白", 9, 14, 15, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_OLD_IMAGE_MARGIN, "", 27, 9, 29, 15,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_OLD_IMAGE_SPIN, "", 23, 9, 10, 14,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {DialogItemKind::Button, IDC_OLD_IMAGE_UNBLUR, "ぼかし解除", 9, 62, 55, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Static, IDC_OLD_IMAGE_FRAME, "", 9, 78, 50, 36, SS_ETCHEDFRAME | WS_NOTVISIBLE},
};

const DialogTemplate kSaveTemplate = {
    static_cast<int>(IDD_PART_SAVE_IMAGE), "ﾊﾟｰﾂ画像を保存", 141, 123,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kSaveItems, static_cast<int>(sizeof kSaveItems / sizeof kSaveItems[0])};

const DialogItem kPrimitiveItems[] = {
    {DialogItemKind::Button, IDOK, "OK", 20, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 80, 40, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

const DialogTemplate kPrimitiveTemplate = {
    static_cast<int>(IDD_PART_PRIMITIVE), "ﾌﾟﾘﾐﾃｨﾌﾞの作成", 150, 62,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kPrimitiveItems, static_cast<int>(sizeof kPrimitiveItems / sizeof kPrimitiveItems[0])};

const DialogTemplateRegistration g_templates[] = {{&kSaveTemplate, 1}, {&kPrimitiveTemplate, 1}};

const char kBitmapFilter[] = "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||";

// Mixes one colour channel, both colours given as 0 .. 1, by a coverage of 0 .. 255: 0 gives the
// background, 255 the shaded colour. Shaded 0.2 over back 1.0 at rate 51 gives t = 0.2 and v =
// 0.04 + 0.8 = 0.84, which is 214.2 of 255 and is stored as 214.
unsigned char Blend(float shaded, float back, int rate)
{
    const float t = static_cast<float>(rate) / 255.0f;
    const float v = shaded * t + back * (1.0f - t);
    return static_cast<unsigned char>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPartSaveImage, CDialog)
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
    ON_BN_CLICKED(IDC_OLD_IMAGE_FILE, &CDlgPartSaveImage::OnSaveFile)
    ON_BN_CLICKED(IDC_OLD_IMAGE_CLIPBOARD, &CDlgPartSaveImage::OnCopyClipboard)
    ON_BN_CLICKED(IDC_OLD_IMAGE_BACKGROUND, &CDlgPartSaveImage::OnBackground)
END_MESSAGE_MAP()

CDlgPartSaveImage::CDlgPartSaveImage(CWnd* parent) : CDialog(IDD_PART_SAVE_IMAGE, parent)
{
    background.Set(1.0f, 1.0f, 1.0f);
}

BOOL CDlgPartSaveImage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_OLD_IMAGE_SPIN))) {
        spin->SetRange(0, 64);
        spin->SetPos(margin);
    }
    SetDlgItemInt(IDC_OLD_IMAGE_MARGIN, static_cast<UINT>(margin), TRUE);
    CheckDlgButton(IDC_OLD_IMAGE_UNBLUR, unblur ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

int CDlgPartSaveImage::ReadMargin() const
{
    // A typed margin is held to the spinner's 0 .. 64, as its arrows hold it.
    return std::max(0, GetSpinFieldInt(this, IDC_OLD_IMAGE_MARGIN));
}

void CDlgPartSaveImage::OnDestroy()
{
    // The child controls still exist while WM_DESTROY is handled, so they can be read here,
    // whichever way the dialog was closed.
    margin = ReadMargin();
    unblur = IsDlgButtonChecked(IDC_OLD_IMAGE_UNBLUR) == BST_CHECKED ? 1 : 0;
    CWnd::OnDestroy();
}

// Works on a copy of the part, so that unblurring leaves the part itself as it is. Colours come
// from the part's shaded picture and coverage from the copy, both addressed by the same x and y.
// out is emptied first, so a refusal before Create leaves no earlier picture in it.
bool CDlgPartSaveImage::BuildImage(FDib& out, int marginValue, int unblurValue)
{
    out.Free();
    if (!part) {
        MessageBox("ﾊﾟｰﾂがｾｯﾄされていません。", nullptr, MB_OK);
        return false;
    }
    const FDib* shaded = part->GetShadedImage();
    if (!shaded || shaded->GetWidth() <= 0 || shaded->GetHeight() <= 0) {
        MessageBox("ﾚﾝﾀﾞﾘﾝｸﾞ画像がありません。", nullptr, MB_OK);
        return false;
    }
    std::unique_ptr<FZPart> copy(new (std::nothrow) FZPart);
    if (!copy || copy->Copy(*part) < 0) {
        MessageBox("メモリーが足りません。", nullptr, MB_OK);
        return false;
    }
    // Done before the box is measured, so that the box fits the coverage that is drawn below.
    if (unblurValue) copy->GetImage().ThresholdRate(0.5f);
    FRect box;
    if (!copy->GetImage().GetBoundingRect(box)) {
        MessageBox("ﾊﾟｰﾂの画像がありません。", nullptr, MB_OK);
        return false;
    }
    // The box's edges are inclusive, hence the + 1 below: left 10 and right 19 are 10 pixels, and
    // a margin of 4 on both sides makes the picture 18 wide.
    const long long m = std::clamp(marginValue, 0, 64);
    const long long bw = static_cast<long long>(box.right) - box.left + 1;
    const long long bh = static_cast<long long>(box.bottom) - box.top + 1;
    const int code = out.Create(static_cast<int>(bw + 2 * m), static_cast<int>(bh + 2 * m), 3, 0);
    if (code < 0) {
        ShowErrorMessage(this, code);
        return false;
    }
    float br = 1.0f, bg = 1.0f, bb = 1.0f;
    background.Get(&br, &bg, &bb);
    // The margin keeps this colour, and so does whatever part of the box lies beyond the shaded
    // picture, whose size ends both loops below.
    out.Fill(static_cast<unsigned char>(std::clamp(static_cast<int>(br * 255.0f + 0.5f), 0, 255)),
             static_cast<unsigned char>(std::clamp(static_cast<int>(bg * 255.0f + 0.5f), 0, 255)),
             static_cast<unsigned char>(std::clamp(static_cast<int>(bb * 255.0f + 0.5f), 0, 255)));
    const FZImage& image = copy->GetImage();
    for (int y = box.top; y <= box.bottom; ++y) {
        if (y >= shaded->GetHeight()) break;
        const unsigned char* rates = image.GetRateRow(y);
        // Row box.top of the part lands on row m of the picture, and column box.left on column m.
        unsigned char* dst = out.GetData() + static_cast<size_t>(y - box.top + m) * out.GetStride();
        for (int x = box.left; x <= box.right && x < shaded->GetWidth(); ++x) {
            unsigned char r, g, b;
            shaded->GetPixel(x, y, &r, &g, &b);
            unsigned char* p = dst + 3 * (x - box.left + m);
            // A 24-bit DIB keeps its bytes as blue, green, red, while GetPixel hands them out as
            // red, green, blue.
            p[0] = Blend(b / 255.0f, bb, rates[x]);
            p[1] = Blend(g / 255.0f, bg, rates[x]);
            p[2] = Blend(r / 255.0f, br, rates[x]);
        }
    }
    return true;
}

void CDlgPartSaveImage::OnSaveFile()
{
    FDib picture;
    if (!BuildImage(picture, ReadMargin(), IsDlgButtonChecked(IDC_OLD_IMAGE_UNBLUR) == BST_CHECKED)) return;
    // Asked only after the picture is made, so a part that cannot be drawn is refused before the
    // user has to choose a name.
    const std::string path = AskFile(this, false, "bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kBitmapFilter);
    if (path.empty()) return;
    const int code = picture.SaveBmp(path.c_str());
    if (code < 0) ShowErrorMessage(this, code);
}

void CDlgPartSaveImage::OnCopyClipboard()
{
    FDib picture;
    if (!BuildImage(picture, ReadMargin(), IsDlgButtonChecked(IDC_OLD_IMAGE_UNBLUR) == BST_CHECKED)) return;
    // The clipboard's bitmap is made and encoded in the program's frame of long work: stopped on
    // the way, the clipboard keeps what it had.
    const int code = RunBusyWork("画像を保存", [&] { return picture.CopyToClipboard(this); });
    if (code < 0 && code != kWorkBoundCode)
        MessageBox("クリップボードにコピーできません。", nullptr, MB_OK);
}

void CDlgPartSaveImage::OnBackground()
{
    float r = 1.0f, g = 1.0f, b = 1.0f;
    background.Get(&r, &g, &b);
    // Rounds to the nearest byte, so a colour picked earlier comes back unchanged: 200 / 255 is
    // held as about 0.784 and gives 200 again.
    auto byte = [](float c) { return std::clamp(static_cast<int>(c * 255.0f + 0.5f), 0, 255); };
    CColorDialog dialog(RGB(byte(r), byte(g), byte(b)), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    background.Set(GetRValue(chosen) / 255.0f, GetGValue(chosen) / 255.0f, GetBValue(chosen) / 255.0f);
    PaintBackgroundButton();
}

void CDlgPartSaveImage::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_OLD_IMAGE_BACKGROUND) return;
    // The swatch is painted on the button found by its id, and has to come before the focus
    // rectangle, which it would otherwise cover.
    PaintBackgroundButton();
    // The focus rectangle just inside the button's edge, once the keyboard has shown where the
    // focus is in this window.
    if (item && (item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
        const RECT inside{item->rcItem.left + 3, item->rcItem.top + 3, item->rcItem.right - 3,
                          item->rcItem.bottom - 3};
        DrawFocusRect(item->hDC, &inside);
    }
}

void CDlgPartSaveImage::PaintBackgroundButton()
{
    FColorSwatch swatch;
    swatch.SetColor(background);
    swatch.SetFontSize(12);
    swatch.SetCaption(CString("背景色"));
    swatch.Paint(GetDlgItem(IDC_OLD_IMAGE_BACKGROUND));
}

CDlgPartPrimitive::CDlgPartPrimitive(CWnd* parent) : CDialog(IDD_PART_PRIMITIVE, parent) {}
