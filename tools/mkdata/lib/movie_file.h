// The intro movie, test.avi: an AVI written with FFmpeg's libraries, MPEG-4 pictures and a PCM sound
// track. Each frame is two coloured halves (left and right), so a test can see the picture scaled and
// placed, and the colours change from frame to frame.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

struct MovieSpec {
    int width = 160;                 // even
    int height = 120;                // even
    int framesPerSecond = 10;
    int frames = 10;
    // Colours (R, G, B) of the left and right halves, frame i taking entry i % size.
    std::vector<std::array<std::uint8_t, 6>> colours = {{255, 0, 0, 0, 0, 255}, {0, 255, 0, 255, 255, 0}};
    bool sound = true;               // a mono 22.05 kHz tone as long as the pictures
    int toneHz = 440;
};

bool WriteMovie(const std::filesystem::path& file, const MovieSpec& spec, std::string* error);

}  // namespace datagen
