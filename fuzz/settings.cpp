// The settings parser on arbitrary text: it reports and keeps defaults, never reads out of bounds.
#include <cstdint>
#include <string_view>

#include "client/base/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> messages;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GameSettings s = ParseSettings(text, "fuzz", &messages);
    for (int n = 0; n < kListedNameCount; ++n) (void)s.ListedName(n);
    return 0;
}
