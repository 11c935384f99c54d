// FZPartList: the scene's ordered, growable list of parts. Index 0 is the base sheet and a higher
// index lies nearer the viewer. The list owns every part in it; reordering moves the pointers and
// never copies a part.
#pragma once

class FZPart;

class FZPartList {
public:
    FZPartList() {}
    FZPartList(const FZPartList&) = delete;
    FZPartList& operator=(const FZPartList&) = delete;
    ~FZPartList();

    // Destroys every part and the slot array.
    void Free();
    // Stores part at index + 1, the items above moving up one place; the list owns the part from
    // then on. 0; -4 for an index outside -1..count - 1 or a null part and -2 when the slots
    // cannot grow; in both cases the part is destroyed and the list keeps its items.
    int InsertAfter(FZPart* part, int index);
    // A deep copy of part inserted after index. 0, -4 or -2 as InsertAfter.
    int InsertCopyAfter(const FZPart& part, int index);
    // A copy of item index inserted after it. 0; -4 for an invalid index; -2.
    int DuplicateAt(int index);
    // Destroys item index; the items above move down. Nothing for an invalid index.
    void DeleteAt(int index);
    FZPart* GetAt(int index) const;
    int GetCount() const { return count; }
    // Moves item from to place to by swapping neighbours. Nothing unless both are valid.
    void Move(int from, int to);
    void Swap(int a, int b);
    // Makes room for extra more parts. 0, or -2 with the list unchanged.
    int Reserve(int extra);

    bool IsValid(int index) const { return index >= 0 && index < count; }

    int count = 0;
    int capacity = 0;
    FZPart** items = nullptr;
};
