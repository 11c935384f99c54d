// Starts as the main program does and prints what it runs with: the waiting policy in its
// environment and its arguments, one per line.
#include <cstdio>
#include <cstdlib>

#include "RenderThreads.h"

int main(int argc, char** argv)
{
    RestartWithPassiveWaiting(argv);
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    std::printf("policy=%s\n", policy ? policy : "(none)");
    for (int i = 1; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
    return 0;
}
