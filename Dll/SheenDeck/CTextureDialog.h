// CTextureDialog: what the three texture parameter dialogs share. Each edits a copy of the
// remote's texture record, shows it on its own sample picture and hands the copy back only after
// OK; the sample shape the user stepped to is handed back whatever the result.
#pragma once

#include "CDialog.h"
#include "FZAttributeEx.h"
#include "FZAttributeSample.h"

class CScrollBar;

class __attribute__((visibility("default"))) CTextureDialog : public CDialog {
public:
    CTextureDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

    void SetAttribute(const FZAttributeEx& attribute, int colorBind)
    {
        m_attribute = attribute;
        m_nColorBind = colorBind;
    }
    void GetAttribute(FZAttributeEx& out) const { out = m_attribute; }
    void SetSampleShape(int shape) { m_nSampleShape = shape; }
    int GetSampleShape() const { return m_nSampleShape; }
    const FZAttributeSample& GetSample() const { return m_sample; }

protected:
    // Renders the sample with the copy and the current shape and shows it in the sample static: for
    // a change of the texture or the shape.
    void RefreshSample();
    // Shows the picture last rendered, as a paint does: nothing is rendered.
    void ShowSample();
    void StepShape(int direction);
    // Makes the sample static square, builds the sample's scene for it and renders it with the copy.
    void InitSample();
    void SetBarRange(int id, int maxPos);
    // Sets the bar from a value: saturated, then held to the bar's range.
    void SetBarPosition(int id, double value);
    int BarPos(int id) const;
    // Moves the bar as the scroll action says (kept within its range) and returns its position.
    int Scroll(CScrollBar* bar, UINT code, UINT thumb);
    void EnableControl(int id, bool enable);

    int m_nColorBind = 0;
    FZAttributeEx m_attribute;
    FZAttributeSample m_sample;
    int m_nSampleShape = 1;
};
