// CDlgImagePallete: the image-source panel of the colouring remote (dialog 1005), shown in the
// remote's lower frame in place of the palette. It owns the picture that the mapping record and
// the density pattern's image types receive. The panel slot is in place with its template; the
// ways of getting a picture come with the panel itself, so for now it holds none.
#pragma once

#include <memory>

#include "CDialog.h"

class FDib;

class CDlgImagePallete : public CDialog {
public:
    explicit CDlgImagePallete(CWnd* parent = nullptr);
    ~CDlgImagePallete() override;

    // The held picture, or null.
    FDib* GetImage() const { return m_image.get(); }
    // Holds the given picture (null holds none) and repaints the picture box.
    void SetImage(std::unique_ptr<FDib> image);

private:
    std::unique_ptr<FDib> m_image;
};
