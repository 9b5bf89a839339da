/*
 * Turns a pointer position and screen mode into a cursor shape or a link. The left strip asks the
 * rotator for its address; the right strip uses the mode as a line number in the address file,
 * which is read anew at each click.
 */
#include "client/widgets/banner_links.h"

#include <fstream>

#include "client/widgets/banner_rotator.h"
#include "client/widgets/cursor.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "client/base/game_settings.h"

namespace {
constexpr unsigned char kFirstTextByte = 21;

struct Strip {
    int left, right, top, bottom;   // inclusive
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Strip kLeftStrip = {5, 165, 5, 61};
constexpr Strip kRightStrip = {170, 636, 5, 61};
// One row taller at both ends than the strip drawn for the pointer: a click at y = 4 or 62 opens
// the link although the pointer shows no link shape.
constexpr Strip kRightClick = {170, 636, 4, 62};

// Screens in which the pointer does not change over the strips.
bool KeepsCursor(int mode)
{
    return mode == 0 || mode == 6 || mode == 8 || mode >= 13;
}
// Screens in which the strips open their links.
bool OpensLinks(int mode)
{
    // Mode 12 fails both tests: the pointer changes there, but clicks open nothing.
    return mode >= 1 && mode <= 11 && mode != 6 && mode != 8;
}
}  // namespace

std::string CBannerLinks::ReadUrl(int line)
{
    std::ifstream file(platform::DataPath(kFileName), std::ios::binary);
    if (!file) return Profile().bannerAddresses ? CurrentSettings().bannerDefaultUrl : std::string();
    std::string text;
    bool found = false;
    // `found` becomes true only when the requested line itself was read, so a shorter file or a
    // line below 1 gives an empty text.
    for (int n = 1; n <= line && std::getline(file, text); ++n) found = n == line;
    if (!found) return {};
    if (text.size() > static_cast<std::size_t>(kLineBytes)) text.resize(kLineBytes);
    std::size_t end = 0;
    // As signed values, bytes from 0x80 up are negative and end the text just as those below 21
    // do. This also drops the carriage return (13) that binary reading leaves at a line's end.
    while (end < text.size() && static_cast<signed char>(text[end]) >= static_cast<signed char>(kFirstTextByte))
        ++end;
    text.resize(end);
    return text;
}

bool IsOverBannerStrip(int x, int y)
{
    return kLeftStrip.Contains(x, y) || kRightStrip.Contains(x, y);
}

int BannerCursorShape(int mode, int x, int y, int shape)
{
    if (KeepsCursor(mode)) return shape;
    return IsOverBannerStrip(x, y) ? kCursorLink : kCursorAnimated;
}

std::string BannerClickUrl(int mode, int x, int y, const CBannerRotator& rotator)
{
    if (!OpensLinks(mode)) return {};
    std::string url;
    if (kLeftStrip.Contains(x, y))
        url = rotator.CurrentUrl();
    else if (kRightClick.Contains(x, y))
        url = CBannerLinks::ReadUrl(mode);
    // A longer address is shortened to its first 99 bytes and still opened, not refused.
    if (url.size() > kBannerClickUrlBytes) url.resize(kBannerClickUrlBytes);
    return url;
}

bool OpenBannerClick(int mode, int x, int y, const CBannerRotator& rotator)
{
    const std::string url = BannerClickUrl(mode, x, y, rotator);
    return !url.empty() && platform::OpenLink(url);
}
