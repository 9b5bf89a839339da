#include "platform/clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct ClipboardState {
    std::mutex mutex;
    ClipboardProvider provider;
    std::optional<std::string> memory;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

}  // namespace

bool SetClipboardText(std::string_view text, CodePage codePage)
{
    const std::string utf8 = ToUtf8(text, codePage);
    std::unique_lock lock(State().mutex);
    if (auto set = State().provider.set) {
        lock.unlock();
        return set(utf8);
    }
    State().memory = utf8;
    return true;
}

std::optional<std::string> ClipboardText(CodePage codePage)
{
    std::unique_lock lock(State().mutex);
    std::optional<std::string> utf8;
    if (auto get = State().provider.get) {
        lock.unlock();
        utf8 = get();
    } else {
        utf8 = State().memory;
    }
    if (!utf8) return std::nullopt;
    return FromUtf8(*utf8, codePage);
}

void SetClipboardProvider(ClipboardProvider provider)
{
    std::lock_guard lock(State().mutex);
    State().provider = std::move(provider);
}

}  // namespace platform
