// The work memory's budget: the most memory the program may hold in all while an operation works.
// An operation that knows what its tables will take weighs them here before it allocates
// anything, and a reader weighs what a file's records will take before it builds the first of
// them, each against what the program holds already (its document, its journal, the copies a
// request keeps): a request or a file that would take the program past the budget is refused at
// once with "ﾒﾓﾘｰ不足です。" (-2), not ended by the system with the unsaved work.
#pragma once

#include <cstdint>

// True when the program may take bytes more: what it holds now (GetHeldMemory) and bytes
// together lie within the budget in force. The one rule every weighing of work memory follows.
bool FitsWorkMemory(uint64_t bytes);
// The same for an estimate worked out in floating point: one that is not a number, or past what
// 64 bits hold, never fits.
bool FitsWorkMemoryEstimate(double bytes);

// The budget in force: the machine's (GetMachineMemoryBudget) unless one is set.
uint64_t GetWorkMemoryBudget();
// Sets the budget (0 is taken as 1 byte) and returns the previous one; tests set it to exercise
// the refusal.
uint64_t SetWorkMemoryBudget(uint64_t bytes);
// Half of the machine's physical memory, or of the memory limit of the container the program
// runs in where that is lower; 1 GiB when neither can be read. The same however busy the
// machine is: a request on a machine busy with other programs does not run out where the same
// request on the same machine at rest does not.
uint64_t GetMachineMemoryBudget();

// What the program holds now: its resident memory, as the system counts it against the machine
// and the container. Under the sanitizers that includes their shadow memory and the blocks they
// keep aside after a free, memory the system counts as the program's all the same; the test
// programs pin the figure (SetHeldMemoryForTests) so that a budget a test sets means the same
// whatever the sanitizers hold.
uint64_t GetHeldMemory();
// The setting of SetHeldMemoryForTests that reads the process again.
constexpr uint64_t kReadHeldMemory = UINT64_MAX;
// Pins what the program is taken to hold to bytes (kReadHeldMemory: read the process again);
// returns the previous setting.
uint64_t SetHeldMemoryForTests(uint64_t bytes);

// The memory limit of the container the program runs in, in bytes; 0 for none. cgroupRoot is
// where the control groups are mounted (/sys/fs/cgroup) and selfCgroup the file that names the
// program's own group in each hierarchy (/proc/self/cgroup). The unified hierarchy's memory.max
// ("max" for none) and the first version's memory/memory.limit_in_bytes are read in the
// program's group and every group above it, the lowest limit holding; a file that cannot be read
// or does not hold a number sets no limit.
uint64_t ReadContainerMemoryLimit(const char* cgroupRoot, const char* selfCgroup);
// The machine's budget worked out again with the container's limit read under these paths in
// place of the system's (null for both: the system's again).
void SetMemoryLimitPathsForTests(const char* cgroupRoot, const char* selfCgroup);
// The setting of SetMachineMemoryForTests that reads the system again.
constexpr uint64_t kReadMachineMemory = UINT64_MAX;
// The machine's budget worked out again with the machine's physical memory taken to be bytes (0:
// memory that cannot be read; kReadMachineMemory: the system's again), so that a test of the
// budget holds on a machine of any size; returns the previous setting.
uint64_t SetMachineMemoryForTests(uint64_t bytes);
