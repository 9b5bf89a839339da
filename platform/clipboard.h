// The system clipboard's text. The game's side is bytes in a code page; the clipboard holds UTF-8, so
// text copied in one code page pastes correctly in another. Backed by SDL's clipboard while SDL's video
// is up (in whichever module calls it: SDL's state is shared), otherwise by memory (headless).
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
// Tests stand in for the system clipboard with a provider; an empty provider gives the default above.
void SetClipboardProvider(ClipboardProvider provider);

}  // namespace platform
