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
    // Samples in each chunk of the sound track (2 bytes each); 0: one chunk per picture. Chunks of one
    // sample make the hostile movie of a sound track in millions of chunks.
    int soundChunkSamples = 0;
};

bool WriteMovie(const std::filesystem::path& file, const MovieSpec& spec, std::string* error);

// An AVI whose picture track holds the given PNG files as they are, one per frame, and declares
// declaredWidth x declaredHeight whatever the pictures say: the hostile movies a reader must bound.
struct PictureMovieSpec {
    int declaredWidth = 64;
    int declaredHeight = 48;
    int framesPerSecond = 10;   // up to 1000000: pictures that all come at about the same time
    std::vector<std::vector<std::uint8_t>> pictures;
};

bool WritePictureMovie(const std::filesystem::path& file, const PictureMovieSpec& spec, std::string* error);
// A PNG file that declares width x height but holds only a few bytes of picture data.
std::vector<std::uint8_t> PngDeclaring(std::uint32_t width, std::uint32_t height);

}  // namespace datagen
