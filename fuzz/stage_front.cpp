// A stage's front file as the terrain takes it: whatever picture file it is, the rows are refused or
// built, and queries, craters, span rows and drawing stay inside the world and the terrain's buffers.
#include <cstdint>
#include <span>
#include <vector>

#include "client/battle/terrain.h"
#include "client/data/lzh_codec.h"
#include "client/render/graphics_manager.h"
#include "client/render/picture_file.h"
#include "platform/random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CLzhCodec codec;
    static CGraphicsManager g(nullptr, nullptr, 640, 480);
    static platform::RandomGenerator random;
    static CTerrain terrain(random);

    auto frames = ReadPictureFrames(std::span(data, size), CTerrain::kFrontPicture, codec, 2);
    if (!frames || frames->size() < 2) return 0;
    if (!terrain.BuildRows(*(*frames)[0], *(*frames)[1])) return 0;

    // Positions from the input's first bytes, spread over the world and past its edges.
    const auto at = [&](std::size_t i) { return static_cast<int>(data[i % size]) * 13 - 300; };
    const int width = terrain.Width();
    for (int i = 0; i < 8; ++i) {
        const int x = at(i) * width / 3000;
        const int y = at(i + 8) * 4;
        (void)terrain.PixelAt(x, y);
        (void)terrain.FindGroundBelow(x, y);
        (void)terrain.FindSurface(x, y);
        terrain.CarveCrater(x, y, at(i + 16) / 4);
        terrain.CarveRun(x, y, at(i + 24));
    }
    terrain.EncodeDirtyRows();
    terrain.SetCameraTarget(at(3) * 10, at(4) * 4, 1);
    terrain.UpdateCamera();
    g.BeginFrame(0);
    terrain.Draw(&g, data[0] & 1);
    terrain.DrawShaken(&g, at(5), at(6), false);
    (void)terrain.FirstSolidRow();
    terrain.UnloadStage(nullptr);
    return 0;
}
