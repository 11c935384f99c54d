/*
 * Starts programs with posix_spawn and tracks them behind handles of its own. CreateProcessA
 * splits the command line, settles the executable and a search path of absolute folders, spawns
 * the child, then either hands out two handles or leaves the child to Reap. GetExitCodeProcess and
 * CloseHandle work on the same locked table and must agree on who collects a child's status,
 * because a pid may be reused once that is done.
 */
#include "WinProcess.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

struct HandleEntry {
    pid_t pid;
    // A child's process and thread handles carry the same pid. Only the process handle may collect
    // the status; closing the thread handle merely removes its entry.
    bool isProcess;
    bool ended = false;  // its exit status is collected (into exitCode)
    DWORD exitCode = 0;
};

struct HandleTable {
    std::mutex lock;
    std::map<uintptr_t, HandleEntry> entries;
    // Values rise by 4 and are not reused, so a closed handle does not come to mean a later
    // program.
    uintptr_t next = 0x5000;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

HANDLE NewHandle(pid_t pid, bool isProcess)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    const uintptr_t value = table.next;
    table.next += 4;
    table.entries.emplace(value, HandleEntry{pid, isProcess, false, 0});
    return reinterpret_cast<HANDLE>(value);
}

// Copies the entry out, so the caller can use it after the lock is released.
bool FindHandle(HANDLE handle, HandleEntry* out)
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.entries.end()) return false;
    *out = it->second;
    return true;
}

// Nobody waits for a started program, so once its process handle is gone something must collect
// its exit status, or it would linger as a zombie until the program ends.
void Reap(pid_t pid)
{
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, WNOHANG);
    } while (done == -1 && errno == EINTR);
    // Zero means the child is still running, the one case that needs a thread. Otherwise its
    // status has just been collected, or there is no such child to wait for.
    if (done != 0) return;
    std::thread([pid] {
        int childStatus = 0;
        while (waitpid(pid, &childStatus, 0) == -1 && errno == EINTR) {
        }
    }).detach();
}

// The block is a run of terminated strings closed by an empty one. "A=1\0B=2\0\0" is read at
// offsets 0 and 4, and the zero at offset 8 ends it.
std::vector<std::string> SplitEnvironment(const char* block)
{
    std::vector<std::string> variables;
    while (*block) {
        variables.emplace_back(block);
        block += variables.back().size() + 1;
    }
    return variables;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The folders searched when no absolute one is left.
constexpr char kSystemSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

// The entries of a search path, empty ones included.
std::vector<std::string> SearchPathEntries(const std::string& path)
{
    std::vector<std::string> entries;
    size_t start = 0;
    // ":/bin:" gives "", "/bin" and "", and an empty path gives one empty entry.
    for (;;) {
        const size_t stop = path.find(':', start);
        entries.push_back(path.substr(start, stop == std::string::npos ? stop : stop - start));
        if (stop == std::string::npos) return entries;
        start = stop + 1;
    }
}

}  // namespace

std::string FindProgram(const std::string& name, const std::vector<std::string>& folders)
{
    if (name.empty()) return "";
    for (const std::string& folder : folders) {
        // Only absolute folders: a relative one means the current folder again.
        if (folder.empty() || folder[0] != '/') continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // The first match in folder order wins. Folders often carry the execute bit too, hence the
        // test for a regular file.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

// "/usr/bin::bin:/opt" becomes "/usr/bin:/opt". With a null path or no absolute folder left, the
// system folders are returned, so the result is never empty.
std::string SafeSearchPath(const char* path)
{
    std::string kept;
    if (path) {
        for (const std::string& folder : SearchPathEntries(path)) {
            if (folder.empty() || folder[0] != '/') continue;
            if (!kept.empty()) kept += ':';
            kept += folder;
        }
    }
    return kept.empty() ? kSystemSearchPath : kept;
}

void KeepOwnSearchPathAbsolute()
{
    const char* path = std::getenv("PATH");
    const std::string safe = SafeSearchPath(path);
    // setenv is not guarded against other threads reading the environment, so call this before
    // such threads run.
    if (!path || safe != path) ::setenv("PATH", safe.c_str(), 1);
}

// The first word follows simpler rules than the rest: in the program's name a backslash never
// escapes a quote.
std::vector<std::string> SplitCommandLineA(const char* commandLine)
{
    std::vector<std::string> words;
    if (!commandLine) return words;
    const char* p = commandLine;
    while (IsBlank(*p)) ++p;
    if (!*p) return words;

    // The program's name: quotes group, backslashes are path separators.
    std::string program;
    bool inQuote = false;
    for (; *p; ++p) {
        if (*p == '"') {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && IsBlank(*p)) break;
        program += *p;
    }
    words.push_back(program);

    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        std::string word;
        inQuote = false;
        for (;;) {
            bool copy = true;
            size_t slashes = 0;
            while (*p == '\\') {
                ++p;
                ++slashes;
            }
            // Backslashes are special only before a quote: each pair becomes one, and an odd one
            // left over makes the quote plain text. So \\" gives one backslash and opens or closes
            // quoting, \" gives a quote character, and a\b stays as it is.
            if (*p == '"') {
                if (slashes % 2 == 0) {
                    // Inside quotes, a doubled quote stands for one quote character and quoting
                    // goes on: "a""b" becomes a"b.
                    if (inQuote && p[1] == '"') {
                        ++p;
                    } else {
                        copy = false;
                        inQuote = !inQuote;
                    }
                }
                slashes /= 2;
            }
            word.append(slashes, '\\');
            // The backslashes are added before this test, so those at the end of a word are kept.
            // A word of just "" ends here empty and still counts as an argument.
            if (!*p || (!inQuote && IsBlank(*p))) break;
            if (copy) word += *p;
            ++p;
        }
        words.push_back(word);
    }
    return words;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, void* environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA, LPPROCESS_INFORMATION information)
{
    std::vector<std::string> words = SplitCommandLineA(commandLine);
    if (applicationName && words.empty()) words.emplace_back(applicationName);
    if (words.empty()) return FALSE;
    // The application name decides what is run, while the command line's first word is still what
    // the program sees as argv[0].
    const std::string program = applicationName ? std::string(applicationName) : words[0];
    if (program.empty()) return FALSE;

    // These pointers lead into the strings of words, which must stay unchanged until the spawn.
    // The same holds for envp and variables.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The program, and every program it starts by name, searches only absolute folders: an
    // empty or relative entry of the search path would run a program of that name from whatever
    // folder is current. A program named without a folder is looked up here the same way.
    const std::string searchPath = SafeSearchPath(std::getenv("PATH"));
    std::string executable = program;
    if (program.find('/') == std::string::npos) {
        executable = FindProgram(program, SearchPathEntries(searchPath));
        if (executable.empty()) return FALSE;
    }
    std::vector<std::string> variables;
    if (environment) {
        variables = SplitEnvironment(static_cast<const char*>(environment));
    } else {
        for (char** e = environ; *e; ++e) variables.emplace_back(*e);
    }
    bool pathSet = false;
    // A block passed in by the caller has its PATH filtered as well.
    for (std::string& variable : variables) {
        if (variable.compare(0, 5, "PATH=") != 0) continue;
        variable = "PATH=" + SafeSearchPath(variable.c_str() + 5);
        pathSet = true;
    }
    // Without a PATH of its own, the child gets the one used for the lookup above.
    if (!pathSet) variables.push_back("PATH=" + searchPath);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return FALSE;
    // The folder changes in the child only, before the program is loaded, so a relative program
    // such as ./tool is resolved from the new folder.
    if (currentDirectory && *currentDirectory &&
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return FALSE;
    }

    // The words go straight to the program as its arguments: nothing is ever handed to a shell,
    // so quotes, semicolons, pipes and the like in the command line stay plain text.
    pid_t pid = 0;
    const int result =
        posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, with 0 for success.
    if (result != 0) return FALSE;

    if (information) {
        // The caller owns both handles and has to close each of them.
        information->hProcess = NewHandle(pid, true);
        information->hThread = NewHandle(pid, false);
        information->dwProcessId = static_cast<DWORD>(pid);
        information->dwThreadId = static_cast<DWORD>(pid);
    } else {
        Reap(pid);
    }
    return TRUE;
}

DWORD WaitForInputIdle(HANDLE process, DWORD)
{
    // Does not wait: a known process handle gets 0 at once, whatever the child is doing.
    HandleEntry entry;
    if (!FindHandle(process, &entry) || !entry.isProcess) return WAIT_FAILED;
    return 0;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    HandleTable& table = Handles();
    // The lock is held across waitpid so that two threads cannot both try to collect the same
    // child. WNOHANG keeps that time short.
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.entries.find(reinterpret_cast<uintptr_t>(process));
    if (it == table.entries.end() || !it->second.isProcess) return FALSE;
    HandleEntry& entry = it->second;
    if (!entry.ended) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(entry.pid, &status, WNOHANG);
        } while (done == -1 && errno == EINTR);
        // Still running counts as success, with STILL_ACTIVE as the code, so callers can poll.
        if (done == 0) {
            if (exitCode) *exitCode = STILL_ACTIVE;
            return TRUE;
        }
        if (done == -1) return FALSE;
        // The status can be collected only once, so it is kept here for later calls, and
        // CloseHandle then knows not to wait on the pid.
        entry.ended = true;
        // A normal exit with 3 gives 3; a child ended by signal 9 gives 137, the convention shells
        // use.
        entry.exitCode = WIFEXITED(status)   ? static_cast<DWORD>(WEXITSTATUS(status))
                         : WIFSIGNALED(status) ? static_cast<DWORD>(128 + WTERMSIG(status))
                                               : 0;
    }
    if (exitCode) *exitCode = entry.exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    HandleEntry entry;
    {
        // The entry is copied and removed under the lock, and the child is reaped after its
        // release. Of two closes of one handle, only the first finds it.
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> guard(table.lock);
        const auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.entries.end()) return FALSE;
        entry = it->second;
        table.entries.erase(it);
    }
    // Once its status is collected the process is gone, and its number may already be another's.
    if (entry.isProcess && !entry.ended) Reap(entry.pid);
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
