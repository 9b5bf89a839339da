/*
 * Deals an account four item ids, either the fixed set or a draw that depends only on the seed and
 * the account's bytes, and turns such a set into comma-separated text and back.
 */
#include "tools/testpeer/lib/item_deal.h"

#include <charconv>
#include <random>

namespace gamepeer {

ItemSlots ItemDeal::For(std::string_view account) const
{
    if (given) return *given;
    // The account's name mixed into the seed (FNV-1a), then a generator that spreads neighbouring seeds.
    std::uint32_t mixed = 2166136261u ^ seed;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits where char is
    // signed.
    for (const char c : account) mixed = (mixed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    std::mt19937 draw(mixed);
    ItemSlots items{};
    // The remainder is 0 to 35, so ids run from 1 to 36; slots are drawn independently and may
    // repeat.
    for (std::uint8_t& id : items) id = static_cast<std::uint8_t>(1 + draw() % kLastItemId);
    return items;
}

std::optional<ItemSlots> ParseItemIds(std::string_view text)
{
    ItemSlots items{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < kItemSlots; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        int id = 0;
        const auto [next, ec] = std::from_chars(at, end, id);
        // from_chars accepts a minus sign but no space or plus, so "-1" parses and then fails the
        // range check.
        if (ec != std::errc() || next == at || id < 1 || id > kLastItemId) return std::nullopt;
        items[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id);
        at = next;
    }
    // Text left after the fourth id, even a trailing comma, rejects the whole list.
    if (at != end) return std::nullopt;
    return items;
}

std::string ItemIdsText(const ItemSlots& items)
{
    std::string text;
    for (const std::uint8_t id : items) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

}  // namespace gamepeer
