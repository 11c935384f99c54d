#include "SysApi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

    // Runs the writer program once per argument list (after the file's path), all at once, and
    // waits until each has ended well.
    void RunWritersAtOnce(const std::vector<std::vector<std::string>>& runs)
    {
        const std::string writer = KORVEL_PROFILE_WRITER;
        std::vector<pid_t> children;
        for (const std::vector<std::string>& run : runs) {
            std::vector<std::string> args = {writer, m_path};
            args.insert(args.end(), run.begin(), run.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv.data(), environ), 0);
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

TEST_F(ProfileTest, FileTooLargeToHoldReadsAsMissingAndIsNeverRewritten)
{
    // Just above the 1 MB a settings file may have, and far above it. Grown without writing the
    // bytes (the rest reads as zeros).
    for (off_t size : {off_t(1024 * 1024 + 1), off_t(16 * 1024 * 1024 + 1)}) {
        SCOPED_TRACE(size);
        Write("[Main]\r\nA=1\r\n");
        ASSERT_EQ(truncate(m_path.c_str(), size), 0);
        EXPECT_EQ(String("Main", "A"), "dflt");
        EXPECT_EQ(GetPrivateProfileIntA("Main", "A", 7, m_path.c_str()), 7u);
        EXPECT_FALSE(WritePrivateProfileStringA("Main", "A", "2", m_path.c_str()));
        struct stat info;
        ASSERT_EQ(stat(m_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, size);
    }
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
