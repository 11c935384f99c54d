// What reading a file costs, for the tests of the readers of outside files: a file may carry any
// number of bytes after what its header declares, and a reader must not pay for them. A sparse
// tail makes a file gigabytes long without using the disk; MeasureCall reports how long a call
// took and how far the process's resident peak rose while it ran (the kernel's high-water mark is
// reset first). A reader that took in the whole file would hold the whole tail.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace reader_cost {

constexpr uint64_t kGiB = uint64_t(1) << 30;
constexpr uint64_t kMiB = uint64_t(1) << 20;

// Makes the file at path longer by bytes of zeros that take no room on the disk; false when the
// file system cannot.
inline bool AppendSparseTail(const std::string& path, uint64_t bytes)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    std::filesystem::resize_file(path, size + bytes, error);
    return !error;
}

// A line "Name:   1234 kB" of /proc/self/status, in bytes; 0 when it is not there.
inline uint64_t StatusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(name) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

struct CallCost {
    bool measured = false;  // the resident peak could be reset and read
    double seconds = 0;
    uint64_t peakRise = 0;  // bytes above the resident size at the start
};

template <typename Call>
CallCost MeasureCall(Call call)
{
    CallCost cost;
    // Writing 5 resets the high-water mark of the resident size to the current size.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    cost.measured = reset.good();
    reset.close();
    const uint64_t before = StatusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    call();
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t peak = StatusBytes("VmHWM");
    cost.measured = cost.measured && before > 0 && peak > 0;
    cost.peakRise = peak > before ? peak - before : 0;
    return cost;
}

// MeasureCall in a child process of its own, so that nothing the test process holds or has held
// counts, and a reader that takes the machine's memory takes only the child's: the call's result
// (an int) and its cost. measured is false when the child could not be run or did not report.
template <typename Call>
CallCost MeasureCallInChild(Call call, int* result)
{
    struct Report {
        int result;
        CallCost cost;
    };
    CallCost failed;
    int ends[2];
    if (::pipe(ends) != 0) return failed;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return failed;
    }
    if (child == 0) {
        ::close(ends[0]);
        Report report{};
        report.cost = MeasureCall([&] { report.result = call(); });
        const bool sent = ::write(ends[1], &report, sizeof report) == ssize_t(sizeof report);
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    Report report{};
    ssize_t got;
    do {
        got = ::read(ends[0], &report, sizeof report);
    } while (got < 0 && errno == EINTR);
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != ssize_t(sizeof report) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failed;
    if (result) *result = report.result;
    return report.cost;
}

}  // namespace reader_cost
