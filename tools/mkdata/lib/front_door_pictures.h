// Placeholder pictures of the front door: the server selection screen (Server.i16: background, scroll,
// exit and refresh buttons, the animation and the list's header).
#pragma once

#include <filesystem>
#include <string>

namespace datagen {

bool WriteFrontDoorPictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
