// render_smoke DIR: writes the files of one scripted frame into DIR and shows the frame through the
// display on the headless back end in each output format (5-6-5 and 5-5-5 full screen, 24- and 32-bit
// in a window), writing each presented frame as DIR/frame-FORMAT.png for looking at. Exits non-zero when
// a file does not load, the compositor writes outside the surface's rows, or the formats do not show
// the same picture.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/render/display.h"
#include "client/render/graphics_manager.h"
#include "client/data/lzh_codec.h"
#include "platform/backends/headless_window.h"
#include "platform/paths.h"
#include "platform/png_file.h"
#include "tools/testkit/pattern_glyph_source.h"
#include "tools/render_smoke/smoke_scene.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The same colour read back from different formats differs in its low bits: the display widens 5- and
// 6-bit channels by repeating their top bits, the 24- and 32-bit conversions do not, and 5-5-5 keeps one
// bit of green less.
constexpr int kChannelTolerance = 8;

struct Output {
    const char* name;
    platform::PixelFormat format;
    bool windowed;   // 24- and 32-bit surfaces exist only in a window on such a desktop
};

bool SamePicture(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > kChannelTolerance) return false;
    }
    return true;
}

// One frame through the display in this output; the presented frame's pixels, or nothing on failure.
std::vector<std::uint8_t> Show(const Output& output, const std::filesystem::path& dir)
{
    platform::HeadlessOptions headless;
    headless.display.fullScreenFormat = output.format;
    headless.display.desktopFormat = output.format;
    platform::HeadlessWindow window(platform::WindowOptions{}, headless);
    g_bWindowed = output.windowed ? 1 : 0;
    CDisplay display(window, kWidth, kHeight);
    if (!display.m_bCreated) {
        std::fprintf(stderr, "render_smoke: no %s display\n", output.name);
        return {};
    }
    CLzhCodec codecA, codecB;
    testkit::PatternGlyphSource glyphs;
    CGraphicsManager g(&codecA, &codecB, kWidth, kHeight, DisplaySurfaceFormat());
    if (!LoadSmokeData(g)) {
        std::fprintf(stderr, "render_smoke: the scene's files did not load (%s)\n", output.name);
        return {};
    }
    g.SetGlyphSource(&glyphs);
    g.SetBrightness(100);
    DrawSmokeFrame(g);

    void* pixels = nullptr;
    int pitch = 0;
    if (!display.Lock(&pixels, &pitch)) return {};
    g.ComposeFrame(pixels, pitch);
    display.Unlock();
    display.Present();
    const platform::DisplayBackend& back = *window.Display();
    if (back.PitchFaults() != 0) {
        std::fprintf(stderr, "render_smoke: the %s frame was written outside its rows\n", output.name);
        return {};
    }
    const std::string png = (dir / (std::string("frame-") + output.name + ".png")).string();
    std::string error;
    if (!platform::WritePng(png, back.LastPresented(), &error)) {
        std::fprintf(stderr, "render_smoke: %s\n", error.c_str());
        return {};
    }
    std::printf("%s (%d spans)\n", png.c_str(), g.NodeCount());
    return back.LastPresented().ToRgb();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: render_smoke DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::string error;
    if (!WriteSmokeData(dir, &error)) {
        std::fprintf(stderr, "render_smoke: %s\n", error.c_str());
        return 1;
    }
    platform::SetDataFolder(dir.string());

    const Output outputs[] = {
        {"565", platform::PixelFormat::Rgb565, false},
        {"555", platform::PixelFormat::Rgb555, false},
        {"24", platform::PixelFormat::Rgb888, true},
        {"32", platform::PixelFormat::Xrgb8888, true},
    };
    std::vector<std::uint8_t> reference;
    int failures = 0;
    for (const Output& output : outputs) {
        const auto rgb = Show(output, dir);
        if (rgb.empty()) return 1;
        if (reference.empty()) {
            reference = rgb;
        } else if (!SamePicture(reference, rgb)) {
            std::fprintf(stderr, "render_smoke: the %s frame differs from the 5-6-5 frame\n", output.name);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
