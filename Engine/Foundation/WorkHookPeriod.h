// The least time between two calls of the work count's hook (WorkCount.h), made shorter by a test
// that watches every turn a stretch of work gives the program.
#pragma once

// 0: the hook is called at every count and poll; negative: kWorkHookPeriodMs again. Returns the
// period it replaces, in milliseconds.
int SetWorkHookPeriodForTests(int ms);
