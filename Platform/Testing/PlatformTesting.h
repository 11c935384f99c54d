// Test helpers for headless window tests: a script of message-box answers that also records what
// each box said.
#pragma once

#include "PlatformHooks.h"

#include <deque>
#include <functional>
#include <vector>

// While alive, answers every message box from its queue (IDOK when empty) and records it.
class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void Answer(int id) { m_answers.push_back(id); }
    const std::vector<MessageBoxRecord>& Shown() const { return m_shown; }
    // Runs while each box stands, before it is answered (a test lets the clock run there, as a
    // person reading the box would); null: nothing.
    void WhileShown(std::function<void(const MessageBoxRecord&)> action)
    {
        m_whileShown = std::move(action);
    }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRecord> m_shown;
    std::function<void(const MessageBoxRecord&)> m_whileShown;
};
