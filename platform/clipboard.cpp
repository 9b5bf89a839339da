#include "platform/clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/run_log.h"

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

bool SystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::optional<std::string> SystemText()
{
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string result = text;
    SDL_free(text);
    return result;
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
    if (SystemClipboard()) return SDL_SetClipboardText(utf8.c_str()) == 0;
    State().memory = utf8;
    return true;
}

std::optional<std::string> ClipboardText(CodePage codePage)
{
    // What the clipboard holds comes from outside (in a window, from the desktop): a recorded run keeps
    // it where it is read, and a replay reads it from the record.
    const std::optional<std::string> utf8 = LoggedText(RunValue::ClipboardText, [] {
        std::unique_lock lock(State().mutex);
        if (auto get = State().provider.get) {
            lock.unlock();
            return get();
        }
        return SystemClipboard() ? SystemText() : State().memory;
    });
    if (!utf8) return std::nullopt;
    return FromUtf8(*utf8, codePage);
}

void SetClipboardProvider(ClipboardProvider provider)
{
    std::lock_guard lock(State().mutex);
    State().provider = std::move(provider);
}

}  // namespace platform
