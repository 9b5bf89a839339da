// The notice ticker's script parser on arbitrary text, then a few rotations and colour look-ups.
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/data/mini_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto ticker = std::make_unique<CMiniNotice>();
    ticker->Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    ticker->m_iDelay = ticker->m_iDelay != 0 ? 1 : 0;   // hand notices out quickly
    for (int tick = 0; tick < 100; ++tick) {
        int count = 0;
        const char* lines[CMiniNotice::kMaxLines] = {};
        std::uint16_t colours[CMiniNotice::kMaxLines] = {};
        ticker->NextWaitNotice(count, lines, colours);
        ticker->NextPlayNotice(count, lines, colours);
        for (int i = 0; i < count && i < CMiniNotice::kMaxLines; ++i) (void)ticker->PlayNoticeColor(lines[i] ? lines[i] : "");
    }
    return 0;
}
