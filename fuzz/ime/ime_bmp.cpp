// The picture loader on arbitrary bytes: a loaded picture draws inside any target without reading or
// writing outside it.
#include <cstdint>
#include <span>
#include <vector>

#include "ime/base/resource/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPicture picture;
    if (!picture.LoadFromBytes(std::span<const std::uint8_t>(data, size))) return 0;
    std::vector<std::uint8_t> buffer(640 * 129);
    const Surface8 target{buffer.data(), 640, 129};
    picture.Draw(target, 0, 0, 1, 2, 3, 4);
    picture.Draw(target, -picture.Width() / 2, 120, 1, 2, 3, 4);
    picture.Draw(target, 630, -5, 1, 2, 3, 4);
    std::vector<std::uint8_t> icon(17 * 17);
    picture.DrawIcon(icon.data(), 3, 3, 1, 2, 3, 4);
    return 0;
}
