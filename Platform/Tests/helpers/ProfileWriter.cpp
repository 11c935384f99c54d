// A second program for the settings-file tests: writes count keys "<prefix><i>" = i into one
// section of a settings file, one write per key, as a running library would. Exit status 0 when
// every write succeeded. With a prefix "+key" it instead adds 1 to the value of key count times,
// each a read and a write under the settings lock, as a library merging its list does.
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
    const int count = std::atoi(argv[4]);
    int failures = 0;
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
