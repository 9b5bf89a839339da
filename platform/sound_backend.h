// Where the game's sounds go: wave sounds held by the back end and played by handle (one voice per
// wave: playing it again starts it over), and one piece of MIDI music at a time. Back ends: SDL2_mixer
// and a null back end that records every call. Window thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// The format block of a wave file (16 bytes, little-endian on disk).
struct WaveFormat {
    std::uint16_t formatTag = 0;        // 1 = PCM
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t avgBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;

using WaveHandle = int;   // 0 = none

// Formats every back end plays: PCM, 1 or 2 channels, 8 or 16 bits, a rate of 1 Hz to 384 kHz, and a
// block alignment that matches.
bool IsPlayableWaveFormat(const WaveFormat& format);

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Whether wave sounds and music can be played at all (decided when the back end was opened).
    virtual bool EffectsAvailable() const = 0;
    virtual bool MusicAvailable() const = 0;

    // A wave of PCM samples in the given format; 0 when the format cannot be played.
    virtual WaveHandle CreateWave(const WaveFormat& format, std::span<const std::uint8_t> samples) = 0;
    virtual void DestroyWave(WaveHandle wave) = 0;
    // Stops the wave if it plays, rewinds it and starts it (looping when asked).
    virtual void PlayWave(WaveHandle wave, bool loop) = 0;
    virtual void StopWave(WaveHandle wave) = 0;

    // Plays a standard MIDI file, replacing any music; false (and nothing playing) when it cannot.
    virtual bool PlayMusic(const std::string& path, bool loop) = 0;
    virtual void StopMusic() = 0;
};

}  // namespace platform
