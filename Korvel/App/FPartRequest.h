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
#pragma once

#include "FEditArea.h"

#include <functional>
#include <memory>

class CKorvelView;
class FUndoList;
class FZPart;
class FZScene;

class FPartRequest {
public:
    enum RectMode { kNewOnly = 0, kUnion = 1 };
    enum PrepareMode { kNoPrepare = 0, kPrepare = 1 };

    explicit FPartRequest(CKorvelView& view);
    ~FPartRequest();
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

    // Canvas steps: 0, or the resize's code, which has ended the request.
    int GrowToRect(const FRect& target);
    int GrowBy(int left, int right, int top, int bottom);
    // For operations that change the canvas themselves: keeps the copy that an ending error puts
    // back. 0, or -2 (shown; the request has ended).
    int KeepCopy();
    // A non-zero code ends the request; returns code.
    int Check(int code);
    // For operations whose other results are passed over: -2 (a refusal for memory, which Check
    // then ends the request with) for -2, else 0.
    static int MemoryRefusal(int code) { return code == -2 ? -2 : 0; }
    // Fits the canvas to the content with one free pixel; a failing fit is passed over.
    void Fit();
    // Prepare (optional), shade, composite and repaint the rectangle of the edit.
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

private:
    // The end status (once) and the wait cursor off.
    void End();

    CKorvelView& view;
    FZScene* scene = nullptr;
    FZPart* part = nullptr;
    int index = -1;
    RectMode rectMode = kNewOnly;
    FEditArea area;
    std::unique_ptr<FZPart> before;
    bool waiting = false;
    bool ended = false;
};
