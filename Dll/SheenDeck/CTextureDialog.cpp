/*
 * Keeps the bars, the texture copy and the sample picture of a parameter dialog together. A
 * derived dialog sets its bar ranges and positions, calls InitSample once the controls exist, and
 * from then on changes the copy and calls RefreshSample.
 */
#include "CTextureDialog.h"

#include "CScrollBar.h"
#include "SheenDeckIds.h"
#include "SliderValue.h"

void CTextureDialog::RefreshSample()
{
    // SetShape returns early for an unchanged shape, so SetAttribute has to bring in the new
    // texture; for a changed shape, SetShape carries that texture over to the new part.
    m_sample.SetAttribute(&m_attribute, m_nColorBind);
    m_sample.SetShape(m_nSampleShape);
    ShowSample();
}

void CTextureDialog::ShowSample() { m_sample.Draw(GetDlgItem(IDC_SAMPLE)); }

void CTextureDialog::StepShape(int direction)
{
    m_nSampleShape += direction;
    // Steps wrap from 4 to 1 and from 1 to 4; starting from a shape such as 101, either direction
    // lands on 1.
    if (m_nSampleShape > 4) m_nSampleShape = 1;
    if (m_nSampleShape < 1) m_nSampleShape = 4;
    RefreshSample();
}

void CTextureDialog::InitSample()
{
    // Squared first, because Init takes the scene size from the control's client area.
    MakeSampleSquare(this, GetDlgItem(IDC_SAMPLE));
    m_sample.Init(GetDlgItem(IDC_SAMPLE));
    RefreshSample();
}

void CTextureDialog::SetBarRange(int id, int maxPos)
{
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id))) bar->SetScrollRange(0, maxPos);
}

void CTextureDialog::SetBarPosition(int id, double value)
{
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id))) {
        int lo = 0;
        int hi = 0;
        bar->GetScrollRange(&lo, &hi);
        bar->SetScrollPos(BarPosition(value, lo, hi));
    }
}

int CTextureDialog::BarPos(int id) const
{
    auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id));
    return bar ? bar->GetScrollPos() : 0;
}

int CTextureDialog::Scroll(CScrollBar* bar, UINT code, UINT thumb)
{
    int lo = 0;
    int hi = 0;
    bar->GetScrollRange(&lo, &hi);
    bar->SetScrollPos(BarPosition(ScrolledPosition(code, thumb, bar->GetScrollPos()), lo, hi));
    return bar->GetScrollPos();
}

void CTextureDialog::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}
