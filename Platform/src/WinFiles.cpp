/*
 * Offers wildcard file search and a few file and folder calls on top of POSIX. _findfirst64i32
 * runs the whole search at once and stores the result under a handle in a table guarded by a
 * mutex; _findnext64i32 steps through that result and _findclose drops it. A search stays in
 * memory until its handle is closed. In the search calls errno tells an ended or empty search
 * (ENOENT) from a bad argument or handle (EINVAL).
 */
#include "WinFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A search keeps the entries it found when it started, so that deleting entries while walking it
// (as the undo folder's clean-up does) neither skips nor repeats any.
struct Search {
    std::vector<_finddata64i32_t> entries;
    size_t next = 0;
};

struct SearchTable {
    std::mutex lock;
    std::map<intptr_t, Search> searches;
    // Handles count up and are not reused, so a closed one stays invalid, and -1 remains free to
    // mean failure.
    intptr_t nextHandle = 1;
};

SearchTable& Searches()
{
    static SearchTable table;
    return table;
}

// Case matters, and "*.*" matches only names that contain a dot. For "*ab" against "aab", the star
// first takes nothing, "a" matches and "b" fails on the second "a"; the star then takes one
// character and "ab" matches the rest.
bool Matches(const char* pattern, const char* name)
{
    // Iterative wildcard match with backtracking to the latest "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Fills a record from the entry's status; false when the entry has vanished.
bool Describe(const std::string& path, const char* name, _finddata64i32_t* record)
{
    struct stat info;
    // A dangling link still is an entry of the folder: describe the link itself.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) return false;
    const size_t length = std::strlen(name);
    // A name that does not fit with its terminator is left out, since a shortened one would name a
    // different entry.
    if (length >= sizeof(record->name)) return false;

    std::memset(record, 0, sizeof(*record));
    const bool folder = S_ISDIR(info.st_mode);
    record->attrib = folder ? _A_SUBDIR : _A_ARCH;
    if ((info.st_mode & S_IWUSR) == 0) record->attrib |= _A_RDONLY;
    record->time_create = static_cast<__time64_t>(info.st_ctime);
    record->time_access = static_cast<__time64_t>(info.st_atime);
    record->time_write = static_cast<__time64_t>(info.st_mtime);
    if (!folder && info.st_size > 0) {
        // A size beyond the field's range is capped at its maximum instead of wrapping to a small
        // number. Folders keep size 0.
        const auto limit = static_cast<off_t>(std::numeric_limits<_fsize_t>::max());
        record->size = static_cast<_fsize_t>(info.st_size > limit ? limit : info.st_size);
    }
    std::memcpy(record->name, name, length + 1);
    return true;
}

std::vector<_finddata64i32_t> Collect(const std::string& pattern)
{
    std::vector<_finddata64i32_t> found;
    const size_t slash = pattern.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : pattern.substr(0, slash);
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // A pattern ending in "/" names no entry, so it finds nothing.
    if (namePattern.empty()) return found;

    // The folder part as a prefix for the entries' paths: "" for the current folder, "/" for root.
    const std::string prefix = slash == std::string::npos ? std::string() : folder + "/";

    // A plain name is looked up directly, without reading the folder. The record still carries
    // only the last part of the path.
    if (!HasWildcards(namePattern)) {
        _finddata64i32_t record;
        if (Describe(pattern, namePattern.c_str(), &record)) found.push_back(record);
        return found;
    }

    DIR* dir = opendir(slash == std::string::npos ? "." : (folder.empty() ? "/" : folder.c_str()));
    if (!dir) return found;
    while (const dirent* entry = readdir(dir)) {
        // readdir also reports "." and "..", and "*" matches both, so callers walking a folder
        // must expect them.
        if (!Matches(namePattern.c_str(), entry->d_name)) continue;
        _finddata64i32_t record;
        if (Describe(prefix + entry->d_name, entry->d_name, &record)) found.push_back(record);
    }
    closedir(dir);
    return found;
}

}  // namespace

intptr_t _findfirst64i32(const char* pattern, _finddata64i32_t* data)
{
    if (!pattern || !data) {
        errno = EINVAL;
        return -1;
    }
    Search search;
    search.entries = Collect(pattern);
    if (search.entries.empty()) {
        errno = ENOENT;
        return -1;
    }
    *data = search.entries[0];
    search.next = 1;

    // The lock is taken only after the folder has been read, so a slow folder does not hold up
    // other searches.
    SearchTable& table = Searches();
    std::lock_guard<std::mutex> guard(table.lock);
    const intptr_t handle = table.nextHandle++;
    table.searches.emplace(handle, std::move(search));
    return handle;
}

int _findnext64i32(intptr_t handle, _finddata64i32_t* data)
{
    SearchTable& table = Searches();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.searches.find(handle);
    if (it == table.searches.end() || !data) {
        errno = EINVAL;
        return -1;
    }
    Search& search = it->second;
    // Reaching the end keeps the handle: further calls give ENOENT again until it is closed.
    if (search.next >= search.entries.size()) {
        errno = ENOENT;
        return -1;
    }
    *data = search.entries[search.next++];
    return 0;
}

int _findclose(intptr_t handle)
{
    SearchTable& table = Searches();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.searches.erase(handle) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path || !*path) return FALSE;
    struct stat info;
    // lstat looks at a link itself, so a link to a folder can be deleted while a real folder is
    // refused.
    if (lstat(path, &info) != 0 || S_ISDIR(info.st_mode)) return FALSE;
    return unlink(path) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::vector<char> path(4096);
    // ERANGE means the buffer is too small. It doubles from 4096 bytes, with a last try at 2 MiB.
    while (!getcwd(path.data(), path.size())) {
        if (errno != ERANGE || path.size() > (1u << 20)) return 0;
        path.resize(path.size() * 2);
    }
    const size_t length = std::strlen(path.data());
    // When the buffer is missing or too small, nothing is written and the size needed is returned,
    // terminator included. For "/home", size 5 returns 6, while size 6 copies the path and returns
    // 5.
    if (!buffer || size_t(size) <= length) return DWORD(length + 1);
    std::memcpy(buffer, path.data(), length + 1);
    return DWORD(length);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path) return FALSE;
    return chdir(path) == 0 ? TRUE : FALSE;
}
