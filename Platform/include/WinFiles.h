// The C runtime's directory search and the file deletion call, as our own platform layer offers
// them: a search record per entry, a handle from _findfirst64i32 walked with _findnext64i32 and
// released with _findclose. Free of any toolkit header, so the engine may include it.
#pragma once

#include <cstdint>

#include "WinDef.h"

typedef int64_t __time64_t;
typedef uint32_t _fsize_t;

// Attributes of a search record.
constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

// One entry of a directory search: a folder has 0x10, a plain file 0x20, and 0x01 is added when
// it cannot be written. Sizes above 32 bits are clamped to 0xFFFFFFFF; folders have size 0.
struct _finddata64i32_t {
    unsigned attrib;
    __time64_t time_create;  // the last status change: the file system keeps no creation time
    __time64_t time_access;
    __time64_t time_write;
    _fsize_t size;
    char name[260];
};

// Starts a search for the entries matching the pattern: a folder, a separator "/" and a name
// pattern in which "*" stands for any run of bytes and "?" for one byte (case-sensitive, no other
// special characters). A name pattern without wildcards finds that one entry. Entries come in the
// file system's order and include "." and ".." when the pattern matches them. Returns a handle and
// fills data with the first entry, or -1 (errno ENOENT) when nothing matches.
intptr_t _findfirst64i32(const char* pattern, _finddata64i32_t* data);
// 0 with the next entry in data; -1 at the end (errno ENOENT) or for an unknown handle (EINVAL).
int _findnext64i32(intptr_t handle, _finddata64i32_t* data);
// Releases the search; 0, or -1 for an unknown handle.
int _findclose(intptr_t handle);

// Deletes a file (not a folder); TRUE on success.
BOOL DeleteFileA(LPCSTR path);

// The process's current directory. With room for it and its terminator, copies it and returns its
// length; otherwise returns the size needed (terminator included) and leaves the buffer alone.
// 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// Changes the process's current directory; TRUE on success.
BOOL SetCurrentDirectoryA(LPCSTR path);
