// Scripts that answer the common dialogs and popup menus in headless tests, in the order they come,
// and record what each one showed. An empty script cancels (file and colour dialogs) or dismisses
// (popup menus). One script of a kind may be alive at a time.
#pragma once

#include "CommonDialogHooks.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    // The name the user types or picks next (relative to the dialog's initial directory).
    void Answer(const std::string& path) { m_answers.push_back(path); }
    void Cancel() { m_answers.push_back(std::nullopt); }
    const std::vector<FileDialogRecord>& Shown() const { return m_shown; }

private:
    std::deque<std::optional<std::string>> m_answers;
    std::vector<FileDialogRecord> m_shown;
};

class ColorDialogScript {
public:
    ColorDialogScript();
    ~ColorDialogScript();
    ColorDialogScript(const ColorDialogScript&) = delete;
    ColorDialogScript& operator=(const ColorDialogScript&) = delete;

    void Answer(COLORREF colour) { m_answers.push_back(colour); }
    void Cancel() { m_answers.push_back(std::nullopt); }
    const std::vector<ColorDialogRecord>& Shown() const { return m_shown; }

private:
    std::deque<std::optional<COLORREF>> m_answers;
    std::vector<ColorDialogRecord> m_shown;
};

class PopupMenuScript {
public:
    PopupMenuScript();
    ~PopupMenuScript();
    PopupMenuScript(const PopupMenuScript&) = delete;
    PopupMenuScript& operator=(const PopupMenuScript&) = delete;

    // The command to pick in the next menu; 0 dismisses it.
    void Answer(UINT id) { m_answers.push_back(id); }
    const std::vector<PopupMenuRecord>& Shown() const { return m_shown; }

    // Texts of the last menu's items in order (separators as "-"), and the id of its checked item
    // (0 when none is checked).
    std::vector<std::string> LastTexts() const;
    UINT LastChecked() const;

private:
    std::deque<UINT> m_answers;
    std::vector<PopupMenuRecord> m_shown;
};
