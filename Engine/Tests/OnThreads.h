// While one lives, the renderer's loops run on a given number of threads and shared work is
// weighed as on one processor, so that a test's counts do not depend on the machine.
#pragma once

#include "RenderThreads.h"

class OnThreads {
public:
    explicit OnThreads(int threads)
        : previousThreads(GetRenderThreadCount()), previousWeighed(SetWeighedProcessorsForTests(1))
    {
        SetRenderThreadCount(threads);
    }
    ~OnThreads()
    {
        SetRenderThreadCount(previousThreads);
        SetWeighedProcessorsForTests(previousWeighed);
    }
    OnThreads(const OnThreads&) = delete;
    OnThreads& operator=(const OnThreads&) = delete;

private:
    int previousThreads, previousWeighed;
};
