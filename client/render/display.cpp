/*
 * Sets up the surfaces through the window's display back end and passes lock, present and palette
 * calls on to it. The constructor makes the surfaces and records their pixel format in the globals
 * that the compositor uses. A null m_pDD means there is no usable display, and the other methods
 * then do nothing. For each frame, Lock must succeed before anything is written, and Unlock comes
 * before Present.
 */
#include "client/render/display.h"

#include "platform/code_page.h"
#include "platform/message_box.h"
#include "platform/window.h"

std::uint8_t g_bDisplay565 = 1;
int g_iBytesPerPixel = 2;
int g_bWindowed = 0;

namespace {

constexpr std::uint32_t kMask555Red = 0x7C00;
constexpr std::uint32_t kMask555Green = 0x03E0;
constexpr std::uint32_t kMask555Blue = 0x001F;

constexpr const char* kDepthTooLowText = "More than 16 bit color is needed to run Quorvane2 V.600";
// "No suitable pixel format was found." in Korean, as the program carries it (code page 949).
constexpr const char* kNoPixelFormatText =
    "\xbf\xc3\xb9\xd9\xb8\xa5 \xc7\xc8\xbc\xbf \xc7\xfc\xbd\xc4\xc0\xbb \xc3\xa3\xc0\xbb \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";

}  // namespace

CDisplay::CDisplay(platform::Window& window, int width, int height)
    : m_hWnd(&window), m_iWidth(width), m_iHeight(height)
{
    m_pDD = window.Display();
    if (!m_pDD) return;
    if (!g_bWindowed) {
        SetDisplayMode(width, height);
        // SetDisplayMode returns no result, so success is read from whether the surfaces now
        // exist.
        if (!m_pDD->HasSurfaces()) {
            m_pDD = nullptr;
            return;
        }
        m_bCreated = 1;
        const platform::PixelMasks masks = platform::MasksOf(m_pDD->Format());
        // Only an exact match of all three 5-5-5 masks gives 0; any other layout is treated as
        // 5-6-5.
        g_bDisplay565 = (masks.red == kMask555Red && masks.green == kMask555Green && masks.blue == kMask555Blue) ? 0 : 1;
        g_iBytesPerPixel = 2;
        return;
    }
    if (!m_pDD->CreateSurfaces(width, height, false)) {
        m_pDD = nullptr;
        return;
    }
    m_bCreated = 1;
    g_bDisplay565 = 1;
    const int depth = m_pDD->DesktopBits();
    // Depths up to 15 get the first message and unlisted ones such as 20 the second. Both post a
    // quit, while the constructor still returns with its surfaces made and g_iBytesPerPixel
    // unchanged.
    if (depth <= 15) {
        platform::ShowMessageBox(kDepthTooLowText, "");
        window.Queue().PostQuit(0);
    } else if (depth == 16) {
        g_iBytesPerPixel = 2;
    } else if (depth == 24) {
        g_iBytesPerPixel = 3;
    } else if (depth == 32) {
        g_iBytesPerPixel = 4;
    } else {
        platform::ShowMessageBox(kNoPixelFormatText, "", platform::MessageBoxIcon::None, platform::CodePage::Cp949);
        window.Queue().PostQuit(0);
    }
}

CDisplay::~CDisplay() { Release(); }

void CDisplay::SetDisplayMode(int width, int height)
{
    // The exclusive full-screen mode: 16 bits per pixel, the surfaces made anew with it (and without a
    // palette).
    if (!m_pDD) return;
    m_pDD->CreateSurfaces(width, height, true);
    // Makes the next SetPalette create a palette for the new surfaces instead of changing the
    // entries of an old one.
    m_bPalette = false;
}

bool CDisplay::Lock(void** pixels, int* pitch)
{
    *pixels = nullptr;
    *pitch = 0;
    if (!m_pDD) return false;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        platform::SurfaceLock lock;
        const platform::SurfaceResult result = m_pDD->Lock(lock);
        if (result == platform::SurfaceResult::Ok) {
            *pixels = lock.pixels;
            *pitch = lock.pitch;
            return true;
        }
        // A lost surface is restored before the next attempt; other failures are simply tried
        // again. After a fourth loss the restore still runs, ready for the next frame.
        if (result == platform::SurfaceResult::Lost) m_pDD->Restore();
    }
    return false;
}

void CDisplay::Unlock()
{
    if (m_pDD) m_pDD->Unlock();
}

// Retries as Lock does, but a frame that fails all four attempts is dropped without telling the
// caller.
void CDisplay::Present()
{
    if (!m_pDD) return;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const platform::SurfaceResult result = m_pDD->Present();
        if (result == platform::SurfaceResult::Ok) return;
        if (result == platform::SurfaceResult::Lost) m_pDD->Restore();
    }
}

void CDisplay::SetPalette(const std::uint8_t* entries)
{
    if (!m_pDD || !m_pDD->HasSurfaces()) return;
    platform::PaletteEntries copy;
    // Reads copy.size() bytes, so the caller's array must be at least that long.
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = entries[i];
    if (!m_bPalette) {
        m_pDD->CreatePalette(copy);
        m_bPalette = true;
    } else {
        m_pDD->SetPaletteEntries(copy);
    }
}

void CDisplay::Release()
{
    if (!m_pDD) return;
    m_pDD->ReleaseSurfaces();
    m_bPalette = false;
    // Cleared so that a second call, such as the destructor's after an explicit Release, does
    // nothing. The back end itself is not deleted here.
    m_pDD = nullptr;
}
