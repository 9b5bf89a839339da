// The silent sound back end: used headless and when no audio device exists. It keeps every wave it was
// given and records every call, so tests can see what the game would have played.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sound_backend.h"

namespace platform {

struct NullSoundOptions {
    bool effects = true;   // false: behave as if wave sounds were unavailable
    bool music = true;     // false: behave as if music were unavailable
};

struct SoundCall {
    enum class Kind { CreateWave, DestroyWave, PlayWave, StopWave, PlayMusic, StopMusic };
    Kind kind = Kind::CreateWave;
    WaveHandle wave = 0;
    bool loop = false;
    std::string path;          // PlayMusic
    std::size_t bytes = 0;     // CreateWave: sample bytes
};

class NullSound final : public SoundBackend {
public:
    explicit NullSound(const NullSoundOptions& options = {}) : m_options(options) {}

    bool EffectsAvailable() const override { return m_options.effects; }
    bool MusicAvailable() const override { return m_options.music; }
    WaveHandle CreateWave(const WaveFormat& format, std::span<const std::uint8_t> samples) override;
    void DestroyWave(WaveHandle wave) override;
    void PlayWave(WaveHandle wave, bool loop) override;
    void StopWave(WaveHandle wave) override;
    // Plays when the file exists.
    bool PlayMusic(const std::string& path, bool loop) override;
    void StopMusic() override;

    const std::vector<SoundCall>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The samples of a live wave (empty when there is none).
    std::vector<std::uint8_t> WaveSamples(WaveHandle wave) const;
    std::size_t LiveWaves() const { return m_waves.size(); }
    const std::string& Music() const { return m_music; }   // empty when none plays

private:
    NullSoundOptions m_options;
    std::vector<SoundCall> m_calls;
    std::map<WaveHandle, std::vector<std::uint8_t>> m_waves;
    WaveHandle m_nextWave = 1;
    std::string m_music;
};

}  // namespace platform
