#include "SysApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
    void TearDown() override { std::remove(m_path.c_str()); }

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
