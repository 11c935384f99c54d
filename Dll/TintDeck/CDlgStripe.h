// CDlgStripe: the stripe page of the colouring remote (dialog 1007), shown inside the remote's
// group box. The interval field, the width and crossing bars and the "背景色" radios live in the
// controls; the page itself keeps the direction and profile chosen with its owner-drawn buttons and
// the background colour. The profile buttons show small pictures drawn with the stripe canvas
// itself, so each looks like the cross-section it stands for. The remote has the page write its
// values into the host's record (GetEffect) and then adds the palette's colours.
#pragma once

#include <memory>

#include "CRemoteDialog.h"

class CScrollBar;
class FDib;
class FZEffectStripe;

class CDlgStripe : public CRemotePage {
public:
    static constexpr int kProfileCount = 8;

    explicit CDlgStripe(CWnd* parent = nullptr);
    ~CDlgStripe() override;

    // Interval, width ratio, direction, profile, crossing brightness and the underlay (the part's
    // colours, or the background colour); the colours stay as the record has them.
    void GetEffect(FZEffectStripe& record);

    int GetDirection() const { return m_direction; }
    int GetProfile() const { return m_profile; }
    // The picture of profile k (0 .. 7) while the page's window exists, else null.
    const FDib* GetProfilePicture(int k) const;

    // Button 1101 as a swatch of the background colour, without caption.
    void PaintColorSwatch();
    // A direction button (1126 .. 1131): white, its icon in a black pen 2 pixels wide, framed black
    // when its direction is chosen, else light grey.
    void DrawDirectionButton(int id);
    // A profile button (1118 .. 1125): its picture at the top-left, framed like a direction button.
    void DrawProfileButton(int id);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonColor();
    void OnDirection(UINT id);
    void OnProfile(UINT id);
    void OnProfilePrev();
    void OnProfileNext();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // The eight pictures for the profile buttons' current sizes.
    void BuildProfilePictures();
    void DrawDirectionButtons();
    void DrawProfileButtons();

    unsigned char m_background[3] = {255, 255, 255};
    int m_direction = 1;
    int m_profile = 0;
    std::unique_ptr<FDib[]> m_pictures;
};
