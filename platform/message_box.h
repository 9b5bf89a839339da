// Message boxes: shown by the desktop while a window back end provides a presenter (SDL), written to
// standard error otherwise (headless, or when the desktop cannot show one). Every box is recorded so
// tests can check what the program told its user.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace platform {

enum class MessageBoxIcon { None, Error, Warning, Information };

struct MessageBoxRecord {
    std::string text;       // as given, in `codePage`
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
    CodePage codePage = CodePage::Gbk;
};

// Shows the box and returns once the user closed it. The texts are bytes in `codePage`.
void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon = MessageBoxIcon::None,
                    CodePage codePage = CodePage::Gbk);

// Shows a box with UTF-8 texts; false when it could not be shown.
using MessageBoxPresenter =
    std::function<bool(const std::string& text, const std::string& caption, MessageBoxIcon icon)>;
// Installed by a window back end that can show boxes; an empty presenter means standard error.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace platform
