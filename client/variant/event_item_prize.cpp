#include "client/variant/event_item_prize.h"

namespace {

constexpr int kFirstPrizeItem = 101;
// Items 101-104; items 100 and 105-109 show nothing (their pick-up is still reported).
constexpr int kPrizes[] = {5000000, 500000, 100000, 50000};

}  // namespace

int EventItemPrize(int item)
{
    const int index = item - kFirstPrizeItem;
    if (index < 0 || index >= static_cast<int>(sizeof kPrizes / sizeof kPrizes[0])) return 0;
    return kPrizes[index];
}
