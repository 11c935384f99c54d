// CAboutDlg: the about box: the program's version and file format, and a button that opens the
// product's home page in the desktop's browser (started directly, never through a shell).
#pragma once

#include "WinDef.h"

#include <string>

class CWnd;

class CAboutDlg {
public:
    explicit CAboutDlg(CWnd* parent = nullptr) : parent(parent) {}

    intptr_t DoModal();
    // The home-page button: hands the address to the desktop's URL opener; the box stays open.
    void OnHomePage();

    static const char kHomePage[];
    static const char kVersionText[];
    static const char kFileVersionText[];
    // How the address is opened: the command line of the desktop's URL opener. Tests replace it.
    static HANDLE (*openUrl)(const char* commandLine, int showCmd, HWND owner);

private:
    CWnd* parent;
};
