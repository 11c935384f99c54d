// CDlgImagePallete: the image-source panel of the colouring remote (dialog 1005), shown in the
// remote's lower frame in place of the palette. It owns the picture that the mapping record and
// the density pattern's image types receive, taken from the image-list picker ("画像ﾘｽﾄ", the
// "Image" folder beside the program), a BMP file or the clipboard, always held in 24 bits, and
// shows it in its picture box, fitted or 1:1 from the top-left. A file that fails to load shows
// the error and leaves the panel holding none; a paste that fails keeps the picture held before.
// The box is painted from a copy of what it shows, made once for the picture, the box's size and
// the way it is shown, so that a repaint does not go over a large picture again.
#pragma once

#include <memory>

#include "CDialog.h"
#include "Gdi.h"

class FDib;

class CDlgImagePallete : public CDialog {
public:
    explicit CDlgImagePallete(CWnd* parent = nullptr);
    ~CDlgImagePallete() override;

    // The held picture, or null.
    FDib* GetImage() const { return m_image.get(); }
    // Holds the given picture (null holds none) and repaints the picture box.
    void SetImage(std::unique_ptr<FDib> image);
    // Paints the picture box: grey, the picture fitted or 1:1 at the top-left, a black frame.
    void DrawImage();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonImageList();
    void OnButtonImageFile();
    void OnButtonClipboard();
    void OnCheckWhole();
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Reads a BMP file; on success it becomes the held picture, else the error is shown.
    void LoadImage(const char* path);
    // Holds picture, converted to 24 bits; 0, or the conversion's code (nothing then changes).
    int TakeImage(FDib& picture);
    // Holds image (null: none) and forgets what the box showed of the picture held before.
    void Hold(std::unique_ptr<FDib> image);

    // What the box shows within its client area for one way of showing the picture, painted
    // for a client area of width x height; no bitmap while nothing is painted.
    struct Painting {
        CBitmap bitmap;
        int width = 0, height = 0;
    };
    // The box's painting for the way of showing (whole: fitted, else 1:1), painted first when
    // the held one was painted for another size or picture; null when no bitmap can be made.
    CBitmap* PaintingFor(CDC& dc, bool whole, int width, int height);

    std::unique_ptr<FDib> m_image;
    Painting m_paintings[2];  // 1:1, fitted
};
