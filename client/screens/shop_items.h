// What the shop shows: the four columns of items with their ring order, and the item descriptions with
// the greeting shown while nothing is selected.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace shop {

inline constexpr int kColumns = 4;
inline constexpr int kRowsShown = 3;      // each column shows three consecutive entries of its ring
inline constexpr int kItems = 36;         // item indexes 0..35; the item id is the index + 1
inline constexpr int kGreeting = kItems;  // description index of the greeting

// The ring of column c (0..3), by item index; empty for any other c.
std::span<const int> ColumnItems(int column);
// The item shown in row k (0..2) of column c when the column's ring stands at `position`: the entry
// (position + k) mod count. -1 for a column or row that does not exist.
int ShownItem(int column, int position, int row);

// The item index of an item id (1..36), or -1 for an id that names no item (0 = empty slot included).
constexpr int ItemIndexOfId(int id) { return id >= 1 && id <= kItems ? id - 1 : -1; }

// Description `index` (0..35 items, 36 the greeting) in the texts of `language`; empty for any other
// index. Every language shows the Chinese texts.
std::string_view ItemDescription(int language, int index);

}  // namespace shop
