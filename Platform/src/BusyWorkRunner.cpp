// The program's runner of a library's long calls (BusyMode.h).
#include "BusyMode.h"

namespace {

BusyWorkRunner g_runner = nullptr;

}  // namespace

void SetBusyWorkRunner(BusyWorkRunner runner) { g_runner = runner; }

int RunBusyWork(const char* name, const std::function<int()>& call)
{
    return g_runner ? g_runner(name, call) : call();
}
