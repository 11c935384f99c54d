// The test programs weigh the effects' work against the smallest budget a machine gives (1 GiB),
// whatever this machine has: a request made to be refused for memory is refused on every machine,
// and in the time a test has.
#include <cstdint>

#include "FMetaballField.h"

namespace {

const uint64_t kMachineBudget = FMetaballField::SetMemoryBudget(uint64_t(1) << 30);

}  // namespace
