// How the status line ends a command that a box ended (a refusal, an error): with what the box
// says first, its first sentence (the advice after it stays in the box), then the time; not as a
// command that was done.
#pragma once

#include <string>

inline std::string EndStatusAfterBox(const std::string& box)
{
    const std::string fullStop = "。";
    const size_t end = box.find(fullStop);
    return (end == std::string::npos ? box : box.substr(0, end + fullStop.size())) + " 処理時間";
}
