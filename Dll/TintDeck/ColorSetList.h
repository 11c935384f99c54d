// ColorSetList: the registered colour sets of the colouring remote, newest first, at most 64. Each
// ColorSetEntry is a colour count (1 to 7) and seven RGB triples of which the first count are
// used. The palette owns the list; the remote keeps it in its settings file, one key per set, as
// the count followed by the used colours' bytes ("2 0 0 0 255 255 255" for black and white).
#pragma once

#include <string>

#include "FPointerList.h"

struct ColorSetEntry {
    int count = 0;
    unsigned char rgb[7][3] = {};

    // Same count and the same used colours in the same order.
    bool SameAs(const ColorSetEntry& other) const;
};

template <>
void FPointerList<ColorSetEntry>::DeleteItem(ColorSetEntry* item);

class ColorSetList : public FPointerList<ColorSetEntry> {
public:
    static constexpr int kMaxSets = 64;
    static constexpr int kMaxColors = 7;

    ColorSetList() = default;

    // Appends a copy. 0; -2 when memory runs out; -1 when the list is full.
    int Append(const ColorSetEntry& entry);
    // Inserts a copy at index (0..count). 0; -2 when memory runs out; -1 when the list is full.
    int Insert(int index, const ColorSetEntry& entry);
    // Removes and deletes the set at index; an index outside the list is ignored.
    void Remove(int index);
    // The index of the first set equal to entry, or -1.
    int Find(const ColorSetEntry& entry) const;
};

// The sets a program writes back to a settings file that other programs share, when the file may
// have changed since the program read base from it: the sets this program registered since then
// (in ours but not in base), in its order, then the file's sets now (theirs) less those this
// program removed (in base but not in ours) and less repeats, at most kMaxSets. While the file
// still holds base, ours as it is. 0, or -2 when memory runs out (merged is then incomplete).
int MergeColorSets(const ColorSetList& base, const ColorSetList& ours, const ColorSetList& theirs,
                   ColorSetList& merged);

// Reads one settings value: the count (capped at 7) and count x 3 byte values, each keeping its
// low 8 bits; values missing from a short line read as 0. False when the line has no count or a
// count of 0 or less.
bool ParseColorSet(const char* text, ColorSetEntry& out);
// The settings value of a set: the count, then " r g b" for each used colour.
std::string FormatColorSet(const ColorSetEntry& entry);
