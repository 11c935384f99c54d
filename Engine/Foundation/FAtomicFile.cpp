#include "FAtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(getpid()),
                      counter.fetch_add(1));
        // The temporary name must fit the 255-byte limit of a name even when the target's name
        // nearly fills it: the target's part of it is shortened.
        const size_t room = NAME_MAX - std::string(suffix).size();
        const std::string name = folder + base.substr(0, room) + suffix;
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
