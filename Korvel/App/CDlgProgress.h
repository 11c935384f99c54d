// CDlgProgress: the small box that shows a long command while it works: the command's name, the
// seconds passed and 中止. Made and shown by FBusyWork from inside the work, modal to the other
// windows; 中止, Escape and its close box all ask the work to stop (the work, not the box, ends it:
// the box stays until the command has put everything back). While the work cannot stop, 中止 is
// hidden and nothing asks.
#pragma once

#include <string>

#include "CDialog.h"

class CDlgProgress : public CDialog {
public:
    explicit CDlgProgress(CWnd* owner);
    ~CDlgProgress() override;

    // Makes the box for the work of name (null or empty: unnamed) and shows it; FALSE when it
    // could not be made.
    BOOL Open(const char* name);
    // Shows the whole seconds passed.
    void ShowSeconds(int seconds);
    // The user asked the work to stop.
    bool StopAsked() const { return stopAsked; }
    // Shows or hides 中止 as the work can stop or not; hidden, Escape and the close box ask
    // nothing either.
    void OfferStop(bool offer);
    bool StopOffered() const { return stopOffered; }

    // The texts of the box: the seconds line for a count of seconds, and the name of unnamed work.
    static std::string SecondsText(int seconds);
    static const char kUnnamed[];

protected:
    BOOL OnInitDialog() override;
    // Enter does not take the box away; only the work's end does.
    void OnOK() override {}
    void OnCancel() override;

private:
    bool stopAsked = false;
    bool stopOffered = true;
    int shownSeconds = -1;
};
