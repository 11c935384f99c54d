// The work memory's budget: the most memory the program may hold while an operation works. An
// operation that knows what its tables will take weighs them here before it allocates anything,
// and a reader weighs what a file's records will take before it builds the first of them, so that
// a request or a file too large for the machine is refused at once with "ﾒﾓﾘｰ不足です。" (-2), not
// ended by the system with the unsaved work.
#pragma once

#include <cstdint>

// The budget in force: the machine's (GetMachineMemoryBudget) unless one is set.
uint64_t GetWorkMemoryBudget();
// Sets the budget (0 is taken as 1 byte) and returns the previous one; tests set it to exercise
// the refusal.
uint64_t SetWorkMemoryBudget(uint64_t bytes);
// Half of the machine's physical memory, never less than 1 GiB; the same however busy the
// machine is.
uint64_t GetMachineMemoryBudget();

// True when an operation may take bytes more within the budget.
bool FitsWorkMemory(uint64_t bytes);
