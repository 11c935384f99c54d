// FDirectory: one folder (an owned copy of its path) and the latest search over its entries. It
// lists entries, optionally only those with one extension, counts and measures the files among
// them and deletes them; the undo journal's folder and the image-list picker use it.
#pragma once

#include "WinFiles.h"

#include <cstdint>
#include <memory>

class FDirectory {
public:
    FDirectory();
    explicit FDirectory(const char* path);
    FDirectory(const FDirectory&) = delete;
    FDirectory& operator=(const FDirectory&) = delete;
    ~FDirectory();

    void Free();
    void SetPath(const char* path);
    int GetPath(char* out) const;

    // Searches path/* (path/*.ext with an extension; just * without a path). 1 with the first
    // entry's name (no folder) and record, 0 when nothing matches.
    int FindFirst(char* nameOut, _finddata64i32_t* data, const char* ext);
    // 1 with the next entry of the latest search, 0 at its end.
    int FindNext(char* nameOut, _finddata64i32_t* data);

    // Over the entries of the search that are not plain folders (attributes exactly 0x10).
    int CountFiles(const char* ext);
    int GetTotalBytes(const char* ext);
    int GetTotalKB(const char* ext);
    int GetTotalMB(const char* ext);

    // 1 when the path exists with exactly the plain folder attribute (not read-only).
    int IsDirectory();

    // Delete every entry whose name is longer than the suffix and ends with it (byte-exact), or
    // every entry with a null suffix; folders are left. 0 without a path, else 1.
    int DeleteFilesWithSuffix(const char* suffix);
    int DeleteAllFiles();

private:
    void CloseSearch();
    // The byte total of the files of the search, not limited to 32 bits.
    int64_t SumBytes(const char* ext);

    std::unique_ptr<char[]> path;
    intptr_t handle = -1;
};
