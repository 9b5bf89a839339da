// Picture files as the store reads them: a damaged file loads nothing, and whatever loads draws and
// composes without reading outside its planes.
#include <cstdint>
#include <span>
#include <vector>

#include "client/render/graphics_manager.h"
#include "client/data/lzh_codec.h"
#include "client/render/picture_file.h"

// Decodes the input as pictures and draws each one four ways, some at positions hanging over the
// edges of the 640x480 surface, before composing once. The codec, manager and surface are static
// and serve every input. The pictures are therefore unloaded at the end, since the next input
// counts its ids from 0 again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CLzhCodec codec;
    static CGraphicsManager g(nullptr, nullptr, 640, 480);
    static std::vector<std::uint8_t> surface(640 * 480 * 2);
    static const bool ready = [] {
        RotationTables tables;
        for (int n = 0; n < kRotationSteps; ++n) tables.afCos[static_cast<std::size_t>(n)] = 1.0f;
        // Step 90 becomes a quarter turn, sine 1 and cosine 0. The loop below rotates only by 90
        // for odd ids and 0 for even ones.
        tables.afSin[90] = 1.0f;
        tables.afCos[90] = 0.0f;
        g.SetRotationTables(tables);
        return true;
    }();
    (void)ready;

    auto frames = ReadPictureFrames(std::span(data, size), 0, codec);
    if (!frames) return 0;
    g.BeginFrame(0);
    int id = 0;
    for (auto& frame : *frames) {
        g.AddPicture(std::move(frame));
        g.DrawPicture(id, -5, 470, 10, id & 1, nullptr);
        g.DrawPictureBlended(id, 600, -3, 0x1234, 11, 1, nullptr);
        g.DrawPictureTranslucent(id, 100, 100, 1 + id % 4, 0, nullptr);
        g.DrawPictureRotated(id, 320, 240, id % 2 ? 90 : 0, 12, nullptr);
        ++id;
    }
    g.ComposeFrame(surface.data(), 640 * 2);
    g.UnloadPictures(0);
    return 0;
}
