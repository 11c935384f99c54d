/*
 * Keeps an ordered, bounded list of colour sets, merges two edited lists against their common
 * base, and converts a set to and from space-separated decimal text. The list owns its entries:
 * Insert stores a heap copy and Remove deletes it. Insertion returns 0 on success, -1 when the
 * list is full and -2 when memory runs out, and the merge relies on telling the last two apart.
 */
#include "ColorSetList.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

// Colours past count do not take part, so leftovers there cannot make equal sets differ.
bool ColorSetEntry::SameAs(const ColorSetEntry& other) const
{
    if (count != other.count) return false;
    for (int i = 0; i < count && i < ColorSetList::kMaxColors; ++i)
        if (std::memcmp(rgb[i], other.rgb[i], 3) != 0) return false;
    return true;
}

// The specialisation has to stand before Remove, whose call would otherwise instantiate the
// general template.
template <>
void FPointerList<ColorSetEntry>::DeleteItem(ColorSetEntry* item)
{
    delete item;
}

int ColorSetList::Append(const ColorSetEntry& entry) { return Insert(count, entry); }

int ColorSetList::Insert(int index, const ColorSetEntry& entry)
{
    if (count >= kMaxSets) return -1;
    if (index < 0) index = 0;
    if (index > count) index = count;
    // Everything that can fail happens before the shift, so a -2 leaves the entries and their
    // order as they were.
    if (Reserve(1) != 0) return -2;
    auto* copy = new (std::nothrow) ColorSetEntry(entry);
    if (!copy) return -2;
    // Runs from the end down so that no pointer is overwritten before it has been moved.
    for (int i = count; i > index; --i) items[i] = items[i - 1];
    items[index] = copy;
    ++count;
    return 0;
}

void ColorSetList::Remove(int index)
{
    if (!IsValid(index)) return;
    DeleteItem(items[index]);
    for (int i = index; i + 1 < count; ++i) items[i] = items[i + 1];
    items[--count] = nullptr;
}

int ColorSetList::Find(const ColorSetEntry& entry) const
{
    for (int i = 0; i < count; ++i)
        if (items[i]->SameAs(entry)) return i;
    return -1;
}

namespace {

// Order counts: the same sets in another sequence are not equal.
bool SameSets(const ColorSetList& a, const ColorSetList& b)
{
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!a.GetAt(i)->SameAs(*b.GetAt(i))) return false;
    return true;
}

}  // namespace

int MergeColorSets(const ColorSetList& base, const ColorSetList& ours, const ColorSetList& theirs,
                   ColorSetList& merged)
{
    // Emptied first, so merged must not be one of the three input lists.
    merged.Free();
    // With theirs unchanged, ours is copied whole, keeping its order and duplicates.
    if (SameSets(base, theirs)) {
        for (int i = 0; i < ours.GetCount(); ++i)
            if (merged.Append(*ours.GetAt(i)) == -2) return -2;
        return 0;
    }
    auto add = [&merged](const ColorSetEntry& entry) {
        if (merged.Find(entry) >= 0) return 0;
        const int code = merged.Append(entry);
        return code == -1 ? 0 : code;  // beyond the last place the rest is left out
    };
    for (int i = 0; i < ours.GetCount(); ++i) {
        const ColorSetEntry& entry = *ours.GetAt(i);
        if (base.Find(entry) >= 0) continue;
        if (add(entry) != 0) return -2;
    }
    // Base sets survive only if both sides kept them, and ours' additions come first. Base A B,
    // ours A C and theirs A B D give C A D.
    for (int i = 0; i < theirs.GetCount(); ++i) {
        const ColorSetEntry& entry = *theirs.GetAt(i);
        if (base.Find(entry) >= 0 && ours.Find(entry) < 0) continue;
        if (add(entry) != 0) return -2;
    }
    return 0;
}

namespace {

// The next space-separated token of text read as a decimal integer the way the C library's
// conversion does (leading sign, digits up to the first other character, 0 without digits);
// false at the end of the text.
bool NextInteger(const char*& text, long long& value)
{
    while (*text == ' ') ++text;
    if (*text == '\0') return false;
    const char* start = text;
    while (*text != ' ' && *text != '\0') ++text;
    const std::string token(start, text);
    errno = 0;
    char* end = nullptr;
    // Numbers too large for the type saturate instead of failing.
    value = std::strtoll(token.c_str(), &end, 10);
    if (end == token.c_str()) value = 0;
    return true;
}

}  // namespace

// On failure out is untouched. Missing components become 0, so "2 255 0 0" gives red and black.
bool ParseColorSet(const char* text, ColorSetEntry& out)
{
    if (!text) return false;
    long long count = 0;
    if (!NextInteger(text, count) || count <= 0) return false;
    ColorSetEntry entry;
    entry.count =
        count > ColorSetList::kMaxColors ? ColorSetList::kMaxColors : static_cast<int>(count);
    for (int i = 0; i < entry.count; ++i)
        for (int c = 0; c < 3; ++c) {
            long long value = 0;
            if (!NextInteger(text, value)) value = 0;
            // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
            entry.rgb[i][c] =
                static_cast<unsigned char>(static_cast<unsigned long long>(value) & 0xFF);
        }
    out = entry;
    return true;
}

// Writes the form ParseColorSet reads: one colour 255, 128, 0 becomes "1 255 128 0".
std::string FormatColorSet(const ColorSetEntry& entry)
{
    std::string text = std::to_string(entry.count);
    for (int i = 0; i < entry.count && i < ColorSetList::kMaxColors; ++i)
        for (int c = 0; c < 3; ++c)
            text += " " + std::to_string(static_cast<unsigned>(entry.rgb[i][c]));
    return text;
}
