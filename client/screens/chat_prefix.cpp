/*
 * Reads an entered line into a ChatPrefixLine and then acts on it. ParseChatPrefix changes nothing
 * outside its result; SendChatPrefixLine stores targets and ring names in CServerData and builds
 * the packet in the CMessage it is given. CompleteChatPrefix and BrowseNameRing later put those
 * stored names back into the entry line. The parsed message is a view, so the entered text must
 * stay unchanged until SendChatPrefixLine has returned.
 */
#include "client/screens/chat_prefix.h"

#include <algorithm>
#include <cstring>

#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"
#include "client/widgets/edit_host.h"

namespace {

constexpr char kWhisperSign = '"';
constexpr char kGuildSign = '#';
constexpr char kOwnGuildSign = '@';
constexpr std::string_view kToGuildLower = "/tg ";
constexpr std::string_view kToGuildUpper = "/TG ";
constexpr int kGameChannel = 0;

// Length of the name at the start of `text`: up to the first blank, at most 12 bytes (the wire field's
// size, cut as a byte count like the field itself).
std::size_t NameLength(std::string_view text) { return std::min({text.find(' '), text.size(), kWireNameSize}); }

// Reads "name separator message" from `text` into `out`: the separator is the one byte after the name;
// returns the name's length.
std::size_t ReadNameAndMessage(std::string_view text, ChatPrefixLine& out)
{
    const std::size_t n = NameLength(text);
    std::memcpy(out.szName, text.data(), n);
    out.szName[n] = '\0';
    // The byte at n is skipped whatever it is: "bob hi" gives "bob" and "hi", while
    // "abcdefghijklmn" gives its first 12 letters, loses the 'm' and leaves "n" as the message.
    // With nothing behind the name the message stays empty.
    if (n < text.size()) out.message = text.substr(n + 1);
    return n;
}

// Stops after 12 bytes, so a name that fills the field without a zero is not read past it.
std::string_view Field(const char* name) { return {name, strnlen(name, kWireNameSize)}; }

void SendWhisper(const ChatPrefixLine& line, const CServerData& data, CMessage& message, WhisperBrackets brackets)
{
    const std::string_view own = Field(data.m_szMyName);
    std::string text;
    text += brackets.open;
    text += own;
    // Pads the name to 12 columns: "bob" gets nine blanks, and the message starts at offset 15 for
    // names of every length.
    text.append(kWireNameSize - own.size(), ' ');
    text += brackets.close;
    text += ' ';
    text += line.message;
    message.SetMessage(C_WAIT_SCHAT);
    message.Body().PutText(line.szName, kWireNameSize, '\0');
    message.Body().PutString(text);
    message.SendMessage1(kGameChannel, 0);
}

void SendGuildLine(const ChatPrefixLine& line, const CServerData& data, CMessage& message)
{
    std::string text = "<";
    text += Field(data.m_szMyName);
    text += "> ";
    text += line.message;
    message.SetMessage(C_WAIT_GUILDCHAT);
    message.Body().PutText(line.szName, kWireNameSize, line.kind == ChatPrefix::OwnGuild ? '\0' : ' ');
    message.Body().PutString(text);
    message.SendMessage1(kGameChannel, 0);
}

}  // namespace

ChatPrefixLine ParseChatPrefix(std::string_view line, const char* ownName, const char* ownGuild)
{
    ChatPrefixLine out;
    if (line.empty()) return out;
    if (line[0] == kWhisperSign) {
        out.kind = ChatPrefix::Whisper;
        const std::size_t n = ReadNameAndMessage(line.substr(1), out);
        out.complete = n > 0 && std::strcmp(out.szName, ownName) != 0 && !out.message.empty();
    } else if (line[0] == kGuildSign && line.size() > 1 && line[1] == ' ') {
        out.kind = ChatPrefix::GuildBlank;
    } else if (line[0] == kGuildSign) {
        // A lone '#' comes here too, with an empty name, and is not complete.
        out.kind = ChatPrefix::Guild;
        out.complete = ReadNameAndMessage(line.substr(1), out) > 0 && !out.message.empty();
    } else if (line[0] == kOwnGuildSign) {
        out.kind = ChatPrefix::OwnGuild;
        const std::string_view guild = Field(ownGuild);
        const std::size_t n = NameLength(guild);
        std::memcpy(out.szName, guild.data(), n);
        out.message = line.substr(1);
        out.complete = true;
    } else if (line.starts_with(kToGuildLower) || line.starts_with(kToGuildUpper)) {
        out.kind = ChatPrefix::ToGuild;
        // Both spellings are four bytes long, so one length strips either.
        out.complete = ReadNameAndMessage(line.substr(kToGuildLower.size()), out) > 0 && !out.message.empty();
    }
    if (out.complete && (out.kind == ChatPrefix::Guild || out.kind == ChatPrefix::ToGuild))
        out.echo = std::strcmp(out.szName, ownGuild) != 0;
    return out;
}

std::string SendChatPrefixLine(const ChatPrefixLine& line, CServerData& data, CMessage& message,
                               WhisperBrackets brackets)
{
    // Stored before the test for completeness, so a whisper without a message still sets the name
    // that a lone sign is later completed with. The whole buffer is copied, terminator included.
    if (line.kind == ChatPrefix::Whisper) std::memcpy(data.m_szWhisperTarget, line.szName, kNameBufferSize);
    if (line.kind == ChatPrefix::Guild) std::memcpy(data.m_szGuildTarget, line.szName, kNameBufferSize);
    if (!line.complete) return {};

    switch (line.kind) {
    case ChatPrefix::Whisper:
        data.PushWhisperTarget(line.szName);
        SendWhisper(line, data, message, brackets);
        return {};
    // Just the '#' form puts its name in the guild ring; "/tg" and '@' lines join at the sending.
    case ChatPrefix::Guild:
        data.PushGuildTarget(line.szName);
        [[fallthrough]];
    case ChatPrefix::ToGuild:
    case ChatPrefix::OwnGuild:
        SendGuildLine(line, data, message);
        break;
    default:
        return {};
    }
    if (!line.echo) return {};
    std::string echo = "<To ";
    echo += line.szName;
    echo += ">: ";
    echo += line.message;
    data.AddChatHistory(echo.data(), static_cast<int>(echo.size()));
    return echo;
}

namespace {

// Null for a character that has no ring, which is how both callers turn away ordinary text.
CNameRing* RingOf(CServerData& data, char sign)
{
    if (sign == kWhisperSign) return &data.m_aWhisperRing;
    if (sign == kGuildSign) return &data.m_aGuildRing;
    return nullptr;
}

// The entry line := sign, name and a blank (a lone sign for an empty name), caret at the end.
void SetPrefixLine(CEditHost& edit, char sign, std::string_view name)
{
    std::string text(1, sign);
    if (!name.empty()) {
        text += name;
        text += ' ';
    }
    edit.SetText(text.c_str());
    // The caret goes by the length the edit line holds after SetText, in case that differs from
    // `text`.
    edit.SetCaret(static_cast<int>(edit.RawText().size()));
}

}  // namespace

bool CompleteChatPrefix(CEditHost& edit, CServerData& data)
{
    const std::string& text = edit.RawText();
    if (text.size() != 1) return false;
    // Copied out because `text` is bound to the edit line's string, which SetPrefixLine replaces.
    const char sign = text[0];
    CNameRing* ring = RingOf(data, sign);
    if (!ring) return false;
    const char* target = sign == kWhisperSign ? data.m_szWhisperTarget : data.m_szGuildTarget;
    if (target[0] == '\0') return false;
    SetPrefixLine(edit, sign, Field(target));
    ring->m_iBrowse = 0;
    return true;
}

bool BrowseNameRing(CEditHost& edit, CServerData& data, int step)
{
    const std::string& text = edit.RawText();
    if (text.empty()) return false;
    const char sign = text[0];
    CNameRing* ring = RingOf(data, sign);
    if (!ring) return false;
    // Held to the number of slots, so a position below `count` is a valid index into m_aszNames.
    const int count = ring->m_iCount < CNameRing::kNames ? ring->m_iCount : CNameRing::kNames;
    if (count <= 0) return false;

    // With three names, Up goes 0, 1, 2, 3 and back to 0, where 3 shows the lone sign; Down from 0
    // goes to 3. A step of 0 counts as Up.
    int position = ring->m_iBrowse + (step < 0 ? -1 : 1);
    if (position > count) position = 0;
    if (position < 0) position = count;
    ring->m_iBrowse = position;
    // Position count is the empty entry after the names.
    SetPrefixLine(edit, sign, position < count ? Field(ring->m_aszNames[position]) : std::string_view());
    return true;
}

void AppendToEntryLine(CEditHost& edit, std::string_view name, std::size_t limit)
{
    char current[CEditHost::kTextBuffer];
    const std::size_t length = edit.GetText(current, sizeof current);
    std::string text(current, length);
    text += name.substr(0, TextPrefixLength(name, kWireNameSize));
    // The name has been cut to its own size already; this second cut takes from the end of the
    // joined line, so the appended name is shortened before the text that was there.
    text.resize(TextPrefixLength(text, limit));
    edit.SetText(text.c_str());
    edit.SetCaret(static_cast<int>(edit.RawText().size()));
}
