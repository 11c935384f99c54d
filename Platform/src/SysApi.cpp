// Clocks, the executable's path and the private-profile functions. Several programs share the
// settings files beside the executable: every write is a locked read-modify-write that replaces
// the file (the file its symbolic links lead to) through a uniquely named temporary file. The
// lock file lies beside that file, under its real path, so that every name of one settings file
// takes one lock.
#include "SysApi.h"

#include "FileReplace.h"
#include "PlatformHooks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The time tests have let pass without waiting for it (AdvanceClockForTesting).
std::atomic<uint32_t> clockAdvance{0};

// The test's hook at the moments of a settings write (SetProfileWriteHook).
std::atomic<ProfileWriteHook> profileWriteHook{nullptr};

void AtProfileWriteMoment(ProfileWriteMoment moment, const char* name)
{
    if (const ProfileWriteHook hook = profileWriteHook.load()) hook(moment, name);
}

DWORD MillisecondsSinceStart()
{
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - origin).count();
    // Start well away from 0 like a machine that has been up for a while, so that code which
    // subtracts times is exercised with large values too.
    return static_cast<DWORD>(static_cast<uint64_t>(ms) + 1000000u + clockAdvance.load());
}

bool EqualNoCase(std::string_view a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// The most of a settings file that is read, and the largest file a write makes: the largest one
// the programs write (a colouring remote's 64 colour sets) takes some 30 KB, and every look-up
// reads and scans what it reads. One limit for both, so that no write makes a file its own reader
// would not take whole: a write that would pass it fails and leaves the file as it was. A file
// grown past it by other hands is read up to it (its last line cut there is left out), so that the
// programs' own sections, which lie within it, are still found; it is not rewritten, since a
// rewrite would have to drop what lies beyond.
constexpr off_t kMaxProfileBytes = 1024 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A settings file as lines, each with the line ending it had, so that a rewrite keeps the file's
// own endings; a leading UTF-8 byte-order mark is kept aside and written back.
struct ProfileText {
    std::vector<std::string> lines;
    std::vector<std::string> endings;
    bool byteOrderMark = false;
    // The ending for new lines: the file's first one, CRLF for a new file.
    std::string newline = "\r\n";
};

enum class ReadResult { kRead, kMissing, kUnusable };

// How much of a file a reader takes: a rewrite needs the whole file, a look-up what lies within
// the limit.
enum class ReadExtent { kWhole, kUpToLimit };

// Reads the file from an open descriptor. kUnusable: unreadable, or larger than the limit when
// the whole file is wanted.
ReadResult ReadProfileBytes(int fd, ReadExtent extent, std::string& bytes)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadResult::kUnusable;
    if (info.st_size > kMaxProfileBytes && extent == ReadExtent::kWhole)
        return ReadResult::kUnusable;
    const size_t limit = static_cast<size_t>(kMaxProfileBytes);
    bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit));
    bool cut = false;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadResult::kUnusable;
        }
        if (n == 0) break;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            if (extent == ReadExtent::kWhole) return ReadResult::kUnusable;
            bytes.append(chunk, limit - bytes.size());
            cut = true;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    // A line the limit cuts through would read as another key or value: it is left out.
    if (cut) {
        const size_t end = bytes.find_last_of("\r\n");
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return ReadResult::kRead;
}

// Whether path leads to something a settings file cannot be: a device, a named pipe, a folder.
// Such a thing is neither opened (opening a device may act on it) nor written nor locked.
bool IsNoPlainFile(const char* path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

ReadResult ReadProfileBytes(const char* file, ReadExtent extent, std::string& bytes)
{
    if (IsNoPlainFile(file)) return ReadResult::kUnusable;
    // Non-blocking, so that a pipe put in the file's place since is refused instead of waited on.
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnusable;
    const ReadResult result = ReadProfileBytes(fd, extent, bytes);
    ::close(fd);
    return result;
}

// The whole file as lines, for a rewrite.
ReadResult ReadProfile(const char* file, ProfileText& text)
{
    std::string bytes;
    const ReadResult read = ReadProfileBytes(file, ReadExtent::kWhole, bytes);
    if (read != ReadResult::kRead) return read;
    size_t at = 0;
    if (bytes.compare(0, 3, kByteOrderMark) == 0) {
        text.byteOrderMark = true;
        at = 3;
    }
    bool sawEnding = false;
    while (at < bytes.size()) {
        const size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string::npos) {
            text.lines.push_back(bytes.substr(at));
            text.endings.emplace_back();
            break;
        }
        const size_t length =
            bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
        text.lines.push_back(bytes.substr(at, stop - at));
        text.endings.push_back(bytes.substr(stop, length));
        if (!sawEnding) {
            text.newline = text.endings.back();
            sawEnding = true;
        }
        at = stop + length;
    }
    return ReadResult::kRead;
}

// The section name of a "[name]" line, or false for any other line.
bool SectionOf(std::string_view line, std::string_view* name)
{
    const std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line; false for comments and lines without '='.
bool KeyOf(std::string_view line, std::string_view* key, std::string_view* value)
{
    const std::string_view t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return true;
}

// One pass over the file's bytes, line by line as ReadProfile splits them, without copying a
// line: a start-up makes dozens of look-ups in the same file.
bool LookUp(const char* section, const char* key, const char* file, std::string* value)
{
    if (!section || !key || !file) return false;
    std::string bytes;
    if (ReadProfileBytes(file, ReadExtent::kUpToLimit, bytes) != ReadResult::kRead) return false;
    const std::string_view all(bytes);
    size_t at = all.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    bool inSection = false;
    while (at < all.size()) {
        size_t stop = all.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) stop = all.size();
        const std::string_view line = all.substr(at, stop - at);
        at = stop + (stop + 1 < all.size() && all[stop] == '\r' && all[stop + 1] == '\n' ? 2 : 1);
        std::string_view name, k, v;
        if (SectionOf(line, &name)) {
            inSection = EqualNoCase(name, section);
            continue;
        }
        if (inSection && KeyOf(line, &k, &v) && EqualNoCase(k, key)) {
            // A value in matching double quotes loses them.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            value->assign(v);
            return true;
        }
    }
    return false;
}

bool HasLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// Texts that would change the file's structure when written: a line break anywhere starts a new
// line (and possibly a section); a key with '=' would split differently, and a key that starts
// with '[' or ';' would read back as a section or a comment.
bool WouldChangeStructure(const char* section, const char* key, const char* value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return true;
    if (std::strchr(section, ']')) return true;
    if (key) {
        if (std::strchr(key, '=')) return true;
        const std::string_view t = Trim(key);
        if (!t.empty() && (t[0] == '[' || t[0] == ';')) return true;
    }
    return false;
}

// How long a settings write waits for another program's lock before it gives up. A write happens
// on every window move, on the window thread: a program stopped while it holds the lock must not
// freeze the others. A write given up leaves the file as it was, and the program goes on with its
// settings in memory.
constexpr std::chrono::milliseconds kLockWait{3000};

// A wait for a lock in a thread of its own: flock has no time limit, so the caller waits for the
// thread instead, as long as it is willing to. A caller that gives up leaves the thread waiting;
// the thread lets go of the lock as soon as it gets it.
struct LockWait {
    std::mutex mutex;
    std::condition_variable done;
    int fd = -1;
    bool finished = false;
    bool locked = false;
    bool abandoned = false;
};

// The lock files for which a given-up wait is still waiting, and how many such waits each has.
// Never destroyed: a waiting thread may outlive the program's static objects.
std::mutex& WaitMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
std::map<std::string, int>& AbandonedWaits()
{
    static std::map<std::string, int>* waits = new std::map<std::string, int>;
    return *waits;
}

void WaitForLock(std::shared_ptr<LockWait> wait, std::string path)
{
    int locked;
    do {
        locked = ::flock(wait->fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    std::lock_guard<std::mutex> hold(wait->mutex);
    if (wait->abandoned) {
        ::close(wait->fd);  // closing releases the lock at once
        std::lock_guard<std::mutex> guard(WaitMutex());
        const auto it = AbandonedWaits().find(path);
        if (it != AbandonedWaits().end() && --it->second <= 0) AbandonedWaits().erase(it);
        return;
    }
    wait->finished = true;
    wait->locked = locked == 0;
    wait->done.notify_all();
}

// The settings file a name leads to, found once for a whole write: the regular file at the end of
// the name's links under its real path (no link, no "." or ".." in it), or for a file not made yet
// the name it will be made under in its folder's real path; and its lock, beside it, so that two
// names of one file, such as two links to it or a link and the file's own name, take one lock.
// The write reads, locks and replaces that one path: a link turned to another file meanwhile
// cannot part the file written from the file locked. Empty for a name that leads to something no
// settings file can be (a device, a pipe, a folder: no lock is made beside it) or into no folder.
struct ProfileFile {
    std::string path;
    std::string lock;
    bool Found() const { return !path.empty(); }
};

ProfileFile FindProfileFile(const char* name)
{
    const std::string file = ResolveLinks(name);
    if (IsNoPlainFile(file.c_str())) return {};
    std::string path;
    if (char* real = ::realpath(file.c_str(), nullptr)) {
        path = real;
        std::free(real);
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    } else {
        if (errno != ENOENT) return {};
        const size_t slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : file.substr(0, slash);
        const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
        char* realFolder = ::realpath(folder.c_str(), nullptr);
        if (!realFolder) return {};
        path = realFolder;
        std::free(realFolder);
        if (path.back() != '/') path += '/';
        path += base;
    }
    return ProfileFile{path, path + ".lock"};
}

// The lock file beside a settings file, held for the whole read-modify-write so that two programs
// writing the same file never lose each other's keys, under whichever names they write it. It
// lies beside the regular file the name leads to (FindProfileFile): names that lead to devices,
// pipes and folders take no lock and are no settings files. (Beside the name given, two links to
// one file took two locks, and programs writing through them lost each other's keys.)
// The lock file stays: a program waiting for it holds it open, and a new file of the same name
// would let a later program write alongside it. A program of an older build removes it after its
// write; one that was waiting then holds a file that is gone, sees that the name no longer leads
// to it and takes the lock anew. The lock is waited for kLockWait at most; while a wait that gave
// up is still waiting, the lock has been held all along, and later writes give up at once.
// Inside a ProfileWriteLock of this thread the lock is already held, and taken only once.
class ProfileLock {
public:
    // name: the name the file was given, for the test's hook.
    ProfileLock(const ProfileFile& file, const char* name) : m_name(name), m_path(file.lock)
    {
        if (m_path.empty()) return;
        {
            std::lock_guard<std::mutex> guard(HeldMutex());
            auto it = HeldLocks().find(m_path);
            if (it != HeldLocks().end() && it->second.owner == std::this_thread::get_id()) {
                ++it->second.depth;
                m_nested = true;
                return;
            }
        }
        {
            std::lock_guard<std::mutex> guard(WaitMutex());
            if (AbandonedWaits().count(m_path) != 0) return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Read-only: a lock needs no more, and in a folder shared by several users the lock
            // file may be another user's. The lock file is the program's own, never a link (the
            // settings file's links are followed on purpose, the lock's would lead anywhere), and
            // a plain file: opening never waits (a named pipe would wait for a writer), and
            // anything else in its place is refused, which skips the write.
            const int flags = O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
            m_fd = ::open(m_path.c_str(), flags, 0666);
            if (m_fd < 0) return;
            struct stat opened;
            if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            if (!Lock(deadline)) {
                m_fd = -1;
                return;
            }
            struct stat held, named;
            if (::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                std::lock_guard<std::mutex> guard(HeldMutex());
                HeldLocks()[m_path] = Holder{std::this_thread::get_id(), 1};
                return;
            }
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ProfileLock()
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        if (m_nested) {
            auto it = HeldLocks().find(m_path);
            if (it != HeldLocks().end()) --it->second.depth;
            return;
        }
        if (m_fd < 0) return;
        HeldLocks().erase(m_path);
        ::close(m_fd);  // closing releases the lock
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool Held() const { return m_nested || m_fd >= 0; }

private:
    struct Holder {
        std::thread::id owner;
        int depth;
    };
    static std::mutex& HeldMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // The lock files this process holds, by path, and the thread holding each.
    static std::map<std::string, Holder>& HeldLocks()
    {
        static std::map<std::string, Holder> held;
        return held;
    }

    // Takes the lock of m_fd, waiting until deadline at most. On failure the descriptor is
    // closed, or left to the thread that still waits for it.
    bool Lock(std::chrono::steady_clock::time_point deadline)
    {
        int locked;
        do {
            locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) return true;
        if (errno != EWOULDBLOCK) {
            ::close(m_fd);
            return false;
        }
        AtProfileWriteMoment(ProfileWriteMoment::kLockBusy, m_name);
        std::shared_ptr<LockWait> wait;
        try {
            wait = std::make_shared<LockWait>();
            wait->fd = m_fd;
            std::thread(WaitForLock, wait, m_path).detach();
        } catch (const std::exception&) {
            ::close(m_fd);
            return false;
        }
        std::unique_lock<std::mutex> hold(wait->mutex);
        if (wait->done.wait_until(hold, deadline, [&wait] { return wait->finished; })) {
            if (wait->locked) return true;
            ::close(m_fd);
            return false;
        }
        wait->abandoned = true;
        std::lock_guard<std::mutex> guard(WaitMutex());
        ++AbandonedWaits()[m_path];
        return false;
    }

    const char* m_name;
    std::string m_path;
    int m_fd = -1;
    bool m_nested = false;
};

// A settings file is rewritten unless its owner made it read-only or this user may not write it:
// the rewrite replaces the file through its folder, which would undo that choice. A file that is
// not there yet may be made.
bool MayRewrite(const std::string& file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) != 0) return errno == ENOENT;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// The process's file-creation mask, read without changing it (umask() would have to set it, and
// another thread could create a file meanwhile); 022 when the system does not say.
mode_t CurrentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return 022;
    char line[256];
    mode_t mask = 022;
    while (std::fgets(line, sizeof line, status)) {
        unsigned int value;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the text to a temporary file beside the file and renames it over the file, so that a
// failure leaves the old file, as every writer of the programs does it (FileReplace.h): a
// temporary file left by a crash never blocks a later write and is removed by it. The file keeps
// its permission bits.
bool WriteProfile(const std::string& file, const ProfileText& text)
{
    std::string bytes;
    if (text.byteOrderMark) bytes += kByteOrderMark;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        bytes += text.lines[i];
        bytes += i < text.endings.size() ? text.endings[i] : text.newline;
    }
    // A file its reader would not take whole is never made.
    if (bytes.size() > static_cast<size_t>(kMaxProfileBytes)) return false;
    std::string temp;
    const int fd = CreateReplacementFile(file, &temp);
    if (fd < 0) return false;
    struct stat old;
    bool ok = true;
    if (::stat(file.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    else
        ok = ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
    // No fsync: a settings write happens on every window move, and the rename alone already
    // guarantees that readers see the old file or the new one, never a half-written one. Closing
    // before the rename gives up the temporary file's own lock, but its clean-up runs only under
    // the settings lock, which this write holds until the file is in place.
    ok = ok && WriteAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

// Locates a section: its header line (-1 when there is none) and the line after its last entry.
void FindSection(const std::vector<std::string>& lines, const char* section, long* header,
                 size_t* end)
{
    *header = -1;
    *end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!SectionOf(lines[i], &name)) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (EqualNoCase(name, section)) *header = static_cast<long>(i);
    }
}

BOOL WriteProfileString(const char* section, const char* key, const char* value, const char* path)
{
    if (!section || !path || !*path) return FALSE;
    if (WouldChangeStructure(section, key, value)) return FALSE;
    const ProfileFile found = FindProfileFile(path);
    if (!found.Found()) return FALSE;
    AtProfileWriteMoment(ProfileWriteMoment::kFileFound, path);
    ProfileLock lock(found, path);
    const std::string& file = found.path;
    if (!lock.Held() || !MayRewrite(file)) return FALSE;
    ProfileText text;
    const ReadResult read = ReadProfile(file.c_str(), text);
    if (read == ReadResult::kUnusable) return FALSE;
    std::vector<std::string>& lines = text.lines;
    std::vector<std::string>& endings = text.endings;
    // A last line without an ending gets one before anything is added after it.
    auto ensureEnding = [&text]() {
        if (!text.endings.empty() && text.endings.back().empty())
            text.endings.back() = text.newline;
    };
    auto insertLine = [&](size_t at, const std::string& line) {
        lines.insert(lines.begin() + static_cast<long>(at), line);
        endings.insert(endings.begin() + static_cast<long>(at), text.newline);
    };
    long header = -1;
    size_t end = lines.size();
    FindSection(lines, section, &header, &end);
    if (header < 0) {
        if (!key) return TRUE;  // deleting a section that is not there
        ensureEnding();
        if (!lines.empty() && !Trim(lines.back()).empty()) insertLine(lines.size(), "");
        insertLine(lines.size(), std::string("[") + section + "]");
        if (value) insertLine(lines.size(), std::string(key) + "=" + value);
        return WriteProfile(file, text) ? TRUE : FALSE;
    }
    if (!key) {
        lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
        endings.erase(endings.begin() + header, endings.begin() + static_cast<long>(end));
        return WriteProfile(file, text) ? TRUE : FALSE;
    }
    size_t lastEntry = static_cast<size_t>(header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        std::string_view k, v;
        if (!KeyOf(lines[i], &k, &v)) continue;
        if (EqualNoCase(k, key)) {
            if (value) {
                lines[i] = std::string(k) + "=" + value;
            } else {
                lines.erase(lines.begin() + static_cast<long>(i));
                endings.erase(endings.begin() + static_cast<long>(i));
            }
            return WriteProfile(file, text) ? TRUE : FALSE;
        }
        lastEntry = i;
    }
    if (!value) return TRUE;
    if (lastEntry + 1 == lines.size()) ensureEnding();
    insertLine(lastEntry + 1, std::string(key) + "=" + value);
    return WriteProfile(file, text) ? TRUE : FALSE;
}

BOOL WriteProfileSection(const char* section, const char* entries, const char* path)
{
    if (!section || !entries || !path || !*path) return FALSE;
    // Every entry must be a key and a value that read back as written.
    std::vector<std::string> added;
    for (const char* at = entries; *at; at += std::strlen(at) + 1) {
        const char* eq = std::strchr(at, '=');
        if (!eq) return FALSE;
        const std::string key(at, eq);
        if (Trim(key).empty() || WouldChangeStructure(section, key.c_str(), eq + 1)) return FALSE;
        added.emplace_back(at);
    }
    if (WouldChangeStructure(section, nullptr, nullptr)) return FALSE;
    const ProfileFile found = FindProfileFile(path);
    if (!found.Found()) return FALSE;
    AtProfileWriteMoment(ProfileWriteMoment::kFileFound, path);
    ProfileLock lock(found, path);
    const std::string& file = found.path;
    if (!lock.Held() || !MayRewrite(file)) return FALSE;
    ProfileText text;
    if (ReadProfile(file.c_str(), text) == ReadResult::kUnusable) return FALSE;
    std::vector<std::string>& lines = text.lines;
    std::vector<std::string>& endings = text.endings;
    long header = -1;
    size_t end = lines.size();
    FindSection(lines, section, &header, &end);
    if (header < 0) {
        if (!endings.empty() && endings.back().empty()) endings.back() = text.newline;
        if (!lines.empty() && !Trim(lines.back()).empty()) {
            lines.emplace_back();
            endings.push_back(text.newline);
        }
        lines.push_back(std::string("[") + section + "]");
        endings.push_back(text.newline);
        header = static_cast<long>(lines.size()) - 1;
        end = lines.size();
    }
    // The section's lines up to its last one that is not blank give way to the new ones; the
    // blank lines that part it from the next section stay.
    size_t last = static_cast<size_t>(header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (!Trim(lines[i]).empty()) last = i;
    lines.erase(lines.begin() + header + 1, lines.begin() + static_cast<long>(last) + 1);
    endings.erase(endings.begin() + header + 1, endings.begin() + static_cast<long>(last) + 1);
    if (!added.empty() && endings[static_cast<size_t>(header)].empty())
        endings[static_cast<size_t>(header)] = text.newline;
    const long at = header + 1;
    lines.insert(lines.begin() + at, added.begin(), added.end());
    endings.insert(endings.begin() + at, added.size(), text.newline);
    return WriteProfile(file, text) ? TRUE : FALSE;
}

// LookUp with out of memory taken as a missing key.
bool SafeLookUp(const char* section, const char* key, const char* file, std::string* value)
{
    try {
        return LookUp(section, key, file, value);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

DWORD timeGetTime() { return MillisecondsSinceStart(); }

DWORD GetTickCount() { return MillisecondsSinceStart(); }

void AdvanceClockForTesting(DWORD milliseconds) { clockAdvance += milliseconds; }

void SetProfileWriteHook(ProfileWriteHook hook) { profileWriteHook.store(hook); }

namespace {

std::string& ExecutablePathOverride()
{
    static std::string path;
    return path;
}

}  // namespace

void SetExecutablePathOverride(const char* path) { ExecutablePathOverride() = path ? path : ""; }

namespace {

// The executable's full path, however long; empty when the system does not tell it.
std::string ExecutablePath()
{
    const std::string& forced = ExecutablePathOverride();
    if (!forced.empty()) return forced;
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n <= 0) return std::string();
        // A link that fills the buffer may have been cut: read it again with more room.
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

DWORD GetModuleFileNameA(void* module, char* buffer, DWORD size)
{
    if (module != nullptr || !buffer || size == 0) return 0;
    const std::string path = ExecutablePath();
    if (path.empty()) return 0;
    const DWORD copy = path.size() < size - 1 ? static_cast<DWORD>(path.size()) : size - 1;
    std::memcpy(buffer, path.data(), copy);
    buffer[copy] = '\0';
    return copy;
}

std::string GetExecutableDirectory()
{
    const std::string s = ExecutablePath();
    const size_t slash = s.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return s.substr(0, slash);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file)
{
    std::string value;
    if (!SafeLookUp(section, key, file, &value)) return static_cast<UINT>(defaultValue);
    // A leading sign and the digits that follow; anything else ends the number, and no digit gives 0.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    unsigned int n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10u + static_cast<unsigned int>(value[i] - '0');
    return negative ? 0u - n : n;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                               DWORD size, LPCSTR file)
{
    if (!out || size == 0) return 0;
    std::string value;
    if (!SafeLookUp(section, key, file, &value)) value = defaultValue ? defaultValue : "";
    const DWORD copy = static_cast<DWORD>(value.size()) < size - 1 ? static_cast<DWORD>(value.size())
                                                                   : size - 1;
    std::memcpy(out, value.data(), copy);
    out[copy] = '\0';
    return copy;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    // Out of memory must not leave the layer as an exception.
    try {
        return WriteProfileString(section, key, value, file);
    } catch (const std::exception&) {
        return FALSE;
    }
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file)
{
    try {
        return WriteProfileSection(section, entries, file);
    } catch (const std::exception&) {
        return FALSE;
    }
}

ProfileWriteLock::ProfileWriteLock(const char* file)
    : m_lock(file && *file ? new (std::nothrow) ProfileLock(FindProfileFile(file), file) : nullptr)
{
}

ProfileWriteLock::~ProfileWriteLock() { delete static_cast<ProfileLock*>(m_lock); }

bool ProfileWriteLock::Held() const
{
    return m_lock && static_cast<const ProfileLock*>(m_lock)->Held();
}
