// The program driven through every command a person gives it, on a document of several parts,
// while the user-interface thread's turns of its event loop are watched (LoopGaps.h): every menu
// command, each request of the four remotes at their pages' defaults (the modeling remote's flips
// and smoothing included), the frame and text dialogs, undo and redo, copy and paste, saving,
// exporting and opening. For each command the driver keeps the longest stretch without a turn,
// from the command's start until the loop has run what it left behind (its paints, the messages
// held while it worked). Shared by the test that runs it on a small sheet and the bench that runs
// it on the largest.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RequestRunner.h"

struct LoopGapRecord {
    std::string name;
    double gap = 0.0;      // the longest stretch without a turn, in seconds
    double seconds = 0.0;  // the whole command
    double started = 0.0;  // when it started, in seconds of the system's clock (as strace shows)
    std::vector<std::string> boxes;  // the message boxes it showed
};

class LoopGapDriver : public request_runner::RequestRunner {
public:
    // The sheet the document is made on; set before the driver starts.
    static int sheetWidth, sheetHeight;

    // Gives every command in turn; the records name them in that order.
    void RunEveryCommand();
    const std::vector<LoopGapRecord>& Records() const { return records; }
    // The records, the longest stretch first: the most of them, or all for 0.
    void Print(std::FILE* out, size_t most = 0) const;

protected:
    void SheetSize(int& width, int& height) const override
    {
        width = sheetWidth;
        height = sheetHeight;
    }
    bool WithTextDialog() const override { return true; }
    void SetUp() override;
    void TearDown() override;

private:
    // Runs a command as the program's loop hands it over and keeps its record; boxes the command
    // is expected to ask with are answered by the caller's script.
    void Measure(const std::string& name, const std::function<void()>& run);
    // A command that changes the document, then 戻る(UNDO) of it when it recorded a step, so that
    // the next command finds the document as it was.
    void MeasureAndUndo(const std::string& name, const std::function<void()>& run);
    // The same for a command given by its id, as a menu pick gives it.
    void Measure(const std::string& name, UINT id);
    void MeasureAndUndo(const std::string& name, UINT id);
    // The remote of caption, shown by its command show when hidden, the text selected.
    CWnd* Remote(const char* caption, UINT show);
    // A request of remote given with its button update once control (a page's radio button, a
    // check) has been clicked, and undone; with clickAgain the control is clicked again after.
    // The record is named prefix and the control's text.
    void RequestAfter(CWnd* remote, const std::string& prefix, int control, int update,
                      bool clickAgain = false);
    // A request of remote given with a button of its own, and undone.
    void RequestBy(CWnd* remote, const std::string& prefix, int button);
    void Give(UINT id);
    // A changed document asks whether to save it before another takes its place: いいえ.
    void NotSaving();
    // Gives command id, whose file dialog a person answers with file (in the program's folder).
    void GiveNaming(UINT id, const char* file);
    // Gives command id, whose dialog a person answers with a click on its control button, then OK.
    void GiveAnswering(UINT id, int button);
    void Select(int index);
    // A click at the centre of control id of window (any depth), as the window system delivers it.
    static void Press(CWnd* window, int id);

    void FileCommands();
    void PartCommands();
    void ViewCommands();
    void ModelingRequests();
    void ColouringRequests();
    void TextureRequests();
    void SceneRequests();
    void NewParts();
    void SheetCommands();
    void Documents();
    void HelpAndExit();

    // The parts of the document: the text, and two slabs that overlap where combinePoint lies.
    int text = 0, lower = 0, upper = 0;
    int combineX = 0, combineY = 0;
    // The system's program folders as they were before the driver emptied them.
    std::vector<std::string> programFolders;
    bool foldersKept = false;
    std::vector<LoopGapRecord> records;
};
