/*
 * Each box is recorded first, then converted to UTF-8 and offered to the installed presenter; with
 * no presenter, or when it returns false, the box becomes a line on standard error. One mutex
 * guards the presenter and the records, which all threads share.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct BoxState {
    std::mutex mutex;
    MessageBoxPresenter presenter;
    std::vector<MessageBoxRecord> records;
    // Limits the notice about failed presenting to one per run; clearing the records does not
    // reset it.
    bool fallbackNoted = false;
};

BoxState& State()
{
    static BoxState state;
    return state;
}

const char* IconWord(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::None: break;
    }
    return "message";
}

}  // namespace

void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon, CodePage codePage)
{
    MessageBoxPresenter presenter;
    {
        std::lock_guard lock(State().mutex);
        State().records.push_back(MessageBoxRecord{std::string(text), std::string(caption), icon, codePage});
        // Copied so that the call below runs without the lock: a box may stay open for long, and a
        // presenter that called back into these functions would otherwise block on the mutex.
        presenter = State().presenter;
    }
    const std::string utf8Text = ToUtf8(text, codePage);
    const std::string utf8Caption = ToUtf8(caption, codePage);
    if (presenter) {
        if (presenter(utf8Text, utf8Caption, icon)) return;
        std::lock_guard lock(State().mutex);
        if (!State().fallbackNoted) {
            State().fallbackNoted = true;
            std::fputs("message boxes cannot be shown on this desktop: they go to standard error\n", stderr);
        }
    }
    std::fprintf(stderr, "[%s] %s: %s\n", IconWord(icon), utf8Caption.c_str(), utf8Text.c_str());
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    std::lock_guard lock(State().mutex);
    State().presenter = std::move(presenter);
}

std::vector<MessageBoxRecord> RecordedMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    return State().records;
}

void ClearRecordedMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    State().records.clear();
}

}  // namespace platform
