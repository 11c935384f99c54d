// Direct editing on the view: a left click selects the part under the cursor, a drag moves the
// selected part (only inverted marks are drawn while dragging; the scene is composited once, at
// the release), the arrow keys nudge it, Shift with a right click probes the point and a right
// click opens the part's context menu. While parts are picked for combining the left button
// serves the picking.
#include "CKorvelView.h"

#include "CDlgCombineParts.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "ErrorMessage.h"
#include "FPartSelection.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "KorvelIds.h"
#include "WinInput.h"

#include <cstdio>
#include <memory>
#include <new>

// ---- coordinates and marks

POINT CKorvelView::SheetToWindow(POINT sheet) const
{
    // Without a scene the height counts as 0, so the method still returns a point.
    const int h = scene ? scene->GetHeight() : 0;
    // The sheet's y axis points up and the window's down. With a sheet 600 high, sheet y 0 becomes
    // row 599 and sheet y 599 becomes row 0, before the display applies its own mapping.
    return display.LogicalToWindow(POINT{sheet.x, h - 1 - sheet.y});
}

// Maps two opposite corners through SheetToWindow. The results are not sorted, so the returned
// RECT keeps the corner order of r after the vertical flip.
RECT CKorvelView::SheetRectToWindow(const FRect& r) const
{
    const POINT a = SheetToWindow(POINT{r.left, r.top});
    const POINT b = SheetToWindow(POINT{r.right, r.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

// Takes r in window pixels. The mark is inverted, so a second call with the same r removes it.
void CKorvelView::DrawDragOutline(const RECT& r)
{
    InvertMark(dragMapping, false, POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

// Draws the outline and the rubber line from the values OnMouseMove last drew them with. A call
// therefore puts both marks back on a fresh picture, or takes them off one that still shows them.
void CKorvelView::DrawDragMarks()
{
    DrawDragOutline(dragOutline);
    DrawInvertedLine(dragMapping, pressPoint, lastPoint);
}

// ---- the left button

void CKorvelView::OnLButtonDown(UINT flags, CPoint point)
{
    if (!scene) return;
    pressPoint = point;
    lastPoint = point;
    RECT client;
    GetClientRect(&client);
    // The drag marks are given in client pixels, so their mapping covers the client area at zoom
    // 1, whatever zoom the view itself shows.
    dragMapping.SetWindowExt(client.right - client.left, client.bottom - client.top);
    dragMapping.SetZoom(1.0f);
    // Picking returns before SelectAt, so picking a part for combining neither changes the
    // selection here nor starts a drag.
    if (mouseMode == 4) {
        PickCombinePart(point, (flags & MK_CONTROL) != 0);
        buttonDown = 1;
        return;
    }
    // This must come before SelectAt, while the old index can still be read; the new part's
    // outline is drawn further down.
    if (showFrame && selection) DrawPartOutline(selection->GetSelectedIndex());
    int changed = 0;
    if (selection) {
        const POINT at = WindowToSheet(point);
        changed = selection->SelectAt(at.x, at.y);
    }
    // Index 0 is the base sheet. It can be selected and enters mode 1, but it gets no move cursor,
    // and OnMouseMove starts no drag for it.
    const int e = selection ? selection->GetSelectedIndex() : -1;
    if (e >= 0) {
        mouseMode = 1;
        if (showFrame) DrawPartOutline(e);
        if (e != 0) SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEALL));
        // Only a result of 1 from SelectAt makes an undo group.
        if (journal && changed == 1) {
            journal->NewGroup();
            journal->RecordSelection(scene.get(), e);
            EndRecording();
        }
    }
    buttonDown = 1;
}

// Mode 1 means pressed on a part, mode 2 means dragging. The first move after the press turns 1
// into 2, so a click without a move never reaches MovePartBy.
void CKorvelView::OnMouseMove(UINT, CPoint point)
{
    if (!buttonDown) return;
    const int selected = selection ? selection->GetSelectedIndex() : -1;
    bool starting = false;
    if (mouseMode == 1 && selected > 0 && scene) {
        FZPart* part = scene->GetPart(selected);
        if (part) {
            part->GetRect(draggedRect);
            dragStartOutline = SheetRectToWindow(draggedRect);
            dragOutline = dragStartOutline;
            // Drawn once here because the common step below begins by drawing the outline again to
            // erase it; without this the first erase would leave a mark instead.
            DrawDragOutline(dragOutline);
            mouseMode = 2;
            starting = true;
        }
    }
    if (mouseMode == 2) {
        SetCursor(AfxGetApp()->LoadStandardCursor(IDC_SIZEALL));
        // Drawn again, a mark goes. A drag that starts has no rubber line yet.
        if (!starting) DrawInvertedLine(dragMapping, pressPoint, lastPoint);
        DrawInvertedLine(dragMapping, pressPoint, point);
        DrawDragOutline(dragOutline);
        // The step is taken from the last point, not from the press. Moving from (100,100) to
        // (103,98) gives dx 3 and dy -2, and an outline with left 50 goes to 53.
        const int dx = point.x - lastPoint.x;
        const int dy = point.y - lastPoint.y;
        dragOutline = RECT{dragOutline.left + dx, dragOutline.top + dy, dragOutline.right + dx,
                           dragOutline.bottom + dy};
        DrawDragOutline(dragOutline);
    }
    // Updated in every mode while the button is down. The next move erases the rubber line that
    // ends here, so this must equal the point just drawn to.
    lastPoint = point;
}

void CKorvelView::OnLButtonUp(UINT, CPoint point)
{
    if (!scene || mouseMode == 0) return;
    releasePoint = point;
    if (mouseMode == 1) {
        mouseMode = 0;
    } else if (mouseMode == 4) {
        // With fewer than two parts picked, the mode stays 4 and the next click goes on picking.
        if (firstPick >= 0 && secondPick >= 0) {
            // These values stand when the dialog has no window to ask.
            int method = 1, passes = 0, removeSources = 1;
            if (combineDialog && combineDialog->GetSafeHwnd())
                combineDialog->GetCombineSettings(method, passes, removeSources);
            CombinePickedParts(method, passes, removeSources);
            mouseMode = 0;
            DrawPartOutline(firstPick);
            DrawPartOutline(secondPick);
            if (combineDialog && combineDialog->GetSafeHwnd()) combineDialog->ResetCombineButton();
        }
    } else if (mouseMode == 2) {
        // Erased up to lastPoint, where the line was last drawn, since the release may come at
        // another point.
        DrawInvertedLine(dragMapping, pressPoint, lastPoint);
        // The drag is over before the move repaints, so that the repaint draws no drag marks.
        mouseMode = 0;
        const int i = selection ? selection->GetSelectedIndex() : -1;
        if (i > 0) {
            // Both ends are converted and then subtracted, so the move is worked out once in sheet
            // units and no rounding from the single mouse steps adds up.
            const POINT s0 = WindowToSheet(pressPoint);
            const POINT s1 = WindowToSheet(releasePoint);
            MovePartBy(i, s1.x - s0.x, s1.y - s0.y);
        }
    }
    buttonDown = 0;
    Invalidate(FALSE);
}

// ---- moving

void CKorvelView::MovePartBy(int i, int dx, int dy)
{
    // A drag that ends where it began stops here, with no undo group and no modified mark.
    if (!scene || (dx == 0 && dy == 0)) return;
    FZPart* part = scene->GetPart(i);
    if (!part) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FRect update;
    // Taken before the move. Joined with the area after it, it lets the place the part left be
    // composited as well as the place it reached.
    scene->GetPartUpdateRect(i, update);
    int left = 0, top = 0;
    part->GetPos(left, top);
    // The part stops where a document could no longer hold its position.
    part->SetStorablePos(static_cast<long long>(left) + dx, static_cast<long long>(top) + dy);
    FRect after;
    scene->GetPartUpdateRect(i, after);
    update.Union(after);
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    if (journal) {
        journal->NewGroup();
        // Recorded after SetStorablePos, so the journal reads the position the part really got,
        // which may be short of the one asked for.
        journal->RecordPosition(scene.get(), i);
        EndRecording();
    }
    Finish("ﾊﾟｰﾂを移動しました。");
}

void CKorvelView::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_F12) return;
    // GetKeyState returns a negative value while the key is held down.
    const int step = GetKeyState(VK_SHIFT) < 0 ? shiftStep : 1;
    int dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT: dx = -step; break;
    case VK_RIGHT: dx = step; break;
    // Sheet y points up: Up moves the part up on the screen.
    case VK_UP: dy = step; break;
    case VK_DOWN: dy = -step; break;
    default: return;
    }
    const int i = selection ? selection->GetSelectedIndex() : -1;
    // The base sheet, index 0, is not nudged. Each key message that moves a part, auto-repeat
    // included, composites and makes an undo group of its own.
    if (i > 0) MovePartBy(i, dx, dy);
}

// ---- the right button

void CKorvelView::OnRButtonUp(UINT flags, CPoint point)
{
    // The flags must equal MK_SHIFT exactly; with Ctrl held as well, the click opens the menu.
    if (flags == MK_SHIFT) {
        ProbeAt(point);
        return;
    }
    if (!selection || !selection->GetScene()) return;
    // The menu serves the selected part, even if the cursor is over another one.
    const int i = selection->GetSelectedIndex();
    if (i < 0) return;
    ShowPartMenu(i, point);
    Invalidate(FALSE);
}

void CKorvelView::ProbeAt(POINT client)
{
    if (!scene) return;
    const POINT at = WindowToSheet(client);
    const int count = scene->GetPartCount();
    if (count <= 0) return;
    // One slot for each part, the capacity passed to HitTest. If memory runs out the probe ends
    // without a message.
    std::unique_ptr<int[]> hits(new (std::nothrow) int[count]);
    if (!hits || scene->HitTest(at.x, at.y, count, hits.get()) < 1) return;
    const int n = hits[0];
    const FZPart* part = scene->GetPart(n);
    int lx = 0, ly = 0;
    // lx and ly index the rows below, so they may be used only after SheetToLocal has returned 0.
    if (!part || part->SheetToLocal(at.x, at.y, lx, ly) != 0) return;
    const float z = part->GetZRows()[ly][lx];
    // The rate is shown as a fraction of 255: 255 prints as 1.00 and 128 as 0.50.
    const int c = part->GetRateRows()[ly][lx];
    char text[128];
    std::snprintf(text, sizeof text, "partNo=%d, x=%d, y=%d, lx=%d, ly=%d, z=%7.2f, rate=%4.2f", n,
                  static_cast<int>(at.x), static_cast<int>(at.y), lx, ly, static_cast<double>(z),
                  c / 255.0);
    ShowStatus(text);
}

void CKorvelView::ShowPartMenu(int i, POINT client)
{
    if (!scene) return;
    const int n = scene->GetPartCount();
    const FZPart* part = scene->GetPart(i);
    if (!part) return;
    const UINT grey = MF_GRAYED;
    const UINT texture = textureCopy ? 0 : grey;
    struct Item {
        UINT flags;
        UINT id;
        const char* text;
        void (CKorvelView::*run)();
    };
    // One table both fills the menu and finds the command to run. With n = 4, part 3 is the
    // topmost and cannot go forward, part 1 cannot go back, and part 0 can do neither.
    const Item items[] = {
        {i == 0 ? grey : 0, ID_CONTEXT_DELETE, "削除", &CKorvelView::OnPartDelete},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {i == 0 || i == n - 1 ? grey : 0, ID_CONTEXT_TOP, "最も手前へ移動", &CKorvelView::OnPartTop},
        {i == 0 || i == n - 1 ? grey : 0, ID_CONTEXT_UP, "手前へ移動", &CKorvelView::OnPartUp},
        {i == 0 || i == 1 ? grey : 0, ID_CONTEXT_DOWN, "奥へ移動", &CKorvelView::OnPartDown},
        {i == 0 || i == 1 ? grey : 0, ID_CONTEXT_BOTTOM, "最も奥へ移動", &CKorvelView::OnPartBottom},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {0, ID_CONTEXT_UNBLUR, "ﾎﾞｶｼ解除", &CKorvelView::OnPartUnblur},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {part->GetColorBind() == 0 ? MF_CHECKED : 0, ID_CONTEXT_SINGLE_COLOR, "単一色",
         &CKorvelView::OnPartSingleColor},
        {i == 0 ? grey : (part->GetCastShadow() ? MF_CHECKED : 0), ID_CONTEXT_CAST_SHADOW, "影を落とす",
         &CKorvelView::OnPartCastShadow},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {0, ID_CONTEXT_PART_COPY, "ﾊﾟｰﾂをｺﾋﾟｰ", &CKorvelView::OnPartCopy},
        {partCopy.IsEmpty() ? grey : 0, ID_CONTEXT_PART_PASTE, "ﾊﾟｰﾂを貼り付け", &CKorvelView::OnPartPaste},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {0, ID_CONTEXT_ATTRIBUTE_COPY, "質感をｺﾋﾟｰ", &CKorvelView::OnAttributeCopy},
        {texture, ID_CONTEXT_ATTRIBUTE_PASTE, "質感を貼り付け", &CKorvelView::OnAttributePaste},
        {texture, ID_CONTEXT_ATTRIBUTE_PASTE_NO_COLOR, "質感を貼り付け(色以外)",
         &CKorvelView::OnAttributePasteNoColor},
        {texture, ID_CONTEXT_COLOR_PASTE, "色のみ貼り付け", &CKorvelView::OnColorPaste},
        {MF_SEPARATOR, 0, nullptr, nullptr},
        {i + 1 >= n ? grey : 0, ID_CONTEXT_SELECT_UPPER, "手前のﾊﾟｰﾂを選択", &CKorvelView::OnSelectUpper},
        {i <= 0 ? grey : 0, ID_CONTEXT_SELECT_LOWER, "奥のﾊﾟｰﾂを選択", &CKorvelView::OnSelectLower},
    };
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const Item& item : items) {
        if (item.flags & MF_SEPARATOR)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING | item.flags, item.id, item.text);
    }
    // TrackPopupMenu expects screen coordinates, while the click came in client coordinates.
    POINT at = client;
    ClientToScreen(&at);
    // With TPM_RETURNCMD the chosen id is returned instead of being sent as a command message; 0
    // means that nothing was chosen.
    const UINT picked = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    menu.DestroyMenu();
    for (const Item& item : items) {
        // Separators also have id 0, so a dismissed menu would match one; testing run first keeps
        // a null method pointer from being called.
        if (item.run && item.id == picked) {
            (this->*item.run)();
            break;
        }
    }
}
