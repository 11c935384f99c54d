#include "CKorvelApp.h"

#include "CAboutDlg.h"
#include "CFrameWnd.h"
#include "CKorvelDoc.h"
#include "CKorvelView.h"
#include "CMainFrame.h"
#include "KorvelIds.h"
#include "KorvelResources.h"
#include "ProgramDirectory.h"
#include "SysApi.h"

#include <csignal>
#include <cstdio>

BEGIN_MESSAGE_MAP(CKorvelApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CKorvelApp::OnAppAbout)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CKorvelApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CKorvelApp::CKorvelApp() : CWinApp("Korvelaine") {}

BOOL CKorvelApp::InitInstance()
{
    // A write past the file-size limit then fails like one to a full disk and is reported as
    // such, instead of ending the program and the unsaved work with it.
    std::signal(SIGXFSZ, SIG_IGN);
    EnableControlContainer();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(0);
    RegisterKorvelResources();
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKorvelDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKorvelView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (view) {
        view->DragAcceptFiles();
        if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
            CString name = info.m_strFileName;
            view->SendMessage(WM_OPEN_DOCUMENT, 0, reinterpret_cast<LPARAM>(&name));
        }
    }
    return TRUE;
}

void CKorvelApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CKorvelApp::OnOpenRecentFile(UINT id)
{
    // The program keeps no recent-file list, so no menu item carries these ids.
    char key[16];
    std::snprintf(key, sizeof key, "File%u", id - ID_FILE_MRU_FILE1 + 1);
    char name[MAX_PATH] = {};
    const std::string ini = ProgramDirectory() + "/Korvel.ini";
    GetPrivateProfileStringA("Recent File List", key, "", name, sizeof name, ini.c_str());
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (name[0] && frame && frame->GetActiveView()) {
        CString path(name);
        frame->GetActiveView()->SendMessage(WM_OPEN_DOCUMENT, 0, reinterpret_cast<LPARAM>(&path));
    }
}
