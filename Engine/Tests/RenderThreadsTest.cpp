#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the probe through the shell with the given environment changes and arguments; its
// standard output and the runtime's report of its settings, in the order written.
std::string RunProbe(const std::string& environment)
{
    const std::string command = "env -u OMP_WAIT_POLICY -u GOMP_SPINCOUNT OMP_DISPLAY_ENV=verbose " +
                                environment + " " KORVEL_RESTART_PROBE " 'two words' '' last 2>&1";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& start)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, start.size(), start) == 0)
            lines.push_back(line.substr(first));
        at = end + 1;
    }
    return lines;
}

}  // namespace

TEST(RenderThreadsTest, AProgramStartedWithoutAWaitingPolicyRunsOnWithPassiveWaiting)
{
    const std::string out = RunProbe("");
    // The runtime of the first start spins; that of the one that runs on does not.
    const std::vector<std::string> spins = LinesWith(out, "GOMP_SPINCOUNT");
    ASSERT_EQ(spins.size(), 2u) << out;
    EXPECT_NE(spins[0], "GOMP_SPINCOUNT = '0'");
    EXPECT_EQ(spins[1], "GOMP_SPINCOUNT = '0'");
    // main ran once on, with every argument as given.
    EXPECT_EQ(LinesWith(out, "policy="), std::vector<std::string>{"policy=passive"}) << out;
    EXPECT_EQ(LinesWith(out, "arg="),
              (std::vector<std::string>{"arg=two words", "arg=", "arg=last"}));
}

TEST(RenderThreadsTest, ANamedWaitingPolicyIsKept)
{
    for (const std::string setting : {"OMP_WAIT_POLICY=active", "GOMP_SPINCOUNT=1000"}) {
        SCOPED_TRACE(setting);
        const std::string out = RunProbe(setting);
        // One start only, with the runtime as the environment asks.
        EXPECT_EQ(LinesWith(out, "GOMP_SPINCOUNT").size(), 1u) << out;
        EXPECT_EQ(LinesWith(out, "policy=").size(), 1u) << out;
        EXPECT_EQ(LinesWith(out, "arg=").size(), 3u);
    }
}
