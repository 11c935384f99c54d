/*
 * Lets the user choose a new sheet rectangle over a reduced preview of the scene. The rectangle is
 * held in sheet pixels as left, bottom, width and height, with y counted upwards, and is changed
 * by the size fields, by dragging a corner or by fitting it around the parts; these paths redraw
 * the preview, and the last two also rewrite the fields. SetScene has to come before the dialog
 * opens, because OnInitDialog builds the preview's mapping from the scene's rendering, and drawing
 * and mouse handling both go through that mapping. OnOK refuses a size that CheckSheetSize
 * rejects; GetRect hands out the result.
 */
#include "CDlgResize.h"

#include "CButton.h"
#include "CKorvelView.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"

#include <algorithm>
#include <vector>

namespace {

const COLORREF kPreviewBackground = RGB(240, 230, 210);

const DialogItem kResizeItems[] = {
    {DialogItemKind::Static, -1, "横", 6, 9, 8, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_RESIZE_WIDTH, "", 15, 6, 24, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::Static, -1, "縦", 45, 9, 8, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_RESIZE_HEIGHT, "", 54, 6, 24, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::Button, IDC_RESIZE_FIXED, "ｻｲｽﾞ固定", 88, 9, 45, 8, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, IDC_RESIZE_FIT, "ﾊﾟｰﾂを全て含む", 258, 3, 54, 18, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Static, -1, "余白", 316, 9, 15, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_RESIZE_MARGIN, "", 331, 7, 18, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::Static, IDC_RESIZE_PREVIEW, "", 3, 24, 348, 273, SS_ETCHEDFRAME},
    {DialogItemKind::Button, IDC_RESIZE_CENTER, "ｾﾝﾀﾘﾝｸﾞ", 189, 66, 33, 18, BS_PUSHBUTTON | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDOK, "OK", 122, 299, 51, 18, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 179, 299, 51, 18, BS_PUSHBUTTON | WS_TABSTOP},
};

const DialogTemplate kResizeTemplate = {
    static_cast<int>(IDD_RESIZE), "台紙ｻｲｽﾞ変更", 354, 321,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kResizeItems, static_cast<int>(sizeof kResizeItems / sizeof kResizeItems[0])};

const DialogTemplateRegistration g_resizeTemplate(&kResizeTemplate, 1);

// A 24-bit picture reduced n times each way: every pixel the mean of the n x n pixels it stands
// for, of fewer where the picture ends inside the block (its right and top edges).
int ReducePicture(const FDib& src, int n, FDib& out)
{
    // Only three-byte pixels are summed below; for other input the caller falls back to drawing
    // the rendering itself.
    if (src.GetBytesPerPixel() != 3 || n < 1 || !src.GetData()) return -4;
    const int w = src.GetWidth(), h = src.GetHeight();
    // Rounded up, so that a last incomplete block gets a pixel too: 10 pixels at n = 4 give 13 / 4
    // = 3 blocks, the third only 2 pixels wide.
    const int rw = (w + n - 1) / n, rh = (h + n - 1) / n;
    const int code = out.Create(rw, rh, 3, 0);
    if (code != 0) return code;
    // Holds one row of blocks, three channels each, and is cleared for the next row. The source is
    // thus read once, row by row in memory order.
    std::vector<unsigned> sums(static_cast<size_t>(rw) * 3);
    for (int ry = 0; ry < rh; ++ry) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = ry * n, y1 = std::min(h, y0 + n);
        for (int y = y0; y < y1; ++y) {
            const unsigned char* p = src.GetData() + static_cast<size_t>(y) * src.GetStride();
            // x runs on from block to block and is not reset, so the inner loop only needs the end
            // of the current block.
            for (int rx = 0, x = 0; rx < rw; ++rx) {
                unsigned* sum = &sums[static_cast<size_t>(rx) * 3];
                for (const int end = std::min(w, x + n); x < end; ++x, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
        }
        unsigned char* q = out.GetData() + static_cast<size_t>(ry) * out.GetStride();
        for (int rx = 0; rx < rw; ++rx) {
            // The pixels really summed, not n * n: with w = 10, n = 4 and four full rows, the
            // third block has (10 - 8) * 4 = 8. Dividing by 16 would darken the edge. Adding count
            // / 2 rounds to the nearest value: a sum of 804 over 8 gives 808 / 8 = 101.
            const unsigned count =
                static_cast<unsigned>((std::min(w, (rx + 1) * n) - rx * n) * (y1 - y0));
            for (int c = 0; c < 3; ++c)
                q[rx * 3 + c] =
                    static_cast<unsigned char>((sums[static_cast<size_t>(rx) * 3 + c] + count / 2) / count);
        }
    }
    return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgResize, CDialog)
    ON_BN_CLICKED(IDC_RESIZE_FIT, &CDlgResize::OnFit)
    ON_EN_CHANGE(IDC_RESIZE_WIDTH, &CDlgResize::OnChangeWidth)
    ON_EN_CHANGE(IDC_RESIZE_HEIGHT, &CDlgResize::OnChangeHeight)
    ON_BN_CLICKED(IDC_RESIZE_FIXED, &CDlgResize::OnFixed)
    ON_EN_KILLFOCUS(IDC_RESIZE_MARGIN, &CDlgResize::OnLeaveMargin)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgResize::CDlgResize(CWnd* parent) : CDialog(IDD_RESIZE, parent) {}

// Starts the rectangle as the whole rendering, or as an empty one when there is no scene or
// rendering. Clearing reducedSize keeps the previous scene's reduced picture from being shown for
// this one.
void CDlgResize::SetScene(FZScene* s)
{
    scene = s;
    reducedSize = SIZE{0, 0};
    left = 0;
    bottom = 0;
    width = 0;
    height = 0;
    if (!scene) return;
    if (const FDib* rendering = scene->GetRenderedImage()) {
        width = rendering->GetWidth();
        height = rendering->GetHeight();
    }
}

void CDlgResize::GetRect(int& outLeft, int& outBottom, int& outWidth, int& outHeight) const
{
    outLeft = left;
    outBottom = bottom;
    outWidth = width;
    outHeight = height;
}

void CDlgResize::DoDataExchange(CDataExchange* dx)
{
    // OK pressed with Enter leaves the field only now: the margin taken is the one held.
    if (dx->m_bSaveAndValidate) HoldMargin();
    // The range check has to follow the exchange of the same field directly, as MFC ties a failed
    // check to the control exchanged last.
    DDX_Text(dx, IDC_RESIZE_MARGIN, margin);
    DDV_MinMaxUInt(dx, margin, 0, kMaxMargin);
}

void CDlgResize::OnOK()
{
    // The size is checked only here; while it is typed or dragged it may be out of range. On
    // refusal the dialog stays open with the focus in the width field, and the base class, which
    // reads the margin and closes the dialog, is not reached.
    const int code = CKorvelView::CheckSheetSize(width, height);
    if (code != 0) {
        ShowErrorMessage(this, code);
        GotoDlgCtrl(GetDlgItem(IDC_RESIZE_WIDTH));
        return;
    }
    CDialog::OnOK();
}

// The margin field has no arrows, but holds what is typed by the rule a field with arrows holds
// it by: a number beyond 0 .. 100, the int's range included, is the nearer end.
int CDlgResize::TypedMargin() const
{
    return HoldFieldInt(this, IDC_RESIZE_MARGIN, 0, kMaxMargin, false);
}

void CDlgResize::HoldMargin() { HoldFieldInt(this, IDC_RESIZE_MARGIN, 0, kMaxMargin, true); }

void CDlgResize::OnLeaveMargin() { HoldMargin(); }

int CDlgResize::SheetHeight() const
{
    const FDib* rendering = scene ? scene->GetRenderedImage() : nullptr;
    return rendering ? rendering->GetHeight() : 0;
}

// Turns sheet coordinates, y upwards, into the preview's logical ones, y downwards; x is the same
// in both. With a sheet 500 high, windowOrgY -500 and windowExtY 1500, the result is 1000 - 500 -
// y = 500 - y.
POINT CDlgResize::SheetToPreview(int x, int y) const
{
    const int wy = previewMapping.windowOrgY;
    const int wh = previewMapping.windowExtY;
    return POINT{x, wy + wh - static_cast<int>((wh - SheetHeight() + 1) * 0.5) - y};
}

// The flip has the form constant - y, so applying it twice gives y back and the same function
// serves both directions: 500 - (500 - y) = y.
int CDlgResize::PreviewToSheetY(int py) const { return SheetToPreview(0, py).y; }

// The order is top left, top right, bottom right, bottom left. MoveCorner's cases and
// draggedCorner rely on these indices.
void CDlgResize::GetCorners(int l, int b, int w, int h, POINT out[4]) const
{
    out[0] = SheetToPreview(l, b + h);
    out[1] = SheetToPreview(l + w, b + h);
    out[2] = SheetToPreview(l + w, b);
    out[3] = SheetToPreview(l, b);
}

void CDlgResize::GetCorners(POINT out[4]) const { GetCorners(left, bottom, width, height, out); }

void CDlgResize::SetUpMapping(int sheetWidth, int sheetHeight, int cw, int ch)
{
    const int sw = std::max(sheetWidth, 1);
    const int sh = std::max(sheetHeight, 1);
    // The factor 2 makes the sheet fill half the preview in its tighter direction, which leaves
    // room to drag the corners outwards. A 1000 x 500 sheet in a 400 x 300 control has the ratios
    // 0.6 and 0.4, so k = 2 / 0.4 = 5, the window is 2000 x 1500 and its origin (-500, -500), with
    // the sheet in the middle.
    const float k = 2.0f / std::min(static_cast<float>(ch) / static_cast<float>(sh),
                                    static_cast<float>(cw) / static_cast<float>(sw));
    reducedSize = SIZE{0, 0};  // reduced through the new mapping at the next drawing
    previewMapping.SetViewportOrg(0, 0);
    previewMapping.SetViewportExt(std::max(cw, 1), std::max(ch, 1));
    const int ww = std::max(static_cast<int>(static_cast<float>(cw) * k), 1);
    const int wh = std::max(static_cast<int>(static_cast<float>(ch) * k), 1);
    previewMapping.SetWindowExt(ww, wh);
    previewMapping.SetWindowOrg(static_cast<int>((sw - ww) * 0.5), static_cast<int>((sh - wh) * 0.5));
    // Converts 12 preview pixels to logical units, so that handles look equally large for any
    // sheet: (2000 + 1500) * 12 / (400 + 300) = 60.
    handleSize = static_cast<int>(static_cast<long long>(ww + wh) * 12 / std::max(cw + ch, 1));
}

BOOL CDlgResize::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemInt(IDC_RESIZE_MARGIN, margin, FALSE);
    const FDib* rendering = scene ? scene->GetRenderedImage() : nullptr;
    RECT client{0, 0, 0, 0};
    if (CWnd* preview = GetDlgItem(IDC_RESIZE_PREVIEW)) preview->GetClientRect(&client);
    // The mapping has to stand before the first drawing and before the size fields are written,
    // because their change notifications draw the preview as well.
    SetUpMapping(rendering ? rendering->GetWidth() : 0, rendering ? rendering->GetHeight() : 0,
                 client.right - client.left, client.bottom - client.top);
    CheckDlgButton(IDC_RESIZE_FIXED, BST_UNCHECKED);
    DrawPreview();
    WriteSizeFields();
    return TRUE;
}

void CDlgResize::WriteSizeFields()
{
    // Writing a field reads it back through its change notification, which keeps the value.
    SetDlgItemInt(IDC_RESIZE_WIDTH, static_cast<UINT>(width), TRUE);
    SetDlgItemInt(IDC_RESIZE_HEIGHT, static_cast<UINT>(height), TRUE);
}

// Left stays where it is, so a typed width moves the right edge; a typed height likewise moves the
// top. Text that is not a number reads as 0, which is kept until OK checks it. The field is not
// rewritten here, so typing is not disturbed.
void CDlgResize::OnChangeWidth()
{
    width = static_cast<int>(GetDlgItemInt(IDC_RESIZE_WIDTH, nullptr, TRUE));
    DrawPreview();
}

void CDlgResize::OnChangeHeight()
{
    height = static_cast<int>(GetDlgItemInt(IDC_RESIZE_HEIGHT, nullptr, TRUE));
    DrawPreview();
}

// Nothing to do at the click: MoveCorner reads the box whenever a corner moves.
void CDlgResize::OnFixed() {}

void CDlgResize::OnPaint()
{
    // The default handling validates the window; without it Windows would keep sending WM_PAINT.
    // The preview is drawn afterwards, straight onto its control.
    CDialog::DefWindowProc(WM_PAINT, 0, 0);
    DrawPreview();
}

// Mouse points arrive relative to the dialog, while the mapping counts from the preview control,
// so the control's position is taken off before the conversion to logical units.
POINT CDlgResize::ToPreview(CPoint point) const
{
    POINT p{point.x, point.y};
    if (CWnd* preview = GetDlgItem(IDC_RESIZE_PREVIEW)) {
        RECT r;
        preview->GetWindowRect(&r);
        ScreenToClient(&r);
        p.x -= r.left;
        p.y -= r.top;
    }
    return previewMapping.WindowToLogical(p);
}

void CDlgResize::OnLButtonDown(UINT, CPoint point)
{
    dragging = 0;
    const POINT p = ToPreview(point);
    POINT corners[4];
    GetCorners(corners);
    const int half = handleSize / 2;
    for (int i = 0; i < 4; ++i) {
        // Both sides are in logical units, as handleSize is. Where handles overlap on a very small
        // rectangle, the lowest corner index wins.
        if (std::abs(p.x - corners[i].x) <= half && std::abs(p.y - corners[i].y) <= half) {
            draggedCorner = i;
            dragging = 1;
            DrawPreview();
            WriteSizeFields();
            return;
        }
    }
}

void CDlgResize::OnMouseMove(UINT, CPoint point)
{
    if (!dragging) return;
    MoveCorner(draggedCorner, ToPreview(point));
    DrawPreview();
    WriteSizeFields();
}

void CDlgResize::OnLButtonUp(UINT, CPoint point)
{
    if (!dragging) return;
    dragging = 0;
    MoveCorner(draggedCorner, ToPreview(point));
    DrawPreview();
    WriteSizeFields();
}

// Moves one corner to p and keeps the opposite edges, or with ｻｲｽﾞ固定 shifts the whole rectangle. A
// move that would reach or cross the opposite edges is refused and changes nothing. From left 0,
// bottom 0 and 100 x 50, corner 0 dragged to x 10, sheet y 69 gives 90 x 70; with the size fixed
// it stays 100 x 50, with left 10 and bottom 20.
void CDlgResize::MoveCorner(int corner, POINT p)
{
    const int px = p.x;
    const int y = PreviewToSheetY(p.y);
    const bool fixed = IsDlgButtonChecked(IDC_RESIZE_FIXED) == BST_CHECKED;
    // Inclusive edges, so width and height are the difference plus 1 when they are rebuilt at the
    // end.
    int r = left + width - 1;
    int t = bottom + height - 1;
    switch (corner) {
    case 0:
        if (!(px < r && y > bottom)) return;
        left = px;
        t = y;
        if (fixed) {
            // Has to follow the new left and t: the opposite edges are derived from the moved ones
            // and the old size. The other cases work the same way.
            r = left + width - 1;
            bottom = t - height + 1;
        }
        break;
    case 1:
        if (!(px > left && y > bottom)) return;
        r = px;
        t = y;
        if (fixed) {
            left = r - width + 1;
            bottom = t - height + 1;
        }
        break;
    case 2:
        if (!(px > left && y < t)) return;
        r = px;
        bottom = y;
        if (fixed) {
            left = r - width + 1;
            t = bottom + height - 1;
        }
        break;
    case 3:
        if (!(px < r && y < t)) return;
        left = px;
        bottom = y;
        if (fixed) {
            r = left + width - 1;
            t = bottom + height - 1;
        }
        break;
    default:
        return;
    }
    width = r - left + 1;
    height = t - bottom + 1;
}

void CDlgResize::OnFit()
{
    FitAroundParts();
}

void CDlgResize::FitAroundParts()
{
    if (!scene) return;
    // Inverted limits that the first covered part replaces. If none is found, x0 stays far above
    // x1 even with the largest margin of 100, and the test below leaves the rectangle as it was.
    int x0 = 100000, y0 = 100000, x1 = -100000, y1 = -100000;
    for (int i = 1; i < scene->GetPartCount(); ++i) {
        const FZPart* part = scene->GetPart(i);
        FRect r;
        if (!part || !part->GetImage().GetBoundingRect(r)) continue;
        int px = 0, py = 0;
        part->GetPos(px, py);
        // The covered box is relative to its part, so the part's position is added: box left 10 in
        // a part at 50 is sheet column 60. The loop starts at 1, so part 0 does not count. r.top
        // is the smaller y and therefore leads to the sheet's bottom edge.
        x0 = std::min(x0, r.left + px);
        x1 = std::max(x1, r.right + px);
        y0 = std::min(y0, r.top + py);
        y1 = std::max(y1, r.bottom + py);
    }
    // Held to its range, as OK takes it, so that a huge typed margin cannot overflow the edges.
    const int m = TypedMargin();
    if (x0 - m >= x1 + m || y0 - m >= y1 + m) return;
    left = x0 - m;
    bottom = y0 - m;
    width = (x1 + m) - (x0 - m);
    height = (y1 + m) - (y0 - m);
    DrawPreview();
    WriteSizeFields();
}

void CDlgResize::DrawRectOutline(CDC* dc, const POINT c[4]) const
{
    // The index wraps at i = 4, which draws the closing side back to the first corner.
    dc->MoveTo(c[0].x, c[0].y);
    for (int i = 1; i <= 4; ++i) dc->LineTo(c[i % 4].x, c[i % 4].y);
}

void CDlgResize::DrawHandle(CDC* dc, POINT c, int penWidth, COLORREF fill) const
{
    CPen pen(PS_SOLID, penWidth, RGB(255, 0, 0));
    CBrush brush(fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int half = handleSize / 2;
    // The far edges are reckoned from the near ones, so that an odd handleSize is not cut by the
    // halving: 61 runs from -30 to +31.
    dc->Rectangle(c.x - half, c.y - half, c.x - half + handleSize, c.y - half + handleSize);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Handing a whole rendering to the window system and scaling it down takes long on a large sheet
// (seconds at 8192 x 8192), and the preview is drawn again at every key typed into a size field,
// every drag step and every paint: the reduced picture is made once, from the rendering's means,
// and copied.
bool CDlgResize::ReduceSheet(CDC* target, int cw, int ch)
{
    // An empty size stands for none made yet for this scene and mapping.
    if (reducedSheet.GetSafeHandle() && reducedSize.cx == cw && reducedSize.cy == ch) return true;
    reducedSheet.DeleteObject();
    // Cleared before the attempt and set again only at the end, so a failed build is tried anew at
    // the next drawing and is not taken for a finished picture.
    reducedSize = SIZE{0, 0};
    CDC dc;
    if (!dc.CreateCompatibleDC(target) || !reducedSheet.CreateCompatibleBitmap(target, cw, ch))
        return false;
    CBitmap* old = dc.SelectObject(&reducedSheet);
    // Filled before the mapping is applied, while coordinates are still preview pixels.
    dc.FillSolidRect(0, 0, cw, ch, kPreviewBackground);
    previewMapping.Apply(&dc);
    if (const FDib* rendering = scene ? scene->GetRenderedImage() : nullptr) {
        // Many sheet pixels fall on one preview pixel: their means are made first, so that only a
        // picture of about the preview's size goes to the window system, stretched through the
        // mapping over the sheet pixels each mean stands for.
        const double scale = previewMapping.GetDeviceScale();
        // Rounded down, so the means never fall below the preview's resolution: a scale of 0.3
        // gives n = 3, and the stretch has only a factor of 0.9 left to do. From 0.5 upwards n is
        // 1 and the rendering is drawn directly, as it also is when the reduction fails.
        const int n = scale > 0.0 && scale < 0.5 ? static_cast<int>(1.0 / scale) : 1;
        FDib reduced;
        HBITMAP small = nullptr;
        CDC memory;
        if (n > 1 && ReducePicture(*rendering, n, reduced) == 0 && memory.CreateCompatibleDC(&dc))
            small = reduced.CreateBitmap(dc.GetSafeHdc());
        if (small) {
            HGDIOBJ oldSmall = memory.SelectObject(small);
            dc.SetStretchBltMode(HALFTONE);
            // The blocks count from the sheet's bottom left pixel (logical row H - 1); those at
            // the right and top edges reach less than one preview pixel past the sheet.
            const int rw = reduced.GetWidth(), rh = reduced.GetHeight();
            // The top is set so that the blocks end on the sheet's last logical row: with a height
            // of 1000 and n = 3 there are 334 rows of blocks, drawn from -2 over 1002 units,
            // ending at row 999.
            dc.StretchBlt(0, rendering->GetHeight() - rh * n, rw * n, rh * n, &memory, 0, 0, rw, rh,
                          SRCCOPY);
            // GDI does not delete a bitmap that is still selected into a device context.
            memory.SelectObject(oldSmall);
            DeleteObject(small);
        } else {
            rendering->Draw(&dc);
        }
    }
    // DrawPreview selects this bitmap into another context, which GDI allows only once it is
    // released here.
    dc.SelectObject(old);
    reducedSize = SIZE{cw, ch};
    ++reducedSheetBuilds;
    return true;
}

// Composes the picture in a memory bitmap and copies it to the control in one step, so that
// outlines and handles do not flicker during a drag. Without a preview control, or with one of no
// size, it does nothing.
void CDlgResize::DrawPreview()
{
    CWnd* preview = GetDlgItem(IDC_RESIZE_PREVIEW);
    if (!preview) return;
    RECT client;
    preview->GetClientRect(&client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0) return;
    CDC* target = preview->GetDC();
    if (!target) return;
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(target);
    bitmap.CreateCompatibleBitmap(target, cw, ch);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    if (ReduceSheet(target, cw, ch)) {
        CDC reduced;
        reduced.CreateCompatibleDC(target);
        CBitmap* oldReduced = reduced.SelectObject(&reducedSheet);
        // Copied pixel for pixel, so it has to come before the mapping is applied to dc; the
        // outlines after it are given in logical units.
        dc.BitBlt(0, 0, cw, ch, &reduced, 0, 0, SRCCOPY);
        reduced.SelectObject(oldReduced);
    } else {
        dc.FillSolidRect(0, 0, cw, ch, kPreviewBackground);
    }

    previewMapping.Apply(&dc);
    if (scene) {
        HGDIOBJ oldBrush = dc.SelectObject(GetStockObject(NULL_BRUSH));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&black);
        for (int i = 0; i < scene->GetPartCount(); ++i) {
            const FZPart* part = scene->GetPart(i);
            if (!part) continue;
            int px = 0, py = 0;
            part->GetPos(px, py);
            POINT c[4];
            // Uses the part's full picture size, not the covered box that FitAroundParts measures.
            GetCorners(px, py, part->GetWidth(), part->GetHeight(), c);
            DrawRectOutline(&dc, c);
        }
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        POINT corners[4];
        GetCorners(corners);
        DrawRectOutline(&dc, corners);
        // The old pen goes back before red and black are destroyed at the end of the block, since
        // a selected pen must not be deleted.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        for (const POINT& c : corners) DrawHandle(&dc, c, 1, RGB(255, 255, 255));
        // Drawn last, over the white handle at the same corner, to mark the one being dragged.
        if (dragging && draggedCorner >= 0 && draggedCorner < 4)
            DrawHandle(&dc, corners[draggedCorner], 3, RGB(255, 0, 0));
    }
    // The final copy counts in preview pixels, so the sheet mapping has to be taken off the source
    // first.
    previewMapping.ApplyOneToOne(&dc);
    target->BitBlt(0, 0, cw, ch, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
    preview->ReleaseDC(target);
}
