#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "WinProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

struct SplitCase {
    const char* commandLine;
    Words words;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsByThePlatformRules)
{
    EXPECT_EQ(SplitCommandLineA(GetParam().commandLine), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SplitCommandLineTest,
    testing::Values(
        SplitCase{"prog a b", {"prog", "a", "b"}},
        SplitCase{"  prog \t a   b  ", {"prog", "a", "b"}},
        SplitCase{"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
        SplitCase{"prog \"two words\" x", {"prog", "two words", "x"}},
        SplitCase{"prog a\"b c\"d", {"prog", "ab cd"}}, SplitCase{"prog \"\" x", {"prog", "", "x"}},
        SplitCase{"prog \"a \"\"quoted\"\" b\"", {"prog", "a \"quoted\" b"}},
        SplitCase{"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        SplitCase{"prog a\\\"b", {"prog", "a\"b"}},
        SplitCase{"prog a\\b\\\\c", {"prog", "a\\b\\\\c"}},
        SplitCase{"prog \"unterminated quote", {"prog", "unterminated quote"}},
        SplitCase{"prog x;y|z&w `v` $(u) > t", {"prog", "x;y|z&w", "`v`", "$(u)", ">", "t"}},
        SplitCase{"", {}}, SplitCase{"   ", {}}));

TEST(SplitCommandLineTest, NullGivesNoWords) { EXPECT_TRUE(SplitCommandLineA(nullptr).empty()); }

class WinProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/korvel-process-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Started programs run on their own; their work is awaited by the file they leave last.
    static bool AwaitFile(const std::string& path)
    {
        for (int i = 0; i < 1000; ++i) {
            if (fs::exists(path)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    BOOL Start(std::string commandLine, const char* directory = nullptr,
               void* environment = nullptr)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        PROCESS_INFORMATION info{};
        const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                            environment, directory, &startup, &info);
        if (started) {
            EXPECT_NE(info.hProcess, nullptr);
            EXPECT_NE(info.hThread, nullptr);
            EXPECT_NE(info.hProcess, info.hThread);
            EXPECT_GT(info.dwProcessId, 0u);
            EXPECT_EQ(WaitForInputIdle(info.hProcess, 1000), 0u);
            EXPECT_TRUE(CloseHandle(info.hThread));
            EXPECT_TRUE(CloseHandle(info.hProcess));
            EXPECT_FALSE(CloseHandle(info.hProcess));
            EXPECT_EQ(WaitForInputIdle(info.hProcess, 1000), WAIT_FAILED);
        }
        return started;
    }

    std::string m_dir;
};

TEST_F(WinProcessTest, MissingProgramOrEmptyLineFails)
{
    EXPECT_FALSE(Start("korvel-no-such-program-here arg"));
    EXPECT_FALSE(Start(Path("missing")));
    EXPECT_FALSE(Start(""));
    EXPECT_FALSE(Start("\"\" arg"));
    EXPECT_FALSE(Start("true", Path("no-such-folder").c_str()));
}

TEST_F(WinProcessTest, ArgumentsReachTheProgramLiterally)
{
    // With a shell these would make the files a, b and c and never the odd names below.
    const std::string line = "touch " + Path("a;touch") + " \"" + Path("sp ace") + "\" " +
                             Path("$(touch") + " " + Path("c)") + " " + Path("x|y") + " " +
                             Path("last");
    ASSERT_TRUE(Start(line));
    ASSERT_TRUE(AwaitFile(Path("last")));
    for (const char* name : {"a;touch", "sp ace", "$(touch", "c)", "x|y"})
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    for (const char* name : {"a", "sp", "ace", "c", "x", "y"})
        EXPECT_FALSE(fs::exists(Path(name))) << name;
}

TEST_F(WinProcessTest, CurrentDirectoryAndEnvironmentAreHonoured)
{
    ASSERT_TRUE(Start("touch relative", m_dir.c_str()));
    EXPECT_TRUE(AwaitFile(Path("relative")));

    // The test itself asks for a shell here, to read the variable back.
    const std::string block =
        std::string("KORVEL_PROBE=hello") + '\0' + "PATH=/usr/bin:/bin" + '\0' + '\0';
    const std::string line = "sh -c \"echo $KORVEL_PROBE > probe.tmp && mv probe.tmp probe\"";
    ASSERT_TRUE(Start(line, m_dir.c_str(), const_cast<char*>(block.data())));
    ASSERT_TRUE(AwaitFile(Path("probe")));
    std::ifstream in(Path("probe"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "hello");
}

// A started program is still active until it ends; then its exit status is read, as often as asked,
// until its handle is released. A program ended by a signal gives 128 plus the signal's number.
TEST_F(WinProcessTest, TheExitCodeIsReadOnceTheProgramHasEnded)
{
    const struct {
        std::string line;
        DWORD code;
    } cases[] = {
        {"sh -c \"exit 0\"", 0},
        {"sh -c \"exit 3\"", 3},
        {"sh -c \"kill -TERM $$\"", 128 + 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string gate = Path("gate");
        std::string line = "sh -c \"while [ ! -e " + gate + " ]; do sleep 0.01; done; " +
                           c.line.substr(std::string("sh -c \"").size());
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &info));
        DWORD code = 12345;
        ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, STILL_ACTIVE);
        EXPECT_FALSE(GetExitCodeProcess(info.hThread, &code));
        std::ofstream(gate).put('x');
        for (int i = 0; i < 2000 && code == STILL_ACTIVE; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        }
        EXPECT_EQ(code, c.code);
        ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(CloseHandle(info.hThread));
        EXPECT_TRUE(CloseHandle(info.hProcess));
        EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
        fs::remove(gate);
    }
}

TEST(SafeSearchPathTest, KeepsTheAbsoluteFoldersInTheirOrder)
{
    const std::string system = "/usr/local/bin:/usr/bin:/bin";
    const struct {
        const char* path;
        std::string safe;
    } cases[] = {
        {":/usr/bin:/bin", "/usr/bin:/bin"},
        {"/usr/bin:/bin:", "/usr/bin:/bin"},
        {"/usr/bin::/bin", "/usr/bin:/bin"},
        {"rel:/opt/tools/bin:.:./x:../y:/bin", "/opt/tools/bin:/bin"},
        {"/a folder/with spaces:/bin", "/a folder/with spaces:/bin"},
        {"/bin", "/bin"},
        {"", system},
        {":", system},
        {".:rel::", system},
        {nullptr, system},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeSearchPath(c.path), c.safe) << (c.path ? c.path : "(no search path)");
}

// The search path and the current folder of this process, set for one test.
class SearchPathScope {
public:
    SearchPathScope(const char* path, const std::string& folder)
    {
        const char* saved = std::getenv("PATH");
        m_hadPath = saved != nullptr;
        if (saved) m_path = saved;
        char here[4096];
        if (getcwd(here, sizeof here)) m_folder = here;
        setenv("PATH", path, 1);
        m_changed = chdir(folder.c_str()) == 0;
    }
    ~SearchPathScope()
    {
        if (m_hadPath)
            setenv("PATH", m_path.c_str(), 1);
        else
            unsetenv("PATH");
        if (!m_folder.empty() && chdir(m_folder.c_str()) != 0) std::abort();
    }
    bool Changed() const { return m_changed; }

private:
    bool m_hadPath = false;
    bool m_changed = false;
    std::string m_path;
    std::string m_folder;
};

// With an empty or a relative entry in the search path, a program planted in the current folder
// (or in the relative one) runs neither when it is started by name nor when a started program
// starts it by name: the started program's search path holds the absolute folders only, whether
// it inherits this process's environment or is given one.
TEST_F(WinProcessTest, ProgramsPlantedInTheCurrentFolderNeverRun)
{
    fs::create_directories(Path("rel"));
    for (const std::string& planted : {Path("korvel-planted"), Path("rel/korvel-planted")}) {
        std::ofstream(planted) << "#!/bin/sh\ntouch " << Path("planted-ran") << "\n";
        fs::permissions(planted, fs::perms::owner_all);
    }
    SearchPathScope scope(":rel:/usr/bin:/bin", m_dir);
    ASSERT_TRUE(scope.Changed());

    EXPECT_FALSE(Start("korvel-planted"));
    const struct {
        const char* what;
        std::string environment;  // a block, or empty for this process's own
        std::string path;         // the search path the started program sees
    } cases[] = {
        {"inherited", "", "/usr/bin:/bin"},
        {"given", std::string("PATH=.:/bin::rel") + '\0' + "KORVEL_PROBE=1" + '\0' + '\0', "/bin"},
        {"given without one", std::string("KORVEL_PROBE=1") + '\0' + '\0', "/usr/bin:/bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("path"));
        // The test asks for a shell here, to start the planted program by name as a desktop
        // helper would.
        const std::string line =
            "sh -c \"korvel-planted; echo $PATH > path.tmp && mv path.tmp path\"";
        char* block = c.environment.empty() ? nullptr : const_cast<char*>(c.environment.data());
        ASSERT_TRUE(Start(line, m_dir.c_str(), block));
        ASSERT_TRUE(AwaitFile(Path("path")));
        std::ifstream in(Path("path"));
        std::string seen;
        std::getline(in, seen);
        EXPECT_EQ(seen, c.path);
        EXPECT_FALSE(fs::exists(Path("planted-ran")));
    }
}

// This process's own search path keeps its absolute folders only, so that a library that starts a
// program by name itself (execvp, as the session bus's library starts its launcher) finds none
// planted in the current folder or in a relative one.
TEST_F(WinProcessTest, TheOwnSearchPathKeepsItsAbsoluteFoldersOnly)
{
    fs::create_directories(Path("rel"));
    for (const std::string& planted : {Path("korvel-planted"), Path("rel/korvel-planted")}) {
        std::ofstream(planted) << "#!/bin/sh\ntouch " << Path("planted-ran") << "\n";
        fs::permissions(planted, fs::perms::owner_all);
    }
    const struct {
        const char* path;
        const char* kept;
    } cases[] = {
        {":/usr/bin:/bin", "/usr/bin:/bin"},
        {"rel:/usr/bin", "/usr/bin"},
        {".:rel:", "/usr/local/bin:/usr/bin:/bin"},
        {"/usr/bin:/bin", "/usr/bin:/bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SearchPathScope scope(c.path, m_dir);
        ASSERT_TRUE(scope.Changed());
        KeepOwnSearchPathAbsolute();
        ASSERT_NE(std::getenv("PATH"), nullptr);
        EXPECT_STREQ(std::getenv("PATH"), c.kept);
        pid_t child = 0;
        char name[] = "korvel-planted";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&child, name, nullptr, nullptr, argv, environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
        }
        EXPECT_FALSE(fs::exists(Path("planted-ran")));
    }
}

TEST(WinProcessHandleTest, UnknownHandlesAreRefused)
{
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234567));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(bogus, &code));
    EXPECT_FALSE(CloseHandle(bogus));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(WaitForInputIdle(bogus, 0), WAIT_FAILED);
}

}  // namespace
