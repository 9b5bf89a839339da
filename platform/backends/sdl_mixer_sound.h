// Sound through SDL2_mixer: wave sounds converted once to the device's format and played on mixer
// channels (one voice per wave), MIDI music through the mixer's synthesiser with Debian's General
// MIDI patch set (freepats).
#pragma once

#include <memory>
#include <string>

#include "platform/sound_backend.h"

namespace platform {

inline constexpr const char* kMidiPatchConfig = "/etc/timidity/freepats.cfg";

class SdlMixerSound final : public SoundBackend {
public:
    // Null with `error` set when no audio device can be opened.
    static std::unique_ptr<SdlMixerSound> Open(std::string* error);
    ~SdlMixerSound() override;

    bool EffectsAvailable() const override { return true; }
    bool MusicAvailable() const override { return true; }
    WaveHandle CreateWave(const WaveFormat& format, std::span<const std::uint8_t> samples) override;
    void DestroyWave(WaveHandle wave) override;
    void PlayWave(WaveHandle wave, bool loop) override;
    void StopWave(WaveHandle wave) override;
    bool PlayMusic(const std::string& path, bool loop) override;
    void StopMusic() override;

private:
    struct Impl;
    explicit SdlMixerSound(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
