#include "FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// ".~save-" and sixteen hexadecimal digits: no name a person gives a file by chance, and no name
// that an older build of the programs gave its temporary files.
constexpr char kMark[] = ".~save-";
constexpr size_t kMarkLength = sizeof kMark - 1;
constexpr size_t kDigits = 16;
constexpr size_t kSuffixLength = kMarkLength + kDigits;
// Symbolic links followed before giving up, as the system does for a path.
constexpr int kMaxLinks = 40;

// The target's part of a temporary name, shortened so that the whole name fits the 255 bytes a
// name may have.
std::string Stem(const std::string& base) { return base.substr(0, NAME_MAX - kSuffixLength); }

void SplitPath(const std::string& path, std::string* folder, std::string* base)
{
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

uint64_t RandomNumber()
{
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
        return value;
    // Without the system's randomness the name still differs between attempts and processes;
    // creation is exclusive, so a clash only costs another attempt.
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<uint64_t>(now.tv_nsec) << 20) ^ (static_cast<uint64_t>(::getpid()) << 40) ^
           static_cast<uint64_t>(now.tv_sec) ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsReplacementName(const std::string& name, const std::string& base)
{
    const std::string stem = Stem(base);
    if (name.size() != stem.size() + kSuffixLength || name.compare(0, stem.size(), stem) != 0)
        return false;
    if (name.compare(stem.size(), kMarkLength, kMark) != 0) return false;
    for (size_t i = stem.size() + kMarkLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void RemoveAbandonedReplacements(const std::string& target)
{
    std::string folder, base;
    SplitPath(target, &folder, &base);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsReplacementName(name, base)) continue;
        // The entry itself, never what a link leads to; another user's file is not ours to judge.
        const int fd = ::openat(dirFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        // A writer still at work holds the lock; taking it proves the file abandoned. The file is
        // removed while the lock is held, and only when the name still leads to the file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat named;
            if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(held, named))
                ::unlinkat(dirFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

int CreateReplacementFile(const std::string& target, std::string* temporary)
{
    std::string folder, base;
    SplitPath(target, &folder, &base);
    if (base.empty()) {
        errno = EINVAL;
        return -1;
    }
    RemoveAbandonedReplacements(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[kDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx",
                      static_cast<unsigned long long>(RandomNumber()));
        const std::string path = folder + Stem(base) + kMark + digits;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Between the creation and the lock a clean-up elsewhere may have taken the lock and
        // removed the file: the file is kept only when the name still leads to the locked file.
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        const int lockError = locked == 0 ? 0 : errno;
        struct stat held, named;
        if (locked == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            SameFile(held, named)) {
            if (temporary) *temporary = path;
            return fd;
        }
        if (locked != 0 && lockError != EWOULDBLOCK) {
            // The folder's file system refuses locks (a network share without a lock service,
            // say): no attempt can succeed, and no clean-up could ever take the file, so this
            // attempt removes its own file, as long as the name still leads to it.
            if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                SameFile(held, named))
                ::unlink(path.c_str());
            ::close(fd);
            errno = lockError;
            return -1;
        }
        // Busy: a clean-up holds the file and removes it.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            const size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                      target;
        }
    }
    return current;
}
