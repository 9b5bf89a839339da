// Pictures drawn from shapes rather than labelled boxes: the mouse pointer's shapes (mouse!.i16) and the
// tanks of the thirteen types as the login and waiting room show them (tank.i16).
#pragma once

#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

inline constexpr int kCursorPictures = 16;   // shapes 0..9, then the pointer's six animation frames
inline constexpr int kTankTypeCount = 13;

// A tank of the type (1..13) facing left on the key colour, its number on the hull.
Image TankSideImage(int type, int width, int height);
// mouse!.i16: arrows with their tip at the top left corner, each shape its own colour.
Bytes BuildCursorFile();
// tank.i16: the thirteen tank types (pictures 450..462 once loaded).
Bytes BuildTankBankFile();

}  // namespace datagen
