// A second program for the settings-file tests: writes count keys "<prefix><i>" = i into one
// section of a settings file, one write per key, as a running library would. Exit status 0 when
// every write succeeded. With a prefix "+key" it instead adds 1 to the value of key count times,
// each a read and a write under the settings lock, as a library merging its list does. With a
// prefix "!key" it takes the settings lock, stops itself (SIGSTOP) while it holds it, and once
// continued writes key = count under that lock, as a program stopped in the middle of a write.
// Run as root with KORVEL_PROFILE_WRITER_UID set, it first becomes that user (and group), as a
// second user of a shared folder.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "SysApi.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: ProfileWriter file section prefix count\n");
        return 2;
    }
    if (const char* uid = std::getenv("KORVEL_PROFILE_WRITER_UID")) {
        const auto id = static_cast<uid_t>(std::strtoul(uid, nullptr, 10));
        if (setgid(id) != 0 || setuid(id) != 0) {
            std::perror("ProfileWriter: becoming the second user");
            return 2;
        }
        // A change of user makes a process unreadable to its own tools, the leak checker of the
        // test build among them.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }
    const int count = std::atoi(argv[4]);
    int failures = 0;
    if (argv[3][0] == '!') {
        ProfileWriteLock lock(argv[1]);
        if (!lock.Held()) return 1;
        raise(SIGSTOP);
        const std::string value = std::to_string(count);
        return WritePrivateProfileStringA(argv[2], argv[3] + 1, value.c_str(), argv[1]) ? 0 : 1;
    }
    if (argv[3][0] == '+') {
        const char* key = argv[3] + 1;
        for (int i = 0; i < count; ++i) {
            ProfileWriteLock lock(argv[1]);
            const int value = static_cast<int>(GetPrivateProfileIntA(argv[2], key, 0, argv[1]));
            const std::string next = std::to_string(value + 1);
            if (!lock.Held() || !WritePrivateProfileStringA(argv[2], key, next.c_str(), argv[1]))
                ++failures;
        }
        return failures == 0 ? 0 : 1;
    }
    for (int i = 0; i < count; ++i) {
        const std::string key = std::string(argv[3]) + std::to_string(i);
        const std::string value = std::to_string(i);
        if (!WritePrivateProfileStringA(argv[2], key.c_str(), value.c_str(), argv[1])) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
