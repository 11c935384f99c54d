#include "CKorvelView.h"

#include "CDlgCombineParts.h"
#include "CFrameWnd.h"
#include "CKorvelDoc.h"
#include "DlgPartSaveImage2.h"
#include "ErrorMessage.h"
#include "FBusyWork.h"
#include "FDib.h"
#include "FPartSelection.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "KeptPicture.h"
#include "KorvelIds.h"
#include "PageOpener.h"
#include "VectorState.h"
#include "WinDrop.h"
#include "WorkCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CKorvelView, CScrollView)

BEGIN_MESSAGE_MAP(CKorvelView, CScrollView)
    ON_COMMAND(ID_FILE_NEW, &CKorvelView::OnFileNew)
    ON_COMMAND(ID_FILE_NEW_FROM_IMAGE, &CKorvelView::OnFileNewFromImage)
    ON_COMMAND(ID_FILE_NEW_FROM_CLIPBOARD, &CKorvelView::OnFileNewFromClipboard)
    ON_COMMAND(ID_FILE_OPEN, &CKorvelView::OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE, &CKorvelView::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CKorvelView::OnFileSaveAs)
    ON_COMMAND(ID_FILE_SAVE_IMAGE, &CKorvelView::OnFileSaveImage)
    ON_COMMAND(ID_FILE_SAVE_IMAGE_ALPHA, &CKorvelView::OnFileSaveImageAlpha)
    ON_COMMAND(ID_FILE_COPY_IMAGE, &CKorvelView::OnFileCopyImage)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_IMAGE, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_IMAGE_ALPHA, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_FILE_COPY_IMAGE, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_FROM_CLIPBOARD, &CKorvelView::OnUpdateAlways)
    ON_COMMAND(ID_VIEW_SCENE_REMOTE, &CKorvelView::OnViewSceneRemote)
    ON_COMMAND(ID_VIEW_ATTRIBUTE_REMOTE, &CKorvelView::OnViewAttributeRemote)
    ON_COMMAND(ID_VIEW_EFFECT_REMOTE, &CKorvelView::OnViewEffectRemote)
    ON_COMMAND(ID_VIEW_COLOR_REMOTE, &CKorvelView::OnViewColorRemote)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SCENE_REMOTE, &CKorvelView::OnUpdateViewSceneRemote)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ATTRIBUTE_REMOTE, &CKorvelView::OnUpdateViewAttributeRemote)
    ON_UPDATE_COMMAND_UI(ID_VIEW_EFFECT_REMOTE, &CKorvelView::OnUpdateViewEffectRemote)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COLOR_REMOTE, &CKorvelView::OnUpdateViewColorRemote)
    ON_COMMAND(ID_EDIT_UNDO, &CKorvelView::OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, &CKorvelView::OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CKorvelView::OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CKorvelView::OnUpdateEditRedo)
    // remote requests and combining parts
    ON_MESSAGE(WM_REMOTE_EFFECT, &CKorvelView::OnModelingRequest)
    ON_MESSAGE(WM_REMOTE_COLOR, &CKorvelView::OnColoringRequest)
    ON_MESSAGE(WM_REMOTE_ATTRIBUTE, &CKorvelView::OnTextureChanged)
    ON_MESSAGE(WM_REMOTE_SCENE, &CKorvelView::OnSceneRequest)
    ON_MESSAGE(WM_COMBINE_PARTS, &CKorvelView::OnCombinePartsMessage)
    ON_COMMAND(ID_COMBINE_PARTS, &CKorvelView::OnCombineParts)
    ON_UPDATE_COMMAND_UI(ID_COMBINE_PARTS, &CKorvelView::OnUpdateNeedsScene)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_VIEW_ACTUAL, &CKorvelView::OnViewActual)
    ON_COMMAND(ID_VIEW_ZOOM_IN, &CKorvelView::OnViewZoomIn)
    ON_COMMAND(ID_VIEW_ZOOM_OUT, &CKorvelView::OnViewZoomOut)
    ON_COMMAND(ID_VIEW_FIT, &CKorvelView::OnViewFit)
    ON_COMMAND(ID_VIEW_PART_FRAME, &CKorvelView::OnViewPartFrame)
    ON_COMMAND(ID_SCENE_REDRAW, &CKorvelView::OnSceneRedraw)
    ON_COMMAND(ID_SCENE_SHADOW, &CKorvelView::OnSceneShadow)
    ON_COMMAND(ID_HELP_MANUAL, &CKorvelView::OnHelpManual)
    ON_COMMAND(ID_RESIZE_SHEET, &CKorvelView::OnResizeSheet)
    ON_COMMAND(ID_PART_SAVE_IMAGE, &CKorvelView::OnPartSaveImage)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ACTUAL, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, &CKorvelView::OnUpdateViewZoomIn)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT, &CKorvelView::OnUpdateViewZoomOut)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FIT, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PART_FRAME, &CKorvelView::OnUpdateViewPartFrame)
    ON_UPDATE_COMMAND_UI(ID_SCENE_REDRAW, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_SCENE_SHADOW, &CKorvelView::OnUpdateSceneShadow)
    ON_UPDATE_COMMAND_UI(ID_RESIZE_SHEET, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_SAVE_IMAGE, &CKorvelView::OnUpdateNeedsSelection)
    // part commands, mouse and keys
    ON_COMMAND(ID_PART_NEW_TEXT, &CKorvelView::OnPartNewText)
    ON_COMMAND(ID_PART_NEW_FRAME, &CKorvelView::OnPartNewFrame)
    ON_COMMAND(ID_PART_NEW_FROM_IMAGE, &CKorvelView::OnPartNewFromImage)
    ON_COMMAND(ID_PART_NEW_FROM_CLIPBOARD, &CKorvelView::OnPartNewFromClipboard)
    ON_COMMAND(ID_PART_OPEN, &CKorvelView::OnPartOpen)
    ON_COMMAND(ID_PART_SAVE_AS, &CKorvelView::OnPartSaveAs)
    ON_COMMAND(ID_PART_COPY, &CKorvelView::OnPartCopy)
    ON_COMMAND(ID_PART_PASTE, &CKorvelView::OnPartPaste)
    ON_COMMAND(ID_ATTRIBUTE_COPY, &CKorvelView::OnAttributeCopy)
    ON_COMMAND(ID_ATTRIBUTE_PASTE, &CKorvelView::OnAttributePaste)
    ON_COMMAND(ID_ATTRIBUTE_PASTE_NO_COLOR, &CKorvelView::OnAttributePasteNoColor)
    ON_COMMAND(ID_COLOR_PASTE, &CKorvelView::OnColorPaste)
    ON_COMMAND(ID_SELECT_UPPER, &CKorvelView::OnSelectUpper)
    ON_COMMAND(ID_SELECT_LOWER, &CKorvelView::OnSelectLower)
    ON_COMMAND(ID_PART_DELETE, &CKorvelView::OnPartDelete)
    ON_COMMAND(ID_PART_TOP, &CKorvelView::OnPartTop)
    ON_COMMAND(ID_PART_UP, &CKorvelView::OnPartUp)
    ON_COMMAND(ID_PART_DOWN, &CKorvelView::OnPartDown)
    ON_COMMAND(ID_PART_BOTTOM, &CKorvelView::OnPartBottom)
    ON_COMMAND(ID_PART_UNBLUR, &CKorvelView::OnPartUnblur)
    ON_COMMAND(ID_PART_SINGLE_COLOR, &CKorvelView::OnPartSingleColor)
    ON_COMMAND(ID_PART_CAST_SHADOW, &CKorvelView::OnPartCastShadow)
    ON_COMMAND(ID_CENTERING, &CKorvelView::OnCentering)
    ON_COMMAND(ID_PASTE_RENDERING, &CKorvelView::OnPasteRendering)
    ON_UPDATE_COMMAND_UI(ID_PART_NEW_TEXT, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_NEW_FRAME, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_NEW_FROM_IMAGE, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_NEW_FROM_CLIPBOARD, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_OPEN, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_SAVE_AS, &CKorvelView::OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_PART_COPY, &CKorvelView::OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_PART_PASTE, &CKorvelView::OnUpdatePartPaste)
    ON_UPDATE_COMMAND_UI(ID_ATTRIBUTE_COPY, &CKorvelView::OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_ATTRIBUTE_PASTE, &CKorvelView::OnUpdateTexturePaste)
    ON_UPDATE_COMMAND_UI(ID_ATTRIBUTE_PASTE_NO_COLOR, &CKorvelView::OnUpdateTexturePaste)
    ON_UPDATE_COMMAND_UI(ID_COLOR_PASTE, &CKorvelView::OnUpdateTexturePaste)
    ON_UPDATE_COMMAND_UI(ID_SELECT_UPPER, &CKorvelView::OnUpdateSelectUpper)
    ON_UPDATE_COMMAND_UI(ID_SELECT_LOWER, &CKorvelView::OnUpdateSelectLower)
    ON_UPDATE_COMMAND_UI(ID_CENTERING, &CKorvelView::OnUpdateCentering)
    ON_UPDATE_COMMAND_UI(ID_PASTE_RENDERING, &CKorvelView::OnUpdateNeedsScene)
    ON_UPDATE_COMMAND_UI(ID_PART_DELETE, &CKorvelView::OnUpdatePartDelete)
    ON_UPDATE_COMMAND_UI(ID_PART_TOP, &CKorvelView::OnUpdatePartForward)
    ON_UPDATE_COMMAND_UI(ID_PART_UP, &CKorvelView::OnUpdatePartForward)
    ON_UPDATE_COMMAND_UI(ID_PART_DOWN, &CKorvelView::OnUpdatePartBackward)
    ON_UPDATE_COMMAND_UI(ID_PART_BOTTOM, &CKorvelView::OnUpdatePartBackward)
    ON_UPDATE_COMMAND_UI(ID_PART_UNBLUR, &CKorvelView::OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_PART_SINGLE_COLOR, &CKorvelView::OnUpdatePartSingleColor)
    ON_UPDATE_COMMAND_UI(ID_PART_CAST_SHADOW, &CKorvelView::OnUpdatePartCastShadow)
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_OPEN_DOCUMENT, &CKorvelView::OnOpenDocumentMessage)
    ON_MESSAGE(WM_CAN_CLOSE, &CKorvelView::OnCanClose)
    ON_WM_DROPFILES()
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CKorvelView::CKorvelView()
{
    draggedRect = FRect{65536, 65536, -1, -1};
}

CKorvelView::~CKorvelView()
{
    FBusyWork::RemoveRunner(*this);
    StopWatchingPageOpener();
    path.reset();
    // The selection must never outlive the scene it names.
    if (selection) selection->DropScene();
    scene.reset();
    textureCopy.reset();
    selection.reset();
    CheckJournal();
    journal.reset();
    partCopy.Clear();
}

void CKorvelView::CheckJournal()
{
    if (!journal) return;
    const int check = journal->Check();
    if (check < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Undoリストが正しくない: %d", check);
        MessageBoxA(GetSafeHwnd(), text, nullptr, MB_OK);
    }
}

BOOL CKorvelView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }

// ---- painting

void CKorvelView::OnDraw(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    if (busyPainting) {
        PaintBusyPicture(dc, client);
        return;
    }
    PaintHatch(dc, client);
    // The hatch covered every mark the window showed.
    shownMarks.clear();
    if (scene) RepaintAll();
}

void CKorvelView::BeginBusyPicture()
{
    if (busyPainting) return;
    paintedWhileBusy = false;
    busyScroll = GetScrollPosition();
    RECT client;
    GetClientRect(&client);
    busyClient = SIZE{client.right - client.left, client.bottom - client.top};
    busyPicture.reset();
    // A window whose paint is still to come (the work began before the toolkit painted it) is
    // drawn now, from the scene as it is before the work changes it: the paints while the work
    // runs show those pixels.
    if (GetSafeHwnd() && GetUpdateRect(nullptr)) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        OnDraw(&dc);
    }
    busyPainting = true;
    busyMarks = shownMarks;
}

void CKorvelView::EndBusyPicture()
{
    if (!busyPainting) return;
    busyPainting = false;
    busyPicture.reset();
    busyMarks.clear();
    // What the window shows may be the picture of before: the scene has the work's result.
    if (paintedWhileBusy && GetSafeHwnd()) Invalidate(FALSE);
    paintedWhileBusy = false;
}

void CKorvelView::PaintBusyPicture(CDC* dc, const RECT& client)
{
    paintedWhileBusy = true;
    const POINT origin = dc->SetViewportOrg(0, 0);
    // The first paint finds the window's pixels as they were shown (a larger window keeps them at
    // the top left): those of the size the window had are kept for every later paint.
    if (!busyPicture) {
        const int w = std::min<int>(busyClient.cx, client.right);
        const int h = std::min<int>(busyClient.cy, client.bottom);
        auto kept = std::make_unique<KeptPicture>();
        if (CDC* canvas = kept->Canvas(w, h)) {
            canvas->BitBlt(0, 0, w, h, dc, 0, 0, SRCCOPY);
            busyPicture = std::move(kept);
            busyClient = SIZE{w, h};
        }
    }
    PaintHatch(dc, client);
    shownMarks.clear();
    if (busyPicture) {
        // The picture moves as the scroll position did (a resized window may have changed it).
        const POINT scroll = GetScrollPosition();
        const LONG dx = busyScroll.x - scroll.x, dy = busyScroll.y - scroll.y;
        dc->BitBlt(dx, dy, busyClient.cx, busyClient.cy,
                   busyPicture->Canvas(busyClient.cx, busyClient.cy), 0, 0, SRCCOPY);
        for (ShownMark m : busyMarks) {
            m.a.x += dx;
            m.b.x += dx;
            m.a.y += dy;
            m.b.y += dy;
            shownMarks.push_back(m);
        }
    }
    dc->SetViewportOrg(origin.x, origin.y);
}

void CKorvelView::PaintHatch(CDC* dc, const RECT& area)
{
    // The hatch lies on the window's own pixels whatever the scroll position.
    const POINT origin = dc->SetViewportOrg(0, 0);
    CBrush hatch(HS_BDIAGONAL, RGB(140, 140, 140));
    dc->FillRect(&area, &hatch);
    dc->SetViewportOrg(origin.x, origin.y);
}

namespace {

// The logical cell under the centre of client pixel p along one axis: the cell whose span
// [cell * scale + origin, (cell + 1) * scale + origin) holds p + 0.5.
long long CellAt(int p, double scale, double origin)
{
    return static_cast<long long>(std::floor((p + 0.5 - origin) / scale));
}

// The client pixels from first to last (inclusive) whose cells lie in 0 .. cells - 1: a
// contiguous run, since the cells grow with the pixels. false when there is none.
bool PixelsOnCells(int first, int last, long long cells, double scale, double origin, int& from,
                   int& to)
{
    from = first;
    while (from <= last && CellAt(from, scale, origin) < 0) ++from;
    to = last;
    while (to >= from && CellAt(to, scale, origin) >= cells) --to;
    return from <= to;
}

}  // namespace

void CKorvelView::PaintWindowArea(CDC* dc, RECT area)
{
    RECT client;
    GetClientRect(&client);
    area.left = std::max(area.left, client.left);
    area.top = std::max(area.top, client.top);
    area.right = std::min(area.right, client.right);
    area.bottom = std::min(area.bottom, client.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return;
    PaintHatch(dc, area);
    const FDib* picture = scene ? scene->GetRenderedImage() : nullptr;
    if (!picture || !picture->GetData() || picture->GetBytesPerPixel() != 3) return;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    // The display mapping as the device context would draw with it: one scale for both axes.
    const double scale = display.GetDeviceScale();
    if (!(scale > 0.0)) return;
    const POINT org = display.GetViewportOrg();
    const POINT win = display.GetWindowOrg();
    const double originX = org.x - win.x * scale;
    const double originY = org.y - win.y * scale;
    int x0, x1, y0, y1;
    if (!PixelsOnCells(area.left, area.right - 1, w, scale, originX, x0, x1) ||
        !PixelsOnCells(area.top, area.bottom - 1, h, scale, originY, y0, y1))
        return;
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    std::unique_ptr<int[]> columns(new (std::nothrow) int[static_cast<size_t>(width)]);
    std::unique_ptr<unsigned char[]> bits(new (std::nothrow) unsigned char[stride * height]);
    if (!columns || !bits) return;
    for (int x = 0; x < width; ++x)
        columns[x] = static_cast<int>(CellAt(x0 + x, scale, originX)) * 3;
    // The rendering is a bottom-up picture: logical row 0, the sheet's top, is its last row.
    const unsigned char* data = picture->GetData();
    const size_t pictureStride = static_cast<size_t>(picture->GetStride());
    for (int y = 0; y < height; ++y) {
        const long long row = h - 1 - CellAt(y0 + y, scale, originY);
        const unsigned char* from = data + static_cast<size_t>(row) * pictureStride;
        unsigned char* to = bits.get() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = from + columns[x];
            to[x * 3] = pixel[0];
            to[x * 3 + 1] = pixel[1];
            to[x * 3 + 2] = pixel[2];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
    SetDIBitsToDevice(dc->GetSafeHdc(), x0, y0, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height), bits.get(),
                      &info, DIB_RGB_COLORS);
}

void CKorvelView::RepaintRectWithoutOverlays(const FRect& r)
{
    if (!scene || !GetSafeHwnd()) return;
    CClientDC dc(this);
    if (!dc.GetSafeHdc()) return;
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    RECT client;
    GetClientRect(&client);
    if (r.left <= r.right && r.top <= r.bottom) {
        // The pixels whose centres lie on r's cells, and those an outline of r is drawn on: its
        // corners go where the cells' corners round to, which at a zoom below 1 may be a pixel
        // that shows a neighbouring cell. One pixel more on every side, for the rounding. A
        // rectangle may reach past the sheet: the hatch is laid again there.
        const double scale = display.GetDeviceScale();
        const POINT org = display.GetViewportOrg();
        const POINT win = display.GetWindowOrg();
        const auto span = [&](double first, double last, double origin, LONG low, LONG high,
                              LONG& from, LONG& to) {
            const double start = first * scale + origin;     // the first cell's near edge
            const double end = (last + 1) * scale + origin;  // the last cell's far edge
            const double a = std::floor(start - 0.5) - 1;
            const double b = std::ceil(std::max(end - 0.5, end - scale + 1.5)) + 1;
            from = static_cast<LONG>(std::clamp(a, double(low), double(high)));
            to = static_cast<LONG>(std::clamp(b, double(low), double(high)));
        };
        // Sheet rows run upwards, window rows downwards.
        const double h = scene->GetHeight();
        RECT area;
        span(r.left, r.right, org.x - win.x * scale, client.left, client.right, area.left,
             area.right);
        span(h - 1 - r.bottom, h - 1 - r.top, org.y - win.y * scale, client.top, client.bottom,
             area.top, area.bottom);
        PaintWindowArea(&dc, area);
    }
    // Every mark shown goes, wherever it lies: one outside the area would otherwise stay, and one
    // partly inside would be drawn again over what the area now shows. An outline goes with its
    // four edges, a line with the rectangle it spans.
    for (const ShownMark& m : shownMarks) {
        const LONG left = std::min(m.a.x, m.b.x), right = std::max(m.a.x, m.b.x);
        const LONG top = std::min(m.a.y, m.b.y), bottom = std::max(m.a.y, m.b.y);
        if (m.line) {
            PaintWindowArea(&dc, RECT{left, top, right + 1, bottom + 1});
            continue;
        }
        PaintWindowArea(&dc, RECT{left, top, right + 1, top + 1});
        PaintWindowArea(&dc, RECT{left, bottom, right + 1, bottom + 1});
        PaintWindowArea(&dc, RECT{left, top, left + 1, bottom + 1});
        PaintWindowArea(&dc, RECT{right, top, right + 1, bottom + 1});
    }
    shownMarks.clear();
}

void CKorvelView::RepaintRect(const FRect& r)
{
    if (!scene) return;
    RepaintRectWithoutOverlays(r);
    if (mouseMode != 4) {
        if (showFrame && selection) DrawPartOutline(selection->GetSelectedIndex());
    } else {
        if (firstPick >= 0) DrawPartOutline(firstPick);
        if (secondPick >= 0) DrawPartOutline(secondPick);
    }
    if (mouseMode == 2) DrawDragMarks();
}

void CKorvelView::RepaintAll()
{
    if (!scene) return;
    RepaintRect(FRect{0, 0, scene->GetWidth() - 1, scene->GetHeight() - 1});
}

void CKorvelView::RepaintPart(int i)
{
    if (!scene) return;
    const FZPart* part = scene->GetPart(i);
    if (!part) return;
    FRect r;
    part->GetRect(r);
    RepaintRect(r);
}

void CKorvelView::DrawPartOutline(int i)
{
    if (!scene || i < 0 || !GetSafeHwnd()) return;
    const FZPart* part = scene->GetPart(i);
    if (!part) return;
    FRect r;
    part->GetRect(r);
    const int h = scene->GetHeight();
    // Sheet rows run upwards, window rows downwards.
    const int topRow = h - 1 - r.bottom;
    const int bottomRow = h - 1 - r.top;
    InvertMark(display, false, POINT{r.left, topRow}, POINT{r.right, bottomRow});
}

void CKorvelView::InvertMark(const FDisplayMapping& mapping, bool line, POINT a, POINT b)
{
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    if (!dc.GetSafeHdc()) return;
    dc.SetROP2(R2_NOT);
    mapping.Apply(&dc);
    // Where the mark goes on the window, as the drawing places it.
    POINT ends[2] = {a, b};
    dc.LPtoDP(ends, 2);
    ShownMark mark{true, ends[0], ends[1]};
    if (!line) {
        mark =
            ShownMark{false, POINT{std::min(ends[0].x, ends[1].x), std::min(ends[0].y, ends[1].y)},
                      POINT{std::max(ends[0].x, ends[1].x), std::max(ends[0].y, ends[1].y)}};
    } else if (mark.a.x == mark.b.x && mark.a.y == mark.b.y) {
        return;  // a line without length draws nothing
    }
    const auto shown = std::find(shownMarks.begin(), shownMarks.end(), mark);
    if (line)
        mapping.DrawLine(&dc, a.x, a.y, b.x, b.y);
    else
        mapping.DrawRectangle(&dc, a.x, a.y, b.x, b.y);
    if (shown != shownMarks.end())
        shownMarks.erase(shown);
    else
        shownMarks.push_back(mark);
}

void CKorvelView::DrawInvertedLine(const FDisplayMapping& mapping, POINT a, POINT b)
{
    InvertMark(mapping, true, a, b);
}

POINT CKorvelView::WindowToSheet(POINT p) const
{
    const POINT logical = display.WindowToLogical(p);
    const int h = scene ? scene->GetHeight() : 0;
    return POINT{logical.x, h - 1 - logical.y};
}

// ---- rendering routines

void CKorvelView::ShadeAllParts()
{
    if (!scene) return;
    ShowStatus("全ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...");
    const int code = scene->ShadeAllParts();
    // Work stopped or refused is the command's own to report.
    if (code < 0 && code != kWorkBoundCode) ShowErrorMessage(this, code);
    ShowStatus("全ﾊﾟｰﾂのﾚﾝﾀﾞﾘﾝｸﾞ終了");
}

void CKorvelView::ShadePart(int i)
{
    if (!scene) return;
    ShowStatus("ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...");
    const int code = scene->ShadePart(i);
    if (code < 0 && code != kWorkBoundCode) ShowErrorMessage(this, code);
    ShowStatus("ﾊﾟｰﾂのﾚﾝﾀﾞﾘﾝｸﾞ終了");
}

void CKorvelView::CompositeRect(const FRect& r)
{
    if (!scene) return;
    FZShadowEx shadow;
    scene->GetShadow(shadow);
    if (shadow.GetType() != 0) {
        ShowStatus("影を作成中。");
        const int code = scene->UpdateShadowMaps();
        if (code < 0) {
            if (code != kWorkBoundCode) ShowErrorMessage(this, code);
            return;
        }
    }
    ShowStatus("ｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞ中。");
    scene->RenderRect(r);
    ShowStatus("ｼｰﾝのﾚﾝﾀﾞﾘﾝｸﾞ終了。");
}

void CKorvelView::CompositeAll()
{
    if (!scene) return;
    CompositeRect(FRect{0, 0, scene->GetWidth() - 1, scene->GetHeight() - 1});
}

void CKorvelView::CompositePart(int i)
{
    if (!scene) return;
    const FZPart* part = scene->GetPart(i);
    if (!part) return;
    FRect r;
    part->GetImage().GetRect(r);
    CompositeRect(r);
}

void CKorvelView::PrepareAllParts()
{
    if (!scene) return;
    const int code = scene->PrepareAllParts();
    if (code < 0 && code != kWorkBoundCode) ShowErrorMessage(this, code);
}

// ---- status texts

void CKorvelView::ShowStatus(const char* text)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !text) return;
    frame->SendMessage(WM_STATUS_TEXT, std::strlen(text) + 1, reinterpret_cast<LPARAM>(text));
}

void CKorvelView::StartTimedStatus(const char* text)
{
    stopwatch.Start();
    ShowStatus(text);
    timedStatusOpen = true;
    workStopped = false;
    workFailure.clear();
    // The request's work starts here, after the window system's last drawing.
    ClearUpperVectorState();
}

void CKorvelView::FinishIfOpen()
{
    if (!timedStatusOpen) return;
    const char* end = workFailure.empty() ? "処理終了。" : workFailure.c_str();
    Finish(workStopped ? kStoppedStatus : end);
}

void CKorvelView::NoteWorkFailed(const std::string& told)
{
    // The first sentence says what failed; the advice that follows it stays in the box.
    static const std::string kFullStop = "。";
    const size_t end = told.find(kFullStop);
    workFailure = end == std::string::npos ? told : told.substr(0, end + kFullStop.size());
}

void CKorvelView::Finish(const char* text)
{
    timedStatusOpen = false;
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s 処理時間%7.2f秒。", text,
                                static_cast<double>(stopwatch.GetSeconds()));
    CFrameWnd* frame = GetParentFrame();
    if (!frame || n <= 0) return;
    frame->SendMessage(WM_STATUS_TEXT, std::strlen(line), reinterpret_cast<LPARAM>(line));
}

int CKorvelView::MessageBox(const char* text, const char* caption, UINT type)
{
    // Only the outermost box stops the watch; a command started while it stood open has a
    // stopwatch of its own start, which the end of the box leaves alone.
    // A box that asks the user something stands alone: the box of the work running goes.
    FBusyWork::CloseBox();
    const bool outermost = openBoxes++ == 0;
    const int started = stopwatch.start;
    if (outermost) stopwatch.Pause();
    const int answer = CScrollView::MessageBox(text, caption, type);
    if (outermost && stopwatch.start == started) stopwatch.Resume();
    --openBoxes;
    return answer;
}

// ---- path and scrolling

void CKorvelView::SetPath(const char* p)
{
    path.reset();
    if (!p) return;
    // Paths from the file dialogs and drops are whole; a longer one is kept whole rather than
    // cut into the name of another file.
    const size_t n = std::strlen(p);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1 < 260 ? 260 : n + 1]);
    if (!copy) return;
    std::memcpy(copy.get(), p, n + 1);
    path = std::move(copy);
    // The frame titles the window with the path.
    if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CKorvelView::UpdateScrollSizes()
{
    const float f = display.GetZoom();
    SIZE total;
    if (scene) {
        if (scene->GetWidth() != 0 && scene->GetHeight() != 0)
            total = SIZE{static_cast<int>(static_cast<float>(scene->GetWidth()) * f),
                         static_cast<int>(static_cast<float>(scene->GetHeight()) * f)};
        else
            total = SIZE{4, 4};
    } else {
        const int side = static_cast<int>(4.0f * f);
        total = SIZE{side, side};
    }
    SetScrollSizes(MM_TEXT, total);
    // A smaller total takes the scroll position back into its range: the picture goes with it.
    FollowScrollPosition();
}

void CKorvelView::FollowScrollPosition()
{
    const POINT p = GetScrollPosition();
    display.SetViewportOrg(-p.x, -p.y);
}

void CKorvelView::SetZoomExtents(int width, int height)
{
    display.SetWindowExt(width, height);
    display.SetViewportExt(width, height);
}

void CKorvelView::FollowSheetSize()
{
    if (!scene) return;
    const SIZE spanned = display.GetWindowExt();
    if (spanned.cx == scene->GetWidth() && spanned.cy == scene->GetHeight()) return;
    const float zoom = display.GetZoom();
    display.SetWindowExt(scene->GetWidth(), scene->GetHeight());
    display.SetZoom(zoom);
    UpdateScrollSizes();
}

void CKorvelView::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CScrollView::OnHScroll(code, pos, bar);
    FollowScrollPosition();
}

void CKorvelView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CScrollView::OnVScroll(code, pos, bar);
    FollowScrollPosition();
}

void CKorvelView::OnSize(UINT type, int cx, int cy)
{
    // A larger window takes the scroll position back as well.
    CScrollView::OnSize(type, cx, cy);
    FollowScrollPosition();
}
