// CDlgResize: the sheet-size dialog. It shows the last rendering with the outlines of all parts and
// a red rectangle for the new sheet, whose corner handles the user drags (or moves the whole
// rectangle with ｻｲｽﾞ固定), types the size of, or fits around all parts with a margin. Sheet
// coordinates have y upwards; the preview's logical coordinates have y downwards.
#pragma once

#include "CDialog.h"
#include "FDisplayMapping.h"
#include "Gdi.h"

class FZScene;

constexpr UINT IDD_RESIZE = 130;
constexpr int IDC_RESIZE_FIT = 1002;
constexpr int IDC_RESIZE_MARGIN = 1003;
constexpr int IDC_RESIZE_PREVIEW = 1001;
constexpr int IDC_RESIZE_CENTER = 1004;
constexpr int IDC_RESIZE_WIDTH = 1009;
constexpr int IDC_RESIZE_HEIGHT = 1010;
constexpr int IDC_RESIZE_FIXED = 1011;

class CDlgResize : public CDialog {
public:
    explicit CDlgResize(CWnd* parent = nullptr);

    // scene := the document; the rectangle := the sheet (the size of the last rendering).
    void SetScene(FZScene* s);
    void GetRect(int& outLeft, int& outBottom, int& outWidth, int& outHeight) const;

    unsigned int margin = 0;
    // The largest margin the field takes.
    static constexpr int kMaxMargin = 100;
    FZScene* scene = nullptr;
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    int handleSize = 20;
    int dragging = 0;
    int draggedCorner = 0;
    FDisplayMapping previewMapping;
    // How often the rendering was reduced onto the preview: once a dialog, however often the
    // preview is drawn.
    int reducedSheetBuilds = 0;

    // Sheet point -> preview point; the same formula converts back.
    POINT SheetToPreview(int x, int y) const;
    int PreviewToSheetY(int py) const;
    // The rectangle's corners in preview points: top-left, top-right, bottom-right, bottom-left.
    void GetCorners(POINT out[4]) const;
    void GetCorners(int l, int b, int w, int h, POINT out[4]) const;
    // Moves the dragged corner to preview point p by the corner table.
    void MoveCorner(int corner, POINT p);
    // Fits the rectangle around every covered pixel of the parts (the base sheet not counted).
    void FitAroundParts();
    void DrawPreview();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // A size no sheet may have is answered as a new sheet of that size is, and the dialog stays.
    void OnOK() override;

    void OnFit();
    void OnChangeWidth();
    void OnChangeHeight();
    void OnFixed();
    void OnLeaveMargin();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    int SheetHeight() const;
    // Dialog client point -> preview point (logical units).
    POINT ToPreview(CPoint point) const;
    void WriteSizeFields();
    void DrawRectOutline(CDC* dc, const POINT c[4]) const;
    void DrawHandle(CDC* dc, POINT c, int penWidth, COLORREF fill) const;
    void SetUpMapping(int sheetWidth, int sheetHeight, int cw, int ch);
    // The margin typed, held to 0..100; HoldMargin also shows the held number in the field.
    int TypedMargin() const;
    void HoldMargin();
    // The rendering reduced through the mapping onto the preview's background, cw x ch pixels,
    // made at the first drawing: false when it cannot be made.
    bool ReduceSheet(CDC* target, int cw, int ch);
    bool writingFields = false;
    CBitmap reducedSheet;
    SIZE reducedSize{0, 0};
};
