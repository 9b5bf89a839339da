// chFont.dat as the fonts read it, and any bytes drawn as text with it: a lead byte at the end of the
// bytes never makes a text routine read past them, glyph rows laid side by side stay inside the frame
// and its clip rectangle, and drawing over the text's ink spans, composing and hit-testing them stay
// inside their nodes and sources.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/render/glyph_source.h"
#include "client/render/graphics_manager.h"

namespace {

// Glyphs made of the input's first bytes: every text byte gets the same dense or sparse pattern.
struct InputGlyphs : CGlyphSource {
    const std::uint8_t* Glyph8x16(const char*) const override { return bytes.data(); }
    const std::uint8_t* Glyph16x16(const char*) const override { return bytes.data(); }
    std::array<std::uint8_t, kGlyph16x16Bytes> bytes{};
};

int Signed(const std::uint8_t* data, std::size_t size, std::size_t i)
{
    return i < size ? static_cast<std::int8_t>(data[i]) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CGraphicsManager g(nullptr, nullptr, 640, 480);
    static InputGlyphs glyphs;
    g.SetGlyphSource(&glyphs);
    if (size) std::memcpy(glyphs.bytes.data(), data, std::min(size, glyphs.bytes.size()));
    g.Fonts().SetChFont(std::vector<std::uint8_t>(data, data + size));
    // The text is the last bytes of the input, in a buffer of exactly their length (no terminator).
    const std::size_t length = std::min<std::size_t>(size, CGraphicsManager::kMaxTextLength);
    auto text = std::make_unique<char[]>(length ? length : 1);
    if (length) std::memcpy(text.get(), data + size - length, length);
    g.BeginFrame(0);
    // A clip rectangle and a start from the input, at times outside the frame.
    g.m_iClipLeft = Signed(data, size, 0) * 4;
    g.m_iClipRight = 640 + Signed(data, size, 1) * 4;
    g.m_iClipTop = Signed(data, size, 2);
    g.m_iClipBottom = 480 + Signed(data, size, 3);
    const int x = Signed(data, size, 4) * 8;
    g.DrawText(x, 5, text.get(), 0xFFFF, 10, nullptr, static_cast<int>(length));
    // The other routines read up to a terminator.
    std::vector<char> terminated(data + size - length, data + size);
    terminated.push_back('\0');
    g.DrawTextWide(x, 30, terminated.data(), 0xFFFF, 10, nullptr);
    g.DrawTextLarge(x, 60, terminated.data(), 0xFFFF, 10, nullptr);
    g.DrawTextSmall(x, 90, terminated.data(), 0xFFFF, 10, nullptr);
    g.DrawText(x, 470, text.get(), 0x1234, 5, nullptr, static_cast<int>(length));
    // Drawing over the text rows: a run between the text and what lies beneath it splits their ink,
    // shading and a nearer run cut it.
    const int over = Signed(data, size, 5) * 4;
    const int length2 = Signed(data, size, 6) * 4;
    for (int line = 5; line < 21; ++line) g.InsertSolid(over, line, length2, 0x4321, 5, nullptr);
    g.ShadeSpans(over + 3, 8, length2, 0x0000, 1, nullptr);
    g.InsertSolid(over + 7, 9, length2 / 2, 0x0F0F, 20, nullptr);
    static std::vector<std::uint8_t> surface(640 * 480 * 2);
    g.ComposeFrame(surface.data(), 640 * 2);
    (void)g.ObjectAtPoint(x + 3, 7);
    g.m_iClipLeft = 0;
    g.m_iClipRight = 640;
    g.m_iClipTop = 0;
    g.m_iClipBottom = 480;
    return 0;
}
