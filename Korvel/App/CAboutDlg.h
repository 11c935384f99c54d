// CAboutDlg: the about box (dialog 100): the program's version and file format, OK, and a button
// that opens the product's home page in the desktop's browser (PageOpener.h); the box stays open.
#pragma once

#include "CDialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The home-page button: hands the address to the desktop's opener, or says that the page
    // cannot be opened.
    void OnHomePage();

    static const char kHomePage[];

protected:
    DECLARE_MESSAGE_MAP()
};
