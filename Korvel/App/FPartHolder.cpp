#include "FPartHolder.h"

#include "FZPart.h"
#include "FZScene.h"

#include <new>

FPartHolder::FPartHolder() = default;
FPartHolder::~FPartHolder() = default;

int FPartHolder::Set(const FZPart& part)
{
    // Made beside the held part, which a copy that cannot be had leaves in the buffer.
    std::unique_ptr<FZPart> copy(new (std::nothrow) FZPart);
    if (!copy) return -2;
    const int code = copy->Copy(part);
    if (code != 0) return code;
    // A part as large as its sheet hands back a gigabyte or so: the program keeps its turns.
    if (held) held->FreeInTurns();
    held = std::move(copy);
    return 0;
}

int FPartHolder::PasteTo(FZScene* scene) const
{
    if (!held) return -11;
    if (!scene) return -11;
    // A place for the copy, made small: the copy replaces its canvas.
    const int added = scene->AddEmptyPart(0, 0, 1, 1);
    if (added < 0) return added;
    FZPart* part = scene->GetPart(scene->GetPartCount() - 1);
    if (!part) return -11;
    const int id = part->GetId();
    // A copy that fails for memory takes the blank part out again: nothing pasted is never a
    // blank part.
    const int copied = part->Copy(*held);
    if (copied != 0) {
        scene->DeletePart(scene->GetPartCount() - 1);
        return copied;
    }
    part->SetId(id);
    return 0;
}

void FPartHolder::Clear() { held.reset(); }
