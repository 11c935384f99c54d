/*
 * Wraps the C runtime's find functions around one owned path and one search handle. FindFirst
 * builds the pattern and opens the search, FindNext moves it on, and CloseSearch ends it and sets
 * the handle back to -1, the mark for no open search. Counting, summing and deleting run on this
 * same handle, so calling one of them ends a listing the caller has in progress.
 */
#include "FDirectory.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

// Null text and a failed allocation both give null, which the methods treat as having no path.
std::unique_ptr<char[]> CopyString(const char* text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy) std::memcpy(copy.get(), text, length + 1);
    return copy;
}

bool IsPlainFolder(const _finddata64i32_t& data) { return data.attrib == _A_SUBDIR; }

// Rounds up for values of 0 or more: 1024 gives 1, 1025 gives 2.
int64_t RoundUpKilo(int64_t value) { return value / 1024 + (value % 1024 != 0 ? 1 : 0); }

int ClampToInt(int64_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

}  // namespace

FDirectory::FDirectory() = default;

FDirectory::FDirectory(const char* folder) : path(CopyString(folder)) {}

FDirectory::~FDirectory() { CloseSearch(); }

void FDirectory::Free()
{
    CloseSearch();
    path.reset();
}

void FDirectory::SetPath(const char* folder)
{
    // An open search belongs to the old folder, so it ends before the path changes.
    CloseSearch();
    path = CopyString(folder);
}

int FDirectory::GetPath(char* out) const
{
    if (!path || !out) return 0;
    std::strcpy(out, path.get());
    return 1;
}

void FDirectory::CloseSearch()
{
    if (handle != -1) _findclose(handle);
    handle = -1;
}

int FDirectory::FindFirst(char* nameOut, _finddata64i32_t* data, const char* ext)
{
    // Each search replaces the previous one, which is released here rather than left open.
    CloseSearch();
    std::string pattern = path ? std::string(path.get()) + "/*" : std::string("*");
    if (ext) {
        pattern += '.';
        pattern += ext;
    }
    _finddata64i32_t record;
    handle = _findfirst64i32(pattern.c_str(), &record);
    if (handle == -1) return 0;
    if (nameOut) std::strcpy(nameOut, record.name);
    if (data) *data = record;
    return 1;
}

int FDirectory::FindNext(char* nameOut, _finddata64i32_t* data)
{
    if (handle == -1) return 0;
    _finddata64i32_t record;
    if (_findnext64i32(handle, &record) != 0) {
        // Closing at the end leaves -1 in handle, so further calls return 0 at the check above.
        CloseSearch();
        return 0;
    }
    if (nameOut) std::strcpy(nameOut, record.name);
    if (data) *data = record;
    return 1;
}

int FDirectory::CountFiles(const char* ext)
{
    int count = 0;
    _finddata64i32_t data;
    for (int found = FindFirst(nullptr, &data, ext); found; found = FindNext(nullptr, &data)) {
        if (!IsPlainFolder(data)) ++count;
    }
    return count;
}

int64_t FDirectory::SumBytes(const char* ext)
{
    int64_t total = 0;
    _finddata64i32_t data;
    for (int found = FindFirst(nullptr, &data, ext); found; found = FindNext(nullptr, &data)) {
        if (!IsPlainFolder(data)) total += data.size;
    }
    return total;
}

// A folder of more than 2 GB would wrap a 32-bit sum to a negative size; the totals saturate
// instead, and the rounded totals are taken from the exact sum.
int FDirectory::GetTotalBytes(const char* ext) { return ClampToInt(SumBytes(ext)); }

int FDirectory::GetTotalKB(const char* ext) { return ClampToInt(RoundUpKilo(SumBytes(ext))); }

int FDirectory::GetTotalMB(const char* ext)
{
    // Rounding up twice equals rounding up once by 1048576: 1048577 bytes give 1025, then 2.
    return ClampToInt(RoundUpKilo(RoundUpKilo(SumBytes(ext))));
}

int FDirectory::IsDirectory()
{
    if (!path) return 0;
    _finddata64i32_t data;
    // A local handle keeps the probe from ending a search in progress.
    const intptr_t probe = _findfirst64i32(path.get(), &data);
    if (probe == -1) return 0;
    _findclose(probe);
    return data.attrib == _A_SUBDIR ? 1 : 0;
}

int FDirectory::DeleteFilesWithSuffix(const char* suffix)
{
    if (!path) return 0;
    const size_t suffixLength = suffix ? std::strlen(suffix) : 0;
    // As large as the record's name field, so the names copied out by the search fit.
    char name[sizeof(_finddata64i32_t::name)];
    for (int found = FindFirst(name, nullptr, nullptr); found; found = FindNext(name, nullptr)) {
        if (suffix) {
            const size_t length = std::strlen(name);
            // Shorter names would also wrap the unsigned offset below. With suffix .txt, the name
            // .txt is skipped (4 <= 4), while a.txt is compared from offset 1.
            if (length <= suffixLength) continue;
            if (std::memcmp(name + length - suffixLength, suffix, suffixLength) != 0) continue;
        }
        // Folders refuse deletion; the outcome of each deletion is not needed.
        DeleteFileA((std::string(path.get()) + "/" + name).c_str());
    }
    return 1;
}

int FDirectory::DeleteAllFiles() { return DeleteFilesWithSuffix(nullptr); }
