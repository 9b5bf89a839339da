/*
 * Sorts a chat frame by its bytes alone and changes nothing. Each public reader applies its own
 * size limit, then gives ReadKickForm the offsets of its marker and name.
 */
#include "client/screens/chat_kick.h"

#include <cstring>
#include <string_view>

#include "client/base/text_field.h"
#include "client/base/wire_text.h"

namespace {

constexpr std::size_t kWaitChatMax = 127;
constexpr std::size_t kWaitChatMarker = 0;
constexpr std::size_t kWaitChatName = 13;
constexpr std::size_t kChatChattingLimit = 70;   // this size and above is ignored
constexpr std::size_t kChatChattingMarker = 1;
constexpr std::size_t kChatChattingName = 2;

ChatFrame ReadKickForm(const std::uint8_t* body, std::size_t size, std::size_t marker, std::size_t nameAt,
                       const char* ownName)
{
    // A room frame of one byte has a slot but no marker and counts as a line.
    if (size <= marker) return size == 0 ? ChatFrame::Ignored : ChatFrame::Line;
    if (body[marker] != 0) return ChatFrame::Line;
    // The waiting room's form needs 13 + 12 = 25 bytes, the room's 2 + 12 = 14.
    if (size < nameAt + kWireNameSize) return ChatFrame::Ignored;
    const char* field = reinterpret_cast<const char*>(body + nameAt);
    const std::string_view name(field, FieldLength(field, kWireNameSize));
    // Both names are held to 12 bytes, so an own name without a terminator in that range still
    // compares correctly.
    return name == std::string_view(ownName, strnlen(ownName, kWireNameSize)) ? ChatFrame::KickSelf
                                                                               : ChatFrame::KickOther;
}

}  // namespace

ChatFrame ReadWaitChat(const std::uint8_t* body, std::size_t size, const char* ownName)
{
    if (size > kWaitChatMax) return ChatFrame::Ignored;
    return ReadKickForm(body, size, kWaitChatMarker, kWaitChatName, ownName);
}

ChatFrame ReadChatChatting(const std::uint8_t* body, std::size_t size, const char* ownName)
{
    if (size >= kChatChattingLimit) return ChatFrame::Ignored;
    return ReadKickForm(body, size, kChatChattingMarker, kChatChattingName, ownName);
}
