// Undo and redo: applying a journal group to the scene. A group is applied in two passes. The
// first walks the group against a model of the part list (ids and canvas sizes), reads every state
// file it needs into memory and parses it against the canvas the part will have at that point,
// so that a missing earlier state, a missing or damaged file or a part that would come back at
// another index is found before anything changes. Only a group that passed is applied, from the
// bytes already read; each engine reader also builds its layer beside the old one and swaps it in.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FByteReader.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkCount.h"

namespace {

constexpr int kPrepare = 1;
constexpr int kShade = 2;

// A state file larger than this was not written by the journal: the largest state is a whole part
// record (a part-deleted entry); the others hold less of a part or a scene record.
constexpr uint64_t kMaxStateFileBytes = FZPart::kMaxRecordBytes;

// A state file is read in bands of 4 MiB, by the byte (the zeroed table's first touch and the
// file's own reading).
constexpr size_t kStateReadBand = size_t(4) << 20;
constexpr double kStateReadNsPerByte = 1.0;

int RecordVersion() { return FZFileHeader::FZFileHeaderEmpty().GetVersion(); }

// The whole state file of an entry: 0; -5 when the entry has none or it cannot be opened or
// read; -10 for a file beyond any state; -2.
int LoadStateFile(const FUndoList& list, const FUndoEntry& entry, std::vector<uint8_t>& out)
{
    if (!entry.GetFileName()) return -5;
    FILE* file = list.OpenStateFile(entry.GetFileName());
    if (!file) return -5;
    int rc = 0;
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size < 0) {
        rc = -5;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxStateFileBytes) {
        rc = -10;
    } else {
        // The room is taken whole but touched a band at a time: zeroing hundreds of megabytes
        // before the first band would be a stretch of its own without the program's turn.
        const size_t size = static_cast<size_t>(st.st_size);
        out.clear();
        try {
            out.reserve(size);
        } catch (const std::bad_alloc&) {
            rc = -2;
        }
        // Read in bands through the work count, so that a large part's state keeps the windows
        // live; the checks that read it change nothing, so a stop here leaves the document whole.
        for (size_t at = 0; rc == 0 && at < size; at += kStateReadBand) {
            const size_t n = std::min(kStateReadBand, size - at);
            if (!CountWork(n, kStateReadNsPerByte)) {
                rc = kWorkBoundCode;
                break;
            }
            out.resize(at + n);
            if (fread(out.data() + at, 1, n, file) != n) rc = -5;
        }
    }
    fclose(file);
    return rc;
}

// One row section of a span stream (heights, coverage or colours) for a canvas of width x height,
// checked the way the engine's section readers check it, without building the layer.
int CheckSpanSection(FByteReader& in, int width, int height, size_t valueSize)
{
    for (int y = 0; y < height; ++y) {
        int32_t n = 0, first = 0;
        if (in.ReadI32(n) != 0) return -6;
        if (n == 0) continue;
        if (n < 0 || n > width) return -8;
        if (in.ReadI32(first) != 0) return -6;
        if (first < 0 || first > width - n) return -8;
        if (in.Skip(static_cast<size_t>(n) * valueSize) != 0) return -6;
    }
    return 0;
}

// Bytes after the last record mean the file describes another canvas or another record.
int CheckNothingLeft(const FByteReader& in) { return in.Remaining() == 0 ? 0 : -8; }

struct ModelPart {
    int id;
    int width;
    int height;
};

// The two passes over one group (or one entry). The Plan operations check an action against the
// model and record it; Apply carries the recorded actions out on the scene.
class FUndoRestorer {
public:
    FUndoRestorer(const FUndoList& list, FZScene& scene) : list(list), scene(scene) {}

    int Begin()
    {
        try {
            for (int i = 0; i < scene.GetPartCount(); ++i) {
                const FZPart* part = scene.GetPart(i);
                int w = 0, h = 0;
                part->GetSize(w, h);
                model.push_back(ModelPart{part->GetId(), w, h});
            }
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    }

    int ModelFind(int id) const
    {
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i].id == id) return static_cast<int>(i);
        return -1;
    }

    int PlanSetSize(int width, int height)
    {
        Step s(kSetSize);
        s.a[0] = width;
        s.a[1] = height;
        return Add(std::move(s));
    }

    // Removes the part with that id; nothing when no part has it.
    int PlanDeleteById(int id)
    {
        const int i = ModelFind(id);
        if (i < 0) return 0;
        Step s(kDeleteById);
        s.id = id;
        int rc = Add(std::move(s));
        if (rc == 0) model.erase(model.begin() + i);
        return rc;
    }

    int PlanMove(int from, int to)
    {
        const int n = static_cast<int>(model.size());
        // The list moves nothing unless both indices are valid; neither does the model.
        if (from < 0 || from >= n || to < 0 || to >= n) return 0;
        Step s(kMove);
        s.a[0] = from;
        s.a[1] = to;
        int rc = Add(std::move(s));
        if (rc != 0) return rc;
        const ModelPart moved = model[static_cast<size_t>(from)];
        model.erase(model.begin() + from);
        model.insert(model.begin() + to, moved);
        return 0;
    }

    // An empty part appended with the given canvas and base height that must land at index and
    // takes id.
    int PlanAddPart(int index, int id, int left, int top, int width, int height, float baseZ)
    {
        if (width < 0 || height < 0) return -4;
        if (index != static_cast<int>(model.size())) return -1;
        Step s(kAddPart);
        s.index = index;
        s.id = id;
        s.a[0] = left;
        s.a[1] = top;
        s.a[2] = width;
        s.a[3] = height;
        s.baseZ = baseZ;
        s.flags = kPrepare | kShade;
        int rc = Add(std::move(s));
        if (rc == 0) model.push_back(ModelPart{id, width, height});
        return rc;
    }

    // The canvas of part index grows or shrinks by the four amounts.
    int PlanResize(int index, int left, int right, int top, int bottom, int fill, int flags)
    {
        ModelPart* part = ModelAt(index);
        if (!part) return -3;
        const long long w = static_cast<long long>(part->width) + left + right;
        const long long h = static_cast<long long>(part->height) + top + bottom;
        const bool nothing = left == 0 && right == 0 && top == 0 && bottom == 0;
        if (!nothing && (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX)) return -4;
        Step s(kResize);
        s.index = index;
        s.a[0] = left;
        s.a[1] = right;
        s.a[2] = top;
        s.a[3] = bottom;
        s.a[4] = fill;
        s.flags = flags;
        int rc = Add(std::move(s));
        if (rc == 0 && !nothing) {
            part->width = static_cast<int>(w);
            part->height = static_cast<int>(h);
        }
        return rc;
    }

    // The state of part entry entryIndex put into the part at index (the part-deleted entry
    // inserts its part at its recorded index instead).
    int PlanPartState(int index, int entryIndex, int flags)
    {
        const FUndoEntry* e = list.EntryAt(entryIndex);
        if (!e) return -3;
        const int op = e->GetOpcode();
        if (op == FUndoList::kPartDeleted) return PlanInsertPart(*e, flags);
        if (op < FUndoList::kShape || op > FUndoList::kMargins) return 0;
        ModelPart* part = ModelAt(index);
        if (!part) return -3;
        Step s(kNone);
        s.index = index;
        s.flags = flags;
        int rc = 0;
        switch (op) {
            case FUndoList::kShape:
            case FUndoList::kColors: {
                rc = LoadStateFile(list, *e, s.bytes);
                if (rc != 0) return rc;
                FByteReader in(s.bytes);
                if (op == FUndoList::kShape) {
                    rc = CheckSpanSection(in, part->width, part->height, 4);
                    if (rc == 0) rc = CheckSpanSection(in, part->width, part->height, 1);
                } else {
                    rc = CheckSpanSection(in, part->width, part->height, 3);
                }
                if (rc == 0) rc = CheckNothingLeft(in);
                if (rc != 0) return rc;
                s.kind = op == FUndoList::kShape ? kReadShape : kReadColors;
                break;
            }
            case FUndoList::kAttribute: {
                rc = LoadStateFile(list, *e, s.bytes);
                if (rc != 0) return rc;
                FByteReader in(s.bytes);
                rc = s.attribute.ReadImage(in);
                if (rc == 0) rc = CheckNothingLeft(in);
                if (rc != 0) return rc;
                s.bytes.clear();
                s.kind = kSetAttribute;
                break;
            }
            case FUndoList::kColorBind:
                s.kind = kSetColorBind;
                s.a[0] = e->GetIntArg(1);
                break;
            case FUndoList::kPosition:
                s.kind = kSetPos;
                s.a[0] = e->GetIntArg(1);
                s.a[1] = e->GetIntArg(2);
                break;
            case FUndoList::kCastShadow:
                s.kind = kSetCastShadow;
                s.a[0] = e->GetIntArg(1);
                break;
            case FUndoList::kMargins:
                return PlanResize(index, e->GetIntArg(1), e->GetIntArg(2), e->GetIntArg(3),
                                  e->GetIntArg(4), e->GetIntArg(5), flags);
            default:
                return 0;
        }
        return Add(std::move(s));
    }

    // The state of scene entry entryIndex put into the scene.
    int PlanSceneState(int entryIndex)
    {
        const FUndoEntry* e = list.EntryAt(entryIndex);
        if (!e) return -3;
        const int op = e->GetOpcode();
        if (op < FUndoList::kLights || op > FUndoList::kGlare) return 0;
        Step s(kReadScene);
        s.a[0] = op;
        int rc = LoadStateFile(list, *e, s.bytes);
        if (rc != 0) return rc;
        // A scratch scene reads the record exactly as the document's scene will.
        if (!checkScene) {
            checkScene.reset(new (std::nothrow) FZScene);
            if (!checkScene) return -2;
            rc = checkScene->Create(1, 1);
            if (rc != 0) return rc;
        }
        FByteReader in(s.bytes);
        rc = ReadSceneRecord(*checkScene, op, in);
        if (rc == 0) rc = CheckNothingLeft(in);
        if (rc != 0) return rc;
        return Add(std::move(s));
    }

    // Carries the planned actions out. Only running out of memory can stop it now.
    int Apply()
    {
        for (Step& s : steps) {
            const int rc = ApplyStep(s);
            if (rc != 0) return rc;
        }
        return 0;
    }

    // Prepares and shades, once each, every part that the applied actions flagged.
    void PrepareAndShade()
    {
        for (int i = 0; i < scene.GetPartCount(); ++i) {
            const int bits = FlagsOf(scene.GetPart(i)->GetId()) | (shadeAll ? kShade : 0);
            if (bits & kPrepare) scene.PreparePart(i);
            if (bits & kShade) scene.ShadePart(i);
        }
    }

private:
    enum Kind {
        kNone,
        kSetSize,
        kDeleteById,
        kMove,
        kAddPart,
        kInsertPart,
        kResize,
        kReadShape,
        kReadColors,
        kSetAttribute,
        kSetColorBind,
        kSetPos,
        kSetCastShadow,
        kReadScene,
    };

    struct Step {
        explicit Step(Kind k) : kind(k) {}
        Kind kind;
        int index = -1;
        int id = -1;
        int flags = 0;
        int a[5] = {0, 0, 0, 0, 0};
        float baseZ = 0.0f;
        std::vector<uint8_t> bytes;
        std::unique_ptr<FZPart> part;
        FZAttributeEx attribute;
    };

    ModelPart* ModelAt(int index)
    {
        if (index < 0 || index >= static_cast<int>(model.size())) return nullptr;
        return &model[static_cast<size_t>(index)];
    }

    int Add(Step&& s)
    {
        try {
            steps.push_back(std::move(s));
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    }

    // A deleted part comes back from its whole record, at the index it had.
    int PlanInsertPart(const FUndoEntry& e, int flags)
    {
        const int index = e.GetIntArg(0);
        if (index < 0 || index > static_cast<int>(model.size())) return -4;
        Step s(kInsertPart);
        s.index = index;
        s.id = e.GetPartId();
        s.flags = flags;
        int rc = LoadStateFile(list, e, s.bytes);
        if (rc != 0) return rc;
        s.part.reset(new (std::nothrow) FZPart);
        if (!s.part) return -2;
        {
            FByteReader in(s.bytes);
            rc = s.part->Read(in, RecordVersion());
            if (rc == 0) rc = CheckNothingLeft(in);
        }
        if (rc != 0) return rc;
        s.bytes = std::vector<uint8_t>();
        int w = 0, h = 0;
        s.part->GetSize(w, h);
        rc = Add(std::move(s));
        if (rc != 0) return rc;
        try {
            model.insert(model.begin() + index, ModelPart{e.GetPartId(), w, h});
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    }

    static int ReadSceneRecord(FZScene& target, int op, FByteReader& in)
    {
        switch (op) {
            case FUndoList::kLights:
                return target.ReadLights(in);
            case FUndoList::kShadow: {
                // The shadow and the part base height belong together: both or neither.
                FZShadowEx before;
                target.GetShadow(before);
                int rc = target.ReadShadow(in, RecordVersion());
                if (rc != 0) return rc;
                float baseZ = 0.0f;
                rc = in.ReadFloat(baseZ);
                if (rc != 0) {
                    target.SetShadow(before);
                    return rc;
                }
                target.SetPartBaseZ(baseZ);
                return 0;
            }
            case FUndoList::kBackground:
                return target.ReadBackground(in, RecordVersion());
            case FUndoList::kGlare:
                return target.ReadGlare(in, RecordVersion());
            default:
                return 0;
        }
    }

    int ApplyStep(Step& s)
    {
        FZPart* part = s.index >= 0 ? scene.GetPart(s.index) : nullptr;
        int rc = 0;
        switch (s.kind) {
            case kNone:
                return 0;
            case kSetSize:
                return scene.SetSize(s.a[0], s.a[1]);
            case kDeleteById:
                scene.DeletePartById(s.id);
                return 0;
            case kMove:
                scene.MovePart(s.a[0], s.a[1]);
                return 0;
            case kAddPart: {
                const int i = scene.AddEmptyPart(s.a[0], s.a[1], s.a[2], s.a[3]);
                if (i < 0) return i;
                if (i != s.index) {
                    scene.DeletePart(i);
                    return -1;
                }
                part = scene.GetPart(i);
                part->SetId(s.id);
                // The scene's part base height may have changed since: the part gets its own back.
                part->GetImage().SetBaseZ(s.baseZ);
                break;
            }
            case kInsertPart: {
                // An empty stand-in takes the place, then the part read beforehand is swapped in.
                const int i = scene.InsertEmptyPart(0, 0, 10, 10, s.index - 1);
                if (i < 0) return i;
                part = scene.GetPart(i);
                part->Swap(*s.part);
                part->SetId(s.id);
                s.part.reset();
                break;
            }
            case kResize:
                if (!part) return -3;
                rc = part->ResizeCanvasFill(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4]);
                break;
            case kReadShape: {
                if (!part) return -3;
                FByteReader in(s.bytes);
                rc = part->ReadZSpans(in);
                if (rc == 0) rc = part->ReadRateSpans(in);
                break;
            }
            case kReadColors: {
                if (!part) return -3;
                FByteReader in(s.bytes);
                rc = part->ReadColorSpans(in);
                break;
            }
            case kSetAttribute:
                if (!part) return -3;
                part->SetAttribute(s.attribute);
                break;
            case kSetColorBind:
                if (!part) return -3;
                part->SetColorBind(static_cast<int16_t>(s.a[0]));
                break;
            case kSetPos:
                if (!part) return -3;
                // A journal entry cannot place a part where a document could not hold it.
                part->SetStorablePos(s.a[0], s.a[1]);
                break;
            case kSetCastShadow:
                if (!part) return -3;
                part->SetCastShadow(static_cast<int16_t>(s.a[0]));
                break;
            case kReadScene: {
                FByteReader in(s.bytes);
                rc = ReadSceneRecord(scene, s.a[0], in);
                if (rc == 0 && s.a[0] == FUndoList::kLights) shadeAll = true;
                return rc;
            }
        }
        if (rc == 0 && part && s.flags) rc = Flag(part->GetId(), s.flags);
        return rc;
    }

    int Flag(int id, int bits)
    {
        try {
            flags[id] |= bits;
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    }

    int FlagsOf(int id) const
    {
        const auto found = flags.find(id);
        return found != flags.end() ? found->second : 0;
    }

    const FUndoList& list;
    FZScene& scene;
    std::vector<ModelPart> model;
    std::vector<Step> steps;
    std::unique_ptr<FZScene> checkScene;
    // Prepare and shade bits per part id: ids follow their parts through moves, deletions and
    // insertions, where indices would not. Looked up once for every part of the scene.
    std::unordered_map<int, int> flags;
    bool shadeAll = false;
};

// The latest entry of each part id and opcode up to an index of the journal, for a group that asks
// for the earlier states of many parts (a step that moved or removed every part): walking back
// from the group for each of them would cost the journal's length every time. A small group walks
// back (FUndoList::FindPrevious) instead of indexing a long journal for a few answers.
class EarlierStates {
public:
    static constexpr int kIndexedGroup = 64;

    EarlierStates(const FUndoList& list, int before) : list(list), before(before) {}

    // Indexes the entries up to before when the group first..last is large. 0 or -2.
    int Prepare(int first, int last)
    {
        if (last - first + 1 <= kIndexedGroup) return 0;
        try {
            latest.reserve(static_cast<size_t>(before + 1));
            for (int i = 0; i <= before; ++i) {
                const FUndoEntry* e = list.EntryAt(i);
                if (e) latest[Key(e->GetPartId(), e->GetOpcode())] = i;
            }
        } catch (const std::bad_alloc&) {
            return -2;
        }
        indexed = true;
        return 0;
    }

    // As FUndoList::FindPrevious(before, partId, opcode, found).
    int Find(int partId, int opcode, int& found) const
    {
        if (!indexed) return list.FindPrevious(before, partId, opcode, found);
        const auto at = latest.find(Key(partId, opcode));
        if (at == latest.end()) return 0;
        found = at->second;
        return 1;
    }

private:
    static uint64_t Key(int partId, int opcode)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(partId)) << 32 |
               static_cast<uint32_t>(opcode);
    }

    const FUndoList& list;
    const int before;
    bool indexed = false;
    std::unordered_map<uint64_t, int> latest;
};

// Applies a checked group inside the program's bracket.
int ApplyWithin(const FUndoList::ApplyBracket& bracket, FUndoRestorer& restorer)
{
    if (bracket.begin) bracket.begin();
    const int rc = restorer.Apply();
    if (bracket.end) bracket.end();
    return rc;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FUndoList: enabling, the two directions and single entries

int FUndoList::CanUndo() const
{
    if (current < 0 || current >= count) return 0;
    return entries[current].GetGroup() != entries[0].GetGroup() ? 1 : 0;
}

int FUndoList::CanRedo() const
{
    if (current < 0 || current >= count) return 0;
    return entries[current].GetGroup() != entries[count - 1].GetGroup() ? 1 : 0;
}

int FUndoList::Undo(FZScene* scene)
{
    selectionToRestore = kNoSelection;
    if (!scene || current <= 0 || current >= count) return -11;
    if (entries[current].GetGroup() == entries[0].GetGroup()) return -11;
    int first = 0, last = 0;
    if (!FindGroup(entries[current].GetGroup(), first, last)) return -11;
    const int before = first - 1;

    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc != 0) return rc;
    EarlierStates earlier(*this, before);
    rc = earlier.Prepare(first, last);
    if (rc != 0) return rc;
    int selection = kNoSelection;
    // Parts whose later entries in the group an earlier one has already dealt with: every later
    // entry of a part added in the group, the later shapes and colours of a part whose canvas
    // the group grew.
    std::unordered_set<int> added, resized;
    auto dealtWith = [&](const FUndoEntry& later) {
        const int id = later.GetPartId(), op = later.GetOpcode();
        return added.count(id) != 0 ||
               ((op == kShape || op == kColors) && resized.count(id) != 0);
    };
    auto dealWith = [&](std::unordered_set<int>& parts, int partId) {
        try {
            parts.insert(partId);
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    };

    for (int k = first; k <= last && rc == 0; ++k) {
        const FUndoEntry& e = entries[k];
        if (dealtWith(e)) continue;
        const int op = e.GetOpcode();
        const int index = e.GetIntArg(0);
        int j = -1;
        switch (op) {
            case kSheetSize:
                rc = restorer.PlanSetSize(e.GetIntArg(0), e.GetIntArg(1));
                break;
            case kPartSnapshot:
                rc = restorer.PlanDeleteById(e.GetPartId());
                if (rc == 0) rc = dealWith(added, e.GetPartId());
                break;
            case kShape:
            case kColors:
            case kAttribute:
            case kColorBind:
            case kPosition:
            case kCastShadow: {
                if (!earlier.Find(e.GetPartId(), op, j)) return -11;
                const int flags = op == kShape ? kPrepare | kShade : op <= kColorBind ? kShade : 0;
                rc = restorer.PlanPartState(index, j, flags);
                break;
            }
            case kMargins: {
                int shape = -1, colors = -1;
                if (!earlier.Find(e.GetPartId(), kShape, shape)) return -11;
                if (!earlier.Find(e.GetPartId(), kColors, colors)) return -11;
                rc = restorer.PlanResize(index, -e.GetIntArg(1), -e.GetIntArg(2), -e.GetIntArg(3),
                                         -e.GetIntArg(4), e.GetIntArg(5), kPrepare | kShade);
                if (rc == 0) rc = restorer.PlanPartState(index, shape, kPrepare | kShade);
                if (rc == 0) rc = restorer.PlanPartState(index, colors, kPrepare | kShade);
                if (rc == 0) rc = dealWith(resized, e.GetPartId());
                break;
            }
            case kOrder:
                rc = restorer.PlanMove(e.GetIntArg(1), e.GetIntArg(0));
                break;
            case kSelection:
                if (FindOpToward(before, 0, kSelection, j)) selection = entries[j].GetIntArg(0);
                break;
            case kPartDeleted:
                rc = restorer.PlanPartState(index, k, kPrepare | kShade);
                break;
            default:
                if (!FindOpToward(before, 0, op, j)) return -11;
                rc = restorer.PlanSceneState(j);
                break;
        }
    }
    if (rc != 0) return rc;

    rc = ApplyWithin(applyBracket, restorer);
    if (rc != 0) return rc;
    current = before;
    selectionToRestore = selection;
    restorer.PrepareAndShade();
    return 0;
}

int FUndoList::Redo(FZScene* scene)
{
    selectionToRestore = kNoSelection;
    if (!scene || current < 0 || current >= count) return -11;
    int next = current + 1;
    while (next < count && entries[next].GetGroup() == entries[current].GetGroup()) ++next;
    if (next >= count || entries[next].GetGroup() < 0) return -11;
    int first = 0, last = 0;
    if (!FindGroup(entries[next].GetGroup(), first, last)) return -11;

    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc != 0) return rc;
    int selection = kNoSelection;
    for (int k = first; k <= last && rc == 0; ++k) {
        const FUndoEntry& e = entries[k];
        const int op = e.GetOpcode();
        const int index = e.GetIntArg(0);
        switch (op) {
            case kSheetSize:
                rc = restorer.PlanSetSize(e.GetIntArg(2), e.GetIntArg(3));
                break;
            case kPartSnapshot:
                rc = restorer.PlanAddPart(index, e.GetPartId(), e.GetIntArg(1), e.GetIntArg(2),
                                          e.GetIntArg(3), e.GetIntArg(4), e.GetArg(5));
                break;
            case kShape:
            case kMargins:
                rc = restorer.PlanPartState(index, k, kPrepare | kShade);
                break;
            case kColors:
            case kAttribute:
            case kColorBind:
                rc = restorer.PlanPartState(index, k, kShade);
                break;
            case kPosition:
            case kCastShadow:
                rc = restorer.PlanPartState(index, k, 0);
                break;
            case kOrder:
                rc = restorer.PlanMove(e.GetIntArg(0), e.GetIntArg(1));
                break;
            case kSelection:
                selection = e.GetIntArg(0);
                break;
            case kPartDeleted:
                rc = restorer.PlanDeleteById(e.GetPartId());
                break;
            default:
                rc = restorer.PlanSceneState(k);
                break;
        }
    }
    if (rc != 0) return rc;

    rc = ApplyWithin(applyBracket, restorer);
    if (rc != 0) return rc;
    current = last;
    selectionToRestore = selection;
    restorer.PrepareAndShade();
    return 0;
}

int FUndoList::RestorePartEntry(FZScene* scene, int partIndex, int entryIndex)
{
    if (!scene) return -11;
    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc == 0) rc = restorer.PlanPartState(partIndex, entryIndex, 0);
    if (rc == 0) rc = restorer.Apply();
    return rc;
}

int FUndoList::RestoreSceneEntry(FZScene* scene, int entryIndex)
{
    if (!scene) return -11;
    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc == 0) rc = restorer.PlanSceneState(entryIndex);
    if (rc == 0) rc = restorer.Apply();
    return rc;
}
