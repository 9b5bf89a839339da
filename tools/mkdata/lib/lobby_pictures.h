// Placeholder pictures of the lobby and the options screen: the lobby sheet (background, the buttons
// of the lobby, the board, the post and the ranking in their four looks, the panels, the fields and
// the caret), the options sheet, and the information strips of both screens.
#pragma once

#include <filesystem>
#include <string>

namespace datagen {

bool WriteLobbyPictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
