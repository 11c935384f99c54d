#include "CWinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>

#include "BusyMode.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "StandardIds.h"
#include "ToolkitTexts.h"
#include "WinProcess.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()
// clang-format on

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName)
{
    // Constructed before main: nothing of the toolkit may be touched here.
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::Connection idle;
    if (dispatcher)
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            // Idle work reads the document, which busy work is changing.
            if (InBusyMode()) return;
            for (long count = 0; OnIdle(count); ++count) {
            }
        });
    if (m_pMainWnd) QApplication::exec();
    QObject::disconnect(idle);
    return ExitInstance();
}

BOOL CWinApp::OnIdle(long count)
{
    if (count == 0)
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
    return FALSE;
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate) m_templates.emplace_back(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (int i = 1; i < m_argc && m_argv; ++i) {
        const char* arg = m_argv[i];
        if (!arg || !*arg || arg[0] == '-') continue;  // options of the toolkit or the program
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = arg;
        return;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    if (m_templates.empty()) return FALSE;
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return m_templates.front()->OpenDocumentFile(info.m_strFileName) != nullptr;
        default:
            return TRUE;
    }
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (CCmdTarget::OnCmdMsg(id, code, cmdUI)) return TRUE;
    for (const auto& t : m_templates)
        if (t->OnCmdMsg(id, code, cmdUI)) return TRUE;
    return FALSE;
}

BOOL LoadToolkitTranslations()
{
    // Owned by the running toolkit: a toolkit started anew loads it again.
    static QPointer<QTranslator> loaded;
    if (loaded) return TRUE;
    if (!QCoreApplication::instance()) return FALSE;
    // The texts the toolkit takes from the locale rather than from its translation (the type names
    // of files, sizes) follow the program's language too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return FALSE;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return TRUE;
}

// The toolkit speaks the program's language from its start.
int AfxWinMain(int argc, char** argv)
{
    // Before anything can start a program by name: the toolkit's libraries look such programs up
    // through this process's search path.
    KeepOwnSearchPathAbsolute();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    std::unique_ptr<QApplication> toolkit;
    static int toolkitArgc = 0;
    if (!QApplication::instance()) {
        toolkitArgc = argc;
        toolkit = std::make_unique<QApplication>(toolkitArgc, argv);
    }
    LoadToolkitTranslations();
    app->m_argc = toolkit ? toolkitArgc : argc;
    app->m_argv = argv;
    if (app->m_pszAppName.IsEmpty())
        app->m_pszAppName = QApplication::applicationName().toUtf8().constData();
    int code;
    if (!app->InitInstance()) {
        // The main window may exist when start-up failed after creating it.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
        return code == 0 ? 1 : code;
    }
    code = app->Run();
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return code;
}
