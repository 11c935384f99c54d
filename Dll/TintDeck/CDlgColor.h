// CDlgColor: the colouring remote "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ" (dialog 1000). Five radio buttons choose one of
// the module-level effect pages shown in the group box; the palette (or, for pictures, the
// image-source panel) sits in the lower frame. "更新" and Space send the host the chosen effect's
// key, four more buttons send keys that need no parameters, and the host pulls the filled records
// back through GetEffect and GetMapping. The settings file also keeps the registered colour sets.
#pragma once

#include "CRemoteDialog.h"

class FZEffectGradation;
class FZEffectTile;
class FZEffectStripe;
class FZEffectDensityPattern;
class FZMapping;
class CDlgCheck;
class CDlgColorPallete;
class CDlgGradation;
class CDlgImageMapping;
class CDlgImagePallete;
class CDlgMetacirclePattern;
class CDlgStripe;

// The seven panels, built when the library is loaded; each window of the remote creates theirs.
CDlgCheck& ColorTilePage();
CDlgColorPallete& ColorPalette();
CDlgGradation& ColorGradationPage();
CDlgImageMapping& ColorImageMappingPage();
CDlgImagePallete& ColorImagePanel();
CDlgMetacirclePattern& ColorDensityPage();
CDlgStripe& ColorStripePage();

class __attribute__((visibility("default"))) CDlgColor : public CRemoteDialog {
public:
    explicit CDlgColor(CWnd* parent);
    CDlgColor(CWnd* host, UINT message);
    ~CDlgColor() override;

    BOOL Create();

    void GetEffect(FZEffectGradation& record);
    void GetEffect(FZEffectTile& record);
    void GetEffect(FZEffectStripe& record);
    void GetEffect(FZEffectDensityPattern& record);
    // Only while the image-source panel holds a picture: a 24-bit copy of it, the mapping page's
    // values and both stretch factors. Otherwise nothing is written.
    void GetMapping(FZMapping& record, float& stretchX, float& stretchY);

    // Shows the page of a page dialog id (1001, 1002, 1004, 1006, 1007) with its caption and the
    // palette's colour range; any other id only repaints.
    void ChangeSubDlg(int panelId);
    void RunUpdate() override;

    // The window keys and the colour sets. Saving writes the whole file beside the old one and
    // puts it in place only when every key was written, so a failed save keeps the old file.
    void LoadParameter();
    void SaveParameter();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonUpdate();
    void OnButtonReverseColor();
    void OnButtonBokashi();
    void OnButtonUniformColor();
    void OnButtonColorEdge();
    void OnRadioGradation();
    void OnRadioCheck();
    void OnRadioStripe();
    void OnRadioMetacirclePattern();
    void OnRadioImageMapping();
    LRESULT OnChangeToColorPanel(WPARAM, LPARAM);
    LRESULT OnChangeToImagePanel(WPARAM, LPARAM);
    LRESULT OnQueryIsImageSet(WPARAM, LPARAM);
    LRESULT OnOperateColorPanel(WPARAM operation, LPARAM value);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Hands the palette's first count colours to a record's colour setter.
    template <class Record>
    void SetPaletteColors(Record& record);
    void HideAllPanels();
};
