// The battle's pictures of what lies on the field and what a tank shows over it, drawn as shapes that
// say what they are in an outlined caption: the item box (falling and on the ground), the mine, the
// supply transport, the item flash over a tank that used an item (with the item's name) and the gift
// boxes, and the collected event items.
#pragma once

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

// Item.i16 (pictures 2050-2098): the box of kind 0 on the ground, its eight falling frames, then the
// event boxes' falling frames and their pictures on the ground. Anchored at the middle of the bottom row.
inline constexpr int kItemBoxFrames = 49;
Bytes BuildItemBoxFile();

// Mine.i16 (pictures 1900-1903): a mine whose light blinks, standing on the anchor row.
inline constexpr int kMineFrames = 4;
Bytes BuildMineFile();

// transfer.i16 (pictures 2000-2009): the helicopter that brings the supply drops, its rotor turning; the
// alternate plane faces the other way with its caption unturned. The box it drops starts under it.
inline constexpr int kTransportFrames = 10;
Bytes BuildTransportFile();

// ItemUp!.i16 (pictures 2150-2341): five frames of each item's flash over the tank (2150 + 5 x item
// index + frame), then the three gift boxes of four frames each (2330, 2334, 2338).
inline constexpr int kItemFlashFrames = 5;
inline constexpr int kGiftBoxKinds = 3;
inline constexpr int kGiftBoxFrames = 4;
Bytes BuildItemFlashFile();

// event_item.i16 (picture 4000): one collected event item.
Bytes BuildEventItemFile();

}  // namespace datagen
