// The four item ids the test peer deals an account at its login (the item slots of the login reply): the
// ids given to the peer (--items), or four drawn from the game's seed and the account over 1-36, so each
// account of a run holds items of its own and the same seed deals the same again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamepeer {

inline constexpr int kItemSlots = 4;
inline constexpr int kLastItemId = 36;
using ItemSlots = std::array<std::uint8_t, kItemSlots>;

struct ItemDeal {
    std::uint32_t seed = 1;
    std::optional<ItemSlots> given;   // every account's ids; none: drawn per account

    ItemSlots For(std::string_view account) const;
};

// "A,B,C,D": four item ids, each 1-36; nothing for anything else.
std::optional<ItemSlots> ParseItemIds(std::string_view text);
// The ids as ParseItemIds reads them.
std::string ItemIdsText(const ItemSlots& items);

}  // namespace gamepeer
