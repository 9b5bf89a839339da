// The chat-line forms the room, the waiting room and the play screen share: a whisper ('"name text'), a
// line to a named guild ('#guild text'), to the own guild ('@text') and "/tg guild text"; the completion
// of a lone '"' or '#' with the last target, the Up/Down browse of the recent names, and a picked name
// appended to the entry line. What differs between the screens (the whisper's brackets, the cut of the
// entry line, what each screen shows) is passed in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "client/base/wire_text.h"

class CEditHost;
class CMessage;
class CServerData;

enum class ChatPrefix {
    None,         // no prefix form: the screen's own line
    Whisper,      // '"' name separator message
    Guild,        // '#' name separator message
    GuildBlank,   // '#' and a blank: the room and the play screen do nothing (the line stays); the
                  // waiting room treats it as a plain line
    OwnGuild,     // '@' message (which may be empty)
    ToGuild,      // "/tg " or "/TG ", name, separator, message
};

// An entered line read for its prefix. A name is the text after the sign up to the first blank, at most
// 12 bytes (a byte count, as the wire field's); the separator is the one byte right after it (the blank,
// or the byte after 12 bytes of name); the message is everything after the separator.
struct ChatPrefixLine {
    ChatPrefix kind = ChatPrefix::None;
    // Whisper target, guild name; for '@' the own guild up to its first blank.
    char szName[kNameBufferSize] = {};
    std::string_view message;   // a view into the parsed line
    // A message goes out: Whisper with a name that is not the own name and a message; Guild and ToGuild
    // with a name and a message; OwnGuild always.
    bool complete = false;
    // A complete Guild or ToGuild line to another guild than the own: echoed as "<To %s>: %s".
    bool echo = false;
};

// Reads the prefix form of `line` (the entry line, at most 127 bytes). Slash commands are the screen's
// own: only "/tg " and "/TG " are read here.
ChatPrefixLine ParseChatPrefix(std::string_view line, const char* ownName, const char* ownGuild);

// The brackets around the own name in a whisper's line: the room "<%-12s> %s", the waiting room
// "[%-12s] %s", the play screen "{%-12s} %s".
struct WhisperBrackets {
    char open;
    char close;
};
inline constexpr WhisperBrackets kRoomWhisper{'<', '>'};
inline constexpr WhisperBrackets kWaitWhisper{'[', ']'};
inline constexpr WhisperBrackets kPlayWhisper{'{', '}'};

// Carries out a parsed prefix line as every screen does. Whisper and Guild store their name as the
// whisper or guild target (also when nothing is sent). A complete Whisper or Guild line puts its name at
// the front of its ring. A complete line is sent on channel 0, not enciphered: C_WAIT_SCHAT (the target
// in 12 bytes zero-padded, then "<%-12s> %s" of the own name and the message, in the given brackets) or
// C_WAIT_GUILDCHAT (the guild name in 12 bytes, blank-padded, zero-padded for '@', then "<%s> %s").
// For an echoed guild line, "<To %s>: %s" is added to the chat history and returned, for the screen to
// show in its own row or log; otherwise the result is empty. None and GuildBlank do nothing.
std::string SendChatPrefixLine(const ChatPrefixLine& line, CServerData& data, CMessage& message,
                               WhisperBrackets brackets);

// Completes an entry line that is a lone '"' or '#' to '"target ' or '#guild ' with the last whisper or
// guild target, caret at the end, that ring's browse position back to 0. Nothing when the target is empty
// or the line is anything else. Returns true when it completed (the screen then clears its pending flag).
bool CompleteChatPrefix(CEditHost& edit, CServerData& data);

// Up (`step` +1) or Down (-1) through the recent names while the entry line begins with '"' (whisper
// ring) or '#' (guild ring). The positions are 0..count; position count is an empty entry, shown as the
// lone prefix; past count the position wraps to 0, below 0 to count. The line becomes '"name ' or
// '#name ' with the caret at the end. An empty ring changes nothing. Returns true when the line changed.
bool BrowseNameRing(CEditHost& edit, CServerData& data, int step);

// Appends a picked name (up to its first zero, at most 12 bytes) to the entry line, cuts the result to
// `limit` bytes on a character boundary and puts the caret at its end. The room cuts at 60 bytes, the
// waiting room at 70, the play screen at 59.
void AppendToEntryLine(CEditHost& edit, std::string_view name, std::size_t limit);
