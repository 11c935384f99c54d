// CKorvelApp: the application object: registers the resources and the single-document template,
// creates document, main frame and view from the command line, shows the main window, lets the
// view take dropped files and opens a file named on the command line.
#pragma once

#include "CWinApp.h"

class CKorvelApp : public CWinApp {
public:
    CKorvelApp();
    BOOL InitInstance() override;

protected:
    void OnAppAbout();
    void OnOpenRecentFile(UINT id);
    DECLARE_MESSAGE_MAP()
};
