// The waiting room's chat log: 120 lines, oldest first, each with its colour, and the rule that decides
// whether a line is added (ignore list, chat filter, special senders) and in which colour.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/text_field.h"
#include "client/screens/wait_mode.h"
#include "client/screens/wait_texts.h"

namespace {

constexpr int kFilterGreyOthers = 1;
constexpr int kFilterFriendsOnly = 2;
// The special senders whose lines pass every filter: entries 5, 6 and 7 of the listed names.
constexpr int kFirstListedSender = 5;
constexpr int kLastListedSender = 7;
constexpr std::string_view kNotifyPrefix = "[   Notify   ]";
constexpr std::uint16_t kNotifyColour = MakeColor565(198, 239, 115);
constexpr std::uint16_t kFriendColour = MakeColor565(239, 227, 174);
constexpr std::size_t kFormattedBytes = 256;

bool IsListedSender(const char* sender)
{
    for (int n = kFirstListedSender; n <= kLastListedSender; ++n)
        if (IsListedNameField(sender, n) == 0) return true;
    return false;
}

// The sender field without the blanks that pad it.
std::string_view SenderName(const char* sender)
{
    const std::string_view field(sender, FieldLength(sender, kWireNameSize));
    return field.substr(0, std::min(field.size(), field.find(' ')));
}

std::uint16_t ColourOfCode(std::uint16_t code)
{
    switch (code) {
    case GWaitMode::kCodeNotify: return kNotifyColour;
    case GWaitMode::kCodeFriend: return kFriendColour;
    case GWaitMode::kCodeWhite: return GWaitMode::kWhite;
    default: return code;
    }
}

}  // namespace

bool GWaitMode::AddChatLine(const char* text, std::uint16_t colour, int length)
{
    if (!text || length < 0) return false;
    CGameApp& app = *g_pApp;
    const CGameData& gameData = *app.m_pGameData;
    const std::string_view line(text, FieldLength(text, static_cast<std::size_t>(length)));

    // Bytes 1-12 name the sender ("[%-12s] %s"); a line too short to hold them names nobody.
    char sender[kNameBufferSize] = {};
    const bool hasSender = line.size() >= 1 + kWireNameSize;
    if (hasSender) std::memcpy(sender, line.data() + 1, kWireNameSize);
    const bool listed = hasSender && IsListedSender(sender);
    const bool friendLine = hasSender && gameData.IsFriendName(sender);
    // Every chat line starts with its bracket, so the own name is looked for where the sender stands.
    const std::string_view myName(app.m_pServerData->m_szMyName);
    const bool ownLine = hasSender && !myName.empty() && SenderName(sender) == myName;

    if (hasSender && gameData.FindExcludedId(sender) && !listed) return false;
    const int filter = gameData.m_byChatFilter;
    const bool chatLine = line.starts_with('[') && colour != kWhisperColour;
    const bool notify = line.starts_with(kNotifyPrefix);
    if (filter == kFilterFriendsOnly && chatLine && !friendLine && !ownLine && !listed && !notify) return false;
    if (notify) return false;
    if (colour == kWhite && listed) return false;
    if (colour == kWhite && (friendLine || ownLine))
        colour = kCodeFriend;
    else if (filter == kFilterGreyOthers && chatLine)
        colour = kGreyedColour;

    std::memmove(m_aChatLog[0], m_aChatLog[1], sizeof m_aChatLog - sizeof m_aChatLog[0]);
    std::memmove(m_aiChatColour, m_aiChatColour + 1, sizeof m_aiChatColour - sizeof m_aiChatColour[0]);
    char* last = m_aChatLog[kLogLines - 1];
    std::memset(last, 0, kLogWidth);
    CopyTextCut(last, kLogTextBytes + 1, line.data(), line.size());
    m_aiChatColour[kLogLines - 1] = ColourOfCode(colour);
    DebugPrint("%.*s : [%x] \n", static_cast<int>(line.size()), line.data(), colour);
    return true;
}

std::string_view GWaitMode::LogLine(int row) const
{
    if (row < 0 || row >= kLogLines) return {};
    return {m_aChatLog[row], FieldLength(m_aChatLog[row], kLogWidth)};
}

void GWaitMode::AddStatus(int entry, std::uint16_t colour)
{
    AddChatLine(std::string_view(WaitString(g_pApp->m_pGameData->m_iLanguage, entry)), colour);
}

void GWaitMode::AddFormatted(std::uint16_t colour, const char* format, ...)
{
    char line[kFormattedBytes];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    AddChatLine(line, colour, static_cast<int>(FieldLength(line, sizeof line)));
}
