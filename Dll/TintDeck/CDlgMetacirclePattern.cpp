#include "CDlgMetacirclePattern.h"

#include "FZEffectDensityPattern.h"
#include "TintDeckIds.h"

CDlgMetacirclePattern::CDlgMetacirclePattern(CWnd* parent) : CDialog(IDD_METACIRCLE_PATTERN, parent)
{
}

CDlgMetacirclePattern::~CDlgMetacirclePattern() = default;

void CDlgMetacirclePattern::GetEffect(FZEffectDensityPattern&) {}

int CDlgMetacirclePattern::GetType() const
{
    FZEffectDensityPattern defaults;
    return defaults.GetType();
}
