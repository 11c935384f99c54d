// The state folder of one journal. Everything below works through open folder descriptors (openat,
// unlinkat, fstatat), so a folder renamed or a link planted while the program runs cannot redirect
// a write or a removal.
#include "FUndoFolder.h"

#include "WorkCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

std::unique_ptr<char[]> CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1]);
    if (copy) std::memcpy(copy.get(), text, n + 1);
    return copy;
}

std::unique_ptr<char[]> JoinPath(const char* folder, const char* name)
{
    const size_t a = std::strlen(folder), b = std::strlen(name);
    std::unique_ptr<char[]> joined(new (std::nothrow) char[a + 1 + b + 1]);
    if (!joined) return joined;
    std::memcpy(joined.get(), folder, a);
    joined[a] = '/';
    std::memcpy(joined.get() + a + 1, name, b + 1);
    return joined;
}

void CloseFd(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

// Calls visit(name) for every entry of the open folder except "." and "..". The folder's own
// descriptor is left where it is: the listing runs on a duplicate.
template <typename Visit>
void ForEachEntry(int folderFd, Visit visit)
{
    const int listFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (listFd < 0) return;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    // A duplicate shares the file offset with earlier listings of the same folder.
    rewinddir(dir);
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        visit(entry->d_name);
    }
    closedir(dir);
}

// A state file larger than this is cut down from its end this much at a time before it goes, the
// program given its turn (PollWork) between stretches and between files: the file system hands
// back the blocks of a file of gigabytes in one stretch of a good part of a second otherwise.
constexpr off_t kCutBytes = off_t(256) << 20;

// Cuts the large state file of name down to at most kCutBytes. Only the journal's own file is cut:
// the file opened must be the regular file the name was found to be (named), and it must have no
// other name, so that a state name linked to a file elsewhere never shortens that file.
void CutDown(int folderFd, const char* name, const struct stat& named)
{
    const int fd = openat(folderFd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    for (;;) {
        struct stat st;
        // Asked again before every stretch: a link made meanwhile stops the cutting.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
            st.st_dev != named.st_dev || st.st_ino != named.st_ino || st.st_size <= kCutBytes)
            break;
        if (ftruncate(fd, st.st_size - kCutBytes) != 0) break;
        PollWork();
    }
    close(fd);
}

// Removes the state file of name from the folder: 0 when it is gone; -5 when something other
// than a regular file stands there (it stays). A file with other names loses only this one.
int RemoveStateFileAt(int folderFd, const char* name)
{
    struct stat named;
    if (fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -5;
    if (!S_ISREG(named.st_mode)) return -5;
    if (named.st_size > kCutBytes && named.st_nlink == 1) CutDown(folderFd, name, named);
    const int rc = unlinkat(folderFd, name, 0) != 0 && errno != ENOENT ? -5 : 0;
    PollWork();
    return rc;
}

void RemoveStateFilesIn(int folderFd)
{
    ForEachEntry(folderFd, [folderFd](const char* name) {
        if (FUndoFolder::IsStateFileName(name)) RemoveStateFileAt(folderFd, name);
    });
}

// Private folders of programs that ended without removing them: nobody holds their lock. Only our
// own user's real folders are looked at; whatever else is left in them stays, and then so does
// the folder.
void SweepAbandonedFolders(int parentFd)
{
    ForEachEntry(parentFd, [parentFd](const char* name) {
        struct stat st;
        if (!FUndoFolder::IsPrivateFolderName(name)) return;
        if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != geteuid())
            return;
        int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            RemoveStateFilesIn(fd);
            unlinkat(parentFd, name, AT_REMOVEDIR);
        }
        CloseFd(fd);
    });
}

void RandomHex(char out[13])
{
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Only uniqueness matters here (the folder is made exclusively and retried on a clash).
        static unsigned counter = 0;
        const unsigned long long v = static_cast<unsigned long long>(getpid()) * 2654435761ull ^
                                     static_cast<unsigned long long>(std::time(nullptr)) << 20 ^
                                     ++counter;
        for (int i = 0; i < 6; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 6; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[12] = '\0';
}

}  // namespace

bool FUndoFolder::IsStateFileName(const char* name)
{
    if (!name) return false;
    const char* p = name;
    auto digits = [&p]() {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p > start;
    };
    if (!digits() || *p++ != '_' || !digits()) return false;
    return std::strcmp(p, ".undo") == 0;
}

bool FUndoFolder::IsPrivateFolderName(const char* name)
{
    if (!name) return false;
    const size_t prefix = std::strlen(kPrivatePrefix);
    if (std::strncmp(name, kPrivatePrefix, prefix) != 0) return false;
    const char* p = name + prefix;
    int n = 0;
    for (; (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'); ++p) ++n;
    return n == 12 && *p == '\0';
}

int FUndoFolder::Open(const char* base)
{
    Close();
    int rc = base && *base ? TryBase(base) : -5;
    if (rc == -2) return rc;
    if (rc == 0) return 0;

    // The base folder cannot be used (a program installed read-only, a file in the folder's
    // place): a private folder under the user's own runtime or cache folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && (rc = TryFallback(runtime)) == 0) return 0;
    if (rc == -2) return rc;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/' && (rc = TryFallback(cache)) == 0) return 0;
    if (rc == -2) return rc;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        std::unique_ptr<char[]> homeCache = JoinPath(home, ".cache");
        if (!homeCache) return -2;
        mkdir(homeCache.get(), 0700);
        if ((rc = TryFallback(homeCache.get())) == 0) return 0;
        if (rc == -2) return rc;
    }
    return -5;
}

int FUndoFolder::TryBase(const char* base)
{
    const bool made = mkdir(base, 0700) == 0;
    if (!made && errno != EEXIST) return -5;
    // Never through a link: a folder replaced by one while the program ran would send the sweep
    // and the states into whatever folder the link names. Such a base is one the journal cannot
    // use, as a file in its place is.
    int fd = open(base, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -5;
    // The mode asked of mkdir may have lost bits to the umask, the owner's among them.
    if (made) fchmod(fd, 0700);
    struct stat st;
    if (fstat(fd, &st) != 0 || faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        CloseFd(fd);
        return -5;
    }

    // Files straight in the base folder are only safe in a folder that nobody else can write to.
    const bool ours = st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        path = CopyText(base);
        if (!path) {
            CloseFd(fd);
            return -2;
        }
        // Holding the lock, the state files in the folder are those of an owner that is gone.
        RemoveStateFilesIn(fd);
        SweepAbandonedFolders(fd);
        folderFd = fd;
        return 0;
    }

    SweepAbandonedFolders(fd);
    const int rc = MakePrivateFolder(fd, base);
    if (rc != 0) {
        CloseFd(fd);
        return rc;
    }
    parentFd = fd;
    return 0;
}

int FUndoFolder::TryFallback(const char* root)
{
    int rootFd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -5;
    const bool made = mkdirat(rootFd, kFallbackName, 0700) == 0;
    if (!made && errno != EEXIST) {
        CloseFd(rootFd);
        return -5;
    }
    int fd = openat(rootFd, kFallbackName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    CloseFd(rootFd);
    if (fd < 0) return -5;
    if (made) fchmod(fd, 0700);
    struct stat st;
    // A folder of that name made by someone else, or open to others, is not used.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        CloseFd(fd);
        return -5;
    }
    std::unique_ptr<char[]> parentPath = JoinPath(root, kFallbackName);
    if (!parentPath) {
        CloseFd(fd);
        return -2;
    }
    SweepAbandonedFolders(fd);
    const int rc = MakePrivateFolder(fd, parentPath.get());
    if (rc != 0) {
        CloseFd(fd);
        return rc;
    }
    parentFd = fd;
    fallback = 1;
    return 0;
}

int FUndoFolder::MakePrivateFolder(int parent, const char* parentPath)
{
    const size_t prefix = std::strlen(kPrivatePrefix);
    std::unique_ptr<char[]> name(new (std::nothrow) char[prefix + 13]);
    if (!name) return -2;
    std::memcpy(name.get(), kPrivatePrefix, prefix);
    for (int attempt = 0; attempt < 64; ++attempt) {
        RandomHex(name.get() + prefix);
        if (mkdirat(parent, name.get(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return -5;
        }
        int fd = openat(parent, name.get(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Another program's sweep may have taken the new, still unlocked folder for an abandoned
        // one: the lock must be ours and the folder still there. On a file system without locks
        // the folder goes unlocked; sweeps there cannot lock it either and so leave it alone.
        struct stat st;
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            CloseFd(fd);
            continue;
        }
        fchmod(fd, 0700);
        path = JoinPath(parentPath, name.get());
        if (!path) {
            unlinkat(parent, name.get(), AT_REMOVEDIR);
            CloseFd(fd);
            return -2;
        }
        privateName = std::move(name);
        folderFd = fd;
        return 0;
    }
    return -5;
}

void FUndoFolder::Close()
{
    if (folderFd >= 0) {
        RemoveStateFilesIn(folderFd);
        // Removed while the lock is still held, so no sweep can meet it half gone.
        if (privateName && parentFd >= 0) unlinkat(parentFd, privateName.get(), AT_REMOVEDIR);
    }
    CloseFd(folderFd);
    CloseFd(parentFd);
    path.reset();
    privateName.reset();
    fallback = 0;
}

int FUndoFolder::CreateStateFile(const char* name, FILE** out)
{
    if (out) *out = nullptr;
    if (!out || !IsStateFileName(name)) return -4;
    if (folderFd < 0) return -5;
    const int fd =
        openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -5;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int code = errno == ENOMEM ? -2 : -5;
        close(fd);
        unlinkat(folderFd, name, 0);
        return code;
    }
    *out = file;
    return 0;
}

FILE* FUndoFolder::OpenStateFile(const char* name) const
{
    if (folderFd < 0 || !IsStateFileName(name)) return nullptr;
    // Non-blocking, so that a pipe put in a state file's place cannot hang the program.
    int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseFd(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) CloseFd(fd);
    return file;
}

int FUndoFolder::RemoveStateFile(const char* name)
{
    if (!IsStateFileName(name)) return -4;
    if (folderFd < 0) return -5;
    return RemoveStateFileAt(folderFd, name);
}

void FUndoFolder::RemoveStateFiles()
{
    if (folderFd >= 0) RemoveStateFilesIn(folderFd);
}
