// Placeholder pictures of the front door: the server selection screen (Server.i16: background, scroll,
// exit and refresh buttons, the animation and the list's header) and the login screen (Login!.i16:
// background, buttons, panel fields, caret and animation; LoginRetry!.i16: the retry buttons;
// LoginCode!.i16: the dialogs of login codes 231-236 and the buttons under them).
#pragma once

#include <filesystem>
#include <string>

namespace datagen {

bool WriteFrontDoorPictures(const std::filesystem::path& dir, std::string* error);

}  // namespace datagen
