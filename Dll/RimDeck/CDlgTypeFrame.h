// CDlgTypeFrame: the picture-frame page (template 3002): the moulding's tilt as a direction
// (inward or outward) and an angle. Its type button is hidden in the frame dialog, so the page is
// reached only by a record handed in from outside.
#pragma once

#include "CDialog.h"
#include "FZFramePicture.h"

class __attribute__((visibility("default"))) CDlgTypeFrame : public CDialog {
public:
    explicit CDlgTypeFrame(CWnd* parent = nullptr);
    ~CDlgTypeFrame() override;

    // Fills picture from the controls (from the page's own block while it has no window).
    void GetFramePicture(FZFramePicture& picture) const;
    // The same reading kept under its second name; nothing calls it.
    void GetFramePictureByControls(FZFramePicture& picture) const { GetFramePicture(picture); }
    // Shows picture in the controls; nothing in the program calls it.
    void SetFramePicture(const FZFramePicture& picture);
    const FZFramePicture& GetOwnPicture() const { return m_picture; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnEdited();

    DECLARE_MESSAGE_MAP()

private:
    FZFramePicture m_picture;
};
