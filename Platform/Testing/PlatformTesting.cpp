/*
 * A hook capturing this answers message boxes until the destructor clears it.
 */
#include "PlatformTesting.h"

MessageBoxScript::MessageBoxScript()
{
    SetMessageBoxHook([this](const MessageBoxRecord& record) {
        m_shown.push_back(record);
        if (m_whileShown) m_whileShown(record);
        // Read after the action, which may still queue this answer.
        if (m_answers.empty()) return IDOK;
        const int id = m_answers.front();
        m_answers.pop_front();
        return id;
    });
}

MessageBoxScript::~MessageBoxScript() { SetMessageBoxHook(nullptr); }
