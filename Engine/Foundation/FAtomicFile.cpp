#include "FAtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

FAtomicFile::~FAtomicFile() { Abort(); }

int FAtomicFile::Open(const char* path)
{
    Abort();
    if (!path || !*path) return -5;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(getpid()), counter++);
        std::string name = std::string(path) + suffix;
        // Mode 0666 lets the umask decide, as for any newly created file.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -5;
        }
        file = fdopen(fd, "wb");
        if (!file) {
            ::close(fd);
            ::unlink(name.c_str());
            return -5;
        }
        target = path;
        temporary = std::move(name);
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
        return 0;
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
