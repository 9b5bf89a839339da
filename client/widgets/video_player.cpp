#include "client/widgets/video_player.h"

#include <algorithm>
#include <cstring>

#include "client/render/display.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/pixel_format.h"
#include "platform/window.h"

namespace {

// The player whose timer runs (one movie plays at a time), and the device ids handed out so far.
CVideoPlayer* g_pPlaying = nullptr;
int g_nLastDevice = 0;

// Pictures decoded in one step at the most: a movie whose pictures are all due at once (times that
// do not grow) is played over several steps instead of holding the window thread.
constexpr int kMaxPicturesPerStep = 4;

}  // namespace

CVideoPlayer::~CVideoPlayer() { Close(); }

int CVideoPlayer::Open(platform::Window& window, CDisplay& display, const char* file, int width, int height)
{
    Close();
    if (!file || !display.m_pDD) return 0;
    std::string error;
    m_pMovie = platform::MovieFile::Open(platform::DataPath(file), width, height, &error);
    if (!m_pMovie) return 0;
    m_hWnd = &window;
    m_pDisplay = &display;
    m_iWidth = width;
    m_iHeight = height;
    m_iX = (platform::kFrameWidth - width) / 2;
    m_iY = (platform::kFrameHeight - height) / 2;
    // Device ids are never 0 and never repeat within a run.
    m_nDevice = ++g_nLastDevice;
    m_bFinished = 0;
    return 1;
}

int CVideoPlayer::Play()
{
    if (!m_nDevice || !m_pMovie) return 0;
    if (m_bPlaying) return 1;
    m_bPlaying = true;
    m_dwStart = platform::Milliseconds();
    m_bHasNext = m_pMovie->NextFrame(m_Next);
    m_dwPicturesEnd = 0;
    m_pSound = m_hWnd->Sound();
    if (m_pSound && m_pSound->EffectsAvailable() && !m_pMovie->Sound().empty()) {
        platform::WaveFormat format;
        format.formatTag = platform::kWaveFormatPcm;
        format.channels = 2;
        format.samplesPerSecond = platform::kMovieSampleRate;
        format.bitsPerSample = 16;
        format.blockAlign = platform::kMovieSampleBytes;
        format.avgBytesPerSecond = platform::kMovieSampleRate * platform::kMovieSampleBytes;
        m_hSound = m_pSound->CreateWave(format, m_pMovie->Sound());
        if (m_hSound) m_pSound->PlayWave(m_hSound, false);
    }
    g_pPlaying = this;
    m_hWnd->Queue().SetTimer(kTimerId, kTimerIntervalMs);
    Step();
    return 1;
}

void CVideoPlayer::Close()
{
    if (g_pPlaying == this) {
        g_pPlaying = nullptr;
        if (m_hWnd) m_hWnd->Queue().KillTimer(kTimerId);
    }
    if (m_pSound && m_hSound) {
        m_pSound->StopWave(m_hSound);
        m_pSound->DestroyWave(m_hSound);
    }
    m_hSound = 0;
    m_pSound = nullptr;
    m_pMovie.reset();
    m_bPlaying = false;
    m_bHasNext = false;
    m_nDevice = 0;
}

void CVideoPlayer::OnTimer()
{
    if (g_pPlaying) g_pPlaying->Step();
}

void CVideoPlayer::Step()
{
    if (!m_bPlaying) return;
    const std::uint32_t elapsed = platform::Milliseconds() - m_dwStart;
    // The newest picture that is due is shown; those it overtook are skipped.
    bool due = false;
    platform::MovieFrame shown;
    for (int decoded = 0; decoded < kMaxPicturesPerStep && m_bHasNext && m_Next.timeMs <= elapsed; ++decoded) {
        shown = std::move(m_Next);
        due = true;
        m_dwPicturesEnd = shown.timeMs + m_pMovie->FrameIntervalMs();
        m_bHasNext = m_pMovie->NextFrame(m_Next);
    }
    if (due) Present(shown);
    if (m_bHasNext || elapsed < std::max(m_dwPicturesEnd, m_pMovie->SoundMs())) return;
    // Reported again at every step until the player is closed: a report that reaches the window while
    // the screens take no messages (the fade-in of the movie screen) is not lost.
    m_hWnd->Queue().Post(platform::WM_MUSIC_DONE, kNotifySuccessful, static_cast<platform::LPARAM>(m_nDevice));
}

void CVideoPlayer::Present(const platform::MovieFrame& frame)
{
    if (!m_pDisplay || !m_pDisplay->m_pDD) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (!m_pDisplay->Lock(&pixels, &pitch)) return;
    const platform::PixelFormat format = m_pDisplay->m_pDD->Format();
    const int bytes = platform::BytesPerPixel(format);
    auto* const surface = static_cast<std::uint8_t*>(pixels);
    // The picture, and black around it.
    for (int y = 0; y < platform::kFrameHeight; ++y) {
        std::uint8_t* const row = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        std::memset(row, 0, static_cast<std::size_t>(platform::kFrameWidth) * static_cast<std::size_t>(bytes));
        const int sy = y - m_iY;
        if (sy < 0 || sy >= m_iHeight) continue;
        const int first = std::max(0, m_iX), last = std::min(platform::kFrameWidth, m_iX + m_iWidth);
        for (int x = first; x < last; ++x) {
            const std::uint8_t* rgb =
                frame.rgb.data() + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(m_iWidth) +
                                    static_cast<std::size_t>(x - m_iX)) * 3;
            platform::StorePixel(format, row + static_cast<std::ptrdiff_t>(x) * bytes, rgb[0], rgb[1], rgb[2]);
        }
    }
    m_pDisplay->Unlock();
    m_pDisplay->Present();
}
