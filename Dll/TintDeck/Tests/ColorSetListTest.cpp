/*
 * Checks three things: the text form of a colour set, the bounded list of sets, and the three-way
 * merge of two lists that grew from a common base. Entries are compared as plain colour values,
 * while whole lists are written as strings in which each character stands for one grey set, so a
 * merge case reads as four short words. The tests share no state; each builds its own entries and
 * lists.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ColorSetList.h"

namespace {

using Rgb = std::array<int, 3>;

// Copies just the first count triples, so leftovers in unused slots cannot upset a comparison.
// Components widen to int, which makes a failure print numbers instead of characters.
std::vector<Rgb> Colours(const ColorSetEntry& e)
{
    std::vector<Rgb> out;
    for (int i = 0; i < e.count; ++i) out.push_back({e.rgb[i][0], e.rgb[i][1], e.rgb[i][2]});
    return out;
}

TEST(ColorSetListTest, ParsesSettingsValues)
{
    struct Case {
        const char* text;
        bool read;
        std::vector<Rgb> colours;
    };
    // Components keep their low byte and are not clamped: 256 reads as 0 and -1 as 255. A count of
    // 9 is cut to 7 and the surplus values are ignored, while a zero, negative or unreadable count
    // is refused.
    const Case cases[] = {
        {"3 255 0 0 0 255 0 0 0 255", true, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
        {"9 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 8 8 8 9 9 9",
         true,
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}}},
        {"2 256 -1 0 1 2 3", true, {{0, 255, 0}, {1, 2, 3}}},
        // A short line: the missing values read as 0.
        {"2 10 20", true, {{10, 20, 0}, {0, 0, 0}}},
        {"1  7   8 9", true, {{7, 8, 9}}},
        {"0 1 2 3", false, {}},
        {"-2 1 2 3", false, {}},
        {"x 1 2 3", false, {}},
        {"", false, {}},
        {"   ", false, {}},
    };
    for (const Case& c : cases) {
        ColorSetEntry entry;
        EXPECT_EQ(ParseColorSet(c.text, entry), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(Colours(entry), c.colours) << c.text;
        }
    }
}

TEST(ColorSetListTest, FormatsTheCountAndTheUsedColours)
{
    ColorSetEntry bw;
    bw.count = 2;
    bw.rgb[1][0] = bw.rgb[1][1] = bw.rgb[1][2] = 255;
    bw.rgb[2][0] = 99;  // beyond the count: not written
    EXPECT_EQ(FormatColorSet(bw), "2 0 0 0 255 255 255");
    ColorSetEntry back;
    // The text cannot carry the 99 from the unused third slot, so SameAs has to ignore slots
    // beyond the count for this to hold.
    ASSERT_TRUE(ParseColorSet(FormatColorSet(bw).c_str(), back));
    EXPECT_TRUE(back.SameAs(bw));
}

TEST(ColorSetListTest, InsertRemoveFindAndTheLimit)
{
    ColorSetList list;
    ColorSetEntry e;
    e.count = 1;
    // Red equals the index, so a later GetAt shows which sets have shifted.
    for (int i = 0; i < ColorSetList::kMaxSets; ++i) {
        e.rgb[0][0] = static_cast<unsigned char>(i);
        ASSERT_EQ(list.Append(e), 0);
    }
    EXPECT_EQ(list.Append(e), -1);
    EXPECT_EQ(list.Insert(0, e), -1);
    EXPECT_EQ(list.GetCount(), 64);
    e.rgb[0][0] = 5;
    EXPECT_EQ(list.Find(e), 5);
    list.Remove(5);
    list.Remove(-1);
    list.Remove(100);
    EXPECT_EQ(list.GetCount(), 63);
    EXPECT_EQ(list.Find(e), -1);
    // Removing index 5 moved the later sets down by one; the removals at -1 and 100 changed
    // nothing.
    EXPECT_EQ(list.GetAt(5)->rgb[0][0], 6);
    ASSERT_EQ(list.Insert(0, e), 0);
    EXPECT_EQ(list.GetAt(0)->rgb[0][0], 5);
    EXPECT_EQ(list.GetAt(1)->rgb[0][0], 0);
}

// Lists of one-colour sets named by letters: set 'a' is the grey (a, a, a).
void Fill(ColorSetList& list, const std::string& names)
{
    list.Free();
    for (char c : names) {
        ColorSetEntry e;
        e.count = 1;
        e.rgb[0][0] = e.rgb[0][1] = e.rgb[0][2] = static_cast<unsigned char>(c);
        // A failure here leaves Fill but not the calling test, which carries on with a shorter
        // list.
        ASSERT_EQ(list.Append(e), 0);
    }
}

std::string Names(const ColorSetList& list)
{
    std::string names;
    for (int i = 0; i < list.GetCount(); ++i) names += static_cast<char>(list.GetAt(i)->rgb[0][0]);
    return names;
}

TEST(ColorSetListTest, MergingKeepsTheOtherWritersChanges)
{
    struct Case {
        const char* name;
        std::string base, ours, theirs, merged;
    };
    const Case cases[] = {
        {"file unchanged: ours in our order", "abc", "cxa", "abc", "cxa"},
        {"nothing changed here", "ab", "ab", "xab", "xab"},
        {"added here and there", "ab", "yab", "xab", "yxab"},
        {"removed here", "abc", "ac", "xabc", "xac"},
        {"removed there", "abc", "abc", "ac", "ac"},
        {"removed there, moved here", "abc", "bac", "ac", "ac"},
        {"added on both sides alike", "a", "xa", "xa", "xa"},
        {"the file emptied there", "ab", "yab", "", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorSetList base, ours, theirs, merged;
        Fill(base, c.base);
        Fill(ours, c.ours);
        Fill(theirs, c.theirs);
        Fill(merged, "zz");  // replaced, not added to
        ASSERT_EQ(MergeColorSets(base, ours, theirs, merged), 0);
        EXPECT_EQ(Names(merged), c.merged);
    }
}

TEST(ColorSetListTest, MergingStopsAtTheLimit)
{
    // With an empty base all 80 sets count as additions. The codes 100..139 and 20..59 do not
    // overlap, so ours fill 40 places and the first 24 of theirs the rest of the 64; the merge
    // still returns 0.
    std::string ours, theirs;
    for (int i = 0; i < 40; ++i) ours += static_cast<char>(100 + i);
    for (int i = 0; i < 40; ++i) theirs += static_cast<char>(20 + i);
    ColorSetList base, mine, file, merged;
    Fill(mine, ours);
    Fill(file, theirs);
    ASSERT_EQ(MergeColorSets(base, mine, file, merged), 0);
    EXPECT_EQ(Names(merged), ours + theirs.substr(0, 24));
}

}  // namespace
