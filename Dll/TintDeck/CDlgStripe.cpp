#include "CDlgStripe.h"

#include "FZEffectStripe.h"
#include "TintDeckIds.h"

CDlgStripe::CDlgStripe(CWnd* parent) : CRemotePage(IDD_STRIPE, parent) {}

CDlgStripe::~CDlgStripe() = default;

void CDlgStripe::GetEffect(FZEffectStripe&) {}
