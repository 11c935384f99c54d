// The work memory's one rule: what an operation will take is weighed together with what the
// program holds against a budget of half the machine's memory, or of the container's limit where
// that is lower.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "WorkMemory.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr uint64_t kGiB = uint64_t(1) << 30;

// Sets the budget and what the program holds for a test, and puts both back after it.
class HeldAndBudget {
public:
    HeldAndBudget(uint64_t budget, uint64_t held)
        : previousBudget(SetWorkMemoryBudget(budget)), previousHeld(SetHeldMemoryForTests(held))
    {
    }
    ~HeldAndBudget()
    {
        SetWorkMemoryBudget(previousBudget);
        SetHeldMemoryForTests(previousHeld);
    }

private:
    uint64_t previousBudget, previousHeld;
};

uint64_t PhysicalBytes()
{
    return static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) *
           static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A folder of control-group files made for a test and removed after it: root stands for
// /sys/fs/cgroup, self for /proc/self/cgroup.
class CgroupFixture {
public:
    CgroupFixture()
    {
        char pattern[] = "/tmp/korvel-cgroup-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        dir = made ? made : "/nonexistent";
        root = dir + "/fs";
        self = dir + "/self-cgroup";
        std::filesystem::create_directories(root);
    }
    ~CgroupFixture()
    {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    // Writes text to the file at path under the root (path "" writes the self file).
    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = path.empty() ? self : root + "/" + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    uint64_t Limit() const { return ReadContainerMemoryLimit(root.c_str(), self.c_str()); }

    std::string dir, root, self;
};

}  // namespace

TEST(WorkMemoryTest, AnOperationFitsWhenWhatTheProgramHoldsAndItsBytesLieWithinTheBudget)
{
    const struct Case {
        uint64_t held, bytes;
        bool fits;
    } cases[] = {
        // The budget is 1000 bytes.
        {0, 1000, true},
        {0, 1001, false},
        {600, 400, true},
        {600, 401, false},
        {1000, 0, true},
        {1001, 0, false},
        // Sums past 64 bits never wrap round into the budget.
        {uint64_t(1) << 63, uint64_t(1) << 63, false},
        {0, UINT64_MAX, false},
        {UINT64_MAX - 1, 2, false},
    };
    for (const Case& c : cases) {
        HeldAndBudget scope(1000, c.held);
        EXPECT_EQ(FitsWorkMemory(c.bytes), c.fits) << c.held << " held, " << c.bytes << " asked";
    }
}

TEST(WorkMemoryTest, AnEstimateIsRoundedUpAndOneThatIsNoNumberNeverFits)
{
    HeldAndBudget scope(1000, 600);
    const struct Case {
        double bytes;
        bool fits;
    } cases[] = {
        {399.5, true},  // 400 bytes
        {400.0, true},
        {400.25, false},  // 401 bytes
        {-1.0, false},
        {NAN, false},
        {INFINITY, false},
        {1e30, false},
        {18446744073709551616.0, false},  // 2^64
    };
    for (const Case& c : cases) EXPECT_EQ(FitsWorkMemoryEstimate(c.bytes), c.fits) << c.bytes;
}

// Read from the process, what the program holds follows what it has written: 64 MiB written
// take an operation of 16 MiB past a budget 32 MiB above what the program held before.
TEST(WorkMemoryTest, WhatTheProgramHoldsIsReadFromTheProcess)
{
    HeldAndBudget pinned(kGiB, 0);
    SetHeldMemoryForTests(kReadHeldMemory);
    const uint64_t before = GetHeldMemory();
    ASSERT_GT(before, 0u);
    SetWorkMemoryBudget(before + 32 * kMiB);
    EXPECT_TRUE(FitsWorkMemory(16 * kMiB));
    const size_t size = 64 * kMiB;
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), 0x5a, size);
    EXPECT_GE(GetHeldMemory(), before + size);
    EXPECT_FALSE(FitsWorkMemory(16 * kMiB));
    EXPECT_EQ(block[size - 1], 0x5a);
}

TEST(WorkMemoryTest, TheContainersLimitIsReadFromItsControlGroupFiles)
{
    const struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path under the root, text
        uint64_t limit;
    } cases[] = {
        {"unified, none", {{"", "0::/\n"}, {"memory.max", "max\n"}}, 0},
        {"unified, 4 GiB", {{"", "0::/\n"}, {"memory.max", "4294967296\n"}}, 4 * kGiB},
        {"unified, garbage", {{"", "0::/\n"}, {"memory.max", "lots\n"}}, 0},
        {"unified, a number and garbage", {{"", "0::/\n"}, {"memory.max", "12abc\n"}}, 0},
        {"unified, empty", {{"", "0::/\n"}, {"memory.max", ""}}, 0},
        {"unified, past 64 bits", {{"", "0::/\n"}, {"memory.max", "99999999999999999999\n"}}, 0},
        {"no file", {{"", "0::/\n"}}, 0},
        // The program's own group and every group above it: the lowest limit holds.
        {"unified, nested",
         {{"", "0::/a/b\n"}, {"a/b/memory.max", "max\n"}, {"a/memory.max", "3000000000\n"}},
         3000000000},
        {"unified, nested, the group's own lower",
         {{"", "0::/a/b\n"}, {"a/b/memory.max", "1000000\n"}, {"a/memory.max", "3000000000\n"}},
         1000000},
        // The first version: the memory hierarchy's group, or the mount's own files when the
        // group named is not mounted here (a container's hierarchy seen from inside it).
        {"first version, 2 GiB",
         {{"", "4:memory:/docker/x\n0::/\n"},
          {"memory/docker/x/memory.limit_in_bytes", "2147483648\n"}},
         2 * kGiB},
        {"first version, none",
         {{"", "4:memory:/docker/x\n"},
          {"memory/docker/x/memory.limit_in_bytes", "9223372036854771712\n"}},
         9223372036854771712u},
        {"first version, group not mounted",
         {{"", "3:cpu,memory,pids:/docker/x\n"},
          {"memory/memory.limit_in_bytes", "1500000000\n"}},
         1500000000},
        {"both hierarchies, the lower",
         {{"", "4:memory:/g\n0::/g\n"},
          {"memory/g/memory.limit_in_bytes", "5000000000\n"},
          {"g/memory.max", "6000000000\n"}},
         5000000000},
        // Without the file that names the group, the root's files.
        {"no self file", {{"memory.max", "700000000\n"}}, 700000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CgroupFixture fixture;
        for (const auto& [path, text] : c.files) fixture.Write(path, text);
        EXPECT_EQ(fixture.Limit(), c.limit);
    }
}

TEST(WorkMemoryTest, TheMachinesBudgetIsHalfOfTheMemoryOrOfALowerContainerLimit)
{
    // The machine's memory and the container's limit taken for the cases, and the system's both
    // again after them however they end.
    struct SystemAgain {
        ~SystemAgain()
        {
            SetMachineMemoryForTests(kReadMachineMemory);
            SetMemoryLimitPathsForTests(nullptr, nullptr);
        }
    } systemAgain;
    const uint64_t physical = PhysicalBytes();
    ASSERT_GT(physical, 1u);
    const struct Case {
        uint64_t machine;  // kReadMachineMemory: this machine's own
        const char* text;  // memory.max
        uint64_t budget;
    } cases[] = {
        {kReadMachineMemory, "max\n", physical / 2},
        {16 * kGiB, "max\n", 8 * kGiB},
        {16 * kGiB, "2147483648\n", kGiB},
        {16 * kGiB, "garbage\n", 8 * kGiB},
        // A limit above the machine's memory leaves the machine's.
        {16 * kGiB, "1125899906842624\n", 8 * kGiB},
        // A small machine, and a limit above it.
        {3 * kGiB, "max\n", 1536 * kMiB},
        {2 * kGiB, "4294967296\n", kGiB},
        {2 * kGiB, "1073741824\n", 512 * kMiB},
        // Memory that cannot be read: the container's limit, or 1 GiB without one.
        {0, "2147483648\n", kGiB},
        {0, "max\n", kGiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.machine << " bytes, " << c.text);
        CgroupFixture fixture;
        fixture.Write("", "0::/\n");
        fixture.Write("memory.max", c.text);
        SetMachineMemoryForTests(c.machine);
        SetMemoryLimitPathsForTests(fixture.root.c_str(), fixture.self.c_str());
        EXPECT_EQ(GetMachineMemoryBudget(), c.budget);
    }
    // The budget a test program sets stays in force whatever the machine's.
    EXPECT_EQ(GetWorkMemoryBudget(), kGiB);
}
