#include "SysApi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileReplace.h"
#include "PlatformHooks.h"
#include "PipeGuard.h"
#include "BuildPaths.h"

extern char** environ;

namespace {

class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/korvel-profile-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        m_path = name;
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        std::remove((m_path + ".lock").c_str());
    }

    // Starts the writer program on file with the arguments that follow the file's path, with
    // variables added to the environment; its process id, or 0 when it could not be started.
    static pid_t StartWriter(const std::string& file, const std::vector<std::string>& run,
                             const std::vector<std::string>& variables = {})
    {
        const std::string writer = kProfileWriter;
        std::vector<std::string> args = {writer, file};
        args.insert(args.end(), run.begin(), run.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = variables;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return 0;
        return pid;
    }

    // Runs the writer program once per argument list (after the file's path), all at once, and
    // waits until each has ended well.
    void RunWritersAtOnce(const std::vector<std::vector<std::string>>& runs)
    {
        std::vector<pid_t> children;
        for (const std::vector<std::string>& run : runs) {
            const pid_t pid = StartWriter(m_path, run);
            ASSERT_NE(pid, 0);
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }

    void Write(const std::string& text)
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string String(const char* section, const char* key, const char* def = "dflt")
    {
        char out[64];
        GetPrivateProfileStringA(section, key, def, out, sizeof(out), m_path.c_str());
        return out;
    }

    std::string m_path;
};

TEST_F(ProfileTest, IntegersFollowLeadingSignAndDigits)
{
    Write("[Main]\r\nA=42\r\nB=-17\r\nC=12abc\r\nD=abc\r\nE= +8 \r\nF=\r\n");
    struct Case {
        const char* key;
        int expect;
    } cases[] = {{"A", 42}, {"B", -17}, {"C", 12}, {"D", 0}, {"E", 8}, {"F", 0}, {"missing", 99}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Main", c.key, 99, m_path.c_str())),
                  c.expect)
            << c.key;
}

TEST_F(ProfileTest, SectionsAndKeysIgnoreCase)
{
    Write("[Window]\nLeft=10\n[Other]\nLeft=20\n");
    EXPECT_EQ(String("WINDOW", "left"), "10");
    EXPECT_EQ(String("other", "LEFT"), "20");
    EXPECT_EQ(String("window", "top"), "dflt");
    EXPECT_EQ(String("none", "left"), "dflt");
}

TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    std::remove(m_path.c_str());
    EXPECT_EQ(GetPrivateProfileIntA("a", "b", -5, m_path.c_str()), static_cast<UINT>(-5));
    EXPECT_EQ(String("a", "b"), "dflt");
}

TEST_F(ProfileTest, StringIsCutToTheBuffer)
{
    Write("[s]\nk=abcdefgh\n");
    char out[4];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", out, sizeof(out), m_path.c_str()), 3u);
    EXPECT_STREQ(out, "abc");
}

TEST_F(ProfileTest, WriteUpdatesInPlaceAndAppendsNewSections)
{
    Write("[Window]\r\nLeft=10\r\nTop=20\r\n[Step]\r\nShift=5\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("window", "LEFT", "11", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Window", "Width", "300", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "Key", "v", m_path.c_str()));
    EXPECT_EQ(Read(),
              "[Window]\r\nLeft=11\r\nTop=20\r\nWidth=300\r\n[Step]\r\nShift=5\r\n\r\n[New]\r\n"
              "Key=v\r\n");
    EXPECT_EQ(String("window", "left"), "11");
    EXPECT_EQ(String("new", "key"), "v");
}

TEST_F(ProfileTest, WriteCreatesTheFileAndDeletesKeys)
{
    std::remove(m_path.c_str());
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "1", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, m_path.c_str()));
    EXPECT_EQ(String("A", "x"), "dflt");
    EXPECT_EQ(String("A", "y"), "2");
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, m_path.c_str()));
    EXPECT_EQ(String("A", "y"), "dflt");
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails)
{
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", "/nonexistent-dir/x.ini"));
}

TEST_F(ProfileTest, TextsThatWouldChangeTheFilesStructureAreRefused)
{
    const std::string original = "[Main]\r\nA=1\r\n";
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"line feed in a value", "Main", "A", "x\n[Injected]\nB=2"},
        {"carriage return in a value", "Main", "A", "x\r"},
        {"line break in a key", "Main", "K\nL", "1"},
        {"equals sign in a key", "Main", "K=L", "1"},
        {"key that reads as a section", "Main", "[Other]", "1"},
        {"key that reads as a comment", "Main", " ;K", "1"},
        {"line break in a section", "Ma\nin", "A", "1"},
        {"bracket in a section", "Main]x", "A", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(original);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, m_path.c_str()));
        EXPECT_EQ(Read(), original);
    }
    // Values may hold '=' and brackets: they do not change the structure.
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "A", "x=[y]", m_path.c_str()));
    EXPECT_EQ(String("Main", "A"), "x=[y]");
}

TEST_F(ProfileTest, ByteOrderMarkIsSkippedAndKept)
{
    Write("\xEF\xBB\xBF[Main]\r\nA=1\r\n");
    EXPECT_EQ(String("main", "a"), "1");
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "B", "2", m_path.c_str()));
    EXPECT_EQ(Read(), "\xEF\xBB\xBF[Main]\r\nA=1\r\nB=2\r\n");
}

TEST_F(ProfileTest, LineEndingsAreKeptAsTheFileHasThem)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"line feeds", "[Main]\nA=1\n[Next]\nC=3\n", "[Main]\nA=1\nB=2\n[Next]\nC=3\n"},
        {"no ending at the end", "[Main]\nA=1", "[Main]\nA=1\nB=2\n"},
        {"mixed endings stay", "[Main]\r\nA=1\n[Next]\r\n", "[Main]\r\nA=1\nB=2\r\n[Next]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.before);
        ASSERT_TRUE(WritePrivateProfileStringA("Main", "B", "2", m_path.c_str()));
        EXPECT_EQ(Read(), c.after);
    }
    Write("[Main]\nA=1\n");
    ASSERT_TRUE(WritePrivateProfileStringA("New", "K", "v", m_path.c_str()));
    EXPECT_EQ(Read(), "[Main]\nA=1\n\n[New]\nK=v\n");
}

TEST_F(ProfileTest, StaleTemporaryFilesNeverBlockAWrite)
{
    Write("[Main]\r\nA=1\r\n");
    // Leftovers of crashed writers under the old fixed name and under names like today's.
    for (const char* suffix : {".tmp", ".XXXXXX", ".lock"}) {
        std::ofstream(m_path + suffix) << "stale";
    }
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
    EXPECT_EQ(String("Main", "A"), "2");
    for (const char* suffix : {".tmp", ".XXXXXX"}) std::remove((m_path + suffix).c_str());
}

// A settings file grown past the 1 MB a settings file may have, by other hands, is read up to
// there: the program's own sections near its start are found; a line that the limit cuts through
// and whatever follows are not. It is never rewritten: a rewrite would drop its tail.
TEST_F(ProfileTest, AFileGrownPastTheLimitIsReadUpToItAndNotRewritten)
{
    constexpr size_t kLimit = 1024 * 1024;
    std::string filler;
    while (filler.size() < kLimit - 100) filler += "f=1\r\n";
    // "Cut" starts before the limit and ends after it; "[Late]" lies wholly beyond.
    std::string cut = "[Main]\r\nA=1\r\n" + filler;
    cut += "Cut=" + std::string(kLimit + 50 - cut.size(), 'x') + "\r\n[Late]\r\nL=1\r\n";
    ASSERT_GT(cut.size(), kLimit);
    const struct {
        const char* what;
        std::string text;
        off_t grownTo;  // grown without writing the bytes (they read as zeros); 0: as written
    } cases[] = {
        {"one byte past", "[Main]\r\nA=1\r\n", off_t(kLimit + 1)},
        {"16 MB past", "[Main]\r\nA=1\r\n", off_t(16 * kLimit + 1)},
        {"a line cut by the limit", cut, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.text);
        if (c.grownTo > 0) {
            ASSERT_EQ(truncate(m_path.c_str(), c.grownTo), 0);
        }
        const std::string before = Read();
        EXPECT_EQ(String("Main", "A"), "1");
        EXPECT_EQ(GetPrivateProfileIntA("Main", "A", 7, m_path.c_str()), 1u);
        EXPECT_EQ(String("Main", "Cut"), "dflt");
        EXPECT_EQ(String("Late", "L"), "dflt");
        EXPECT_FALSE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
        EXPECT_FALSE(WritePrivateProfileSectionA("Main", "A=2\0", m_path.c_str()));
        EXPECT_TRUE(Read() == before) << "the file was rewritten";
    }
}

// A settings file grown to just under the limit: a write that keeps it within the limit goes
// through, up to exactly 1 MB; one that would pass it fails, of either kind, and the file stays
// as it was, read as before (once written past the limit, it would have been cut at every start).
TEST_F(ProfileTest, AWriteThatWouldPassTheLimitFailsAndKeepsTheFile)
{
    constexpr size_t kLimit = 1024 * 1024;
    const std::string head = "[Window]\r\nPlace=1\r\n[Filler]\r\n";
    std::string text = head;
    while (text.size() < kLimit - 4 - 8) text += "f=1\r\n";
    text += std::string(kLimit - 4 - text.size() - 2, ';') + "\r\n";
    ASSERT_EQ(text.size(), kLimit - 4);
    Write(text);
    // "1" becomes "12345": four bytes more, the file exactly at the limit.
    ASSERT_TRUE(WritePrivateProfileStringA("Window", "Place", "12345", m_path.c_str()));
    const std::string atLimit = Read();
    ASSERT_EQ(atLimit.size(), kLimit);
    EXPECT_EQ(String("Window", "Place"), "12345");

    EXPECT_FALSE(WritePrivateProfileStringA("Window", "Place", "123456", m_path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("Window", "Step", "1", m_path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("New", "K", "v", m_path.c_str()));
    EXPECT_FALSE(WritePrivateProfileSectionA("Window", "Place=123456\0", m_path.c_str()));
    EXPECT_TRUE(Read() == atLimit) << "the file changed";
    EXPECT_EQ(String("Window", "Place"), "12345");
    EXPECT_EQ(String("Filler", "f"), "1");
    // A write that makes the file smaller still goes through.
    EXPECT_TRUE(WritePrivateProfileStringA("Window", "Place", "9", m_path.c_str()));
    EXPECT_EQ(String("Window", "Place"), "9");
    EXPECT_EQ(Read().size(), kLimit - 4);
}

// A file up to the limit made of short lines reads as any other: the keys before and after the
// filler, in sections split by it, with every kind of line ending.
TEST_F(ProfileTest, AFileOfShortLinesUpToTheLimitReadsAsAnyOther)
{
    std::string filler;
    while (filler.size() < 1000 * 1000) filler += "f=1\r\n;c\n\r";
    Write("\xEF\xBB\xBF[Main]\r\nA=first\r\n" + filler + "[Other]\nB=\"two\"\r[main]\n  C = 3 \n");
    struct stat info;
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    ASSERT_LE(info.st_size, 1024 * 1024);
    EXPECT_EQ(String("Main", "A"), "first");
    EXPECT_EQ(String("Main", "f"), "1");
    EXPECT_EQ(String("Other", "B"), "two");
    EXPECT_EQ(String("Main", "C"), "3");
    EXPECT_EQ(String("Other", "C"), "dflt");
    EXPECT_EQ(GetPrivateProfileIntA("MAIN", "c", 0, m_path.c_str()), 3u);
}

// The lock file beside the settings file stays: a program waiting for the lock holds that very
// file open, and a new file of the same name would let a third program write alongside it.
TEST_F(ProfileTest, TheLockFileStaysForTheProgramsWaitingOnIt)
{
    const std::string lock = m_path + ".lock";
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "1", m_path.c_str()));
    const int waiting = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(waiting, 0) << "no lock file after a write";
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "B", "2", m_path.c_str()));
    struct stat held, named;
    ASSERT_EQ(fstat(waiting, &held), 0);
    ASSERT_EQ(stat(lock.c_str(), &named), 0);
    EXPECT_EQ(held.st_ino, named.st_ino);
    // The write let go of it.
    EXPECT_EQ(flock(waiting, LOCK_EX | LOCK_NB), 0);
    close(waiting);
    EXPECT_EQ(String("Main", "A"), "1");
    EXPECT_EQ(String("Main", "B"), "2");
}

// A write's temporary file is left behind only by a writer that was killed; the next write
// removes it unless its lock is still held, and leaves other files alone.
TEST_F(ProfileTest, AWriteRemovesTheTemporaryFilesOfKilledWriters)
{
    Write("[Main]\r\nA=1\r\n");
    const std::string abandoned = m_path + ".~save-0123456789abcdef";
    const std::string running = m_path + ".~save-fedcba9876543210";
    const std::vector<std::string> others = {m_path + ".tmp", m_path + ".~save-0123",
                                             m_path + ".bak.~save-0123456789abcdef"};
    for (const std::string& name : others) std::ofstream(name) << "other";
    std::ofstream(abandoned) << "half";
    std::ofstream(running) << "half";
    const int writer = open(running.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
    EXPECT_EQ(String("Main", "A"), "2");
    EXPECT_NE(access(abandoned.c_str(), F_OK), 0);
    EXPECT_EQ(access(running.c_str(), F_OK), 0);
    for (const std::string& name : others) EXPECT_EQ(access(name.c_str(), F_OK), 0) << name;

    // Once its writer is gone, it goes too.
    close(writer);
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "3", m_path.c_str()));
    EXPECT_NE(access(running.c_str(), F_OK), 0);
    for (const std::string& name : others) std::remove(name.c_str());
}

TEST_F(ProfileTest, ASectionIsReplacedWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        std::string before;
        std::string entries;  // NUL-separated
        bool written;
        std::string after;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"keys replaced, neighbours kept", "[A]\r\nx=1\r\n[Set]\r\nk1=1\r\n;note\r\nk2=2\r\n\r\n[B]\r\ny=2\r\n",
         "n1=a\0n2=b b\0\0"s, true, "[A]\r\nx=1\r\n[Set]\r\nn1=a\r\nn2=b b\r\n\r\n[B]\r\ny=2\r\n"},
        {"last section without an ending", "[A]\nx=1\n[set]\nk=1", "n=2\0\0"s, true,
         "[A]\nx=1\n[set]\nn=2\n"},
        {"missing section appended", "[A]\nx=1\n", "n=2\0\0"s, true, "[A]\nx=1\n\n[Set]\nn=2\n"},
        {"empty list leaves the header", "[Set]\nk=1\n[B]\ny=2\n", "\0"s, true, "[Set]\n[B]\ny=2\n"},
        {"an entry without '='", "[Set]\nk=1\n", "n=1\0oops\0\0"s, false, "[Set]\nk=1\n"},
        {"a line break in a value", "[Set]\nk=1\n", "n=1\n[B]\0\0"s, false, "[Set]\nk=1\n"},
        {"a key that reads as a section", "[Set]\nk=1\n", "[n=1\0\0"s, false, "[Set]\nk=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.before);
        EXPECT_EQ(WritePrivateProfileSectionA("Set", c.entries.data(), m_path.c_str()), c.written ? TRUE : FALSE);
        EXPECT_EQ(Read(), c.after);
    }
}

// Reads and writes under a held settings lock: this program's own writes go through, and two
// programs adding to one value each under the lock lose no step.
TEST_F(ProfileTest, ReadMergeWriteUnderTheLockLosesNothing)
{
    Write("[Main]\r\nN=0\r\n");
    {
        ProfileWriteLock lock(m_path.c_str());
        ASSERT_TRUE(lock.Held());
        ProfileWriteLock again(m_path.c_str());
        EXPECT_TRUE(again.Held());
        EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "1", m_path.c_str()));
        EXPECT_TRUE(WritePrivateProfileSectionA("Other", "k=v\0", m_path.c_str()));
    }
    EXPECT_EQ(String("Main", "A"), "1");
    EXPECT_EQ(String("Other", "k"), "v");

    const int kSteps = 150;
    const std::vector<std::string> adding = {"Main", "+N", std::to_string(kSteps)};
    RunWritersAtOnce({adding, adding});
    EXPECT_EQ(GetPrivateProfileIntA("Main", "N", -1, m_path.c_str()), UINT(2 * kSteps));
}

TEST_F(ProfileTest, RewriteKeepsThePermissionBits)
{
    Write("[Main]\r\nA=1\r\n");
    ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
    struct stat info;
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ProfileTest, TwoProgramsWritingAtOnceLoseNoKey)
{
    Write("[Other]\r\nKeep=1\r\n");
    const int kKeys = 200;
    const std::string count = std::to_string(kKeys);
    RunWritersAtOnce({{"Shared", "a", count}, {"Shared", "b", count}});
    int missing = 0;
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = prefix + std::to_string(i);
            if (String("Shared", key.c_str(), "missing") != std::to_string(i)) ++missing;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(String("Other", "Keep"), "1");
}

// A folder of a test's own, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/korvel-profile-dir-XXXXXX";
        if (mkdtemp(name)) m_path = name;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }
    // Every name in the folder and its sub folders, relative to the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_path))
            names.push_back(e.path().lexically_relative(m_path).string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings file reached through a symbolic link is written where the link leads, and the link
// stays a link, as a document save keeps it. The lock is taken beside the file the link leads to,
// where every name of that file finds it, and nothing is made beside the link. (The lock used to
// lie beside the link: two names of one file took two locks.)
TEST(ProfileLinkTest, AWriteGoesThroughTheLinkToItsTarget)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it leads
        bool targetExists;
        std::vector<std::string> names;  // the folder's names after the write
    };
    const std::string kTarget = "real/settings.ini";
    const Case cases[] = {
        {"relative link", {{"link.ini", "real/settings.ini"}}, true,
         {"link.ini", "real", "real/settings.ini", "real/settings.ini.lock"}},
        {"absolute link", {{"link.ini", "/"}}, true,
         {"link.ini", "real", "real/settings.ini", "real/settings.ini.lock"}},
        {"chain of two links", {{"link.ini", "second.ini"}, {"second.ini", "real/settings.ini"}},
         true, {"link.ini", "real", "real/settings.ini", "real/settings.ini.lock", "second.ini"}},
        {"link to a file not made yet", {{"link.ini", "real/settings.ini"}}, false,
         {"link.ini", "real", "real/settings.ini", "real/settings.ini.lock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        std::filesystem::create_directory(folder.Path("real"));
        if (c.targetExists)
            std::ofstream(folder.Path(kTarget), std::ios::binary) << "[Main]\r\nA=1\r\n";
        for (const auto& [name, leads] : c.links) {
            // "/" stands for the target's absolute path.
            const std::string to = leads == "/" ? folder.Path(kTarget) : leads;
            ASSERT_EQ(symlink(to.c_str(), folder.Path(name).c_str()), 0);
        }
        const std::string link = folder.Path("link.ini");
        ASSERT_TRUE(WritePrivateProfileStringA("Main", "B", "2", link.c_str()));
        EXPECT_EQ(ReadBytes(folder.Path(kTarget)),
                  c.targetExists ? "[Main]\r\nA=1\r\nB=2\r\n" : "[Main]\r\nB=2\r\n");
        for (const auto& [name, leads] : c.links) {
            struct stat info;
            ASSERT_EQ(lstat(folder.Path(name).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << name << " is no longer a link";
        }
        char out[16];
        GetPrivateProfileStringA("Main", "B", "", out, sizeof out, link.c_str());
        EXPECT_STREQ(out, "2");
        // No temporary file is left, and the one lock file lies beside the file.
        EXPECT_EQ(folder.Names(), c.names);
    }
}

// Three programs write one settings file at once, each under a name of its own: the file's own
// name, a relative link to it and an absolute link to it from a folder that is a link itself.
// They take one lock, and no key is lost. (With the lock beside each name, a third to a half of
// the keys were lost.) Under the lock held through one name, a write through another name of the
// same file in the same thread goes through, as it does under the same name: here the file's
// name in the linked folder, whose lock file is the same file under another path (taken anew, it
// would wait for this thread's own hold and give up).
TEST_F(ProfileTest, ProgramsWritingOneFileThroughTwoLinksLoseNoKey)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::filesystem::create_directory(folder.Path("real"));
    const std::string file = folder.Path("real/settings.ini");
    std::ofstream(file, std::ios::binary) << "[Other]\r\nKeep=1\r\n";
    ASSERT_EQ(symlink("real/settings.ini", folder.Path("one.ini").c_str()), 0);
    ASSERT_EQ(symlink("real", folder.Path("alias").c_str()), 0);
    ASSERT_EQ(symlink(file.c_str(), folder.Path("alias/two.ini").c_str()), 0);
    const std::vector<std::string> names = {file, folder.Path("one.ini"),
                                            folder.Path("alias/two.ini")};
    const int kKeys = 200;
    const std::string count = std::to_string(kKeys);
    std::vector<pid_t> children;
    for (size_t i = 0; i < names.size(); ++i) {
        const pid_t pid = StartWriter(names[i], {"Shared", std::string(1, char('a' + i)), count});
        ASSERT_NE(pid, 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer's writes failed";
    }
    int missing = 0;
    char out[16];
    for (size_t i = 0; i < names.size(); ++i)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = std::string(1, char('a' + i)) + std::to_string(k);
            GetPrivateProfileStringA("Shared", key.c_str(), "missing", out, sizeof out,
                                     file.c_str());
            if (out != std::to_string(k)) ++missing;
        }
    EXPECT_EQ(missing, 0) << "of " << names.size() * kKeys << " keys";
    GetPrivateProfileStringA("Other", "Keep", "missing", out, sizeof out, file.c_str());
    EXPECT_STREQ(out, "1");
    // One lock file, beside the file; none beside the links.
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"alias", "one.ini", "real", "real/settings.ini",
                                        "real/settings.ini.lock", "real/two.ini"}));
    {
        ProfileWriteLock lock(names[1].c_str());
        ASSERT_TRUE(lock.Held());
        const std::string inLinkedFolder = folder.Path("alias/settings.ini");
        EXPECT_TRUE(WritePrivateProfileStringA("Main", "Nested", "1", inLinkedFolder.c_str()));
    }
    GetPrivateProfileStringA("Main", "Nested", "missing", out, sizeof out, names[0].c_str());
    EXPECT_STREQ(out, "1");
}

// What the test's hook does at the moments of a settings write: when the write through the link
// has found its file, the link is turned to another file, as a person replacing the settings
// does at that moment; when that write finds the lock busy, the holder hears that it waits.
struct Retarget {
    std::string link, other;
    std::mutex mutex;
    std::condition_variable changed;
    bool turned = false, waiting = false, ended = false;
};
Retarget* g_retarget = nullptr;

void RetargetAtMoment(ProfileWriteMoment moment, const char* name)
{
    Retarget& r = *g_retarget;
    if (!name || name != r.link) return;
    std::lock_guard<std::mutex> hold(r.mutex);
    if (moment == ProfileWriteMoment::kFileFound && !r.turned) {
        r.turned = true;
        const std::string turning = r.link + ".turning";
        if (symlink(r.other.c_str(), turning.c_str()) != 0 ||
            rename(turning.c_str(), r.link.c_str()) != 0)
            ADD_FAILURE() << "the link could not be turned";
    }
    if (moment == ProfileWriteMoment::kLockBusy) r.waiting = true;
    r.changed.notify_all();
}

// One program merges its keys into a settings file under the lock (it reads, then writes the
// section it made from what it read), while another writes a key through a link to that file,
// and the link is turned to another file just after the writer has found where it leads. The
// writer takes the lock of the file it writes, so it waits for the first program and its key
// is kept. (The lock was found anew from the link: the writer locked the other file, wrote
// into the first one meanwhile, and the merge wrote its key away.)
TEST(ProfileLinkTest, ALinkTurnedWhileAWriterGoesOnLosesNoKey)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string file = folder.Path("settings.ini"), other = folder.Path("other.ini");
    std::ofstream(file, std::ios::binary) << "[Main]\r\nKeep=1\r\n";
    std::ofstream(other, std::ios::binary) << "[Main]\r\n";
    Retarget retarget;
    retarget.link = folder.Path("link.ini");
    retarget.other = other;
    ASSERT_EQ(symlink(file.c_str(), retarget.link.c_str()), 0);
    g_retarget = &retarget;
    SetProfileWriteHook(&RetargetAtMoment);
    struct Unhook {
        ~Unhook() { SetProfileWriteHook(nullptr); }
    } unhook;

    std::future<BOOL> linked;
    {
        ProfileWriteLock merging(file.c_str());
        ASSERT_TRUE(merging.Held());
        char keep[16];
        GetPrivateProfileStringA("Main", "Keep", "", keep, sizeof keep, file.c_str());
        linked = std::async(std::launch::async, [&retarget] {
            const BOOL written =
                WritePrivateProfileStringA("Main", "Linked", "1", retarget.link.c_str());
            std::lock_guard<std::mutex> hold(retarget.mutex);
            retarget.ended = true;
            retarget.changed.notify_all();
            return written;
        });
        {
            // The writer has either written or begun to wait for the merge's lock.
            std::unique_lock<std::mutex> hold(retarget.mutex);
            retarget.changed.wait(hold, [&retarget] { return retarget.ended || retarget.waiting; });
        }
        const std::string merged = std::string("Keep=") + keep + '\0' + "Merged=1" + '\0';
        EXPECT_TRUE(WritePrivateProfileSectionA("Main", merged.c_str(), file.c_str()));
    }
    EXPECT_TRUE(linked.get());
    EXPECT_TRUE(retarget.turned);
    EXPECT_EQ(ReadBytes(file), "[Main]\r\nKeep=1\r\nMerged=1\r\nLinked=1\r\n");
    EXPECT_EQ(ReadBytes(other), "[Main]\r\n");
}

// A settings name that leads to something that is not a plain file, here a named pipe, a folder or
// a chain of links to a pipe, is no settings file: reads give the defaults without waiting on the
// pipe, writes of both kinds fail, and nothing is made, neither a lock beside where the link leads
// (as beside /dev/zero for a link to a device) nor one beside the link.
TEST(ProfileLinkTest, ALinkToSomethingNotAPlainFileIsNoSettingsFile)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it leads
        std::function<int(const std::string& at)> make;          // what the last link leads to
    } cases[] = {
        {"link to a pipe", {{"link.ini", "target"}},
         [](const std::string& at) { return mkfifo(at.c_str(), 0600); }},
        {"link to a folder", {{"link.ini", "target"}},
         [](const std::string& at) { return mkdir(at.c_str(), 0700); }},
        {"chain of links to a pipe", {{"link.ini", "second.ini"}, {"second.ini", "target"}},
         [](const std::string& at) { return mkfifo(at.c_str(), 0600); }},
        {"a pipe itself", {},
         [](const std::string& at) { return mkfifo(at.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        const std::string target = folder.Path("target");
        ASSERT_EQ(c.make(target), 0);
        for (const auto& [name, leads] : c.links)
            ASSERT_EQ(symlink(leads.c_str(), folder.Path(name).c_str()), 0);
        const std::string file = c.links.empty() ? target : folder.Path("link.ini");
        const std::vector<std::string> names = folder.Names();
        {
            PipeGuard pipe(target);
            char out[16];
            GetPrivateProfileStringA("Main", "A", "dflt", out, sizeof out, file.c_str());
            EXPECT_STREQ(out, "dflt");
            EXPECT_EQ(GetPrivateProfileIntA("Main", "A", 7, file.c_str()), 7u);
            EXPECT_FALSE(WritePrivateProfileStringA("Main", "A", "2", file.c_str()));
            EXPECT_FALSE(WritePrivateProfileSectionA("Main", "A=2\0", file.c_str()));
            EXPECT_FALSE(pipe.Unblocked()) << "a read or write waited on the pipe";
        }
        EXPECT_EQ(folder.Names(), names);
        struct stat info;
        EXPECT_NE(lstat((target + ".lock").c_str(), &info), 0) << "a lock beside the target";
    }
}

// A settings file its owner made read-only is left as it is, whoever runs the program: both kinds
// of write say they failed, and the file keeps its bytes, its mode and its identity.
TEST_F(ProfileTest, AReadOnlySettingsFileIsLeftAsItIs)
{
    const std::string original = "[Main]\r\nA=1\r\n";
    for (mode_t mode : {0444, 0400, 0550}) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
        SCOPED_TRACE(octal);
        Write(original);
        ASSERT_EQ(chmod(m_path.c_str(), mode), 0);
        struct stat before;
        ASSERT_EQ(stat(m_path.c_str(), &before), 0);
        EXPECT_FALSE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
        EXPECT_FALSE(WritePrivateProfileStringA("New", "B", "3", m_path.c_str()));
        EXPECT_FALSE(WritePrivateProfileSectionA("Main", "C=4\0", m_path.c_str()));
        struct stat after;
        ASSERT_EQ(stat(m_path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(Read(), original);
        EXPECT_EQ(String("Main", "A"), "1");
        ASSERT_EQ(chmod(m_path.c_str(), 0600), 0);
    }
    // Writable again, it is written again.
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
    EXPECT_EQ(String("Main", "A"), "2");
}

// A second program stopped (SIGSTOP) while it holds the settings lock. A write waits for it a
// while and goes through when it goes on meanwhile; when it stays stopped, the write gives up
// after a few seconds and leaves the file as it was, and later writes give up at once until the
// program has let go.
TEST_F(ProfileTest, AStoppedHolderOfTheLockDelaysAWriteOnlyAWhile)
{
    Write("[Main]\r\nA=1\r\n");
    auto startStoppedHolder = [this](const char* key) -> pid_t {
        const pid_t pid = StartWriter(m_path, {"Main", key, "7"});
        if (pid == 0) return 0;
        int status = 0;
        if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return 0;
        return pid;
    };
    auto endedWell = [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    // Going on after a short stop: the write waited for it.
    pid_t holder = startStoppedHolder("!First");
    ASSERT_NE(holder, 0);
    std::thread resume([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(holder, SIGCONT);
    });
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "B", "2", m_path.c_str()));
    resume.join();
    EXPECT_TRUE(endedWell(holder));
    EXPECT_EQ(String("Main", "First"), "7");
    EXPECT_EQ(String("Main", "B"), "2");

    // Staying stopped: the write is skipped. A write that never comes back would freeze the
    // window thread; the holder is killed then, so that the test itself ends.
    const std::string before = Read();
    holder = startStoppedHolder("!Second");
    ASSERT_NE(holder, 0);
    auto write = std::async(std::launch::async, [this] {
        return WritePrivateProfileStringA("Main", "C", "3", m_path.c_str());
    });
    if (write.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        kill(holder, SIGKILL);
        ADD_FAILURE() << "the write waited for the stopped holder without end";
    }
    EXPECT_FALSE(write.get());
    EXPECT_FALSE(WritePrivateProfileSectionA("Other", "k=v\0", m_path.c_str()));
    EXPECT_FALSE(ProfileWriteLock(m_path.c_str()).Held());
    EXPECT_EQ(Read(), before);

    // Once the holder has gone on and ended, writes go through again.
    ASSERT_EQ(kill(holder, SIGCONT), 0);
    EXPECT_TRUE(endedWell(holder));
    EXPECT_EQ(String("Main", "Second"), "7");
    bool written = false;
    for (int i = 0; i < 200 && !written; ++i) {
        written = WritePrivateProfileStringA("Main", "C", "3", m_path.c_str());
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(String("Main", "C"), "3");
    EXPECT_EQ(String("Main", "A"), "1");
}

// In a folder shared by two users, the lock file the first one's program made (readable, not
// writable, for the second) does not stop the second one's writes. Run as root, the second program
// becomes another user; otherwise a lock file without write permission stands for another user's.
TEST_F(ProfileTest, AnotherUsersLockFileDoesNotStopAWrite)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    const std::string file = folder.Path("settings.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("Main", "First", "1", file.c_str()));
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(chmod((file + ".lock").c_str(), 0444), 0);
    std::vector<std::string> variables;
    if (geteuid() == 0) variables.push_back("KORVEL_PROFILE_WRITER_UID=65534");
    const pid_t pid = StartWriter(file, {"Main", "second", "3"}, variables);
    ASSERT_NE(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second user's writes failed";
    char out[16];
    for (const char* key : {"First", "second0", "second1", "second2"}) {
        GetPrivateProfileStringA("Main", key, "missing", out, sizeof out, file.c_str());
        EXPECT_STRNE(out, "missing") << key;
    }
}

// The lock file beside a settings file is the program's own plain file. Anything else in its place
// skips the write at once, as a lock another program holds does, and stays as it is: a named pipe
// (opened to read, it would keep the write waiting for a writer without end), a folder, or a
// symbolic link, whether to a file, to a pipe or to nothing (the settings file's own links are
// followed, but the lock's could lead to another user's file, and one to nothing would have the
// write create its target). Once the lock's place is free, writes go through again.
TEST(ProfileLockTest, ALockFileThatIsNoPlainFileSkipsTheWrite)
{
    const struct {
        const char* what;
        std::function<int(const std::string& lock, const std::string& beside)> make;
    } cases[] = {
        {"named pipe",
         [](const std::string& lock, const std::string&) { return mkfifo(lock.c_str(), 0600); }},
        {"folder",
         [](const std::string& lock, const std::string&) { return mkdir(lock.c_str(), 0700); }},
        {"link to a file",
         [](const std::string& lock, const std::string& beside) {
             std::ofstream(beside + "/other") << "someone's";
             return symlink((beside + "/other").c_str(), lock.c_str());
         }},
        {"link to a pipe",
         [](const std::string& lock, const std::string& beside) {
             if (mkfifo((beside + "/pipe").c_str(), 0600) != 0) return -1;
             return symlink((beside + "/pipe").c_str(), lock.c_str());
         }},
        {"link to nothing",
         [](const std::string& lock, const std::string& beside) {
             return symlink((beside + "/nothing").c_str(), lock.c_str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        const std::string file = folder.Path("settings.ini"), lock = file + ".lock";
        {
            std::ofstream(file) << "[Main]\r\nA=1\r\n";
        }
        ASSERT_EQ(c.make(lock, folder.Path()), 0);
        const std::vector<std::string> names = folder.Names();
        struct stat before;
        ASSERT_EQ(lstat(lock.c_str(), &before), 0);
        {
            // Were the pipe opened to read, the guard lets the write go after a long while.
            PipeGuard lockPipe(lock), linkedPipe(folder.Path("pipe"));
            EXPECT_FALSE(WritePrivateProfileStringA("Main", "A", "2", file.c_str()));
            EXPECT_FALSE(WritePrivateProfileSectionA("Other", "k=v\0", file.c_str()));
            EXPECT_FALSE(ProfileWriteLock(file.c_str()).Held());
            EXPECT_FALSE(lockPipe.Unblocked() || linkedPipe.Unblocked())
                << "the write waited on the pipe";
        }
        EXPECT_EQ(ReadBytes(file), "[Main]\r\nA=1\r\n");
        EXPECT_EQ(folder.Names(), names);
        struct stat after;
        ASSERT_EQ(lstat(lock.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);

        std::error_code error;
        ASSERT_TRUE(std::filesystem::remove(lock, error)) << error.message();
        EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "2", file.c_str()));
        char out[8];
        GetPrivateProfileStringA("Main", "A", "", out, sizeof out, file.c_str());
        EXPECT_STREQ(out, "2");
    }
}

// Makes the calling thread's flock calls fail as on a file system without locks (a network share
// without its lock service); other threads are untouched. False when the system offers no filter.
bool RefuseLocksOnThisThread()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where locks are refused, an attempt at a replacement file removes the file it made and says
// why; a settings write there fails without leaving a temporary file either.
TEST(FileReplaceTest, AReplacementThatCannotBeLockedLeavesNoFile)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string target = folder.Path("doc.kv");
    std::ofstream(target, std::ios::binary) << "old";
    bool filtered = false;
    int result = 0, error = 0;
    BOOL written = TRUE;
    std::thread([&] {
        filtered = RefuseLocksOnThisThread();
        if (!filtered) return;
        std::string temporary;
        result = CreateReplacementFile(target, &temporary);
        error = errno;
        written = WritePrivateProfileStringA("Main", "A", "1", folder.Path("settings.ini").c_str());
    }).join();
    ASSERT_TRUE(filtered) << "no system-call filter to refuse locks with";
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, ENOLCK);
    EXPECT_FALSE(written);
    const std::vector<std::string> names = folder.Names();
    for (const std::string& name : names)
        EXPECT_TRUE(name == "doc.kv" || name == "settings.ini.lock") << name << " was left behind";
    EXPECT_EQ(ReadBytes(target), "old");
    // Where locks work, the same folder takes a replacement.
    std::string temporary;
    const int fd = CreateReplacementFile(target, &temporary);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(temporary.c_str());
}

TEST(ClockTest, ClocksAdvanceAndExecutableIsFound)
{
    const DWORD a = timeGetTime();
    usleep(20000);
    const DWORD b = timeGetTime();
    EXPECT_GE(b - a, 15u);
    EXPECT_LT(b - a, 5000u);
    EXPECT_GT(GetTickCount(), 0u);
    char path[4096];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof(path)), 0u);
    EXPECT_NE(std::string(path).find("PlatformTests"), std::string::npos);
    EXPECT_EQ(GetExecutableDirectory() + "/PlatformTests", path);
}

}  // namespace
