/*
 * Routes effects and music to the window's sound back end. The constructor decides once what is
 * available; later calls test those results together with the option switches. Effects live in a
 * map that owns their buffers, while music has no object here, only a playing flag.
 */
#include "client/sound/sound_system.h"

#include "platform/paths.h"
#include "platform/sound_backend.h"
#include "platform/window.h"

namespace {

std::pair<int, int> Key(int id) { return {id / 1000, id % 1000}; }

}  // namespace

CSoundSystem::CSoundSystem(platform::Window& window) : m_hWnd(&window)
{
    // Music is examined only when effects are available, so a back end offering music alone stays
    // silent.
    platform::SoundBackend* backend = window.Sound();
    if (backend && backend->EffectsAvailable()) {
        m_pDS = backend;
        m_bSoundOk = 1;
        // Music plays through the same device; without it there is none.
        if (backend->MusicAvailable()) {
            m_pPerformance = backend;
            m_bMusicOk = 1;
        }
    }
}

CSoundSystem::~CSoundSystem()
{
    StopMusic();
    // Destroying the buffers calls the back end, which must therefore still exist at this point.
    m_pEffects.clear();
    m_pDS = nullptr;
    m_pPerformance = nullptr;
}

CSoundBuffer* CSoundSystem::Find(int id)
{
    const auto it = m_pEffects.find(Key(id));
    return it == m_pEffects.end() ? nullptr : it->second.get();
}

void CSoundSystem::LoadEffect(int id, const char* file)
{
    if (!m_pDS || Find(id)) return;
    auto buffer = std::make_unique<CSoundBuffer>(id);
    // The result is ignored: a failed load still occupies the id, so PlayEffect returns a silent
    // buffer and another LoadEffect does nothing until RemoveEffect frees the id.
    buffer->LoadWav(m_pDS, file);
    m_pEffects.emplace(Key(id), std::move(buffer));
}

CSoundBuffer* CSoundSystem::PlayEffect(int id, int loop)
{
    if (!m_bSoundOk || !m_bEffectsOn) return nullptr;
    CSoundBuffer* buffer = Find(id);
    if (buffer) buffer->Play(loop);
    return buffer;
}

void CSoundSystem::StopEffect(int id)
{
    // The effects switch is not tested, so a looping effect can still be stopped after effects are
    // turned off.
    if (CSoundBuffer* buffer = Find(id)) buffer->Stop();
}

void CSoundSystem::RemoveEffect(int id) { m_pEffects.erase(Key(id)); }

void CSoundSystem::PlayMusic(const char* file, int loop)
{
    // These tests precede StopMusic, so a null file leaves the current piece playing. Here any
    // nonzero `loop` repeats, whereas effects repeat only for 1.
    if (!m_bMusicOn || !m_bMusicOk || !file) return;
    StopMusic();
    m_pSegment = m_pPerformance->PlayMusic(platform::DataPath(file), loop != 0);
}

void CSoundSystem::StopMusic()
{
    if (!m_pPerformance) return;
    m_pPerformance->StopMusic();
    m_pSegment = false;
}

void CSoundSystem::OnMciNotify(std::uint32_t message, platform::WPARAM, platform::LPARAM lParam)
{
    // Only the end of its own device concerns the sound system (which then has it no more); the music
    // and effects play on whatever another device reports.
    if (message != platform::WM_MUSIC_DONE || m_nMciDevice == 0 || lParam != static_cast<platform::LPARAM>(m_nMciDevice))
        return;
    m_nMciDevice = 0;
}
