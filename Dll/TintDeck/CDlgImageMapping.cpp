#include "CDlgImageMapping.h"

#include "FZMapping.h"
#include "TintDeckIds.h"

CDlgImageMapping::CDlgImageMapping(CWnd* parent) : CRemotePage(IDD_IMAGE_MAPPING, parent) {}

CDlgImageMapping::~CDlgImageMapping() = default;

void CDlgImageMapping::GetMapping(FZMapping&, float&, float&) {}
