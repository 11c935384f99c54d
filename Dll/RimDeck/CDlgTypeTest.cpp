/*
 * Ties the page to its dialog template and handles no messages itself.
 */
#include "CDlgTypeTest.h"

#include "RimDeckIds.h"

CDlgTypeTest::CDlgTypeTest(CWnd* parent) : CDialog(IDD_TYPE_TEST, parent) {}

CDlgTypeTest::~CDlgTypeTest() = default;

void CDlgTypeTest::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }
