// Short English captions of the 36 items, for the item pictures of the shop and the battle panel (the
// label font has no Chinese, so the items' own names show only in the tooltips).
#pragma once

#include <string_view>

namespace datagen {

inline constexpr int kItemCount = 36;

// The short caption (three characters) and the name (eight) of item 1..36; empty for any other id.
std::string_view ItemCaption(int item);
std::string_view ItemName(int item);

}  // namespace datagen
