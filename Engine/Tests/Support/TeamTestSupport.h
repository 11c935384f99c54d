// What the tests of the render team's threads share.
#pragma once

#include <chrono>
#include <thread>

// Waits until done() holds, at most a few seconds (a loop that never ends its protocol then
// shows as a failure, not a hang); whether it came.
template <class Done>
bool WaitFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// ThreadSanitizer stops a forked copy of a threaded program that starts threads.
#if defined(__SANITIZE_THREAD__)
#define KORVEL_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVEL_UNDER_THREAD_SANITIZER 1
#endif
#endif
#ifndef KORVEL_UNDER_THREAD_SANITIZER
#define KORVEL_UNDER_THREAD_SANITIZER 0
#endif
constexpr const char* kForkUnderThreadSanitizer =
    "ThreadSanitizer stops a forked copy of a threaded program that starts threads";
