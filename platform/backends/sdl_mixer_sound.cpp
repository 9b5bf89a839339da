#include "platform/backends/sdl_mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace platform {
namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceChunkBytes = 1024;
constexpr int kMixerChannels = 32;

// ALSA's library prints its own error lines to standard error when no sound card answers (a dozen of
// them while SDL looks for a device). They are silenced here: the program itself says once that sound
// is off. SDL loads ALSA at run time; loading it first and giving it a quiet error handler before SDL
// does keeps that handler in the one copy both use. Without ALSA there is nothing to silence.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors()
{
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
}

}  // namespace

struct SdlMixerSound::Impl {
    struct Wave {
        std::vector<Uint8> samples;   // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        int channel = -1;             // channel it last played on
    };
    std::map<WaveHandle, Wave> waves;
    WaveHandle nextWave = 1;
    Mix_Music* music = nullptr;
    int rate = kDeviceRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = kDeviceChannels;
    int mixerChannels = kMixerChannels;

    // Whether the wave still owns its last channel (another wave may have taken it since).
    bool Owns(const Wave& wave) const
    {
        return wave.channel >= 0 && Mix_GetChunk(wave.channel) == wave.chunk && Mix_Playing(wave.channel);
    }
};

std::unique_ptr<SdlMixerSound> SdlMixerSound::Open(std::string* error)
{
    // MIDI through the built-in synthesiser and the freepats patches, never through a sound font that
    // may be missing.
    SDL_setenv("SDL_MIXER_DISABLE_FLUIDSYNTH", "1", 0);
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceChunkBytes) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(kMidiPatchConfig, ec)) Mix_SetTimidityCfg(kMidiPatchConfig);
    auto impl = std::make_unique<Impl>();
    Mix_QuerySpec(&impl->rate, &impl->format, &impl->channels);
    Mix_AllocateChannels(impl->mixerChannels);
    return std::unique_ptr<SdlMixerSound>(new SdlMixerSound(std::move(impl)));
}

SdlMixerSound::SdlMixerSound(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SdlMixerSound::~SdlMixerSound()
{
    StopMusic();
    Mix_HaltChannel(-1);
    for (auto& [handle, wave] : m_impl->waves) Mix_FreeChunk(wave.chunk);
    m_impl->waves.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

WaveHandle SdlMixerSound::CreateWave(const WaveFormat& format, std::span<const std::uint8_t> samples)
{
    if (!IsPlayableWaveFormat(format)) return 0;
    SDL_AudioCVT cvt;
    const SDL_AudioFormat source = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&cvt, source, static_cast<Uint8>(format.channels), static_cast<int>(format.samplesPerSecond),
                          m_impl->format, static_cast<Uint8>(m_impl->channels), m_impl->rate) < 0)
        return 0;
    // Whole sample frames only.
    const std::size_t frames = samples.size() / format.blockAlign;
    const std::size_t bytes = frames * format.blockAlign;
    Impl::Wave wave;
    wave.samples.assign(bytes * static_cast<std::size_t>(cvt.len_mult), 0);
    if (bytes > 0) std::memcpy(wave.samples.data(), samples.data(), bytes);
    cvt.buf = wave.samples.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && bytes > 0) {
        if (SDL_ConvertAudio(&cvt) != 0) return 0;
        wave.samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
        wave.samples.resize(bytes);
    }
    wave.chunk = Mix_QuickLoad_RAW(wave.samples.data(), static_cast<Uint32>(wave.samples.size()));
    if (!wave.chunk) return 0;
    const WaveHandle handle = m_impl->nextWave++;
    m_impl->waves.emplace(handle, std::move(wave));
    return handle;
}

void SdlMixerSound::DestroyWave(WaveHandle handle)
{
    const auto it = m_impl->waves.find(handle);
    if (it == m_impl->waves.end()) return;
    if (m_impl->Owns(it->second)) Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    m_impl->waves.erase(it);
}

void SdlMixerSound::PlayWave(WaveHandle handle, bool loop)
{
    const auto it = m_impl->waves.find(handle);
    if (it == m_impl->waves.end() || it->second.samples.empty()) return;
    Impl::Wave& wave = it->second;
    if (m_impl->Owns(wave)) Mix_HaltChannel(wave.channel);
    int channel = Mix_PlayChannel(-1, wave.chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: add channels rather than drop the sound.
        m_impl->mixerChannels *= 2;
        Mix_AllocateChannels(m_impl->mixerChannels);
        channel = Mix_PlayChannel(-1, wave.chunk, loop ? -1 : 0);
    }
    wave.channel = channel;
}

void SdlMixerSound::StopWave(WaveHandle handle)
{
    const auto it = m_impl->waves.find(handle);
    if (it != m_impl->waves.end() && m_impl->Owns(it->second)) Mix_HaltChannel(it->second.channel);
}

bool SdlMixerSound::PlayMusic(const std::string& path, bool loop)
{
    StopMusic();
    m_impl->music = Mix_LoadMUS(path.c_str());
    if (!m_impl->music) return false;
    if (Mix_PlayMusic(m_impl->music, loop ? -1 : 0) != 0) {
        StopMusic();
        return false;
    }
    return true;
}

void SdlMixerSound::StopMusic()
{
    if (!m_impl->music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(m_impl->music);
    m_impl->music = nullptr;
}

}  // namespace platform
