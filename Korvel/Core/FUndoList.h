// FUndoList: the document's undo journal, owned by the view, one per document. It is a list of
// states, not of inverse operations: each user action records one group of entries (NewGroup, one
// recorder per changed thing, EndGroup), each entry holding the state of one thing after the action
// in a few numbers or in a small state file written with the engine's record writers. Group 0 holds
// the whole initial state. The state files live in a folder that the journal owns for its whole
// life (FUndoFolder); the journal deletes them when it starts, is cleared or ends.
//
// FUndoEntry: one entry: group number, opcode, part id, float arguments (integers stored as floats)
// and the bare name of its state file, when it has one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "FUndoFolder.h"

class FZScene;

class FUndoEntry {
public:
    // A new entry: group -1, opcode 0, part id -9999, no arguments, no file.
    FUndoEntry() = default;
    FUndoEntry(const FUndoEntry&) = delete;
    FUndoEntry& operator=(const FUndoEntry&) = delete;
    FUndoEntry(FUndoEntry&&) noexcept = default;
    FUndoEntry& operator=(FUndoEntry&&) noexcept = default;

    // The six values at once; args holds argCount floats (null when argCount is 0) and fileName
    // may be null. 0; -2 when memory runs out; -4 for a negative count or missing arguments. On
    // failure the entry is as it was.
    int Set(int group, int opcode, int partId, int argCount, const float* args,
            const char* fileName);
    // A deep copy of source (arguments and file name); 0 or -2 (the entry then as it was).
    int Assign(const FUndoEntry& source);
    // Back to a new entry.
    void Reset();

    int GetGroup() const { return group; }
    int GetOpcode() const { return opcode; }
    int GetPartId() const { return partId; }
    int GetArgCount() const { return argCount; }
    const float* GetArgs() const { return args.get(); }
    // Argument i, 0 outside the list.
    float GetArg(int i) const { return i >= 0 && i < argCount ? args[i] : 0.0f; }
    // Argument i read as an integer by truncation toward zero; values beyond the int range are
    // held at its ends and a value that is not a number reads as 0.
    int GetIntArg(int i) const;
    // The bare name of the state file, or null.
    const char* GetFileName() const { return fileName.get(); }

private:
    int group = -1;
    int opcode = 0;
    int partId = -9999;
    int argCount = 0;
    std::unique_ptr<float[]> args;
    std::unique_ptr<char[]> fileName;
};

class FUndoList {
public:
    // Opcodes: 1 the sheet size; 101 to 112 part entries (109 unused); 201 to 204 scene entries.
    enum Opcode {
        kSheetSize = 1,
        kPartSnapshot = 101,
        kShape = 102,
        kColors = 103,
        kAttribute = 104,
        kColorBind = 105,
        kPosition = 106,
        kCastShadow = 107,
        kMargins = 108,
        kOrder = 110,
        kSelection = 111,
        kPartDeleted = 112,
        kLights = 201,
        kShadow = 202,
        kBackground = 203,
        kGlare = 204,
    };
    static constexpr int kNoSelection = -9999;
    // The entries' array starts with this many and doubles whenever it is full.
    static constexpr int kFirstCapacity = 50;

    // The folder "Temp" beside the executable.
    FUndoList();
    // The state files go to a folder owned by this journal on directory (see FUndoFolder), which
    // is made when missing. A folder that cannot be had leaves the journal without one: every
    // recording with a state file then fails with -5 (GetDirectoryStatus tells).
    explicit FUndoList(const char* directory);
    FUndoList(const FUndoList&) = delete;
    FUndoList& operator=(const FUndoList&) = delete;
    // Deletes the state files and gives the folder up.
    ~FUndoList();

    // Replaces the folder: the old one's state files are deleted and it is given up (entries that
    // name files then find them missing), a folder on directory is taken. 0; -2; -5 when no
    // folder could be had.
    int SetDirectory(const char* directory);
    // The folder that holds the state files ("" when there is none).
    const char* GetDirectory() const { return folder.GetPath(); }
    int GetDirectoryStatus() const { return directoryStatus; }
    const FUndoFolder& GetFolder() const { return folder; }

    // Frees the entries (count and capacity 0, current -1, group -1, no selection to restore) and
    // deletes every state file.
    void Clear();
    // Opens the next group.
    void NewGroup();
    // Closes the group. Returns the first failure of its recorders since NewGroup (0 when every
    // entry was recorded), so a caller can tell a group that misses an entry from a whole one.
    int EndGroup();
    // The first recorder failure of the open group, 0 when none.
    int GetGroupStatus() const { return groupStatus; }

    // Stores a new entry after current, discarding the entries after current (undone ones) and
    // their state files. 0; -2 (nothing changed); -4 for a negative count or missing arguments.
    int Append(int group, int opcode, int partId, int argCount, const float* args,
               const char* fileName);

    // Recorders: write the state file when the op has one, then append with the current group.
    // 0; -2 out of memory; -5 the state file cannot be created; -7 writing it failed (the partial
    // file is removed and nothing is appended); -11 without a scene, -3 for a part index that the
    // scene does not have, -4 for a state file before the first group (it would have no name).
    int RecordSheetSize(int oldWidth, int oldHeight, int newWidth, int newHeight);
    int RecordPartSnapshot(FZScene* scene, int index);
    int RecordPartAdded(FZScene* scene, int index);
    int RecordShape(FZScene* scene, int index);
    int RecordColors(FZScene* scene, int index);
    int RecordAttribute(FZScene* scene, int index);
    int RecordColorBind(FZScene* scene, int index);
    int RecordPosition(FZScene* scene, int index);
    int RecordCastShadow(FZScene* scene, int index);
    int RecordMargins(FZScene* scene, int index, int left, int right, int top, int bottom);
    int RecordMarginsFill(FZScene* scene, int index, int left, int right, int top, int bottom,
                          int fill);
    int RecordOrder(FZScene* scene, int from, int to);
    int RecordSelection(FZScene* scene, int selectedIndex);
    int RecordPartDeleted(FZScene* scene, int index);
    int RecordLights(FZScene* scene);
    int RecordShadow(FZScene* scene);
    int RecordBackground(FZScene* scene);
    int RecordGlare(FZScene* scene);
    // 201 to 204, then the snapshot of every part from index 0 up; stops at the first failure.
    int RecordSceneSnapshot(FZScene* scene);
    // The start of a journal: Clear, then group 0 with the scene snapshot and the selected index
    // (-1 for none). Also the way back to a whole journal after a group missed an entry: no undo
    // can then cross the incomplete group. 0 or the first failure.
    int Restart(FZScene* scene, int selectedIndex);

    // ---- undo and redo (FUndoListRestore.cpp)
    // Each direction checks the whole group before it changes anything: every earlier state is
    // found, every state file opens and parses against the canvas its part will have at that
    // point, and a part brought back lands at its recorded index. A group that fails a check is
    // not applied at all: the scene and the current index stay as they were and the code is
    // returned. The checked group is then built beside the document: the parts it changes are
    // copied, changed, prepared and shaded aside (each once), so that this long stretch, like the
    // reading and the checks, may be stopped through the work count (kWorkBoundCode) with the
    // document untouched. Only then is it put in place, by exchanging the part list and the
    // scene's records, a step that takes no time and can be taken back whole.
    // 1 when current lies after the starting group (group 0 is never undone).
    int CanUndo() const;
    // 1 when a later group follows current's; 0 also for an empty journal.
    int CanRedo() const;
    // Takes the scene back to the state before current's group. 0; -11 nothing to undo or an
    // earlier state missing; -5 a missing state file; -6 / -8 a short or damaged one; -3 a part
    // index the scene does not have; -4 a canvas that would vanish or a part that cannot come
    // back at its index; -10 a state file larger than any state; -2; kWorkBoundCode when the work
    // was stopped (the document then as it was).
    int Undo(FZScene* scene);
    // Applies the next group's own states. 0; -11 nothing to redo; -1 a re-added part would land
    // at another index; otherwise as Undo.
    int Redo(FZScene* scene);
    // The part index that the last undo or redo asks the view to select; kNoSelection for none.
    int GetSelectionToRestore() const { return selectionToRestore; }
    // What Undo and Redo call around putting a built group in place: begin once every state is
    // read, checked and built aside, end once the group is in the document; then shown, once the
    // journal's current index is the step's (the program composites the sheet there): 0 keeps
    // the step; any other code takes it back whole (the parts, the part list, the sheet's size
    // and picture, the scene's records, the selection and the current index as before the step)
    // and Undo or Redo answers that code. Empty members: nothing (the step is kept).
    struct ApplyBracket {
        std::function<void()> begin, end;
        std::function<int()> shown = nullptr;
    };
    void SetApplyBracket(ApplyBracket bracket) { applyBracket = std::move(bracket); }
    // The state of entry entryIndex put into the part at partIndex (a part-deleted entry inserts
    // its part at its recorded index, with its id), read and checked in full before the part
    // changes. 0 (also for an entry without part state); -5 without a state file; -6 / -8 a short
    // or damaged file; -3 no such part or entry; -11 without a scene; -2.
    int RestorePartEntry(FZScene* scene, int partIndex, int entryIndex);
    // The state of scene entry entryIndex (lights, shadow and part base height, background,
    // glare) put into the scene; codes as RestorePartEntry.
    int RestoreSceneEntry(FZScene* scene, int entryIndex);

    // 0 when every entry is well formed, else the code of the first bad one: -1 part id below -1,
    // -2 negative group, -3 negative opcode, -4 a part entry (101 to 112 but 111) without part id.
    int Check() const;
    // 1, the first entry of group and the last of its unbroken run; 0 when no entry has it.
    int FindGroup(int group, int& first, int& last) const;
    // From index from down to 0, the first entry with that opcode and part id: 1 and its index,
    // or 0.
    int FindPrevious(int from, int partId, int opcode, int& found) const;
    // From index from toward index to (both included), the first entry with that opcode.
    int FindOpToward(int from, int to, int opcode, int& found) const;
    // FindGroup, then FindOpToward over that run.
    int FindOpInGroup(int group, int opcode, int& index) const;
    // A copy of entry index: 0, -3 outside the journal, -2.
    int GetEntry(int index, FUndoEntry& out) const;
    // Entry index without copying, null outside the journal.
    const FUndoEntry* EntryAt(int index) const;

    // "%06d_%06d.undo" of an entry index and a group; false when out is too small.
    static bool MakeFileName(int index, int group, char* out, size_t size);
    // "%s/%s" of the journal's folder and a name; false when out is too small.
    bool MakePath(const char* name, char* out, size_t size) const;
    // A state file of the journal open for reading, or null (see FUndoFolder::OpenStateFile).
    FILE* OpenStateFile(const char* name) const { return folder.OpenStateFile(name); }
    // Deletes every state file of the folder.
    void DeleteFiles();
    // Deletes the state files of the entries first to last, clamped to the journal.
    void DeleteEntryFiles(int first, int last);

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    int GetCurrent() const { return current; }
    int GetGroup() const { return group; }

private:
    // Tests move the current index back the way undo does.
    friend class FUndoListPeer;

    // Writes a state file for the entry that will follow current, then appends it.
    template <typename Writer>
    int RecordWithFile(int opcode, int partId, int argCount, const float* args, Writer write);
    int RecordPartArgs(FZScene* scene, int index, int opcode, int extraCount, const float* extra);
    int Note(int code);

    FUndoFolder folder;
    int directoryStatus = -5;
    std::unique_ptr<FUndoEntry[]> entries;
    int count = 0;
    int capacity = 0;
    int current = -1;
    int group = -1;
    int selectionToRestore = kNoSelection;
    int groupStatus = 0;
    ApplyBracket applyBracket;
};
