// Process creation as our own platform layer offers it: CreateProcessA with its start-up and
// process records, WaitForInputIdle and CloseHandle. A command line is split into words by the
// platform's command-line rules and the program is started directly, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "WinDef.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts a program. The command line is split into words (see SplitCommandLineA); the program is
// applicationName when given, else the first word, looked up in the folders of SafeSearchPath of
// the search path when it has no "/". The environment block ("NAME=value\0...\0\0", this
// process's own when null) and the current directory are optional; either way the program's
// search path is SafeSearchPath of the one it would have had.
// Handle inheritance, creation flags and the show command have no meaning here and are ignored.
// TRUE and the process and thread handles (release both with CloseHandle); FALSE when the program
// cannot be started.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// The full path of the first executable regular file called name in the absolute folders among
// folders, in their order (an empty or relative entry is passed over); empty when none is.
std::string FindProgram(const std::string& name, const std::vector<std::string>& folders);

// The search path a started program gets: the absolute folders of path, in their order. An empty
// or relative entry would make a program, and every program it starts by name, look in whatever
// folder is current. "/usr/local/bin:/usr/bin:/bin" when path is null or names no absolute folder.
std::string SafeSearchPath(const char* path);

// Keeps only the absolute folders of this process's own search path (SafeSearchPath), so that no
// library of the process can start a program from whatever folder is current by naming it: the
// session bus's library, for one, starts its launcher by name when no bus address is set. Called
// at start-up before the toolkit exists, while the process has no other thread.
void KeepOwnSearchPathAbsolute();

// Returns 0 at once for a running or finished process started here (there is no input queue to
// wait for), WAIT_FAILED for an unknown handle.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

// The exit code of a process started here: STILL_ACTIVE while it runs; the status it exited with
// (0 .. 255), or 128 plus the signal's number when a signal ended it. FALSE for an unknown handle.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Releases a handle of CreateProcessA; a process whose handle is released is still reaped when it
// ends. FALSE for an unknown handle.
BOOL CloseHandle(HANDLE handle);

// The platform's command-line rules: words are separated by spaces and tabs; a double quote starts
// or ends a quoted stretch in which spaces belong to the word; inside a quoted stretch two double
// quotes give one literal quote; 2n backslashes before a quote give n backslashes and the quote
// acts, 2n + 1 give n backslashes and a literal quote; other backslashes are literal. The first
// word (the program) takes quotes only as grouping and backslashes always literally.
std::vector<std::string> SplitCommandLineA(const char* commandLine);

// Suspends the calling thread for at least the given milliseconds; 0 only yields.
void Sleep(DWORD milliseconds);
