// CDlgImageMapping: the image-mapping page of the colouring remote (dialog 1004), shown inside the
// remote's group box. Its scale and angle fields, the repeat, seamless and fit boxes and the
// stretch bar hold how the image-source panel's picture is laid onto a part; the remote has the
// page write them into the host's mapping record after the record has received the picture. The
// page keeps no values of its own: they are its controls.
#pragma once

#include "CRemoteDialog.h"

class CScrollBar;
class FZMapping;
struct NMHDR;

class CDlgImageMapping : public CRemotePage {
public:
    explicit CDlgImageMapping(CWnd* parent = nullptr);
    ~CDlgImageMapping() override;

    // Scale, angle, repeat, seamless, fit and smoothing into the record, and the stretch bar's
    // share of its range into both floats.
    void GetMapping(FZMapping& record, float& stretchX, float& stretchY);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCheckRepeat();
    void OnCheckFit();
    void OnChangeScale();
    void OnDeltaposScaleSpin(NMHDR* header, LRESULT* result);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);

    DECLARE_MESSAGE_MAP()

private:
    void EnableScale(BOOL enable);
};
