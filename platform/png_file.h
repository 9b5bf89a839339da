// PNG files of frames: snapshots of the headless display and of the script driver, and reading them
// back for checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_format.h"

namespace platform {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;   // width x height x (R, G, B)
};

// Writes the frame as an 8-bit RGB PNG. False with `error` set when the file cannot be written.
bool WritePng(const std::string& path, const Frame& frame, std::string* error);
bool WritePng(const std::string& path, const RgbImage& image, std::string* error);
// Reads any PNG as 8-bit RGB. False with `error` set when it is missing or not a valid PNG.
bool ReadPng(const std::string& path, RgbImage& out, std::string* error);

}  // namespace platform
