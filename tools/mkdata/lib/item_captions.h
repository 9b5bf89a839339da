// The demo names of the 36 items, for the item pictures of the shop and the battle (the label font has
// no Chinese, so the items' own names show only in the tooltips). Each item has one name, which the
// shop's pictures and the battle's item flash show whole; the battle panel's slots, three or four
// characters wide, show a short form drawn from the name: its letters, in order, taken from the name.
#pragma once

#include <string_view>

namespace datagen {

inline constexpr int kItemCount = 36;

// The name (at most eight characters) and the short form (at most four) of item 1..36; empty for any
// other id.
std::string_view ItemName(int item);
std::string_view ItemCaption(int item);

}  // namespace datagen
