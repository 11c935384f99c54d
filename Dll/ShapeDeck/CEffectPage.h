// CEffectPage: the frame every effect page of the modeling remote shares. A page is a child
// dialog inside the window's group box 7001; its values live only in its controls and are read
// when a fill routine runs, so the page never keeps a copy. The base gives the control
// vocabulary of the pages (spin fields read as signed integers, sliders read as position over
// maximum and moved by the page itself, decimal text fields), forwards Space to the window unless
// the page says otherwise, runs the page's enable and show rules on every message that passes,
// and declares one fill routine per record that the window may ask for; a page overrides the ones
// it owns.
#pragma once

#include <utility>
#include <vector>

#include "CRemoteDialog.h"
#include "ShapeDeckRecords.h"

class CScrollBar;

class __attribute__((visibility("default"))) CEffectPage : public CRemotePage {
public:
    // forwardsSpace false: Space reaches the page's focused control (凸凹, 載せる).
    explicit CEffectPage(UINT templateId, bool forwardsSpace = true);
    ~CEffectPage() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    bool ForwardsSpace() const { return m_forwardsSpace; }

    // Fill routines: they only call the record's setters. The base versions leave the record
    // alone, so a slot whose page is not built yet answers with the caller's record unchanged.
    virtual void GetEffect(FZEffectAffin&) {}
    virtual void GetEffect(FZEffectBaloon&) {}
    virtual void GetEffect(FZEffectBar&) {}
    virtual void GetEffect(FZEffectBeads&) {}
    virtual void GetEffect(FZEffectBend&) {}
    virtual void GetEffect(FZEffectCellPattern&) {}
    virtual void GetEffect(FZEffectColor2Rate&) {}
    virtual void GetEffect(FZEffectColor2Z&) {}
    virtual void GetEffect(FZEffectConvex&) {}
    virtual void GetEffect(FZEffectHole&) {}
    virtual void GetEffect(FZEffectMetaball&) {}
    virtual void GetEffect(FZEffectMotionBlur&) {}
    virtual void GetEffect(FZEffectNamerakaAndDekoboko&) {}
    virtual void GetEffect(FZEffectNet&) {}
    virtual void GetEffect(FZEffectOutline3D&) {}
    virtual void GetEffect(FZEffectOutlineBokashi&) {}
    virtual void GetEffect(FZEffectOutlineExtract&) {}
    virtual void GetEffect(FZEffectOutlineRound&) {}
    virtual void GetEffect(FZEffectPerspective&) {}
    virtual void GetEffect(FZEffectPolygon&) {}
    virtual void GetEffect(FZEffectProjection&) {}
    virtual void GetEffect(FZEffectPutOn&) {}
    virtual void GetEffect(FZEffectSandSlide&) {}
    virtual void GetEffect(FZEffectSphereBlock&) {}
    virtual void GetEffect(FZEffectTwist&) {}
    virtual void GetEffect(FZEffectZarazara&) {}
    virtual void GetEffectSuji(FZEffectSuji&) {}
    virtual void GetEffectCut(float& depth, float& direction, float& tilt) {}
    virtual void GetEffectOutlineFatten(int& width) {}
    virtual void GetEffectOutlineThin(int& width) {}
    virtual void GetEffectOutlineJag(int& size, float& strength) {}
    // The mode of a page with several request keys (輪郭加工, ﾏｯﾋﾟﾝｸﾞ); 0 for the others.
    virtual int GetMode() { return 0; }

    // The control vocabulary, public so that the sample picture and tests read what a fill
    // routine reads.
    // A spin field's edit read as a signed integer (text that is not a number reads 0), held to
    // the range of its up-down as the arrows hold it: a typed value beyond their reach arrives as
    // the nearer end of the range, so that a number typed far beyond it cannot keep a request
    // busy for minutes.
    int Val(int editId) const;
    // A slider's position, and the maximum of its range.
    int Pos(int barId) const;
    int Max(int barId) const;
    // pos / max as a float (0 without the slider or with a maximum of 0).
    float Fraction(int barId) const;
    // 1 when the check box or radio button is checked, else 0.
    int On(int buttonId) const;

protected:
    // Range and start of an up-down; with UDS_SETBUDDYINT the start is written into its edit.
    void InitSpin(int spinId, int lower, int upper, int start);
    // Arrow steps of an up-down larger than one (the platform's steps are single).
    void SetSpinStep(int spinId, int step);
    // Range and start of a slider.
    void InitSlider(int barId, int lower, int upper, int start);
    // Moves the up-down to value, held to its range, which writes the value into its edit.
    void SetSpinPos(int spinId, int value);
    void SetSliderPos(int barId, int position);
    void EnableControl(int id, bool enable);
    void ShowControl(int id, bool show);

    // The page's enable and show rules, run on every message that passes the page and after the
    // clicks that change them, so that they never lag a message behind.
    virtual void UpdateControlStates() {}
    // A slider of the page moved to its new position.
    virtual void OnSliderMoved(int barId) {}

    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()

private:
    void MoveSlider(UINT code, UINT pos, CScrollBar* bar);

    bool m_forwardsSpace;
    std::vector<std::pair<int, int>> m_spinSteps;  // (up-down id, step)
};

// Decimal text read with the C runtime's rules ("12abc" reads 12); false for text that is not a
// number or that reads as infinity or not a number. At most maxChars characters are looked at.
bool ParseDecimal(const char* text, int maxChars, float& out);

// The whole part of value toward zero, held to lo..hi; NaN reads as 0 (held to the range).
int SaturatingInt(double value, int lo, int hi);

// The slots of the effect pages by page id: each page's source registers its module-level object
// when the library loads, and the window reaches a page only through its slot. An empty slot is a
// page not built into the library.
CEffectPage* EffectPageOf(UINT pageId);

class EffectPageRegistration {
public:
    EffectPageRegistration(UINT pageId, CEffectPage* page);
    ~EffectPageRegistration();
    EffectPageRegistration(const EffectPageRegistration&) = delete;
    EffectPageRegistration& operator=(const EffectPageRegistration&) = delete;

private:
    UINT m_pageId;
};
