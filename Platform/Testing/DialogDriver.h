// Drives windows and dialogs the way a person would, by control id: real toolkit mouse and key
// events go to the control's widget, so every notification takes its real path. Also a host window
// that records every message it receives and a script that answers the next modal runs.
#pragma once

#include "CDialog.h"
#include "PlatformHooks.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A left click in the middle of control id of parent (any depth below parent; the shallowest wins).
void ClickControl(CWnd* parent, int id);
// Focuses control id, selects its text and types text key by key.
void TypeInto(CWnd* parent, int id, const char* text);
// A key press and release (virtual key, MK_SHIFT / MK_CONTROL) at the widget that has the focus in
// window's top-level window (or window itself).
void PressKey(CWnd* window, UINT vk, UINT keyFlags = 0);
// A key press and release as the keyboard gives it: to the window that has the keyboard (an open
// drop-down list, say, or else window's top-level window), which hands it on as the toolkit does.
void TypeKey(CWnd* window, UINT vk, UINT keyFlags = 0);
// Gives control id the focus.
void FocusControl(CWnd* parent, int id);
// A scroll bar's action as its keys make it: SB_LINEUP/DOWN, SB_PAGEUP/DOWN, SB_TOP/BOTTOM.
void ScrollControl(CWnd* parent, int id, UINT code);
// Chooses item index of a combo or list box with the mouse.
void SelectItem(CWnd* parent, int id, int index);
// Control id anywhere below parent (the shallowest first), or null.
CWnd* FindControl(CWnd* parent, int id);
// Lets posted events and deferred deletions run.
void ProcessEvents();
// Every pixel of window's client area as its device context reads them, row by row.
std::vector<COLORREF> ClientPixels(CWnd* window);

// A top-level window that records what it receives; messages listed in textMessages carry a
// NUL-terminated text in lParam (wParam its length + 1), which is recorded as text.
class RecordingHost : public CWnd {
public:
    struct Record {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string text;
    };

    explicit RecordingHost(std::set<UINT> textMessages = {0x81F7, 0x81F8, 0x81F9, 0x81FA});
    ~RecordingHost() override;

    const std::vector<Record>& Received() const { return m_received; }
    // The records of one message only.
    std::vector<Record> Of(UINT message) const;
    void Clear() { m_received.clear(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::set<UINT> m_textMessages;
    std::vector<Record> m_received;
};

// While alive, answers each modal run with the next queued function (IDCANCEL when none is left)
// and records the template id of every run.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Answer(std::function<int(CDialog&)> answer) { m_answers.push_back(std::move(answer)); }
    void Answer(int id)
    {
        m_answers.push_back([id](CDialog&) { return id; });
    }
    const std::vector<UINT>& Runs() const { return m_runs; }

private:
    std::deque<std::function<int(CDialog&)>> m_answers;
    std::vector<UINT> m_runs;
};

// Points the executable's path at path while alive.
class ExecutablePathScope {
public:
    explicit ExecutablePathScope(const std::string& path) { SetExecutablePathOverride(path.c_str()); }
    ~ExecutablePathScope() { SetExecutablePathOverride(nullptr); }
    ExecutablePathScope(const ExecutablePathScope&) = delete;
    ExecutablePathScope& operator=(const ExecutablePathScope&) = delete;
};
