#include "FAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Symbolic links followed before giving up, as the system does for a path.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file that writing to path writes: path itself, or the file at the end of its chain of
// symbolic links, so that a save replaces the file a link points to and keeps the link. A link
// to a file that does not exist yet gives the path the link names.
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
        if (target[0] == '/')
            current = target;
        else
            current = DirectoryOf(current) + "/" + target;
    }
    return current;
}

// Flushes the folder's entry list, so that the rename survives a crash. File systems that
// cannot flush a folder say so with EINVAL; that is no failure of the save.
bool SyncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// The name of the temporary file for a target named base, made by process pid with counter n.
// The target's part is shortened so that the name fits the 255-byte limit of a name even when
// the target's name nearly fills it.
std::string TemporaryName(const std::string& base, long pid, unsigned n)
{
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", pid, n);
    const size_t room = NAME_MAX - std::string(suffix).size();
    return base.substr(0, room) + suffix;
}

// The process that made name, when name is a temporary file of a save of base; else 0.
long MakerOfTemporary(const std::string& name, const std::string& base)
{
    static const char kEnd[] = ".tmp";
    const size_t endLength = sizeof kEnd - 1;
    if (name.size() <= endLength || name.compare(name.size() - endLength, endLength, kEnd) != 0)
        return 0;
    const size_t dot = name.rfind('.', name.size() - endLength - 1);
    if (dot == std::string::npos) return 0;
    const char* numbers = name.c_str() + dot + 1;
    char* rest = nullptr;
    const long pid = std::strtol(numbers, &rest, 10);
    if (pid <= 0 || *rest != '-') return 0;
    const unsigned long n = std::strtoul(rest + 1, nullptr, 10);
    // Only a name this class writes, character for character.
    return n <= UINT_MAX && TemporaryName(base, pid, static_cast<unsigned>(n)) == name ? pid : 0;
}

// Removes what saves of base in folder left behind when their program ended before it could
// clean up: regular files of this user named as this class names its temporary files for that
// target, made by a process that no longer runs. Nothing else is touched: not another target's
// files, not a link (the entry is looked at, never followed), not a save still going on.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = MakerOfTemporary(name, base);
        if (pid == 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace

FAtomicFile::~FAtomicFile() { Abort(); }

int FAtomicFile::Open(const char* path)
{
    Abort();
    if (!path || !*path) return -5;
    const std::string resolved = ResolveLinks(path);
    const size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : resolved.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? resolved : resolved.substr(slash + 1);

    // A new file takes the old one's permission bits; a first save lets the umask decide.
    struct stat old;
    const bool hadFile = ::stat(resolved.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    RemoveStaleTemporaries(folder, base);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            folder + TemporaryName(base, static_cast<long>(getpid()), counter.fetch_add(1));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -5;
        }
        if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(name.c_str());
            return -5;
        }
        file = fdopen(fd, "wb");
        if (!file) {
            ::close(fd);
            ::unlink(name.c_str());
            return -5;
        }
        target = resolved;
        temporary = name;
        return 0;
    }
    return -5;
}

int FAtomicFile::Write(const void* bytes, size_t size)
{
    if (!file) return -7;
    if (size == 0) return 0;
    return std::fwrite(bytes, 1, size, file) == size ? 0 : -7;
}

int FAtomicFile::Commit()
{
    if (!file) return -7;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    ok = ok && ::fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    file = nullptr;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) {
        temporary.clear();
        // The new file is in place; only a folder that cannot be flushed is reported.
        return SyncDirectory(DirectoryOf(target)) ? 0 : -7;
    }
    ::unlink(temporary.c_str());
    temporary.clear();
    return -7;
}

void FAtomicFile::Abort()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}
