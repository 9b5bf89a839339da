/*
 * Moves clipboard text both ways in one fixed code page and turns the platform's results into
 * plain ints.
 */
#include "client/app/ime_clipboard.h"

#include <optional>
#include <string>

#include "client/base/text_bytes.h"
#include "platform/clipboard.h"

namespace {

// The input-method library keeps its texts in this code page.
constexpr platform::CodePage kImeCodePage = platform::CodePage::Big5;

}  // namespace

int InputMethodClipboardRead(char* buffer, int size)
{
    // A null buffer or one without room for the terminator gets the same -1 as a missing text.
    if (buffer == nullptr || size <= 0) return -1;
    const std::optional<std::string> text = platform::ClipboardText(kImeCodePage);
    if (!text) return -1;
    return static_cast<int>(CopyCText(buffer, static_cast<std::size_t>(size), text->c_str()));
}

int InputMethodClipboardWrite(const char* text)
{
    return platform::SetClipboardText(text ? text : "", kImeCodePage) ? 1 : 0;
}
