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
// sign and digits for integers, values updated in place and new sections appended.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                               DWORD size, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
