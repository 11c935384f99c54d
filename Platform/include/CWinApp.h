// CWinApp: the program's one application object, constructed before main runs (it touches no
// toolkit then). AfxWinMain starts the toolkit, runs InitInstance and then the message loop (Run)
// with OnIdle whenever the loop runs dry, and ends with ExitInstance. Commands that neither the view
// nor the frame handle reach the application last.
#pragma once

#include "CCmdTarget.h"
#include "CString.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CWnd;

// The command line: the first argument that is not an option names a file to open.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
    CString m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int Run();
    // Once after the message loop runs dry, with count 0, and again with rising counts while it
    // returns TRUE. The base updates the main frame's bars.
    virtual BOOL OnIdle(long count);
    virtual int ExitInstance();

    // Settings of the class library that this layer keeps no state for: the control container,
    // the registry key and the recent-file list (no recent files are kept).
    void EnableControlContainer() {}
    void SetRegistryKey(LPCSTR key) { m_strRegistryKey = key; }
    void LoadStdProfileSettings(UINT maxRecentFiles = 4) { m_nMaxRecentFiles = maxRecentFiles; }

    // The application takes the template over.
    void AddDocTemplate(CDocTemplate* docTemplate);
    void ParseCommandLine(CCommandLineInfo& info);
    // FileNew and FileOpen create the document, frame and view through the first template; FileOpen
    // also gives the document its path. FALSE when that fails.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    // What the standard New command does: a new document through the first template.
    void OnFileNew();

    BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    CString m_strRegistryKey;
    UINT m_nMaxRecentFiles = 4;
    int m_argc = 0;
    char** m_argv = nullptr;

protected:
    void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    int m_nIdleHandler = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Starts the toolkit (unless it runs already), then InitInstance, Run and ExitInstance of the one
// application object; returns the exit code.
int AfxWinMain(int argc, char** argv);
