// Included once by every fuzz target (each is one source file): the work memory its inputs are
// weighed against, and how far its own checks go.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "FZPart.h"
#include "FZScene.h"
#include "WorkMemory.h"

// A budget of 1 GiB, within the fuzzer's own memory limit, with the program taken to hold nothing,
// as the test programs pin it (SetHeldMemoryForTests): an input is weighed alone. Left to read the
// process's resident memory, the weighing counted the sanitizers' own memory, which grows through
// a run; once that passed the budget every input was refused as lack of memory (-2) and the target
// tested nothing.
constexpr uint64_t kFuzzWorkMemoryBudget = uint64_t(1) << 30;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetWorkMemoryBudget(kFuzzWorkMemoryBudget);
    SetHeldMemoryForTests(0);
    return 0;
}

// The most pixels that a target's own checks after a read go over (a record written, read back
// and written again, a part's refusal weighed): a few kilobytes can declare a part of 16,777,216
// pixels that the readers take, and checks that went over every pixel of it several times took
// seconds under the sanitizers where the reader took a fraction of that, past the fuzzer's time
// limit. A larger part is checked by what costs no more than its bytes.
constexpr int64_t kFuzzCheckedPixels = int64_t(1) << 20;

inline bool FuzzChecksPixels(int64_t pixels) { return pixels <= kFuzzCheckedPixels; }

// The pixels of all of a scene's parts.
inline int64_t ScenePartPixels(const FZScene& scene)
{
    int64_t pixels = 0;
    for (int i = 0; i < scene.GetPartCount(); ++i) {
        const FZPart* part = scene.GetPart(i);
        pixels += static_cast<int64_t>(part->GetWidth()) * part->GetHeight();
    }
    return pixels;
}

// Where a target writes the files its readers read back: memory (/dev/shm) where the machine has
// it, else /tmp. A file is saved with a flush to the disk, which on a busy disk took tens of
// milliseconds an input and held the mesh target to some 27 inputs a second.
inline std::string FuzzScratchFolder()
{
    static const std::string folder = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder;
}
