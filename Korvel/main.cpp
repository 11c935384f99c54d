// The main program: the one application object and the entry point.
#include "CKorvelApp.h"

namespace {

CKorvelApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
