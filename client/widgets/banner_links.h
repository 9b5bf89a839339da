// The two advertising strips at the top of the screens: the right strip's address per screen from
// bannerURL.dat, the pointer shape over the strips, and which address a click on them opens.
#pragma once

#include <string>

class CBannerRotator;

class CBannerLinks {
public:
    static constexpr const char* kFileName = "bannerURL.dat";
    static constexpr int kLineBytes = 254;

    // Line `line` (from 1) of bannerURL.dat, cut at its first control byte or byte with the top bit set.
    // Without the file: the default address (empty when this program has none). A line the file does
    // not have gives an empty text.
    static std::string ReadUrl(int line);
};

// The longest address a strip click opens.
inline constexpr std::size_t kBannerClickUrlBytes = 99;

// True over one of the two strips (where the pointer takes the link shape).
bool IsOverBannerStrip(int x, int y);
// The pointer shape for a mouse move in screen `mode`: the link shape over the strips, the animated
// pointer elsewhere, and `shape` unchanged in the screens without strips.
int BannerCursorShape(int mode, int x, int y, int shape);
// The address a left-button press at (x, y) in screen `mode` opens, or empty when it opens nothing.
std::string BannerClickUrl(int mode, int x, int y, const CBannerRotator& rotator);
// A left-button press at (x, y) in screen `mode`: opens the strip's address in the browser (http and https
// only) when the press is on a strip that has one. True when an address was handed to the opener.
bool OpenBannerClick(int mode, int x, int y, const CBannerRotator& rotator);
