/*
 * Implements a run-time creatable document that adds no data.
 */
#include "CKorvelDoc.h"

IMPLEMENT_DYNCREATE(CKorvelDoc, CDocument)

BOOL CKorvelDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// Leaves the archive untouched.
void CKorvelDoc::Serialize(CArchive&) {}
