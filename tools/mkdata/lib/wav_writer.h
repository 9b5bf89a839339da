// Wave files: a RIFF header, the 16-byte format block at byte 20 and a "data" chunk. The sample data is
// a sine tone; the header fields can be set to wrong values on purpose for tests of the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WavSpec {
    std::uint16_t formatTag = 1;          // 1 = PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;              // 8 or 16
    double toneHz = 440.0;
    std::uint32_t milliseconds = 100;
    std::optional<std::uint32_t> declaredDataSize;   // the size written after "data" (default: the real one)
    bool dataChunk = true;                // false: no "data" chunk at all
};

std::vector<std::uint8_t> MakeWav(const WavSpec& spec);
// Writes the file; false with `error` set when it cannot.
bool WriteWav(const std::string& path, const WavSpec& spec, std::string* error);
