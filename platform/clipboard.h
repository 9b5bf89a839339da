// The system clipboard's text. The game's side is bytes in a code page; the clipboard holds UTF-8, so
// text copied in one code page pastes correctly in another. Backed by SDL while an SDL window provides
// it, otherwise by memory (headless, tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace platform {

// False when the clipboard could not be set.
bool SetClipboardText(std::string_view text, CodePage codePage);
// The clipboard's text in the code page; nothing when it holds no text.
std::optional<std::string> ClipboardText(CodePage codePage);

struct ClipboardProvider {
    std::function<bool(const std::string& utf8)> set;
    std::function<std::optional<std::string>()> get;
};
// Installed by a window back end; an empty provider means the clipboard in memory.
void SetClipboardProvider(ClipboardProvider provider);

}  // namespace platform
