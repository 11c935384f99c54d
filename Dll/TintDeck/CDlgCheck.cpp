#include "CDlgCheck.h"

#include "FZEffectTile.h"
#include "TintDeckIds.h"

CDlgCheck::CDlgCheck(CWnd* parent) : CRemotePage(IDD_CHECK, parent) {}

CDlgCheck::~CDlgCheck() = default;

void CDlgCheck::GetEffect(FZEffectTile&) {}
