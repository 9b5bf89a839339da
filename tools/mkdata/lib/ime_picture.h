// Writer of the input-method pictures: 8-bit bitmap files (one palette index a pixel, rows bottom-up,
// each filled to a multiple of four bytes) from a small text description, and the ten pictures of a
// default set (candidate window, arrows, mode icons, the two key handlers' reading windows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkdata/lib/ime_package.h"

struct ImePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // rows top-down, width bytes each
};

inline constexpr std::uint8_t kImeTransparent = 255;

std::vector<std::uint8_t> BuildImeBmp(const ImePicture& picture);

// Description: "picture NAME" starts a picture (NAME as in "wenlex\ime1.img"); each following line is one
// row, a character a pixel: '0'-'9' the value, '.' transparent (255). Short rows are filled with '.'.
// Blank lines and lines starting with '#' are skipped.
bool ParseImePictures(std::string_view text, std::vector<ImePackageEntry>& entries, std::string& error);

// The ten pictures of wenlex\ime.img: ime1..ime8, tav.img and ru.img.
std::vector<ImePackageEntry> DefaultImePictures();

// Entries of `extra` replace those of `base` with the same name (ignoring case); the others are added.
void MergeImeEntries(std::vector<ImePackageEntry>& base, const std::vector<ImePackageEntry>& extra);
