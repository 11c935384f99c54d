/*
 * Puts prepared answers in place of the file, colour and popup-menu dialogs. Each constructor
 * installs a hook that records the request first and then takes the front answer, so requests that
 * find the queue empty are recorded too. The hook holds a bare pointer to its script, so the
 * destructor has to clear it before the object goes.
 */
#include "CommonDialogScripts.h"

FileDialogScript::FileDialogScript()
{
    SetFileDialogHook([this](const FileDialogRecord& record) -> std::optional<std::string> {
        m_shown.push_back(record);
        if (m_answers.empty()) return std::nullopt;
        std::optional<std::string> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

FileDialogScript::~FileDialogScript() { SetFileDialogHook(nullptr); }

ColorDialogScript::ColorDialogScript()
{
    SetColorDialogHook([this](const ColorDialogRecord& record) -> std::optional<COLORREF> {
        m_shown.push_back(record);
        if (m_answers.empty()) return std::nullopt;
        const std::optional<COLORREF> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

ColorDialogScript::~ColorDialogScript() { SetColorDialogHook(nullptr); }

PopupMenuScript::PopupMenuScript()
{
    SetPopupMenuHook([this](const PopupMenuRecord& record) -> UINT {
        m_shown.push_back(record);
        if (m_answers.empty()) return 0;
        const UINT answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

PopupMenuScript::~PopupMenuScript() { SetPopupMenuHook(nullptr); }

std::vector<std::string> PopupMenuScript::LastTexts() const
{
    std::vector<std::string> texts;
    if (m_shown.empty()) return texts;
    for (const PopupMenuItemRecord& item : m_shown.back().items)
        texts.push_back(item.separator ? "-" : item.text);
    return texts;
}

// Looks only at the top level of the last menu shown. A checked item that opens a submenu is
// skipped, and the first other checked item gives the result.
UINT PopupMenuScript::LastChecked() const
{
    if (m_shown.empty()) return 0;
    for (const PopupMenuItemRecord& item : m_shown.back().items)
        if (item.checked && !item.popup) return item.id;
    return 0;
}
