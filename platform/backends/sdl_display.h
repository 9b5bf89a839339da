// The display of an SDL window: the back surface in memory is uploaded at each present into a streaming
// texture of the same pixel format and drawn scaled onto the window, as large as its 4:3 aspect allows
// (bars beside it). The exclusive full-screen mode gives 5-6-5 frames; a window takes the desktop's format.
#pragma once

#include <memory>

#include "platform/display_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

class SdlDisplay final : public DisplayBackend {
public:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlDisplay() override;
    int DesktopBits() const override;
    // The renderer lost its textures (device reset): locks and presents report a lost surface until
    // the caller restores it.
    void DeviceReset() { MarkLost(); }

protected:
    std::optional<PixelFormat> ChooseFormat(bool fullScreen) override;
    bool CreateDeviceSurfaces(int width, int height, PixelFormat format) override;
    SurfaceResult ShowFrame(const Frame& back) override;
    bool RestoreDevice() override;
    void ReleaseDevice() override;

private:
    bool MakeTexture();

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormat::Rgb565;
};

}  // namespace platform
