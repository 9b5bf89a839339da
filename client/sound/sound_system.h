// The client's sound: wave effects loaded under numeric sound ids and played by id (one voice per id),
// and one piece of MIDI music at a time, each behind an on/off switch of the options. Window thread
// only.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "client/sound/sound_buffer.h"
#include "platform/window_messages.h"

namespace platform {
class SoundBackend;
class Window;
}  // namespace platform

class CSoundSystem {
public:
    explicit CSoundSystem(platform::Window& window);
    ~CSoundSystem();
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // Loads the file as effect `id`; an id already present keeps its sound.
    void LoadEffect(int id, const char* file);
    // Plays effect `id` from its start (looping when `loop` is 1); the sound played, or null when effects
    // are off or unavailable or the id has no sound.
    CSoundBuffer* PlayEffect(int id, int loop);
    void StopEffect(int id);
    void RemoveEffect(int id);
    // Replaces the music by the MIDI file (a game path); any failure leaves no music playing.
    void PlayMusic(const char* file, int loop);
    void StopMusic();
    // Every window message passes here. Only the end of the sound system's own music device would concern
    // it (one that is never opened); the ends of other devices, the intro movie's, are not its business.
    void OnMciNotify(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);

    platform::SoundBackend* m_pDS = nullptr;            // wave sounds; null when unavailable
    platform::SoundBackend* m_pPerformance = nullptr;   // music; null when unavailable
    bool m_pSegment = false;                            // a piece of music is playing
    platform::Window* m_hWnd = nullptr;
    int m_bSoundOk = 0;
    int m_bMusicOk = 0;
    int m_bEffectsOn = 1;
    int m_bMusicOn = 1;
    int m_nMciDevice = 0;   // the CD-audio device the destructor closes; nothing opens it
    // The effect list, ordered by (id / 1000, id % 1000).
    std::map<std::pair<int, int>, std::unique_ptr<CSoundBuffer>> m_pEffects;

private:
    CSoundBuffer* Find(int id);
};
