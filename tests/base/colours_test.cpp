// Colour lookups by indices that come from the servers: inside the tables the table's colour, outside
// black, never a read past the table.
#include <gtest/gtest.h>

#include "client/base/colours.h"

namespace {

// The lookup is held as a function pointer, so one loop can run functions that share a signature
// but read different tables.
struct LookupRow {
    const char* what;
    std::uint16_t (*lookup)(int);
    int index;
    std::uint16_t expected;
};

// Rows sit on both sides of an edge: guild 17 is coloured, 18 and 31 are black entries, 32 is past
// the table. Black entries and refused indices both give 0.
const LookupRow kLookups[] = {
    {"first guild colour", GuildColour, 0, MakeColor565(236, 0, 140)},
    {"last coloured guild entry", GuildColour, 17, MakeColor565(140, 140, 140)},
    {"black guild entry", GuildColour, 18, 0},
    {"last guild entry", GuildColour, 31, 0},
    {"guild byte past the table", GuildColour, 32, 0},
    {"largest guild byte", GuildColour, 255, 0},
    {"negative guild index", GuildColour, -1, 0},
    {"team 0", TeamColour, 0, MakeColor565(255, 255, 255)},
    {"team 7", TeamColour, 7, MakeColor565(217, 255, 134)},
    {"team 8", TeamColour, 8, 0},
    {"no team (200)", TeamColour, 200, 0},
    {"raw team byte 255", TeamColour, 255, 0},
    {"shade team 3", TeamShade, 3, MakeColor565(0, 0, 155)},
    {"shade team 8", TeamShade, 8, 0},
    {"shade negative", TeamShade, -5, 0},
};

TEST(ColourLookup, WireIndicesAreBoundedByTheirTable)
{
    for (const LookupRow& row : kLookups) EXPECT_EQ(row.lookup(row.index), row.expected) << row.what;
}

TEST(ColourLookup, UsableInConstantExpressions)
{
    // Checked while compiling: a lookup that stops being constexpr breaks the build. Index 9 takes
    // the out-of-table path, which must be constant too.
    static_assert(GuildColour(1) == MakeColor565(242, 101, 34));
    static_assert(TeamColour(9) == 0);
}

}  // namespace
