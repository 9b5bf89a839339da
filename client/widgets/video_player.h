// Plays the intro movie of the movie screen: the file's pictures are decoded (platform::MovieFile),
// scaled to the given size, centred in the 640 x 480 frame and presented on the window thread, each when
// the program's clock reaches its time stamp (so a run on the virtual clock plays the same every time);
// the sound track plays through the window's sound back end. The player's timer on the window drives it
// (the window procedure hands its WM_TIMER to OnTimer); the end of the movie reaches the window as
// WM_MUSIC_DONE with the player's device id in lParam, as the system's video device reports it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/movie_file.h"
#include "platform/sound_backend.h"

namespace platform {
class Window;
}
class CDisplay;

class CVideoPlayer {
public:
    static constexpr std::uintptr_t kTimerId = 300;          // the window timer that drives the playback
    static constexpr std::uint32_t kTimerIntervalMs = 10;
    static constexpr std::uintptr_t kNotifySuccessful = 1;   // WM_MUSIC_DONE's wParam: played to the end

    CVideoPlayer() = default;
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // 1 when the movie (a data file) is open, its picture to be shown at width x height centred in the
    // window's frame; 0 when it cannot be played (no device then).
    int Open(platform::Window& window, CDisplay& display, const char* file, int width, int height);
    // Starts the movie: its first picture is shown at once. 1, or 0 without an open movie.
    int Play();
    // Stops and closes the movie; no device afterwards.
    void Close();

    // The player's window timer fired: presents the newest picture that is due (decoding at most a few
    // pictures) and, once the pictures and the sound are over, reports the end to the window, again at
    // every step until the player is closed.
    static void OnTimer();

    platform::Window* m_hWnd = nullptr;
    int m_nDevice = 0;        // 0: closed
    int m_bFinished = 0;      // set by the movie screen when the end was reported

private:
    void Step();
    void Present(const platform::MovieFrame& frame);

    CDisplay* m_pDisplay = nullptr;
    std::unique_ptr<platform::MovieFile> m_pMovie;
    platform::SoundBackend* m_pSound = nullptr;
    platform::WaveHandle m_hSound = 0;
    platform::MovieFrame m_Next;       // decoded, shown when its time comes
    bool m_bHasNext = false;
    bool m_bPlaying = false;
    std::uint32_t m_dwStart = 0;       // the program's clock when play began
    std::uint32_t m_dwPicturesEnd = 0; // when the last picture has been shown its time
    int m_iX = 0, m_iY = 0, m_iWidth = 0, m_iHeight = 0;
};
