/*
 * Keeps an ordered array of part pointers that the list owns. Reordering shifts or swaps pointers
 * only, so a part's address survives it. Copies are completed first, then pass through the same
 * insertion routine as new parts.
 */
#include "FZPartList.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "FAllocate.h"
#include "FZPart.h"

template <>
void FPointerList<FZPart>::DeleteItem(FZPart* item)
{
    delete item;
}

FZPartList::~FZPartList() { Free(); }

// Ownership passes at the call: a bad index or failed growth deletes the part, so the caller must
// not touch it after a nonzero result. Index -1 inserts at the front.
int FZPartList::InsertAfter(FZPart* part, int index)
{
    if (!part || index < -1 || index >= count) {
        delete part;
        return -4;
    }
    if (count >= capacity && Reserve(1) != 0) {
        delete part;
        return -2;
    }
    for (int i = count; i > index + 1; --i) items[i] = items[i - 1];
    items[index + 1] = part;
    ++count;
    return 0;
}

int FZPartList::InsertCopyAfter(const FZPart& part, int index)
{
    if (index < -1 || index >= count) return -4;
    std::unique_ptr<FZPart> copy(NewObject<FZPart>());
    if (!copy) return -2;
    // A copy that was stopped answers kWorkBoundCode, not a lack of memory.
    const int copied = copy->Copy(part);
    if (copied != 0) return copied;
    return InsertAfter(copy.release(), index);
}

int FZPartList::DuplicateAt(int index)
{
    if (!IsValid(index)) return -4;
    return InsertCopyAfter(*items[index], index);
}

void FZPartList::DeleteAt(int index)
{
    if (!IsValid(index)) return;
    // A large part's tables go back in turns, not in one long free.
    items[index]->FreeInTurns();
    delete items[index];
    for (int i = index; i < count - 1; ++i) items[i] = items[i + 1];
    items[--count] = nullptr;
}


// Adjacent swaps keep the order of the parts passed over: moving 1 to 3 turns A B C D into A C D
// B.
void FZPartList::Move(int from, int to)
{
    if (!IsValid(from) || !IsValid(to)) return;
    for (int i = from; i < to; ++i) std::swap(items[i], items[i + 1]);
    for (int i = from; i > to; --i) std::swap(items[i], items[i - 1]);
}

void FZPartList::Swap(int a, int b)
{
    if (!IsValid(a) || !IsValid(b)) return;
    std::swap(items[a], items[b]);
}
