/*
 * Fetches a picture from the image list, a BMP file or the clipboard, converts it to 24 bits and
 * paints it into the panel's box. The two handlers that yield a path go through LoadImage, the
 * clipboard handler calls TakeImage itself, and a successful fetch ends in Hold followed by
 * DrawImage. Hold is the one place that replaces the picture, and it drops both stored paintings
 * with it, so no painting outlives its picture. PaintingFor makes a painting again when DrawImage
 * next asks for it. The image-list picker is opened and closed together with the dialog's window.
 */
#include "CDlgImagePallete.h"

#include <new>
#include <string>
#include <vector>

#include "BusyMode.h"
#include "CButton.h"
#include "CFileDialog.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "Gdi.h"
#include "PicDeck.h"
#include "SysApi.h"
#include "TintDeckIds.h"
#include "WinFiles.h"
#include "WorkCount.h"

BEGIN_MESSAGE_MAP(CDlgImagePallete, CDialog)
ON_BN_CLICKED(IDC_IMG_LIST, &CDlgImagePallete::OnButtonImageList)
ON_BN_CLICKED(IDC_IMG_FILE, &CDlgImagePallete::OnButtonImageFile)
ON_BN_CLICKED(IDC_IMG_CLIPBOARD, &CDlgImagePallete::OnButtonClipboard)
ON_BN_CLICKED(IDC_IMG_WHOLE, &CDlgImagePallete::OnCheckWhole)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, IDC_IMG_BOX, "", 2, 2, 62, 32, SS_BLACKFRAME},
    {DialogItemKind::Button, IDC_IMG_WHOLE, "全体表示", 2, 36, 50, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, IDC_IMG_LIST, "画像ﾘｽﾄ", 68, 2, 58, 13, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_IMG_FILE, "画像ﾌｧｲﾙ", 68, 17, 58, 13, kButton},
    {DialogItemKind::Button, IDC_IMG_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", 68, 32, 58, 13, kButton},
};

constexpr DialogTemplate kTemplate = {static_cast<int>(IDD_IMAGE_PALLETE),
                                      nullptr,
                                      129,
                                      47,
                                      WS_CHILD,
                                      "ＭＳ Ｐゴシック",
                                      9,
                                      kItems,
                                      static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))};

const DialogTemplateRegistration g_template(&kTemplate, 1);

// The picker hands back folder, "/" and file name in a buffer of this size.
constexpr int kPathBytes = 260;

// The box where it shows no picture.
constexpr COLORREF kBoxGrey = RGB(128, 128, 128);

// The right and bottom of a RECT lie just outside it, so the last row and column are one less: a
// box 60 wide has its right line at column 59. An empty rectangle draws nothing.
void Frame(CDC* dc, const RECT& r, COLORREF colour)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    dc->FillSolidRect(r.left, r.top, width, 1, colour);
    dc->FillSolidRect(r.left, r.bottom - 1, width, 1, colour);
    dc->FillSolidRect(r.left, r.top, 1, height, colour);
    dc->FillSolidRect(r.right - 1, r.top, 1, height, colour);
}

// Restores the process's current directory when it goes: the picker may leave it elsewhere.
class CurrentDirectoryScope {
public:
    CurrentDirectoryScope() { m_saved = GetCurrentDirectoryA(sizeof(m_path), m_path) > 0; }
    ~CurrentDirectoryScope()
    {
        if (m_saved) SetCurrentDirectoryA(m_path);
    }
    // Not copyable, because a second object would set the directory back a second time, at a
    // moment of its own.
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    char m_path[4096] = {};
    bool m_saved = false;
};

}  // namespace

CDlgImagePallete::CDlgImagePallete(CWnd* parent) : CDialog(IDD_IMAGE_PALLETE, parent) {}

CDlgImagePallete::~CDlgImagePallete() = default;

void CDlgImagePallete::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgImagePallete::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The panel starts empty: a picture handed over before the window was created is dropped here.
    Hold(nullptr);
    CheckDlgButton(IDC_IMG_WHOLE, BST_CHECKED);
    DDImagePanel_Open();
    return TRUE;
}

void CDlgImagePallete::OnDestroy()
{
    DDImagePanel_Close();
    // The picture and its bitmaps go with the window and do not wait for the dialog object to be
    // destroyed.
    Hold(nullptr);
}

// The picture is held as it comes, without the conversion that TakeImage makes, so the caller
// should pass one in 24 bits.
void CDlgImagePallete::SetImage(std::unique_ptr<FDib> image)
{
    Hold(std::move(image));
    // Without a window there is nothing to paint, and the picture is merely held.
    if (GetSafeHwnd()) {
        DrawImage();
        Invalidate();
    }
}

void CDlgImagePallete::OnPaint() { DrawImage(); }

// The check box selects the other of the two paintings, so switching back and forth at one size
// copies finished bitmaps.
void CDlgImagePallete::OnCheckWhole() { DrawImage(); }

// Copies the finished painting to the box. With an empty client area, or when no bitmap or memory
// DC can be made, the box is filled with plain grey.
void CDlgImagePallete::DrawImage()
{
    CWnd* box = GetDlgItem(IDC_IMG_BOX);
    if (!box) return;
    CDC* dc = box->GetDC();
    if (!dc) return;
    RECT client;
    box->GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    CBitmap* painting = nullptr;
    if (width > 0 && height > 0)
        painting =
            PaintingFor(*dc, IsDlgButtonChecked(IDC_IMG_WHOLE) == BST_CHECKED, width, height);
    CDC memory;
    if (painting && memory.CreateCompatibleDC(dc)) {
        CBitmap* old = memory.SelectObject(painting);
        dc->BitBlt(client.left, client.top, width, height, &memory, 0, 0, SRCCOPY);
        // The painting must leave the DC before the DC goes: it is kept for later, and GDI neither
        // deletes a bitmap nor selects it elsewhere while a DC still has it.
        memory.SelectObject(old);
    } else {
        dc->FillSolidRect(&client, kBoxGrey);
    }
    // The frame is drawn on the box after the copy and is not part of the stored painting.
    Frame(dc, client, RGB(0, 0, 0));
    box->ReleaseDC(dc);
}

CBitmap* CDlgImagePallete::PaintingFor(CDC& dc, bool whole, int width, int height)
{
    Painting& painting = m_paintings[whole ? 1 : 0];
    // The bitmap's handle decides whether the painting is valid. Hold deletes the bitmap but
    // leaves width and height, so an equal size alone proves nothing.
    if (painting.bitmap.GetSafeHandle() && painting.width == width && painting.height == height)
        return &painting.bitmap;
    // The bitmap object must be empty before a new bitmap is created into it. If that then fails,
    // it stays empty and the next call tries again.
    painting.bitmap.DeleteObject();
    CDC memory;
    // The bitmap is made to match the box's DC and not the memory DC: a fresh memory DC holds a
    // one-pixel monochrome bitmap, and a match for that would have no colour.
    if (!memory.CreateCompatibleDC(&dc) ||
        !painting.bitmap.CreateCompatibleBitmap(&dc, width, height))
        return nullptr;
    painting.width = width;
    painting.height = height;
    CBitmap* old = memory.SelectObject(&painting.bitmap);
    // Grey, then the picture fitted, or its top-left part of the box's size where a smaller
    // picture leaves grey: this pass reads the whole picture, once.
    memory.FillSolidRect(0, 0, width, height, kBoxGrey);
    if (m_image && m_image->GetData()) {
        if (whole) {
            m_image->DrawFit(&memory, width, height);
        } else {
            const int h = m_image->GetHeight();
            // Rows count from the bottom here, so the top of the picture has the highest numbers.
            // For a box 50 high, a picture of 200 rows shows rows 150 to 199; one of 30 rows asks
            // for -20 to 29, and the missing rows stay grey.
            m_image->DrawRect(&memory, 0, h - height, width - 1, h - 1);
        }
    }
    memory.SelectObject(old);
    return &painting.bitmap;
}

void CDlgImagePallete::Hold(std::unique_ptr<FDib> image)
{
    // This frees the former picture, so a pointer obtained earlier from GetImage must not be used
    // after it.
    m_image = std::move(image);
    for (Painting& painting : m_paintings) painting.bitmap.DeleteObject();
}

// The conversion changes the caller's picture in place, and on success its contents are moved out.
// Hold comes last, after the steps that can fail, so an error leaves the held picture alone.
int CDlgImagePallete::TakeImage(FDib& picture)
{
    const int result = picture.ConvertTo24Bit();
    if (result != 0) return result;
    // With nothrow a failed allocation gives null instead of an exception, and it is reported as a
    // code like the conversion's errors.
    std::unique_ptr<FDib> held(new (std::nothrow) FDib(std::move(picture)));
    if (!held) return -2;
    Hold(std::move(held));
    return 0;
}

void CDlgImagePallete::LoadImage(const char* path)
{
    // The held picture goes before the file is read (its memory is free for the new one): a
    // file that cannot be read leaves the panel holding none, as the box then shows.
    Hold(nullptr);
    FDib picture;
    int result = picture.LoadBmp(path);
    if (result == 0) result = TakeImage(picture);
    if (result != 0) ShowErrorMessage(this, result);
    // Also reached after an error, so that the box turns grey and does not go on showing the
    // dropped picture.
    DrawImage();
}

void CDlgImagePallete::OnButtonImageList()
{
    // Lives to the end of the function, so LoadImage still runs in the directory the picker left,
    // and the old one comes back afterwards.
    const CurrentDirectoryScope current;
    const std::string folder = GetExecutableDirectory() + "/Image";
    // A copy with its own terminator, which can be passed as a plain writable char pointer.
    std::vector<char> folderText(folder.begin(), folder.end());
    folderText.push_back('\0');
    DDImagePanel_SetDirectory(folderText.data());
    char path[kPathBytes] = {};
    if (DDImagePanel_DoModal() == IDOK && DDImagePanel_GetSelectedImage(path))
        LoadImage(path);
    else
        DrawImage();
}

void CDlgImagePallete::OnButtonImageFile()
{
    // The dialog structure stores only a pointer to this text, so the buffer has to last until
    // DoModal has returned.
    char current[4096] = {};
    const bool haveCurrent = GetCurrentDirectoryA(sizeof(current), current) > 0;
    CFileDialog dialog(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
    dialog.m_ofn.lpstrInitialDir = haveCurrent ? current : nullptr;
    // Leaving before LoadImage matters, since LoadImage drops the held picture first.
    if (dialog.DoModal() != IDOK) return;
    // The whole path, however long: a shortened one would name another file.
    const CString path = dialog.GetPathName();
    LoadImage(path);
}

void CDlgImagePallete::OnButtonClipboard()
{
    // Another program's picture takes a while to fetch and decode: in the program's frame of
    // long work, whose 中止 leaves the picture held as it was.
    FDib picture;
    int result = RunBusyWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", [&] { return picture.PasteFromClipboard(this); });
    // Stopped work is not reported as an error: no message appears, and the box needs no repaint
    // because nothing changed.
    if (result == kWorkBoundCode) return;
    // The paste went into a local picture, so the held one is replaced only once the conversion
    // has succeeded too.
    if (result == 0) result = TakeImage(picture);
    if (result != 0) {
        ShowErrorMessage(this, result);
        return;
    }
    DrawImage();
}
