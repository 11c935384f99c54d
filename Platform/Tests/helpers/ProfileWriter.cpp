// A second program for the settings-file tests: writes count keys "<prefix><i>" = i into one
// section of a settings file, one write per key, as a running library would. Exit status 0 when
// every write succeeded.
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
    for (int i = 0; i < count; ++i) {
        const std::string key = std::string(argv[3]) + std::to_string(i);
        const std::string value = std::to_string(i);
        if (!WritePrivateProfileStringA(argv[2], key.c_str(), value.c_str(), argv[1])) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
