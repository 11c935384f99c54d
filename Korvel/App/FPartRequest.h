// FPartRequest: the frame that every remote request on the selected part follows, from the
// selection check to the end status: the wait cursor and "処理中...", the update rectangle before
// the edit, the canvas step, preparing, shading, compositing and repainting, the modified flag, one
// undo group and "処理終了。" with the time. A handler makes one on its stack, calls the steps it
// needs in order and stops at the first step that reports that the request has ended:
//
//     FPartRequest request(*this);
//     if (!request.Begin(FPartRequest::kUnion)) return;
//     if (request.GrowBy(g, g, g, g) != 0) return;          // canvas step (optional)
//     if (request.Check(effect.Apply(request.Part())) != 0) return;
//     request.Fit();                                        // optional
//     request.Show(FPartRequest::kPrepare);
//     request.Record([&](FUndoList& j, FZScene* s, int i) { ... });
//
// An error that ends the request is shown once; the part is put back as it was before its canvas
// was first changed, nothing is recorded and the flag stays. However a request that has begun
// ends (recorded, failed, or refused by a box of its own), the bar ends with "処理終了。" and the
// time, and the wait cursor goes.
//
// From Begin to its end a request's work runs under the busy frame (FBusyWork): once begun it ends
// only when it is done, when the user stops it (the part put back, no box) or on an error. It is
// refused at once, before anything changes, where what it needs is known beforehand to be beyond
// what can finish: a result larger than the largest image (CheckResultSize; the canvas steps ask
// it themselves), with a box that gives the result's size and the value that makes it smaller; or
// a whole known to be past the bound of WorkCount.h (the engine's WorkWithinBound), with a box that
// names the values of its page to lower. That whole is weighed first (Weigh, WeighGrownToRect:
// the effect's own weighing, the one its Apply uses), before the canvas step and before the copy
// that puts the part back is kept, so that a refusal comes with nothing counted and nothing
// copied. So that the part can be put back, every operation that counts work runs after KeepCopy
// (or, for a colouring, KeepColors). A request that ends puts its colours back a counted band at a
// time, and hands what it let go back to the system in turns.
//
// So is what the request will hold in all weighed before the first of it is taken: the first step
// that takes memory (KeepCopy, KeepColors, GrowToRect, GrowBy) weighs what it takes (the copy
// kept, or the canvas grown with its shading) together with what the operation will hold beside
// it (SetWorkMemory) against the work memory (FitsWorkMemory, with what the program holds
// already). Beyond it the request ends at once with "ﾒﾓﾘｰ不足です。", nothing taken and the
// part as it was, not after gigabytes were copied.
#pragma once

#include "FEditArea.h"
#include "FBusyWork.h"
#include "WorkBudget.h"
#include "WorkCount.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKorvelView;
class CWnd;
class FDib;
class FUndoList;
class FZPart;
class FZScene;

// The whole an effect weighs before it works, weighed by the effect itself: its WeighWork asked
// with args (the part, and where the canvas grows first, the grown canvas's size). An effect
// that weighs nothing beforehand passes.
template <class Effect, class... Args>
bool WeighOn(const Effect& effect, const Args&... args)
{
    if constexpr (requires { effect.WeighWork(args...); })
        return effect.WeighWork(args...);
    else
        return WorkWithinBound(0, 1.0);
}

// A canvas of width x height (CanvasBytes; past any budget where a side is beyond an int): what
// an operation that declares nothing else is taken to hold while it works, the copy or the grids
// of the part's size that most operations work on.
inline uint64_t OneCanvasBytes(long long width, long long height)
{
    if (width > INT_MAX || height > INT_MAX) return UINT64_MAX;
    return CanvasBytes(static_cast<int>(width), static_cast<int>(height));
}

// What an effect holds at its most beside the part while it works on a canvas of width x height
// (the part's, or the canvas the request grows it to): its own WorkBytes, the figure its Apply
// weighs, where it has one; else OneCanvasBytes.
template <class Effect>
uint64_t WorkBytesOn(const Effect& effect, const FZPart& part, long long width, long long height)
{
    if constexpr (requires { effect.WorkBytes(part, width, height); })
        return effect.WorkBytes(part, width, height);
    else if constexpr (requires { effect.WorkBytes(part); })
        return effect.WorkBytes(part);
    else
        return OneCanvasBytes(width, height);
}

// What an operation that is no effect record holds while it works on a canvas of width x height
// beside the part (OneCanvasBytes), as a handler hands it to SetWorkMemory.
inline uint64_t OneCanvas(const FZPart&, long long width, long long height)
{
    return OneCanvasBytes(width, height);
}

// The same for an effect record (WorkBytesOn).
template <class Effect>
auto MemoryOf(const Effect& effect)
{
    return [&effect](const FZPart& part, long long width, long long height) {
        return WorkBytesOn(effect, part, width, height);
    };
}

class FPartRequest {
public:
    enum RectMode { kNewOnly = 0, kUnion = 1 };
    enum PrepareMode { kNoPrepare = 0, kPrepare = 1 };

    explicit FPartRequest(CKorvelView& view);
    ~FPartRequest();

    // While one lives, the requests that begin are those of a remote's key: the box of a request
    // refused names that key's values.
    class Named {
    public:
        explicit Named(const char* key);
        ~Named();
        Named(const Named&) = delete;
        Named& operator=(const Named&) = delete;

    private:
        const char* previous;
    };
    FPartRequest(const FPartRequest&) = delete;
    FPartRequest& operator=(const FPartRequest&) = delete;

    // The selection check, the start and, with kUnion, the rectangle before the edit. false: the
    // request was refused (no scene: silently; no selected part: the box says so) and nothing
    // changed.
    bool Begin(RectMode mode);

    FZPart& Part() const { return *part; }
    int Index() const { return index; }
    FZScene& Scene() const { return *scene; }
    FEditArea& Area() { return area; }

    // For a request whose whole is known before it starts: within is the operation's weighing of
    // that whole (an effect's WeighWork, the engine's WorkWithinBound), asked before the canvas
    // step and before anything is kept. 0; or kWorkBoundCode, the request ended with the box of
    // work refused, the part as it was and nothing copied.
    int Weigh(bool within);
    // The same for a request whose canvas step is GrowToRect(target): within(width, height)
    // weighs the whole on the canvas that step will make. A canvas no part can have is refused
    // first, as the step refuses it (-10).
    int WeighGrownToRect(const FRect& target,
                         const std::function<bool(long long width, long long height)>& within);

    // For a request whose canvas step is GrowToRect of a rectangle found only by a pass of work
    // (an effect's layout measured), where a rectangle that holds it is known beforehand: what
    // the first step that takes memory weighs, weighed now on the canvas reach makes, so that a
    // request past the work memory is refused before the pass, with nothing counted or taken.
    // The canvas step then weighs nothing more. 0; or -2, the request ended with its message. A
    // reach no canvas can have is left to the canvas step, which refuses what it makes.
    int WeighMemoryWithin(const FRect& reach);
    // Canvas steps: 0, or the code that has ended the request: the resize's, or -10 when the canvas
    // would be larger than the largest image (refused at once, CheckResultSize). The first keeps
    // the part as it was by taking it from the resize (moved, not copied), or keeps a copy when
    // the canvas does not change.
    int GrowToRect(const FRect& target);
    int GrowBy(int left, int right, int top, int bottom);
    // For operations that change the canvas themselves: keeps the copy that an ending error puts
    // back (one copy, counted as it goes). 0, or -2 or kWorkBoundCode (shown; the request has
    // ended).
    int KeepCopy();
    // For colourings, which change nothing but the colours: keeps the colour raster that an
    // ending error puts back. 0, or -2 or kWorkBoundCode (shown; the request has ended).
    int KeepColors();
    // What the operation will hold at its most beside the part and what the request keeps (its
    // copies and tables; a canvas it grows itself, with that canvas's shading), given the size of
    // the canvas it works on: the part's, or the one the canvas step makes. Set before the first
    // step that takes memory, which weighs it with its own (see above); unset, the operation is
    // taken to hold nothing more.
    using WorkMemory = std::function<uint64_t(long long width, long long height)>;
    void SetWorkMemory(WorkMemory bytes) { workMemory = std::move(bytes); }
    // Which values of the key's page the box of work refused at once names, as WorkAdviceVariant
    // (WorkAdvice.h) chooses them from the record's values before the work starts.
    void SetVariant(int choice) { variant = choice; }
    // Which of the key's values the box of a result too large names (WorkAdvice.h's
    // TooLargeText), where the page's mode decides it.
    void SetSizeValue(int choice) { sizeValue = choice; }
    // For a request whose result's size is known before it runs: 0 when a part of width x height
    // can be made; else the request ends at once, before anything changes, with the box that
    // gives that size and the value that makes it smaller, and -10 is returned.
    int CheckResultSize(long long width, long long height);
    // A non-zero code ends the request, and so does work stopped or refused, whatever code the
    // operation returned (kWorkBoundCode is then returned).
    int Check(int code);
    // For operations whose other results are passed over: the refusals that Check then ends the
    // request with, -2 (memory) and -10 (a canvas moved beyond what a part record holds, refused
    // before the part changed), else 0.
    static int MemoryRefusal(int code) { return code == -2 || code == -10 ? code : 0; }
    // Fits the canvas to the content with one free pixel; a failing fit is passed over.
    void Fit();
    // Prepare (optional), shade, composite and repaint the rectangle of the edit. Work stopped
    // there ends the request instead.
    void Show(PrepareMode prepare);
    // Sets the modified flag and records one group: when margins were changed, records them first
    // with the shape, colours and position (RecordMarginOps). recorders may be empty.
    using Recorders = std::function<void(FUndoList& journal, FZScene* scene, int index)>;
    void Record(const Recorders& recorders);
    // Inside a Record callback: 108, 102, 103, 106 when any margin changed (true), else nothing.
    bool RecordMarginOps(FUndoList& journal) const;

    // Ends the request with code: the message, the part put back, the end status, the wait
    // cursor off.
    void Fail(int code);
    bool Ended() const { return ended; }

    // The box of a request of key (null: unnamed) refused for its known work, with the values of
    // its page that make its work (or, where none does, width x height, the size of what it works
    // on; 0 leaves it out), or the message of code for any other error; nothing when the user
    // stopped the work. Returns the words of the failure, for the status line: the box's text,
    // or the message of -1 for a code without one of its own; empty after a stop.
    static std::string ShowFailure(CWnd* owner, int code, const char* key, int variant = 0,
                                   int width = 0, int height = 0);
    // The text of that box.
    static std::string WorkBoundText(const char* key, int variant = 0, int width = 0,
                                     int height = 0);

private:
    // The end status (once), the busy frame ended and the wait cursor off.
    void End();
    // Runs a canvas step, handing it an empty part to move the part as it was into (null once
    // the part is kept), and keeps what it hands back, or a copy: 0 or the code that ended the
    // request.
    int KeepByCanvasStep(const std::function<int(FZPart*)>& step);
    // Puts the part back from the copy kept before the operation.
    void PutBack();
    // CheckResultSize for a canvas step's margins on the part as it is.
    int CheckGrownSize(int left, int right, int top, int bottom);
    // Before the first step that takes memory: what it takes (takes) and what the operation will
    // hold on a canvas of width x height (workMemory) weighed together against the work memory.
    // 0; or -2, the request ended with its message and nothing taken. Later steps pass.
    int WeighTaking(uint64_t takes, long long width, long long height);
    // The canvas step's margins weighed so: the canvas made with its shading where any margin
    // changes it, else the copy KeepCopy keeps.
    int WeighCanvasStep(int left, int right, int top, int bottom);
    // Asks once, before the picture changes, whether the part's record is read back wherever it
    // is written (RecordRefusal): a part that could be neither saved nor undone is not made.
    // false: the request ended.
    bool CheckRecord();

    CKorvelView& view;
    FZScene* scene = nullptr;
    FZPart* part = nullptr;
    int index = -1;
    RectMode rectMode = kNewOnly;
    FEditArea area;
    std::unique_ptr<FZPart> before;
    // The colours kept by KeepColors: the raster's rows one after another, and whether there
    // was a raster.
    std::unique_ptr<uint8_t[]> colorsBefore;
    int colorWidth = 0, colorHeight = 0;
    bool keptColors = false, hadColors = false;
    // The shaded picture of the colours kept, put back with them.
    std::unique_ptr<FDib> shadedBefore;
    const char* key = nullptr;
    int variant = 0;
    int sizeValue = 0;
    WorkMemory workMemory;
    bool memoryWeighed = false;
    std::optional<FBusyWork> busy;
    bool waiting = false;
    bool recordChecked = false;
    bool ended = false;
};
