#include "SysApi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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

// Writing takes a lock file beside the settings file and removes it again: nothing is left beside
// the settings, also when a lock file of an earlier program was there.
TEST_F(ProfileTest, NoLockFileStaysAfterAWrite)
{
    const std::string lock = m_path + ".lock";
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "A", "1", m_path.c_str()));
    EXPECT_NE(access(lock.c_str(), F_OK), 0);
    std::ofstream(lock) << "";
    EXPECT_TRUE(WritePrivateProfileStringA("Main", "B", "2", m_path.c_str()));
    EXPECT_NE(access(lock.c_str(), F_OK), 0);
    EXPECT_EQ(String("Main", "A"), "1");
    EXPECT_EQ(String("Main", "B"), "2");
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
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const std::string writer = KORVEL_PROFILE_WRITER;
        std::vector<std::string> args = {writer, m_path, "Shared", prefix, count};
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
