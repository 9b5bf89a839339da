// The play screen's pictures: play!!.i16 (the panel, its buttons, figures and marks, from picture 1000)
// and playitem!.i16 (the items of the panel's slots, from picture 2400, and the slot's pick frame).
#pragma once

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kPlaySheetFrames = 240;      // pictures 1000-1239
inline constexpr int kPlayItemFrames = 50;        // pictures 2400-2449

Bytes BuildPlaySheetFile();
Bytes BuildPlayItemFile();

}  // namespace datagen
