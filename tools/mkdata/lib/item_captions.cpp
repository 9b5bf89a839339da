/*
 * Looks up fixed display names by item id, in a full and a short form. Both lookups go through one
 * range-checked helper that turns the 1-based id into a table index. The table is checked at
 * compile time, so a name that is too long, repeated or badly shortened stops the build.
 */
#include "tools/mkdata/lib/item_captions.h"

#include <array>

namespace datagen {

namespace {

struct ItemNaming {
    std::string_view name;        // the shop's pictures (eight characters fit them) and the item flash
    std::string_view shortForm;   // the battle panel's 24-pixel slots
};

// By item id 1..36, after the items' own names.
constexpr std::array<ItemNaming, kItemCount> kNames = {{
    {"SMALL HP", "SHP"},  {"BIG HP", "BHP"},    {"HP SHOT", "HPS"},  {"TEAM HP", "THP"},   {"SHIELD", "SHLD"},
    {"CLOAK", "CLK"},     {"CURE A", "CUA"},    {"CURE B", "CUB"},   {"FIX ANG", "FXA"},   {"FIX MOVE", "FXM"},
    {"FIX POW", "FXP"},   {"FLIP", "FLIP"},     {"STUN", "STUN"},    {"DAZE", "DAZE"},     {"FOG", "FOG"},
    {"FIRE", "FIRE"},     {"GAS", "GAS"},       {"MOVE+", "MOV+"},   {"FIREWALL", "FWL"},  {"SNOW", "SNOW"},
    {"MIST", "MIST"},     {"TORNADO", "TORN"},  {"LISTEN", "LSTN"},  {"STEAL", "STL"},     {"DOUBLE", "DBL"},
    {"POWER+", "POW+"},   {"WIND", "WIND"},     {"FOG LAMP", "FGL"}, {"RECALL", "REC"},    {"TELEPORT", "TELE"},
    {"CURE C", "CUC"},    {"CURE", "CUR"},      {"SAT SHOT", "SAT"}, {"SHIELD+", "SH+"},   {"POW BOMB", "POWB"},
    {"PIERCE", "PIER"},
}};

// Whether every character of `part` stands in `whole`, in the same order.
constexpr bool DrawnFrom(std::string_view part, std::string_view whole)
{
    // The scan never moves back, which enforces the order: "SH+" is found in "SHIELD+" at
    // positions 0, 1 and 6, while "HS" would fail.
    std::size_t at = 0;
    for (const char c : part) {
        while (at < whole.size() && whole[at] != c) ++at;
        if (at == whole.size()) return false;
        // Stepping past the match makes a repeated letter need a second occurrence in the whole.
        ++at;
    }
    return true;
}

constexpr bool NamesFit()
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const ItemNaming& n = kNames[i];
        if (n.name.empty() || n.name.size() > 8 || n.shortForm.empty() || n.shortForm.size() > 4) return false;
        if (!DrawnFrom(n.shortForm, n.name)) return false;
        // Comparing with the earlier entries alone still covers every pair once.
        for (std::size_t k = 0; k < i; ++k)
            if (kNames[k].name == n.name || kNames[k].shortForm == n.shortForm) return false;
    }
    return true;
}
static_assert(NamesFit(), "every item has its own name of at most 8 characters and its own short form of at most 4 drawn from it");

const ItemNaming* Naming(int item)
{
    // The id is tested before the subtraction and cast, so 0 or a negative id never becomes a huge
    // index.
    return item >= 1 && item <= kItemCount ? &kNames[static_cast<std::size_t>(item - 1)] : nullptr;
}

}  // namespace

std::string_view ItemName(int item)
{
    const ItemNaming* n = Naming(item);
    // The view points at a string literal and stays valid for the whole run; an unknown id gives
    // an empty view, which no valid item can have.
    return n ? n->name : std::string_view();
}

std::string_view ItemCaption(int item)
{
    const ItemNaming* n = Naming(item);
    return n ? n->shortForm : std::string_view();
}

}  // namespace datagen
