// The system calls the program uses that have nothing to do with windows: the millisecond clocks,
// the executable's path and the private-profile (ini) functions with the rules of the original
// platform. Free of any toolkit header.
#pragma once

#include "WinDef.h"

#include <string>

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();
DWORD GetTickCount();

// The path of the running executable (module must be null); returns the length copied, 0 on failure.
DWORD GetModuleFileNameA(void* module, char* buffer, DWORD size);
// The directory of the running executable, without a trailing separator.
std::string GetExecutableDirectory();

// Private-profile files: case-insensitive sections and keys, the default when missing, a leading
// sign and digits for integers, values updated in place and new sections appended. A write goes
// to the file a symbolic link leads to, and fails (FALSE), leaving the file as it is, when the file
// is read-only or not this user's to write, or when another program has held the settings lock
// for a few seconds. The settings lock lies beside the file itself. A file is read up to 1 MB
// (a file grown beyond it by other hands is read up to there) and a write that would make it
// larger fails. A name that leads to a device, a named pipe or a folder is no settings file:
// reads give the defaults and writes fail, without opening it or making a lock.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                               DWORD size, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// Replaces every key of section by the "key=value" strings of entries, each ended by a NUL and the
// list by an empty string; a missing section is appended, an empty list leaves the section without
// keys. One rewrite of the file: either all of the section changes or none of it.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file);

// Holds the settings lock of file while alive, for a read-merge-write of several keys: the reads
// then see no other program's write, the profile writes this thread makes to file meanwhile go
// through, and other programs' writes wait until it ends (a few seconds at most; then they give
// up). Held is false when another program has held the lock that long.
class ProfileWriteLock {
public:
    explicit ProfileWriteLock(const char* file);
    ~ProfileWriteLock();
    ProfileWriteLock(const ProfileWriteLock&) = delete;
    ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;
    bool Held() const;

private:
    void* m_lock;
};
