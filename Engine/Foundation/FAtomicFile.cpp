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

int FAtomicFile::Commit() { return Finish(true); }

int FAtomicFile::CommitWhole() { return Finish(false); }

int FAtomicFile::Finish(bool lastLook)
{
    if (!file) return -7;
    // The temporary file stays open, and so locked, until it is renamed or removed: a save of the
    // same target elsewhere must never take it for abandoned. What waits on the disk (the flush of
    // the file's bytes and records, the rename over the old file, which hands the old file's
    // blocks back, and the flush of the folder) is waited for with the program given its turns.
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    const int fd = fileno(file);
    ok = ok && WaitPollingWork([fd] { return ::fsync(fd) == 0 ? 0 : -7; }) == 0;
    // What is renamed into place cannot be taken back: the work's last look comes first, and
    // stopped, the old file stays, as a stopped writer writes nothing.
    const bool stopped = ok && lastLook && !PollWorkNow();
    FILE* closing = file;
    file = nullptr;
    const std::string from = temporary;
    temporary.clear();
    return WaitPollingWork([&] {
        const bool renamed = ok && !stopped && std::rename(from.c_str(), target.c_str()) == 0;
        if (!renamed) ::unlink(from.c_str());
        // Every byte was flushed and synced above: what closing reports no longer changes the
        // file.
        std::fclose(closing);
        if (stopped) return kWorkBoundCode;
        if (!renamed) return -7;
        // The new file is in place; only a folder that cannot be flushed is reported.
        return SyncDirectory(DirectoryOf(target)) ? 0 : -7;
    });
}

void FAtomicFile::Abort()
{
    if (!file && temporary.empty()) return;
    FILE* closing = file;
    file = nullptr;
    const std::string removing = temporary;
    temporary.clear();
    // A large file's blocks go back to the disk as it is removed.
    WaitPollingWork([&] {
        if (!removing.empty()) ::unlink(removing.c_str());
        if (closing) std::fclose(closing);
        return 0;
    });
}
