// CAboutDlg: the about box (dialog 100): the program's version and file format, OK, and a button
// that opens the product's home page in the desktop's browser, started directly, never through a
// shell; the box stays open.
#pragma once

#include "CDialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The home-page button: hands the address to the desktop's URL opener.
    void OnHomePage();

    static const char kHomePage[];
    // How the address is opened: the command line of the desktop's URL opener. Tests replace it.
    static HANDLE (*openUrl)(const char* commandLine, int showCmd, HWND owner);

protected:
    DECLARE_MESSAGE_MAP()
};
