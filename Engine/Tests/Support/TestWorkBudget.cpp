// The test programs weigh the effects' work against a budget of 1 GiB, whatever this machine has,
// with the program taken to hold nothing: a request made to be refused for memory is refused on
// every machine, in the time a test has, and a budget a test sets means the same however much the
// test program (with the sanitizers' shadow memory) happens to hold. A test of what the program
// holds sets it itself (SetHeldMemoryForTests).
#include <cstdint>

#include "FMetaballField.h"
#include "WorkMemory.h"

namespace {

const uint64_t kMachineBudget = FMetaballField::SetMemoryBudget(uint64_t(1) << 30);
const uint64_t kMachineHeld = SetHeldMemoryForTests(0);

}  // namespace
