#include "FPathName.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A null-terminated copy of bytes [begin, end) of text; null when memory runs out.
std::unique_ptr<char[]> CopyRange(const char* text, long begin, long end)
{
    const size_t length = static_cast<size_t>(end - begin);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (!copy) return nullptr;
    if (length > 0) std::memcpy(copy.get(), text + begin, length);
    copy[length] = '\0';
    return copy;
}

std::unique_ptr<char[]> CopyString(const char* text)
{
    return text ? CopyRange(text, 0, static_cast<long>(std::strlen(text))) : nullptr;
}

int CopyOut(const std::unique_ptr<char[]>& part, char* out)
{
    if (!part || !out) return 0;
    std::strcpy(out, part.get());
    return 1;
}

}  // namespace

FPathName::FPathName() = default;

FPathName::FPathName(const char* path) { SetPath(path); }

FPathName::FPathName(const FPathName& other)
    : fullPath(CopyString(other.fullPath.get())),
      directory(CopyString(other.directory.get())),
      fileName(CopyString(other.fileName.get())),
      baseName(CopyString(other.baseName.get())),
      extension(CopyString(other.extension.get()))
{
}

FPathName& FPathName::operator=(const FPathName& other)
{
    if (this != &other) {
        fullPath = CopyString(other.fullPath.get());
        directory = CopyString(other.directory.get());
        fileName = CopyString(other.fileName.get());
        baseName = CopyString(other.baseName.get());
        extension = CopyString(other.extension.get());
    }
    return *this;
}

FPathName::~FPathName() { Free(); }

void FPathName::Free()
{
    fullPath.reset();
    directory.reset();
    fileName.reset();
    baseName.reset();
    extension.reset();
}

void FPathName::SetPath(const char* path)
{
    Free();
    fullPath = CopyString(path);
    Split();
}

void FPathName::Split()
{
    if (!fullPath) return;
    const char* path = fullPath.get();
    const long n = static_cast<long>(std::strlen(path));
    // An empty path names nothing, so it has no parts to split off.
    if (n == 0) return;

    // The dot search runs over the whole path, not just the file name, so a dot in a folder name
    // gives the rest of the path as extension; callers and stored names rely on that.
    long d = n + 1;
    for (long i = n - 1; i >= 0; --i) {
        if (path[i] == '.') {
            d = i;
            break;
        }
    }
    long s = -1;
    for (long i = n - 1; i >= 0; --i) {
        if (path[i] == '/' || path[i] == '\\') {
            s = i;
            break;
        }
    }
    const long f = s + 1;

    if (s > 0) directory = CopyRange(path, 0, s);
    if (f < n) fileName = CopyRange(path, f, n);
    // Without a dot the base name is the whole file name; after a trailing separator it is present
    // but empty.
    if (d > f) baseName = CopyRange(path, f, d < n ? d : n);
    if (d + 1 < n) extension = CopyRange(path, d + 1, n);
}

int FPathName::GetFullPath(char* out) const { return CopyOut(fullPath, out); }
int FPathName::GetDirectory(char* out) const { return CopyOut(directory, out); }
int FPathName::GetFileName(char* out) const { return CopyOut(fileName, out); }
int FPathName::GetBaseName(char* out) const { return CopyOut(baseName, out); }
int FPathName::GetExtension(char* out) const { return CopyOut(extension, out); }

int FPathName::FileExists() const
{
    if (!fullPath) return 0;
    // Without blocking, so that a named pipe does not wait for a writer.
    const int fd = ::open(fullPath.get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    // A folder opens for reading here, but it is not a file.
    struct stat info;
    const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile ? 1 : 0;
}
