// A test program for scripts/run-shard-test.sh, which runs it under scripts/run-shard.sh: cases
// that pass, one that fails, cases skipped because a tool or a font is not installed (worded as
// the tests word it, and otherwise) and one skipped by design, every case skipped at once by a
// global environment when asked to (FAKE_GLOBAL_SKIP=REASON), a disabled case, a table of cases,
// and cases that end the whole process in the middle of the run when asked to (FAKE_END=abort or
// exit, FAKE_END_AGAIN=abort).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

void EndIfAsked(const char* variable)
{
    const char* how = std::getenv(variable);
    if (!how) return;
    if (std::strcmp(how, "abort") == 0) std::abort();
    // An exit that reports success, in the middle of a case.
    if (std::strcmp(how, "exit") == 0) std::exit(0);
}

}  // namespace

TEST(Passing, First) {}
TEST(Passing, Second) {}
TEST(Passing, DISABLED_Off) {}
TEST(Passing, Third) {}

TEST(Skipping, ForAMissingTool)
{
    GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
}
TEST(Skipping, ForAMissingFont) { GTEST_SKIP() << "Noto Sans CJK JP is not installed"; }
TEST(Skipping, ByDesign) { GTEST_SKIP() << "one screen only"; }
TEST(Skipping, ForAToolWordedOtherwise) { GTEST_SKIP() << "no xdotool on this machine"; }

TEST(Failing, Check) { EXPECT_EQ(1 + 1, 3); }

TEST(Ending, Before) {}
TEST(Ending, DISABLED_Off) { std::abort(); }
TEST(Ending, TheProcess) { EndIfAsked("FAKE_END"); }
TEST(Ending, Between) {}
TEST(Ending, Again) { EndIfAsked("FAKE_END_AGAIN"); }
TEST(Ending, Last) {}

// With FAKE_GLOBAL_SKIP set, a global environment that skips every case for that reason.
class SkippingEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (const char* reason = std::getenv("FAKE_GLOBAL_SKIP")) GTEST_SKIP() << reason;
    }
};
const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new SkippingEnvironment);

class Sized : public testing::TestWithParam<int> {};
TEST_P(Sized, Case) { EXPECT_GT(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Sizes, Sized, testing::Values(1, 2, 3));
