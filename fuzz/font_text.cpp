// chFont.dat as the fonts read it, and any bytes drawn as text with it: a lead byte at the end of the
// bytes never makes a text routine read past them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/framework/graphics_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CGraphicsManager g(nullptr, nullptr, 640, 480);
    g.Fonts().SetChFont(std::vector<std::uint8_t>(data, data + size));
    // The text is the last bytes of the input, in a buffer of exactly their length (no terminator).
    const std::size_t length = std::min<std::size_t>(size, CGraphicsManager::kMaxTextLength);
    auto text = std::make_unique<char[]>(length ? length : 1);
    if (length) std::memcpy(text.get(), data + size - length, length);
    g.BeginFrame(0);
    g.DrawText(-10, 5, text.get(), 0xFFFF, 10, nullptr, static_cast<int>(length));
    // The other routines read up to a terminator.
    std::vector<char> terminated(data + size - length, data + size);
    terminated.push_back('\0');
    g.DrawTextWide(0, 30, terminated.data(), 0xFFFF, 10, nullptr);
    g.DrawTextLarge(0, 60, terminated.data(), 0xFFFF, 10, nullptr);
    g.DrawTextSmall(0, 90, terminated.data(), 0xFFFF, 10, nullptr);
    return 0;
}
