// The main program: the one application object and the entry point.
#include "CKorvelApp.h"
#include "RenderThreads.h"

namespace {

CKorvelApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    // Before anything else: this may start the program again in place.
    RestartWithPassiveWaiting(argv);
    return AfxWinMain(argc, argv);
}
