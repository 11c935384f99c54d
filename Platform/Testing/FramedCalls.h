// The program's frame of long work as a test stands in for it, installed with SetBusyWorkRunner
// where a dialog library runs a long call through it: the names the calls asked for, and a stop
// that the user asked while the call ran (the call's own code otherwise).
#pragma once

#include <functional>
#include <string>
#include <vector>

inline std::vector<std::string> g_framed;
inline bool g_stopInFrame = false;

inline int FrameCall(const char* name, const std::function<int()>& call)
{
    g_framed.emplace_back(name ? name : "");
    const int code = call();
    return g_stopInFrame ? -13 : code;
}
