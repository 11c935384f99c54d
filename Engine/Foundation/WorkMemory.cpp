#include "WorkMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint64_t kUnknownMachineBudget = uint64_t(1) << 30;

// The budget set; 0 until one is set.
std::atomic<uint64_t> gMemoryBudget{0};
// The machine's budget once worked out; 0 until then.
std::atomic<uint64_t> gMachineBudget{0};
// What the program is taken to hold, pinned by a test; kReadHeldMemory while it is read.
std::atomic<uint64_t> gHeldMemory{kReadHeldMemory};
// The machine's physical memory, pinned by a test; kReadMachineMemory while it is read.
std::atomic<uint64_t> gMachineMemory{kReadMachineMemory};

// The paths the container's limit is read under; empty for the system's. Function statics, so
// that a budget asked while the program's statics are made finds them made.
struct LimitPaths {
    std::mutex lock;
    std::string root, self;
};
LimitPaths& Paths()
{
    static LimitPaths paths;
    return paths;
}

// Bytes of physical memory of the machine; 0 when it cannot be read.
uint64_t PhysicalMemory()
{
    const uint64_t pinned = gMachineMemory.load(std::memory_order_relaxed);
    if (pinned != kReadMachineMemory) return pinned;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
    return 0;
}

// The first bytes of a small file as text; false when it cannot be read.
bool ReadSmallFile(const std::string& path, char* text, size_t size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = read(fd, text, size - 1);
    } while (n < 0 && errno == EINTR);
    close(fd);
    if (n < 0) return false;
    text[n] = '\0';
    return true;
}

// The limit a control group's file sets: a positive number of bytes, alone on its line; 0 for
// none ("max", a file that is not there, anything else).
uint64_t LimitIn(const std::string& path)
{
    char text[64];
    if (!ReadSmallFile(path, text, sizeof text)) return 0;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    text[n] = '\0';
    if (n == 0 || n > 20) return 0;
    for (size_t i = 0; i < n; ++i)
        if (text[i] < '0' || text[i] > '9') return 0;
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    if (errno != 0) return 0;
    return static_cast<uint64_t>(value);
}

// The lowest limit file sets in the group at path under base and in every group above it; 0 for
// none. A group the program names that is not mounted here (a container's own hierarchy seen
// from inside it) is passed over for the groups above it, down to base itself.
uint64_t LowestLimitUp(const std::string& base, std::string path, const char* file)
{
    uint64_t lowest = 0;
    for (;;) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::string dir = path.empty() || path == "/" ? base : base + path;
        const uint64_t limit = LimitIn(dir + "/" + file);
        if (limit > 0 && (lowest == 0 || limit < lowest)) lowest = limit;
        if (path.empty() || path == "/") return lowest;
        const size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos ? 0 : slash);
    }
}

uint64_t Lower(uint64_t a, uint64_t b)
{
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

uint64_t WorkOutMachineBudget()
{
    std::string root, self;
    {
        LimitPaths& paths = Paths();
        std::lock_guard<std::mutex> hold(paths.lock);
        root = paths.root;
        self = paths.self;
    }
    const uint64_t limit = ReadContainerMemoryLimit(root.empty() ? "/sys/fs/cgroup" : root.c_str(),
                                                    self.empty() ? "/proc/self/cgroup" : self.c_str());
    const uint64_t lower = Lower(PhysicalMemory(), limit);
    return lower > 1 ? lower / 2 : kUnknownMachineBudget;
}

// The program's resident bytes (the second figure of /proc/self/statm, in pages); 0 when it
// cannot be read. Opened anew each time: a process forked from this one reads its own.
uint64_t ResidentBytes()
{
    char text[128];
    if (!ReadSmallFile("/proc/self/statm", text, sizeof text)) return 0;
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page > 0 ? page : 4096);
}

}  // namespace

uint64_t SetWorkMemoryBudget(uint64_t bytes)
{
    const uint64_t previous = GetWorkMemoryBudget();
    // 0 stands for "not set": the smallest budget that can be set is 1 byte.
    gMemoryBudget.store(bytes > 0 ? bytes : 1);
    return previous;
}

uint64_t GetWorkMemoryBudget()
{
    const uint64_t set = gMemoryBudget.load(std::memory_order_relaxed);
    return set != 0 ? set : GetMachineMemoryBudget();
}

uint64_t GetMachineMemoryBudget()
{
    uint64_t budget = gMachineBudget.load(std::memory_order_relaxed);
    if (budget == 0) {
        budget = WorkOutMachineBudget();
        gMachineBudget.store(budget, std::memory_order_relaxed);
    }
    return budget;
}

uint64_t GetHeldMemory()
{
    const uint64_t pinned = gHeldMemory.load(std::memory_order_relaxed);
    return pinned != kReadHeldMemory ? pinned : ResidentBytes();
}

uint64_t SetHeldMemoryForTests(uint64_t bytes) { return gHeldMemory.exchange(bytes); }

bool FitsWorkMemory(uint64_t bytes)
{
    const uint64_t budget = GetWorkMemoryBudget();
    if (bytes > budget) return false;
    return GetHeldMemory() <= budget - bytes;
}

bool FitsWorkMemoryEstimate(double bytes)
{
    if (!(bytes >= 0.0)) return false;
    // 2^64 and above do not convert; nothing near them fits any budget.
    if (!(bytes < 18446744073709551616.0)) return false;
    return FitsWorkMemory(static_cast<uint64_t>(std::ceil(bytes)));
}

uint64_t ReadContainerMemoryLimit(const char* cgroupRoot, const char* selfCgroup)
{
    if (!cgroupRoot) return 0;
    const std::string root = cgroupRoot;
    // The program's group in the unified hierarchy (the line "0::path") and in the first
    // version's memory hierarchy (a line whose controllers name memory); the root group when
    // the file does not say.
    std::string unified = "/", memory = "/";
    char text[4096];
    if (selfCgroup && ReadSmallFile(selfCgroup, text, sizeof text)) {
        char* save = nullptr;
        for (char* line = strtok_r(text, "\n", &save); line; line = strtok_r(nullptr, "\n", &save)) {
            char* first = std::strchr(line, ':');
            char* second = first ? std::strchr(first + 1, ':') : nullptr;
            if (!second || second[1] != '/') continue;
            const std::string controllers(first + 1, second);
            const std::string path = second + 1;
            if (controllers.empty() && std::strncmp(line, "0:", 2) == 0) {
                unified = path;
                continue;
            }
            size_t at = 0;
            while (at <= controllers.size()) {
                size_t comma = controllers.find(',', at);
                if (comma == std::string::npos) comma = controllers.size();
                if (controllers.compare(at, comma - at, "memory") == 0) memory = path;
                at = comma + 1;
            }
        }
    }
    return Lower(LowestLimitUp(root, unified, "memory.max"),
                 LowestLimitUp(root + "/memory", memory, "memory.limit_in_bytes"));
}

void SetMemoryLimitPathsForTests(const char* cgroupRoot, const char* selfCgroup)
{
    {
        LimitPaths& paths = Paths();
        std::lock_guard<std::mutex> hold(paths.lock);
        paths.root = cgroupRoot ? cgroupRoot : "";
        paths.self = selfCgroup ? selfCgroup : "";
    }
    gMachineBudget.store(WorkOutMachineBudget(), std::memory_order_relaxed);
}

uint64_t SetMachineMemoryForTests(uint64_t bytes)
{
    const uint64_t previous = gMachineMemory.exchange(bytes);
    gMachineBudget.store(WorkOutMachineBudget(), std::memory_order_relaxed);
    return previous;
}
