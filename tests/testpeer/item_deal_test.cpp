// The item ids the test peer deals each account at its login: the ids given to every account, or four
// drawn from the game's seed and the account over 1-36; and the "A,B,C,D" form of --items.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/testpeer/lib/item_deal.h"

namespace {

using gamepeer::ItemDeal;
using gamepeer::ItemSlots;

TEST(ItemDeal, TheGivenIdsGoToEveryAccount)
{
    const ItemDeal deal{9, ItemSlots{25, 25, 24, 24}};
    for (const char* account : {"player1", "player2", "someone else"}) EXPECT_EQ(deal.For(account), (ItemSlots{25, 25, 24, 24}));
}

// Drawn ids stay within 1-36, come again for the same seed and account, and differ between accounts and
// between seeds: over many accounts every id is dealt.
TEST(ItemDeal, DrawnIdsCoverEveryItemAndFollowTheSeedAndTheAccount)
{
    std::set<int> seen;
    int sameAsNeighbour = 0, sameAsOtherSeed = 0;
    for (int n = 1; n <= 200; ++n) {
        const std::string account = "player" + std::to_string(n);
        const ItemSlots items = ItemDeal{7, {}}.For(account);
        EXPECT_EQ(items, (ItemDeal{7, {}}.For(account)));
        for (const std::uint8_t id : items) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, 36);
            seen.insert(id);
        }
        sameAsNeighbour += items == ItemDeal{7, {}}.For("player" + std::to_string(n + 1));
        sameAsOtherSeed += items == ItemDeal{8, {}}.For(account);
    }
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_LE(sameAsNeighbour, 1);
    EXPECT_LE(sameAsOtherSeed, 1);
}

TEST(ItemDeal, ItemIdsAreFourNumbersFrom1To36)
{
    struct Row {
        const char* text;
        std::optional<ItemSlots> items;
    };
    const Row rows[] = {
        {"25,25,24,24", ItemSlots{25, 25, 24, 24}},
        {"1,36,18,7", ItemSlots{1, 36, 18, 7}},
        {"0,1,2,3", std::nullopt},
        {"1,2,3,37", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
        {"1,2,3,4,", std::nullopt},
        {"1,,3,4", std::nullopt},
        {"1;2;3;4", std::nullopt},
        {"1, 2,3,4", std::nullopt},
        {"-1,2,3,4", std::nullopt},
        {"a,2,3,4", std::nullopt},
        {"256,2,3,4", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(gamepeer::ParseItemIds(row.text), row.items) << row.text;
    EXPECT_EQ(gamepeer::ItemIdsText({25, 11, 18, 32}), "25,11,18,32");
    EXPECT_EQ(gamepeer::ParseItemIds(gamepeer::ItemIdsText({25, 11, 18, 32})), (ItemSlots{25, 11, 18, 32}));
}

}  // namespace
