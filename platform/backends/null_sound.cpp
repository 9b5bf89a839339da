/*
 * Stands in for an audio device by logging accepted calls in order instead of playing them.
 * CreateWave copies the samples under a new handle, and the other wave methods act only on handles
 * still in that map, so calls with an unknown or destroyed handle leave no record. Music is just
 * the path of the current file.
 */
#include "platform/backends/null_sound.h"

#include <filesystem>

namespace platform {
namespace {

SoundCall Call(SoundCall::Kind kind, WaveHandle wave = 0, bool loop = false, std::string path = {},
               std::size_t bytes = 0)
{
    SoundCall call;
    call.kind = kind;
    call.wave = wave;
    call.loop = loop;
    call.path = std::move(path);
    call.bytes = bytes;
    return call;
}

}  // namespace

WaveHandle NullSound::CreateWave(const WaveFormat& format, std::span<const std::uint8_t> samples)
{
    // Handles start at 1, so 0 can mean that no wave was made.
    if (!m_options.effects || !IsPlayableWaveFormat(format)) return 0;
    const WaveHandle wave = m_nextWave++;
    m_waves[wave].assign(samples.begin(), samples.end());
    m_calls.push_back(Call(SoundCall::Kind::CreateWave, wave, false, {}, samples.size()));
    return wave;
}

void NullSound::DestroyWave(WaveHandle wave)
{
    if (m_waves.erase(wave) == 0) return;
    m_calls.push_back(Call(SoundCall::Kind::DestroyWave, wave));
}

void NullSound::PlayWave(WaveHandle wave, bool loop)
{
    if (!m_waves.count(wave)) return;
    m_calls.push_back(Call(SoundCall::Kind::PlayWave, wave, loop));
}

void NullSound::StopWave(WaveHandle wave)
{
    if (!m_waves.count(wave)) return;
    m_calls.push_back(Call(SoundCall::Kind::StopWave, wave));
}

bool NullSound::PlayMusic(const std::string& path, bool loop)
{
    // Cleared before the checks, so a refused request still ends the music that was set, without a
    // StopMusic record.
    m_music.clear();
    std::error_code ec;
    if (!m_options.music || !std::filesystem::is_regular_file(path, ec)) return false;
    m_music = path;
    m_calls.push_back(Call(SoundCall::Kind::PlayMusic, 0, loop, path));
    return true;
}

void NullSound::StopMusic()
{
    m_music.clear();
    // Recorded even when no music was set.
    m_calls.push_back(Call(SoundCall::Kind::StopMusic));
}

std::vector<std::uint8_t> NullSound::WaveSamples(WaveHandle wave) const
{
    const auto it = m_waves.find(wave);
    return it == m_waves.end() ? std::vector<std::uint8_t>{} : it->second;
}

}  // namespace platform
