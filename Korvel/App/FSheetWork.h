// FSheetWork: the frame of a command whose work grows with the sheet or its parts but that is not
// a request on the selected part (new parts, pasting, combining, the sheet's size, the scene's
// lights, undo and redo...): the work under the busy frame (FBusyWork), and the steps of showing a
// change (preparing, shading, compositing), each of which may stop the command. A command runs
// its steps while they answer true; when one answers false it ends the frame (End), puts the
// document back as it was, and calls Report, which shows one box: the advice when a whole known
// beforehand was past the bound, an error's message, nothing when the user stopped the work.
#pragma once

#include <cstdint>
#include <optional>

#include "FBusyWork.h"
#include "FRect.h"

class CKorvelView;

class FSheetWork {
public:
    // name: the command as its menu shows it; key: the advice table's key of its values (null:
    // the parts' size is what makes its work); held: a whole known past the bound is refused at
    // once (without it, nothing is refused; only the user's stop ends it early).
    // stoppable: as FBusyWork's.
    FSheetWork(CKorvelView& view, const char* name, const char* key = nullptr, bool held = true,
               bool stoppable = true);
    ~FSheetWork();
    FSheetWork(const FSheetWork&) = delete;
    FSheetWork& operator=(const FSheetWork&) = delete;

    // An engine step's code: true for 0 (or a positive answer) while the work goes on; false,
    // with the code kept for Report, for an error or work stopped or refused.
    bool Ok(int code);
    // The steps of showing a change of part index, of every part, of a rectangle of the sheet.
    bool Prepare(int index);
    bool Shade(int index);
    bool PrepareAll();
    bool ShadeAll();
    // The shadow maps that are out of date, then the rectangle composited; stopped, the picture
    // keeps what it showed.
    bool Composite(const FRect& r);
    bool CompositeAll();
    // A stretch the program does itself (writing the journal's group, say), counted before it.
    bool Count(uint64_t units, double nsPerUnit);
    // What the command will hold in all (the parts it makes, their copies and shading), weighed
    // against the work memory with what the program holds already (FitsWorkMemory) before the
    // first of it is made: false, with -2 kept for Report ("ﾒﾓﾘｰ不足です。"), when it would take
    // the program past it.
    bool Holds(uint64_t bytes);
    // Whether the record of part index is read back wherever it is written (-10 otherwise,
    // RecordRefusal), asked before the picture changes: a part that could be neither saved nor
    // undone is not made.
    bool CheckRecord(int index);

    // What the box of work refused names besides the key: the page's variant, and the size
    // of what the command works on (shown where no value lowers the work).
    void SetAdvice(int variant, int width, int height)
    {
        adviceVariant = variant;
        adviceWidth = width;
        adviceHeight = height;
    }

    // The box names the size of what the command works on where no value is: the sheet's, as
    // it is when the box shows (the advice of the key "sheet"), or the part's of width x height.
    void AdviseSheetSize()
    {
        key = "sheet";
        sheetSize = true;
    }
    void AdvisePartSize(int width, int height) { SetAdvice(0, width, height); }

    // The work's last look at the user once its steps are done (FBusyWork::LastLook): false, as
    // a step that stopped, when the user stopped it meanwhile; the command then puts it back.
    bool LastLook();

    // The work goes on in the same frame as work of another kind (FBusyWork::GoOnAs): held to
    // the bound or not, stoppable or not, its box and seconds kept.
    void GoOnAs(bool held, bool stoppable)
    {
        if (busy) busy->GoOnAs(held, stoppable);
    }

    // True once a step answered false.
    bool Failed() const { return code != 0; }
    // The failing step's code (kWorkBoundCode when refused or stopped), 0 while none failed.
    int Code() const { return code; }
    // Ends the busy frame: what the command does afterwards to put the document back runs whole.
    // The stop and the refusal are remembered for Report.
    void End();
    // Ends the frame, then shows the box of the step that failed (once): the advice for work
    // refused, the error's message, or nothing for a stop by the user.
    void Report();
    // For a step's code: when it (or the work meanwhile) was stopped or refused at once, the
    // work ends as such and is reported, and the answer is true: the command has nothing more to
    // do.
    bool ReportStop(int stepCode);
    bool Stopped() const { return stopped; }

private:
    CKorvelView& view;
    const char* key;
    std::optional<FBusyWork> busy;
    int code = 0;
    int adviceVariant = 0, adviceWidth = 0, adviceHeight = 0;
    bool stopped = false, pastBound = false, reported = false, sheetSize = false;
};
