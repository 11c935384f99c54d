// CDlgCheck: the tile page of the colouring remote (dialog 1002), shown inside the remote's
// group box. Its fields, bars and buttons hold the block size, joint width and colour, angle, tile
// shape, brick proportion, corner cut and rounding and the colouring mode; the remote has the page
// write them into the host's record (GetEffect) and then adds the palette's colours. For triangles
// and hexagons the page gives the block the height that makes the tiles regular.
#pragma once

#include "CRemoteDialog.h"

class CScrollBar;
class FZEffectTile;

class CDlgCheck : public CRemotePage {
public:
    explicit CDlgCheck(CWnd* parent = nullptr);
    ~CDlgCheck() override;

    // Shape, joint width, block size, corners, transparent joints, row shift, angle, colour mode
    // and joint colour, in that order; the colours and their count stay as the record has them.
    void GetEffect(FZEffectTile& record);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnButtonJointColor();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    // Paints button 1001 in the joint colour, without a caption.
    void DrawJointColor();

    DECLARE_MESSAGE_MAP()

private:
    // The joint colour's label and button are usable only while the joints are not transparent.
    void UpdateJointColorState();

    unsigned char m_jointColor[3] = {255, 255, 255};
};
