/*
 * Shows finished frames through an SDL renderer by way of one streaming texture.
 * CreateDeviceSurfaces remembers size and format and makes the texture; ShowFrame uploads the
 * frame into it and draws it scaled into the window. RestoreDevice builds the texture again from
 * the remembered values, so it depends on an earlier CreateDeviceSurfaces. The window and renderer
 * are passed in and are not destroyed here.
 */
#include "platform/backends/sdl_display.h"

#include <SDL.h>

#include "platform/frame_fit.h"

namespace platform {
namespace {

// The packed SDL formats are named by the bits of a word and the 24-bit ones by byte order, which
// is why Rgb888 maps to BGR24.
Uint32 SdlFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb565: return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::Rgb555: return SDL_PIXELFORMAT_RGB555;
    case PixelFormat::Rgb888: return SDL_PIXELFORMAT_BGR24;      // bytes B, G, R
    case PixelFormat::Xrgb8888: return SDL_PIXELFORMAT_RGB888;   // words 0x00RRGGBB
    }
    return SDL_PIXELFORMAT_RGB565;
}

}  // namespace

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}

SdlDisplay::~SdlDisplay() { ReleaseDevice(); }

int SdlDisplay::DesktopBits() const
{
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(m_window);
    // A negative index means SDL could not tell the window's display, so the first one is asked. A
    // result of 0 makes ChooseFormat fall to its default, Xrgb8888.
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
    // Desktops report 32 bits for four bytes per pixel, whatever SDL counts as used.
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    if (bytes == 4) return 32;
    if (bytes == 3) return 24;
    // Reached by the two-byte modes, where 15 and 16 bits must stay apart for ChooseFormat.
    return SDL_BITSPERPIXEL(mode.format);
}

std::optional<PixelFormat> SdlDisplay::ChooseFormat(bool fullScreen)
{
    if (fullScreen) return PixelFormat::Rgb565;
    switch (DesktopBits()) {
    case 15: return PixelFormat::Rgb555;
    case 16: return PixelFormat::Rgb565;
    case 24: return PixelFormat::Rgb888;
    default: return PixelFormat::Xrgb8888;
    }
}

bool SdlDisplay::MakeTexture()
{
    // The old texture goes first; if creating the new one fails, m_texture is null and ShowFrame
    // reports a lost surface until a restore succeeds.
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SdlFormat(m_format), SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    return m_texture != nullptr;
}

bool SdlDisplay::CreateDeviceSurfaces(int width, int height, PixelFormat format)
{
    m_width = width;
    m_height = height;
    m_format = format;
    return MakeTexture();
}

SurfaceResult SdlDisplay::ShowFrame(const Frame& back)
{
    if (!m_texture) return SurfaceResult::Lost;
    // The null rectangle updates the whole texture; the pitch lets SDL step over padding at the
    // end of each row.
    if (SDL_UpdateTexture(m_texture, nullptr, back.bytes.data(), back.pitch) != 0) return SurfaceResult::Failed;
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // The window may have any size: the frame goes where it fits with its aspect kept, the rest is black.
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return SurfaceResult::Failed;
    const FrameRect fit = FitFrame(width, height);
    const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    if (SDL_RenderCopy(m_renderer, m_texture, nullptr, &target) != 0) return SurfaceResult::Failed;
    SDL_RenderPresent(m_renderer);
    return SurfaceResult::Ok;
}

bool SdlDisplay::RestoreDevice() { return MakeTexture(); }

void SdlDisplay::ReleaseDevice()
{
    if (m_texture) SDL_DestroyTexture(m_texture);
    // Nulled so that a second release, such as the destructor's after an explicit one, does not
    // destroy the texture twice.
    m_texture = nullptr;
}

}  // namespace platform
