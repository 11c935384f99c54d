// FZPartList: the scene's ordered, growable list of parts. Index 0 is the base sheet and a higher
// index lies nearer the viewer. The list owns every part in it; reordering moves the pointers and
// never copies a part.
#pragma once

#include "FPointerList.h"

class FZPart;

template <>
void FPointerList<FZPart>::DeleteItem(FZPart* item);

class FZPartList : public FPointerList<FZPart> {
public:
    FZPartList() {}
    ~FZPartList();

    // Stores part at index + 1, the items above moving up one place; the list owns the part from
    // then on. 0; -4 for an index outside -1..count - 1 or a null part and -2 when the slots
    // cannot grow; in both cases the part is destroyed and the list keeps its items.
    int InsertAfter(FZPart* part, int index);
    // A deep copy of part inserted after index. 0, -4 or -2 as InsertAfter; the copy's own code
    // when it is stopped (kWorkBoundCode).
    int InsertCopyAfter(const FZPart& part, int index);
    // A copy of item index inserted after it. 0; -4 for an invalid index; -2; the copy's code.
    int DuplicateAt(int index);
    // Destroys item index; the items above move down. Nothing for an invalid index.
    void DeleteAt(int index);
    // Moves item from to place to by swapping neighbours. Nothing unless both are valid.
    void Move(int from, int to);
    void Swap(int a, int b);
};
