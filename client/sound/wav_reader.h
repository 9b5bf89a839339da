// Reads a .wav file the way the game does: the 16-byte format block at byte 20, and the sample data
// after the first four bytes "data" found by searching the file from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sound_backend.h"

struct WavData {
    platform::WaveFormat format;
    std::size_t offset = 0;   // of the samples in the file
    std::size_t size = 0;     // bytes of samples, no more than the file holds
};

// Nothing when the file is too short for the format block, is not PCM, has no "data" (or no size
// after it). A data size that runs past the end of the file is cut to what the file holds.
std::optional<WavData> ReadWav(std::span<const std::uint8_t> file);
