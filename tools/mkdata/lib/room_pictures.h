// The room's picture sheet Chat!!.i16 (pictures 1000 to 1261 once loaded): labelled placeholders of the
// sizes the room draws them at, so its buttons, lists and marks can be seen and clicked.
#pragma once

#include <filesystem>
#include <string>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kRoomSheetFirstId = 1000;
inline constexpr int kRoomSheetFrames = 262;

Bytes BuildRoomPictureFile();
bool WriteRoomPictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
