// The undo journal: entries, groups and the recorders that write the state files with the engine's
// own record writers (span streams, the texture image, the part and scene records).
#include "FUndoList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "FByteWriter.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZScene.h"
#include "SysApi.h"

// ---------------------------------------------------------------------------------------------
// FUndoEntry

int FUndoEntry::Set(int newGroup, int newOpcode, int newPartId, int newArgCount,
                    const float* newArgs, const char* newFileName)
{
    if (newArgCount < 0 || (newArgCount > 0 && !newArgs)) return -4;
    // Both copies are made before a field changes, so a failed allocation returns -2 with the
    // entry as it was. It also lets the arguments and the name point into this same entry.
    std::unique_ptr<float[]> argCopy;
    if (newArgCount > 0) {
        argCopy.reset(new (std::nothrow) float[static_cast<size_t>(newArgCount)]);
        if (!argCopy) return -2;
        std::memcpy(argCopy.get(), newArgs, sizeof(float) * static_cast<size_t>(newArgCount));
    }
    std::unique_ptr<char[]> nameCopy;
    if (newFileName) {
        const size_t n = std::strlen(newFileName);
        nameCopy.reset(new (std::nothrow) char[n + 1]);
        if (!nameCopy) return -2;
        std::memcpy(nameCopy.get(), newFileName, n + 1);
    }
    group = newGroup;
    opcode = newOpcode;
    partId = newPartId;
    argCount = newArgCount;
    args = std::move(argCopy);
    fileName = std::move(nameCopy);
    return 0;
}

int FUndoEntry::Assign(const FUndoEntry& source)
{
    if (this == &source) return 0;
    return Set(source.group, source.opcode, source.partId, source.argCount, source.args.get(),
               source.fileName.get());
}

// Group -1 and part id -9999 are values that Check rejects, so a blank entry cannot pass for a
// recorded one. Part id -1 would not do, as entries about the sheet or the whole scene carry it.
void FUndoEntry::Reset()
{
    group = -1;
    opcode = 0;
    partId = -9999;
    argCount = 0;
    args.reset();
    fileName.reset();
}

int FUndoEntry::GetIntArg(int i) const
{
    const float v = GetArg(i);
    if (std::isnan(v)) return 0;
    // INT_MAX has no exact float, so the bounds are plus and minus 2 to the power 31, which have
    // one. The largest float below the upper bound, 2147483520, still converts exactly; casting
    // anything beyond the range would be undefined, as would casting NaN.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// ---------------------------------------------------------------------------------------------
// FUndoList: folder and life

namespace {

// A state file name: two numbers of at most ten digits, "_" and ".undo".
constexpr size_t kNameSize = 40;

// Gives an empty string on any failure, an exception included. FUndoFolder::Open takes that as no
// base folder and goes on to the user's runtime or cache folder.
std::string DefaultDirectory()
{
    try {
        const std::string exe = GetExecutableDirectory();
        return exe.empty() ? std::string() : exe + "/Temp";
    } catch (...) {
        return std::string();
    }
}

}  // namespace

FUndoList::FUndoList() : FUndoList(DefaultDirectory().c_str()) {}

// A constructor has no result to return, so the code of Open is kept in directoryStatus. Without a
// folder the object still works for entries that need no state file.
FUndoList::FUndoList(const char* directory) { directoryStatus = folder.Open(directory); }

FUndoList::~FUndoList()
{
    entries.reset();
    folder.Close();
}

// Open closes the folder held before, and that removes its state files, while the entries stay as
// they are. Entries that name a file are therefore of use only up to this call.
int FUndoList::SetDirectory(const char* directory)
{
    directoryStatus = folder.Open(directory);
    return directoryStatus;
}

// Group goes back to -1, so the recorders that write a file refuse with -4 until NewGroup is
// called. The files are found by their names in the folder, not through the entries, so the
// entries may go first.
void FUndoList::Clear()
{
    entries.reset();
    count = 0;
    capacity = 0;
    current = -1;
    group = -1;
    selectionToRestore = kNoSelection;
    groupStatus = 0;
    DeleteFiles();
}

void FUndoList::NewGroup()
{
    // At INT_MAX the number stays put instead of overflowing, and later records join the last
    // group.
    if (group < INT_MAX) ++group;
    groupStatus = 0;
}

int FUndoList::EndGroup() { return groupStatus; }

// Keeps the first failure since NewGroup and hands the code through, so a recorder can wrap its
// return value in it. After -7 and then -2, EndGroup gives -7. Noting the same code twice, as
// nested recorders do, changes nothing.
int FUndoList::Note(int code)
{
    if (code != 0 && groupStatus == 0) groupStatus = code;
    return code;
}

int FUndoList::Append(int newGroup, int opcode, int partId, int argCount, const float* args,
                      const char* fileName)
{
    // The new entry is complete before the journal is touched: a failure leaves entries, files and
    // current as they were, and the arguments may come from an entry that is about to be moved or
    // reset.
    FUndoEntry entry;
    int rc = entry.Set(newGroup, opcode, partId, argCount, args, fileName);
    if (rc != 0) return rc;

    // Room can only be short when current is the last entry. After an undo the slot at current + 1
    // lies below count and so already exists.
    if (current == count - 1 && count + 1 > capacity) {
        // Doubled, so that a journal of n entries moves fewer than 2n of them in all: a start
        // records seven entries for every part, and a fixed step would move the whole array
        // again every few parts.
        if (capacity == INT_MAX) return -2;
        // Above half of INT_MAX doubling would overflow, so the capacity goes straight to INT_MAX.
        const int grown = capacity < kFirstCapacity ? kFirstCapacity
                          : capacity > INT_MAX / 2  ? INT_MAX
                                                    : capacity * 2;
        std::unique_ptr<FUndoEntry[]> moved(new (std::nothrow)
                                                FUndoEntry[static_cast<size_t>(grown)]);
        if (!moved) return -2;
        for (int i = 0; i < count; ++i) moved[i] = std::move(entries[i]);
        entries = std::move(moved);
        capacity = grown;
    }

    // Entries after current were undone: recording something new makes them unreachable.
    DeleteEntryFiles(current + 1, count - 1);
    // Reset only after the files are deleted, since the file names are in these entries. With
    // count 10 and current 6, entries 7 to 9 lose their files and are blanked, the new entry goes
    // to 7 and count becomes 8.
    for (int i = current + 1; i < count; ++i) entries[i].Reset();
    ++current;
    entries[current] = std::move(entry);
    count = current + 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Recorders

template <typename Writer>
int FUndoList::RecordWithFile(int opcode, int partId, int argCount, const float* args, Writer write)
{
    // The name carries the index that the entry will take.
    char name[kNameSize];
    // The undone entry at this index may still have its file, as Append deletes it only later. The
    // group number keeps the names apart: 000007_000003.undo can stand beside 000007_000004.undo.
    // Before the first NewGroup the group is -1 and nothing is created.
    if (group < 0 || !MakeFileName(current + 1, group, name, sizeof name)) return -4;
    FILE* file = nullptr;
    // Creation is exclusive, so a file already standing under the name makes this fail. Returning
    // here, ahead of the removal below, leaves that file alone.
    int rc = folder.CreateStateFile(name, &file);
    if (rc != 0) return rc;
    // Span rows are written one small piece at a time; a larger buffer saves system calls.
    setvbuf(file, nullptr, _IOFBF, 1 << 16);
    {
        FByteWriter out(file);
        rc = write(out);
    }
    // Buffered bytes may only fail to reach the disk now.
    if (rc == 0 && (fflush(file) != 0 || ferror(file))) rc = -7;
    // Closed whatever happened before, but a code already set is kept, so the caller learns of the
    // first failure.
    if (fclose(file) != 0 && rc == 0) rc = -7;
    // The entry is appended only once its file is written and closed, so no entry names a
    // half-written file. If Append itself fails, the file is removed again.
    if (rc == 0) rc = Append(group, opcode, partId, argCount, args, name);
    if (rc != 0) folder.RemoveStateFile(name);
    return rc;
}

int FUndoList::RecordSheetSize(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    // Arguments are stored as floats, which hold whole numbers exactly up to 16777216. Part id -1
    // marks an entry that belongs to no part.
    const float args[4] = {static_cast<float>(oldWidth), static_cast<float>(oldHeight),
                           static_cast<float>(newWidth), static_cast<float>(newHeight)};
    return Note(Append(group, kSheetSize, -1, 4, args, nullptr));
}

int FUndoList::RecordPartArgs(FZScene* scene, int index, int opcode, int extraCount,
                              const float* extra)
{
    if (!scene) return -11;
    const FZPart* part = scene->GetPart(index);
    if (!part) return -3;
    // Room for the index and at most seven extras; extraCount is not checked, so a caller must
    // stay within that. The result is not noted here, the recorders that call this do it.
    float args[8];
    args[0] = static_cast<float>(index);
    for (int i = 0; i < extraCount; ++i) args[1 + i] = extra[i];
    return Append(group, opcode, part->GetId(), 1 + extraCount, args, nullptr);
}

int FUndoList::RecordPartAdded(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    int left, top, width, height;
    part->GetPos(left, top);
    part->GetSize(width, height);
    // With the part index put in front, the entry has six arguments: index, left, top, width,
    // height and base Z.
    const float extra[5] = {static_cast<float>(left), static_cast<float>(top),
                            static_cast<float>(width), static_cast<float>(height),
                            part->GetImage().GetBaseZ()};
    return Note(RecordPartArgs(scene, index, kPartSnapshot, 5, extra));
}

int FUndoList::RecordPartSnapshot(FZScene* scene, int index)
{
    // Seven entries per part, three of them (shape, colors, attribute) with a state file. The
    // first failure stops the rest, but entries already recorded stay in the group.
    int rc = RecordPartAdded(scene, index);
    if (rc == 0) rc = RecordShape(scene, index);
    if (rc == 0) rc = RecordColors(scene, index);
    if (rc == 0) rc = RecordAttribute(scene, index);
    if (rc == 0) rc = RecordColorBind(scene, index);
    if (rc == 0) rc = RecordPosition(scene, index);
    if (rc == 0) rc = RecordCastShadow(scene, index);
    return rc;
}

int FUndoList::RecordShape(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float args[1] = {static_cast<float>(index)};
    return Note(RecordWithFile(kShape, part->GetId(), 1, args, [part](FByteWriter& out) {
        // Both streams go into one file, the Z spans first, so a reader has to take them in the
        // same order.
        const int rc = part->WriteZSpans(out);
        return rc != 0 ? rc : part->WriteRateSpans(out);
    }));
}

int FUndoList::RecordColors(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float args[1] = {static_cast<float>(index)};
    return Note(RecordWithFile(kColors, part->GetId(), 1, args,
                               [part](FByteWriter& out) { return part->WriteColorSpans(out); }));
}

int FUndoList::RecordAttribute(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float args[1] = {static_cast<float>(index)};
    return Note(RecordWithFile(kAttribute, part->GetId(), 1, args, [part](FByteWriter& out) {
        FZAttributeEx attribute;
        part->GetAttribute(attribute);
        return attribute.WriteImage(out);
    }));
}

int FUndoList::RecordColorBind(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float extra[1] = {static_cast<float>(part->GetColorBind())};
    return Note(RecordPartArgs(scene, index, kColorBind, 1, extra));
}

int FUndoList::RecordPosition(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    int left, top;
    part->GetPos(left, top);
    const float extra[2] = {static_cast<float>(left), static_cast<float>(top)};
    return Note(RecordPartArgs(scene, index, kPosition, 2, extra));
}

int FUndoList::RecordCastShadow(FZScene* scene, int index)
{
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float extra[1] = {static_cast<float>(part->GetCastShadow())};
    return Note(RecordPartArgs(scene, index, kCastShadow, 1, extra));
}

int FUndoList::RecordMargins(FZScene* scene, int index, int left, int right, int top, int bottom)
{
    return RecordMarginsFill(scene, index, left, right, top, bottom, 0);
}

int FUndoList::RecordMarginsFill(FZScene* scene, int index, int left, int right, int top,
                                 int bottom, int fill)
{
    // A canvas that did not change leaves no entry, and this counts as success. The test comes
    // before the scene is looked at, so four zeros give 0 even for a null scene.
    if (left == 0 && right == 0 && top == 0 && bottom == 0) return 0;
    const float extra[5] = {static_cast<float>(left), static_cast<float>(right),
                            static_cast<float>(top), static_cast<float>(bottom),
                            static_cast<float>(fill)};
    return Note(RecordPartArgs(scene, index, kMargins, 5, extra));
}

int FUndoList::RecordOrder(FZScene* scene, int from, int to)
{
    if (!scene) return Note(-11);
    // The id is taken from the part standing at from, so this has to be called before the part is
    // moved. Only from is checked; to is stored as given.
    const FZPart* part = scene->GetPart(from);
    if (!part) return Note(-3);
    const float args[2] = {static_cast<float>(from), static_cast<float>(to)};
    return Note(Append(group, kOrder, part->GetId(), 2, args, nullptr));
}

int FUndoList::RecordSelection(FZScene* scene, int selectedIndex)
{
    // The index is stored unchecked and the scene is not used, so a value that means no selection
    // can be recorded too.
    const float args[1] = {static_cast<float>(selectedIndex)};
    return Note(Append(group, kSelection, -1, 1, args, nullptr));
}

int FUndoList::RecordPartDeleted(FZScene* scene, int index)
{
    // The whole part is written out, so it must still be in the scene at this point.
    const FZPart* part = scene ? scene->GetPart(index) : nullptr;
    if (!part) return Note(scene ? -3 : -11);
    const float args[1] = {static_cast<float>(index)};
    // The version used for the record is not kept in the entry, so a reader has to obtain it in
    // the same way.
    const int version = FZFileHeader::FZFileHeaderEmpty().GetVersion();
    return Note(
        RecordWithFile(kPartDeleted, part->GetId(), 1, args,
                       [part, version](FByteWriter& out) { return part->Write(out, version); }));
}

int FUndoList::RecordLights(FZScene* scene)
{
    if (!scene) return Note(-11);
    return Note(RecordWithFile(kLights, -1, 0, nullptr,
                               [scene](FByteWriter& out) { return scene->WriteLights(out); }));
}

int FUndoList::RecordShadow(FZScene* scene)
{
    if (!scene) return Note(-11);
    return Note(RecordWithFile(kShadow, -1, 0, nullptr, [scene](FByteWriter& out) {
        const int rc = scene->WriteShadow(out);
        // The parts' base Z follows the shadow record in the same file, as a single float.
        return rc != 0 ? rc : out.WriteFloat(scene->GetPartBaseZ());
    }));
}

int FUndoList::RecordBackground(FZScene* scene)
{
    if (!scene) return Note(-11);
    return Note(RecordWithFile(kBackground, -1, 0, nullptr,
                               [scene](FByteWriter& out) { return scene->WriteBackground(out); }));
}

int FUndoList::RecordGlare(FZScene* scene)
{
    if (!scene) return Note(-11);
    return Note(RecordWithFile(kGlare, -1, 0, nullptr,
                               [scene](FByteWriter& out) { return scene->WriteGlare(out); }));
}

int FUndoList::RecordSceneSnapshot(FZScene* scene)
{
    if (!scene) return Note(-11);
    int rc = RecordLights(scene);
    if (rc == 0) rc = RecordShadow(scene);
    if (rc == 0) rc = RecordBackground(scene);
    if (rc == 0) rc = RecordGlare(scene);
    // One entry each for lights, shadow, background and glare, then seven per part: a scene of 3
    // parts gives 4 + 21 = 25 entries.
    for (int i = 0; rc == 0 && i < scene->GetPartCount(); ++i) rc = RecordPartSnapshot(scene, i);
    return rc;
}

int FUndoList::Restart(FZScene* scene, int selectedIndex)
{
    // The old journal is gone before the scene is checked, so a null scene returns -11 and leaves
    // the journal empty. Otherwise the snapshot and the selection form group 0, the state that
    // undoing can go back to.
    Clear();
    NewGroup();
    int rc = RecordSceneSnapshot(scene);
    if (rc == 0) rc = RecordSelection(scene, selectedIndex);
    EndGroup();
    return rc;
}

// ---------------------------------------------------------------------------------------------
// Queries

int FUndoList::Check() const
{
    // Reports the first entry that breaks a rule. The numbers returned are this check's own and do
    // not have the meaning that -2, -3 or -4 have in the recorders.
    for (int i = 0; i < count; ++i) {
        const FUndoEntry& e = entries[i];
        if (e.GetPartId() < -1) return -1;
        if (e.GetGroup() < 0) return -2;
        if (e.GetOpcode() < 0) return -3;
        const int op = e.GetOpcode();
        // Opcodes in this range concern one part and need a real id. The selection is excepted
        // because it is recorded with part id -1.
        if (op >= kPartSnapshot && op <= kPartDeleted && op != kSelection && e.GetPartId() < 0)
            return -4;
    }
    return 0;
}

int FUndoList::FindGroup(int wanted, int& first, int& last) const
{
    // A group is one unbroken run of entries, since new entries go to the end and the group number
    // only grows. For groups 0, 0, 1, 1, 1, 2 and wanted 1 this gives first 2 and last 4. Without
    // a match first and last are left untouched.
    for (int i = 0; i < count; ++i) {
        if (entries[i].GetGroup() != wanted) continue;
        int j = i;
        while (j + 1 < count && entries[j + 1].GetGroup() == wanted) ++j;
        first = i;
        last = j;
        return 1;
    }
    return 0;
}

int FUndoList::FindPrevious(int from, int partId, int opcode, int& found) const
{
    // The search includes from itself and runs toward older entries, so it finds the latest match
    // at or before from. A negative from finds nothing.
    for (int i = std::min(from, count - 1); i >= 0; --i) {
        if (entries[i].GetOpcode() == opcode && entries[i].GetPartId() == partId) {
            found = i;
            return 1;
        }
    }
    return 0;
}

int FUndoList::FindOpToward(int from, int to, int opcode, int& found) const
{
    // Indices outside the journal are passed over, not clamped onto its ends.
    if (from <= to) {
        // With 10 entries, a search from 12 to 15 runs from 12 to 9 and so looks at nothing, where
        // clamping both ends would wrongly test entry 9.
        for (int i = std::max(from, 0); i <= std::min(to, count - 1); ++i)
            if (entries[i].GetOpcode() == opcode) {
                found = i;
                return 1;
            }
    } else {
        // The downward search finds the entry nearest to from first: with 10 entries, from 12 to 3
        // starts at 9 and ends at 3.
        for (int i = std::min(from, count - 1); i >= std::max(to, 0); --i)
            if (entries[i].GetOpcode() == opcode) {
                found = i;
                return 1;
            }
    }
    return 0;
}

int FUndoList::FindOpInGroup(int wanted, int opcode, int& index) const
{
    int first, last;
    if (!FindGroup(wanted, first, last)) return 0;
    // As first is never above last, the search goes upward and gives the group's earliest entry
    // with that opcode.
    return FindOpToward(first, last, opcode, index);
}

int FUndoList::GetEntry(int index, FUndoEntry& out) const
{
    if (index < 0 || index >= count) return -3;
    // The caller gets its own copy, arguments and name included, which outlasts changes to the
    // journal. On -2 out keeps what it held.
    return out.Assign(entries[index]);
}

const FUndoEntry* FUndoList::EntryAt(int index) const
{
    // The pointer leads into the journal's own array, so it must not be kept across a record or
    // Clear: growing moves the entries to a new array.
    return index >= 0 && index < count ? &entries[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Files

bool FUndoList::MakeFileName(int index, int groupNumber, char* out, size_t size)
{
    if (!out || size == 0) return false;
    // Six is the least width, not a limit: index 1234567 is written with all seven digits. Neither
    // number may be negative, as IsStateFileName accepts digits only and the folder would refuse
    // the name.
    const int n = std::snprintf(out, size, "%06d_%06d.%s", index, groupNumber, "undo");
    // snprintf returns the length it needed, so a result of size or more means the name was cut,
    // and a cut name is refused.
    return n > 0 && static_cast<size_t>(n) < size;
}

bool FUndoList::MakePath(const char* name, char* out, size_t size) const
{
    if (!name || !out || size == 0) return false;
    const int n = std::snprintf(out, size, "%s/%s", GetDirectory(), name);
    return n > 0 && static_cast<size_t>(n) < size;
}

// Goes by the names in the folder, so state files that no entry refers to are removed as well.
void FUndoList::DeleteFiles() { folder.RemoveStateFiles(); }

void FUndoList::DeleteEntryFiles(int first, int last)
{
    // Append passes current + 1 to count - 1, which is an empty range when nothing was undone, and
    // the loop then does not run. The result of a removal is not looked at, so a file that cannot
    // be removed does not stop the recording.
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    for (int i = first; i <= last; ++i)
        if (entries[i].GetFileName()) folder.RemoveStateFile(entries[i].GetFileName());
}
