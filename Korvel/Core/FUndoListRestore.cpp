// Undo and redo: applying a journal group to the scene. A group is applied in passes. The first
// walks the group against a model of the part list (ids and canvas sizes), reads every state file
// it needs into memory and parses it against the canvas the part will have at that point, so that
// a missing earlier state, a missing or damaged file or a part that would come back at another
// index is found before anything changes. A group that passed is then built beside the document
// from the bytes already read: the changed parts copied and changed, prepared and shaded aside.
// All of that may be stopped with the document untouched. Last, the built part list and the
// scene's records are put in place, which takes no time and is taken back whole when the program
// stops the step while it shows it.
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
#include "FByteWriter.h"
#include "FDib.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZPartList.h"
#include "FZScene.h"
#include "FZViewpoint.h"
#include "WorkBudget.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

constexpr int kPrepare = 1;
constexpr int kShade = 2;
// The part's own tables or texture change: it is copied before it is changed.
constexpr int kCopy = 4;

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

// The passes over one group (or one entry). The Plan operations check an action against the model
// and record it; Stage carries the recorded actions out beside the scene, Commit puts the result
// in place, and Keep or TakeBack settles it.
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
        s.id = part->id;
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
        s.id = part->id;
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

    // The planned group built beside the document: the part list as the group leaves it, every
    // part the group changes copied and changed, every part it flags prepared and shaded (with
    // the lights and the viewpoint the scene will have), each once. The document is not
    // changed, so that this long stretch may stop (kWorkBoundCode) or fail with nothing to put
    // back. Also the slots of the new list and the scene's records as they are, so that Commit
    // cannot fail but for a record that no longer fits in memory. 0 or the first failure.
    int Stage()
    {
        if (!scene.GetPartList()) return -11;
        int rc = NoteWork();
        if (rc != 0) return rc;
        rc = WeighCopies();
        if (rc != 0) return rc;
        try {
            for (int i = 0; i < scene.GetPartCount(); ++i) order.push_back(scene.GetPart(i));
        } catch (const std::bad_alloc&) {
            return -2;
        }
        selected = scene.GetSelectedIndex();
        for (Step& s : steps) {
            rc = StageStep(s);
            if (rc != 0) return rc;
        }
        rc = ShadeAside();
        if (rc != 0) return rc;
        rc = KeepSceneRecords();
        if (rc != 0) return rc;
        // What Keep tells the parts that stay from those that go by, had now so that keeping
        // the step cannot fail.
        try {
            staged.insert(order.begin(), order.end());
        } catch (const std::bad_alloc&) {
            return -2;
        }
        try {
            staleMaps.reserve(static_cast<size_t>(scene.GetPartCount()));
        } catch (const std::bad_alloc&) {
            return -2;
        }
        otherCapacity = std::max(static_cast<int>(order.size()), 1);
        otherItems = new (std::nothrow) FZPart*[static_cast<size_t>(otherCapacity)];
        if (!otherItems) return -2;
        otherCount = static_cast<int>(order.size());
        std::fill(otherItems, otherItems + otherCapacity, nullptr);
        std::copy(order.begin(), order.end(), otherItems);
        return 0;
    }

    // Puts the staged group in place: the scene's records read, the sheet's size set (its
    // picture kept), the part list exchanged for the staged one, the selection and the small
    // settings set. Takes no time. 0, or the code of a record that could not be read (the
    // document then as it was).
    int Commit()
    {
        FZPartList* list = scene.GetPartList();
        if (!list || !otherItems) return -11;
        for (Step& s : steps) {
            if (s.kind != kReadScene) continue;
            FByteReader in(s.bytes);
            const int rc = ReadSceneRecord(scene, s.a[0], in);
            if (rc != 0) {
                PutSceneRecordsBack();
                return rc;
            }
        }
        if (sized) {
            oldWidth = scene.GetWidth();
            oldHeight = scene.GetHeight();
            picture = scene.TakeRenderedImage();
            scene.SetSize(newWidth, newHeight);
        }
        // Maps out of date now are made at the next render for whatever the scene then holds:
        // made for the group's and then taken back, they must be made again.
        for (int i = 0; i < list->count; ++i)
            if (list->items[i]->IsShadowMapOutOfDate()) staleMaps.push_back(list->items[i]);
        ExchangeLists(*list);
        oldSelected = scene.GetSelectedIndex();
        scene.SetSelectedIndex(selected);
        for (Setting& set : settings) set.Apply();
        committed = true;
        return 0;
    }

    // The document back as it was before Commit (or, before it, the shading of the parts lit
    // anew in place), and what was built aside let go. shown: the scene was composited
    // meanwhile: the shadow maps it made for the group's records are made again.
    void TakeBack(bool shown)
    {
        if (settled) return;
        settled = true;
        if (committed) {
            for (auto set = settings.rbegin(); set != settings.rend(); ++set) set->Undo();
            scene.SetSelectedIndex(oldSelected);
            ExchangeLists(*scene.GetPartList());
            if (sized) {
                scene.SetSize(oldWidth, oldHeight);
                scene.PutRenderedImage(std::move(picture));
            }
            PutSceneRecordsBack();
            committed = false;
            if (shown)
                for (FZPart* part : staleMaps) part->InvalidateShadowMap();
        }
        for (Relit& r : relit) r.part->PutShading(r.kept);
        relit.clear();
        for (auto& part : made) part->FreeInTurns();
        made.clear();
    }

    // The committed group kept: the parts the old list held that the new one does not, and the
    // copies and pictures kept to take it back, are let go, their tables in turns.
    void Keep()
    {
        if (settled || !committed) return;
        settled = true;
        for (int i = 0; i < otherCount; ++i) {
            FZPart* part = otherItems[i];
            if (staged.count(part)) continue;
            part->FreeInTurns();
            delete part;
        }
        delete[] otherItems;
        otherItems = nullptr;
        for (auto& part : made) {
            if (staged.count(part.get()))
                part.release();
            else
                part->FreeInTurns();
        }
        made.clear();
        relit.clear();
        picture.reset();
    }

    ~FUndoRestorer()
    {
        TakeBack(false);
        delete[] otherItems;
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

    // A small setting of a part the group changes nothing else of, set in place at Commit.
    struct Setting {
        FZPart* part;
        Kind kind;
        int a0, a1;
        int old0 = 0, old1 = 0;
        void Apply()
        {
            if (kind == kSetPos) {
                part->GetPos(old0, old1);
                part->SetStorablePos(a0, a1);
            } else {
                old0 = part->GetCastShadow();
                part->SetCastShadow(static_cast<int16_t>(a0));
            }
        }
        void Undo()
        {
            if (kind == kSetPos)
                part->SetPos(old0, old1);
            else
                part->SetCastShadow(static_cast<int16_t>(old0));
        }
    };
    // An original part whose shading was taken aside and made again for the group's lights.
    struct Relit {
        FZPart* part;
        FZPart::KeptShading kept;
    };

    static bool ChangesPart(Kind kind)
    {
        return kind == kResize || kind == kReadShape || kind == kReadColors ||
               kind == kSetAttribute || kind == kSetColorBind || kind == kSetPos ||
               kind == kSetCastShadow;
    }

    // What the group does, part by part (by id: ids follow their parts through moves, deletions
    // and insertions, where indices would not): prepare and shade bits, and whether the part's
    // own tables or texture change, so that it is copied before it is changed; whether the
    // lights change (every part is then shaded anew) and the sheet's last size.
    int NoteWork()
    {
        try {
            for (const Step& s : steps) {
                if (s.kind == kReadScene && s.a[0] == FUndoList::kLights) shadeAll = true;
                if (s.kind == kSetSize) {
                    sized = true;
                    newWidth = s.a[0];
                    newHeight = s.a[1];
                }
                if (s.kind == kAddPart || s.kind == kInsertPart || ChangesPart(s.kind)) {
                    const bool copy =
                        s.flags != 0 || (s.kind != kSetPos && s.kind != kSetCastShadow);
                    flags[s.id] |= s.flags | (copy ? kCopy : 0);
                }
            }
        } catch (const std::bad_alloc&) {
            return -2;
        }
        return 0;
    }

    int FlagsOf(int id) const
    {
        const auto it = flags.find(id);
        return it == flags.end() ? 0 : it->second;
    }

    // The part made aside under id, or null.
    FZPart* MadeWithId(int id) const
    {
        const auto it = madeById.find(id);
        return it == madeById.end() ? nullptr : it->second;
    }

    int Adopt(std::unique_ptr<FZPart> part)
    {
        try {
            made.reserve(made.size() + 1);
            madeById[part->GetId()] = part.get();
        } catch (const std::bad_alloc&) {
            return -2;
        }
        made.push_back(std::move(part));
        return 0;
    }

    // The copies of the document's parts the group changes, weighed together before the first is
    // made, as a request weighs the copy it keeps: a step that would take the program past its
    // work memory is refused at once (-2) with nothing copied.
    int WeighCopies() const
    {
        uint64_t bytes = 0;
        for (int i = 0; i < scene.GetPartCount(); ++i) {
            const FZPart* part = scene.GetPart(i);
            if (!part) continue;
            const int bits = FlagsOf(part->GetId());
            if (!(bits & kCopy)) continue;
            const uint64_t copy = (bits & kPrepare) ? PartCopyBytes(*part) : ShownPartBytes(*part);
            bytes = copy > UINT64_MAX - bytes ? UINT64_MAX : bytes + copy;
        }
        return FitsWorkMemory(bytes) ? 0 : -2;
    }

    // Where the part of id stands in the staged list, -1 when it is not there: looked up in an
    // index of the list, made again only after a step moved its parts, so that a group over many
    // parts (every part moved or edited) finds each in constant time. 0 or -2.
    int PositionOf(int id, int& position)
    {
        if (!positionsKnown) {
            try {
                positions.clear();
                positions.reserve(order.size());
                for (size_t i = 0; i < order.size(); ++i)
                    positions.emplace(order[i]->GetId(), static_cast<int>(i));
            } catch (const std::bad_alloc&) {
                return -2;
            }
            positionsKnown = true;
        }
        const auto it = positions.find(id);
        position = it == positions.end() ? -1 : it->second;
        return 0;
    }

    // The part with id as the group changes it: the one made aside for it, or a copy of the
    // document's part made now (counted, stoppable); the document's own part where the group
    // only moves it or sets its shadow switch (at Commit).
    int Target(int id, FZPart*& out)
    {
        out = MadeWithId(id);
        if (out) return 0;
        int position = -1;
        if (const int rc = PositionOf(id, position); rc != 0) return rc;
        if (position < 0) return -3;
        FZPart** at = &order[static_cast<size_t>(position)];
        const int bits = FlagsOf(id);
        if (!(bits & kCopy)) {
            out = *at;
            return 0;
        }
        std::unique_ptr<FZPart> copy(new (std::nothrow) FZPart);
        if (!copy) return -2;
        // A part that is prepared again needs none of its derived tables copied; one that is
        // only shaded again keeps its normals.
        const int rc = (bits & kPrepare) ? copy->CopyForWork(**at) : copy->CopyShaded(**at);
        if (rc != 0) return rc;
        copy->SetId(id);
        FZPart* kept = copy.get();
        const int adopted = Adopt(std::move(copy));
        if (adopted != 0) return adopted;
        *at = kept;
        out = kept;
        return 0;
    }

    // One planned action carried out on the staged list, as the scene would carry it out.
    int StageStep(Step& s)
    {
        const int n = static_cast<int>(order.size());
        switch (s.kind) {
            case kNone:
            case kSetSize:
            case kReadScene:
                return 0;
            case kDeleteById: {
                int index = -1;
                if (const int rc = PositionOf(s.id, index); rc != 0) return rc;
                if (index < 0) return 0;
                order.erase(order.begin() + index);
                positionsKnown = false;
                if (index == selected) selected = -1;
                return 0;
            }
            case kMove: {
                const int from = s.a[0], to = s.a[1];
                if (from < 0 || from >= n || to < 0 || to >= n) return 0;
                FZPart* moved = order[static_cast<size_t>(from)];
                order.erase(order.begin() + from);
                order.insert(order.begin() + to, moved);
                positionsKnown = false;
                if (from == selected) selected = to;
                return 0;
            }
            case kAddPart: {
                if (s.index != n) return -1;
                std::unique_ptr<FZPart> part(new (std::nothrow) FZPart);
                if (!part) return -2;
                const int rc = part->Create(s.a[0], s.a[1], s.a[2], s.a[3], s.baseZ);
                if (rc != 0) return rc;
                part->SetId(s.id);
                FZPart* added = part.get();
                const int adopted = Adopt(std::move(part));
                if (adopted != 0) return adopted;
                order.push_back(added);
                positionsKnown = false;
                return 0;
            }
            case kInsertPart: {
                if (s.index < 0 || s.index > n || !s.part) return -4;
                s.part->SetId(s.id);
                FZPart* inserted = s.part.get();
                const int adopted = Adopt(std::move(s.part));
                if (adopted != 0) return adopted;
                order.insert(order.begin() + s.index, inserted);
                positionsKnown = false;
                return 0;
            }
            default:
                break;
        }
        FZPart* part = nullptr;
        int rc = Target(s.id, part);
        if (rc != 0) return rc;
        const bool aside = MadeWithId(s.id) == part;
        switch (s.kind) {
            case kResize:
                return part->ResizeCanvasFill(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4]);
            case kReadShape: {
                FByteReader in(s.bytes);
                rc = part->ReadZSpans(in);
                if (rc == 0) rc = part->ReadRateSpans(in);
                return rc;
            }
            case kReadColors: {
                FByteReader in(s.bytes);
                return part->ReadColorSpans(in);
            }
            case kSetAttribute:
                part->SetAttribute(s.attribute);
                return 0;
            case kSetColorBind:
                part->SetColorBind(static_cast<int16_t>(s.a[0]));
                return 0;
            case kSetPos:
            case kSetCastShadow:
                if (aside) {
                    Setting{part, s.kind, s.a[0], s.a[1]}.Apply();
                    return 0;
                }
                try {
                    settings.push_back(Setting{part, s.kind, s.a[0], s.a[1]});
                } catch (const std::bad_alloc&) {
                    return -2;
                }
                return 0;
            default:
                return 0;
        }
    }

    // Prepares and shades, once each, every staged part the group flagged; with new lights,
    // every part, the document's own ones in place with their shading taken aside.
    int ShadeAside()
    {
        FZViewpoint view = *scene.GetViewpoint();
        if (sized) {
            // The viewpoint follows the sheet's size: a scratch scene of the new size tells it.
            const int rc = CheckScene();
            if (rc != 0) return rc;
            checkScene->SetSize(newWidth, newHeight);
            view = *checkScene->GetViewpoint();
        }
        const FZLightList* lights =
            shadeAll && checkScene ? checkScene->GetLightList() : scene.GetLightList();
        for (FZPart* part : order) {
            const int bits = FlagsOf(part->GetId()) | (shadeAll ? kShade : 0);
            int rc = 0;
            if (MadeWithId(part->GetId()) == part) {
                if (bits & kPrepare) rc = part->Prepare();
                if (!Lasting(rc) && (bits & kShade) && lights) rc = part->Shade(view, *lights);
            } else if (shadeAll && lights) {
                try {
                    relit.push_back(Relit{part, FZPart::KeptShading()});
                } catch (const std::bad_alloc&) {
                    return -2;
                }
                part->TakeShading(relit.back().kept);
                rc = part->Shade(view, *lights);
            }
            // A stop or a lack of memory ends the step; another failure leaves the part as
            // its preparation or shading left it, as the command that made the part would.
            if (Lasting(rc)) return rc;
        }
        return 0;
    }

    static bool Lasting(int rc) { return rc == kWorkBoundCode || rc == -2; }

    int CheckScene()
    {
        if (checkScene) return 0;
        checkScene.reset(new (std::nothrow) FZScene);
        if (!checkScene) return -2;
        return checkScene->Create(1, 1);
    }

    static int WriteSceneRecord(const FZScene& from, int op, FByteWriter& out)
    {
        switch (op) {
            case FUndoList::kLights:
                return from.WriteLights(out);
            case FUndoList::kShadow: {
                const int rc = from.WriteShadow(out);
                return rc != 0 ? rc : out.WriteFloat(from.GetPartBaseZ());
            }
            case FUndoList::kBackground:
                return from.WriteBackground(out);
            case FUndoList::kGlare:
                return from.WriteGlare(out);
            default:
                return 0;
        }
    }

    // Every scene record as the scene holds it before the group: those the group reads, and
    // those that rendering the scene at the group's sheet size brings up to that size (the
    // background's dome, say), so that a step taken back after its compositing has begun
    // leaves them all as they were.
    int KeepSceneRecords()
    {
        for (const int op :
             {FUndoList::kLights, FUndoList::kShadow, FUndoList::kBackground, FUndoList::kGlare}) {
            try {
                keptRecords.emplace_back(op, std::vector<uint8_t>());
            } catch (const std::bad_alloc&) {
                return -2;
            }
            FByteWriter out(keptRecords.back().second);
            const int rc = WriteSceneRecord(scene, op, out);
            if (rc != 0) return rc;
            if (out.Status() != 0) return out.Status();
        }
        return 0;
    }

    void PutSceneRecordsBack()
    {
        for (auto& record : keptRecords) {
            FByteReader in(record.second);
            ReadSceneRecord(scene, record.first, in);
        }
    }

    // The scene's slots and the staged (or, once committed, the old) ones change places.
    void ExchangeLists(FZPartList& list)
    {
        std::swap(list.items, otherItems);
        std::swap(list.count, otherCount);
        std::swap(list.capacity, otherCapacity);
    }

    const FUndoList& list;
    FZScene& scene;
    std::vector<ModelPart> model;
    std::vector<Step> steps;
    std::unique_ptr<FZScene> checkScene;
    // By part id: the prepare, shade and copy bits; the parts made aside.
    std::unordered_map<int, int> flags;
    std::unordered_map<int, FZPart*> madeById;
    // The staged list's positions by part id (PositionOf), while positionsKnown.
    std::unordered_map<int, int> positions;
    bool positionsKnown = false;
    bool shadeAll = false;
    bool sized = false;
    int newWidth = 0, newHeight = 0, oldWidth = 0, oldHeight = 0;
    // The staged list and what it owns.
    std::vector<FZPart*> order;
    std::unordered_set<const FZPart*> staged;
    std::vector<FZPart*> staleMaps;
    std::vector<std::unique_ptr<FZPart>> made;
    std::vector<Setting> settings;
    std::vector<Relit> relit;
    std::vector<std::pair<int, std::vector<uint8_t>>> keptRecords;
    int selected = -1, oldSelected = -1;
    // The slots not in the scene: the staged list's before Commit, the old list's after it.
    FZPart** otherItems = nullptr;
    int otherCount = 0, otherCapacity = 0;
    std::unique_ptr<FDib> picture;
    bool committed = false, settled = false;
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

// Puts a staged group in place inside the program's bracket, moves the current index and lets
// the program show it; a code from the program takes the group back whole.
int PutInPlace(const FUndoList::ApplyBracket& bracket, FUndoRestorer& restorer, int& current,
               int newCurrent, int& selectionToRestore, int selection)
{
    if (bracket.begin) bracket.begin();
    const int rc = restorer.Commit();
    if (bracket.end) bracket.end();
    if (rc != 0) return rc;
    const int oldCurrent = current;
    current = newCurrent;
    selectionToRestore = selection;
    const int shown = bracket.shown ? bracket.shown() : 0;
    if (shown != 0) {
        restorer.TakeBack(true);
        current = oldCurrent;
        selectionToRestore = FUndoList::kNoSelection;
        return shown;
    }
    restorer.Keep();
    return 0;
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
        return added.count(id) != 0 || ((op == kShape || op == kColors) && resized.count(id) != 0);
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
    rc = restorer.Stage();
    if (rc != 0) return rc;
    return PutInPlace(applyBracket, restorer, current, before, selectionToRestore, selection);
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
    rc = restorer.Stage();
    if (rc != 0) return rc;
    return PutInPlace(applyBracket, restorer, current, last, selectionToRestore, selection);
}

int FUndoList::RestorePartEntry(FZScene* scene, int partIndex, int entryIndex)
{
    if (!scene) return -11;
    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc == 0) rc = restorer.PlanPartState(partIndex, entryIndex, 0);
    if (rc == 0) rc = restorer.Stage();
    if (rc == 0) rc = restorer.Commit();
    if (rc == 0) restorer.Keep();
    return rc;
}

int FUndoList::RestoreSceneEntry(FZScene* scene, int entryIndex)
{
    if (!scene) return -11;
    FUndoRestorer restorer(*this, *scene);
    int rc = restorer.Begin();
    if (rc == 0) rc = restorer.PlanSceneState(entryIndex);
    if (rc == 0) rc = restorer.Stage();
    if (rc == 0) rc = restorer.Commit();
    if (rc == 0) restorer.Keep();
    return rc;
}
