#include "FAtomicFile.h"

#include "FileReplace.h"
#include "WorkCount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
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

// Puts the file's bytes on the disk a stretch at a time, waiting for each, the program given its
// turn between stretches: a large file's flush is never one long wait with the window frozen. The
// fsync after it then has only the file's own records left to write. A file system that cannot
// flush ranges leaves the whole to the fsync.
void SyncInStretches(int fd)
{
    constexpr off_t kStretch = off_t(32) << 20;
    struct stat st;
    if (::fstat(fd, &st) != 0) return;
    for (off_t at = 0; at < st.st_size; at += kStretch) {
        if (::sync_file_range(fd, at, kStretch,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) != 0)
            return;
        // A save is written whole: a stop asked for now is seen after it.
        PollWork();
    }
}

}  // namespace

FAtomicFile::~FAtomicFile() { Abort(); }

int FAtomicFile::Open(const char* path)
{
    Abort();
    if (!path || !*path) return -5;
    const std::string resolved = ResolveLinks(path);

    // A new file takes the old one's permission bits; a first save lets the umask decide.
    struct stat old;
    const bool hadFile = ::stat(resolved.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string name;
    const int fd = CreateReplacementFile(resolved, &name);
    if (fd < 0) return -5;
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
        ::unlink(name.c_str());
        ::close(fd);
        return -5;
    }
    file = fdopen(fd, "wb");
    if (!file) {
        ::unlink(name.c_str());
        ::close(fd);
        return -5;
    }
    target = resolved;
    temporary = name;
    return 0;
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
    // The temporary file stays open, and so locked, until it is renamed or removed: a save of the
    // same target elsewhere must never take it for abandoned.
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    if (ok) SyncInStretches(fileno(file));
    ok = ok && ::fsync(fileno(file)) == 0;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    // Every byte was flushed and synced above: what closing reports no longer changes the file.
    std::fclose(file);
    file = nullptr;
    temporary.clear();
    if (!ok) return -7;
    // The new file is in place; only a folder that cannot be flushed is reported.
    return SyncDirectory(DirectoryOf(target)) ? 0 : -7;
}

void FAtomicFile::Abort()
{
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}
