#include "tools/mkdata/lib/item_captions.h"

#include <array>

namespace datagen {

namespace {

// Short captions fit the battle panel's 24-pixel slots (three characters), names the shop's pictures
// (eight characters).
constexpr std::array<std::string_view, kItemCount> kCaptions = {
    "HP",  "HP+", "ESH", "THP", "SHD", "INV", "CRA", "CRB", "AFX", "MFX", "PFX", "FLP",
    "STN", "DZE", "FOG", "FIR", "GAS", "MV+", "FWL", "SNW", "MST", "WRL", "EAR", "STL",
    "DBL", "PW+", "WND", "LMP", "CAL", "TEL", "CRC", "CUR", "SAT", "SH+", "EN+", "THR",
};
constexpr std::array<std::string_view, kItemCount> kNames = {
    "SMALL HP", "BIG HP",   "HP SHOT",  "TEAM HP",  "SHIELD",  "CLOAK",    "CURE A",   "CURE B",   "FIX ANG",
    "FIX MOVE", "FIX POW",  "FLIP",     "STUN",     "DAZE",    "FOG",      "FIRE",     "GAS",      "MOVE+",
    "FIREWALL", "SNOW",     "MIST",     "TORNADO",  "LISTEN",  "STEAL",    "DOUBLE",   "POWER+",   "WIND",
    "FOG LAMP", "RECALL",   "TELEPORT", "CURE C",   "CURE",    "SAT SHOT", "SHIELD+",  "HP+ SHOT", "PIERCE",
};

}  // namespace

std::string_view ItemCaption(int item)
{
    return item >= 1 && item <= kItemCount ? kCaptions[static_cast<std::size_t>(item - 1)] : std::string_view();
}

std::string_view ItemName(int item)
{
    return item >= 1 && item <= kItemCount ? kNames[static_cast<std::size_t>(item - 1)] : std::string_view();
}

}  // namespace datagen
