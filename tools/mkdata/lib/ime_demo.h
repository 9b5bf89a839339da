// The wenlex folder of a demo data set: the ten pictures, the fonts (glyphs of the clients' code page
// from GNU Unifont) and small phonetic, radical-code and associated-phrase dictionaries.
#pragma once

#include <filesystem>
#include <string>

inline constexpr const char* kUnifontHexPath = "/usr/share/unifont/unifont.hex";
inline constexpr const char* kClientCodePage = "GBK";

// Writes DIR/wenlex/{ime.img, ime.fnt, data-tav.*, data-ru.*, data-rusk.*}.
bool WriteImeDemo(const std::filesystem::path& dir, const std::string& unifontHex, std::string& error);
