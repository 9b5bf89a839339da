// The picture sheets of the shop (Shop!!.i16 at 1000, ItemList!.i16 at 2000, Sitem!.i16 at 3000) and
// of the result screen (Result!!.i16 at 1000): labelled placeholders of the sizes the screens draw them
// at, so that their buttons, grid, slots, digits, rows and bars can be seen and clicked.
#pragma once

#include <filesystem>
#include <string>

namespace datagen {

bool WriteShopResultPictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
