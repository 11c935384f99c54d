// The real program started on a real X server (the script beside this file starts one and names
// it in DISPLAY) from a folder where stand-ins are planted under the names of programs that the
// toolkit's libraries and the desktop's openers start by name, with an empty or a relative entry in
// its search path and no session bus address: the session bus's library then starts its launcher
// by name as the toolkit comes up. Nothing planted runs, neither while the program starts nor
// while it runs, nor while it closes.
#include "ProgramFiles.h"
#include "PlantedPrograms.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// After the toolkit's headers: the X headers define names they use.
#include "XScreen.h"
#include "BuildPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace xscreen;
namespace fs = std::filesystem;

class XStartUpTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* work = std::getenv("KORVEL_XINPUT_WORK");
        ASSERT_TRUE(work && *work) << "run by xinput-test.sh, which names its work folder";
        m_work = fs::path(work) / "startup";
        fs::remove_all(m_work);
        fs::create_directories(m_work / "program");
        for (const auto& entry : fs::directory_iterator(kProgramDir)) {
            const std::string name = entry.path().filename().string();
            if (name == "Korvel" || entry.path().extension() == ".so")
                PlaceProgramFile(entry.path(), m_work / "program" / name);
        }
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(10000);
        }
    }

    fs::path m_work;
    QProcess m_program;
};

TEST_F(XStartUpTest, NoProgramPlantedInTheCurrentFolderRuns)
{
    XScreen x;
    ASSERT_TRUE(x.display()) << "no X server in DISPLAY";
    std::vector<std::string> names = kOpenerHelpers;
    names.push_back("dbus-launch");
    const struct {
        const char* path;
        const char* planted;  // the folder, below the current one, that the entry names
    } cases[] = {
        {":/usr/bin:/bin", ""},
        {"rel:/usr/bin", "rel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const fs::path here = m_work / "here";
        fs::remove_all(here);
        fs::create_directories(here / c.planted);
        PlantPrograms(here / c.planted, names, m_work);
        for (const std::string& name : names) fs::remove(RunMark(m_work, name));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* unset : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) env.remove(unset);
        env.insert("PATH", c.path);
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(QString::fromStdString(here.string()));
        const QString log = QString::fromStdString((m_work / "program.log").string());
        m_program.setStandardOutputFile(log, QIODevice::Append);
        m_program.setStandardErrorFile(log, QIODevice::Append);
        m_program.start(QString::fromStdString((m_work / "program" / "Korvel").string()), {});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        const Window main = x.WaitForWindow("無題 - Korvelaine", 60s);
        ASSERT_NE(main, 0u) << "the main window did not show";
        // A while at work, then closed as the close box closes it.
        Pause(2000ms);
        x.Close(main);
        ASSERT_TRUE(m_program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        // A stand-in started last would still be on its way: its mark has time to appear.
        Pause(500ms);
        EXPECT_EQ(ProgramsThatRan(m_work, names), std::vector<std::string>{});
    }
}

}  // namespace
