// Second program: the money prize an event item (100-109) shows when the own tank picks it up.
#pragma once

// 0 for items that show no prize.
int EventItemPrize(int item);
