// The kick form of S_WAIT_CHAT and S_CHAT_CHATTING: only a name that is wholly in the frame is compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/screens/chat_kick.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `lead` bytes, then a 12-byte name field (zero-padded), cut to `size` bytes (-1: whole).
Bytes KickFrame(Bytes lead, const std::string& name, int size = -1)
{
    // The lead is moved rather than copied; the callers that pass the shared lead constants still
    // keep theirs, because the parameter is already a copy.
    Bytes body = std::move(lead);
    const std::size_t at = body.size();
    body.insert(body.end(), name.begin(), name.end());
    // Resizing to the lead plus 12 pads or cuts as needed: "me" gets ten zeros, while a 12-byte
    // name fills the field and leaves no zero after it.
    body.resize(at + 12, 0);
    // Cutting comes last so that `size` counts the whole frame: 24 with the 13-byte lead leaves 11
    // of the name's 12 bytes.
    if (size >= 0) body.resize(static_cast<std::size_t>(size));
    return body;
}

// The filler 'a' matters for the chatting reader: byte 1 is then not the zero marker of a kick
// frame, so the body counts as a line.
Bytes Line(std::size_t size, std::uint8_t first)
{
    Bytes body(size, 'a');
    if (size) body[0] = first;
    return body;
}

struct KickRow {
    const char* what;
    ChatFrame (*read)(const std::uint8_t*, std::size_t, const char*);
    Bytes body;
    ChatFrame expected;
};

// Both leads must stay above the table, whose rows copy them during start-up in order of
// definition.
const Bytes kWaitLead(13, 0);          // marker byte 0, then 12 bytes before the name
const Bytes kChattingLead = {3, 0};    // slot 3, marker 0

// The sizes sit on both sides of each edge: a whole kick frame is 25 bytes for wait chat and 14
// for chatting, and the longest accepted bodies are 127 and 69 bytes.
const KickRow kRows[] = {
    {"wait chat: own name", ReadWaitChat, KickFrame(kWaitLead, "me"), ChatFrame::KickSelf},
    {"wait chat: full 12-byte own name", ReadWaitChat, KickFrame(kWaitLead, "twelvebytesX"), ChatFrame::KickOther},
    {"wait chat: another name", ReadWaitChat, KickFrame(kWaitLead, "bob"), ChatFrame::KickOther},
    {"wait chat: own name as a prefix", ReadWaitChat, KickFrame(kWaitLead, "mee"), ChatFrame::KickOther},
    {"wait chat: name field cut short", ReadWaitChat, KickFrame(kWaitLead, "me", 24), ChatFrame::Ignored},
    {"wait chat: marker alone", ReadWaitChat, Bytes{0}, ChatFrame::Ignored},
    {"wait chat: empty", ReadWaitChat, Bytes{}, ChatFrame::Ignored},
    {"wait chat: a line", ReadWaitChat, Line(40, '['), ChatFrame::Line},
    {"wait chat: 127 bytes", ReadWaitChat, Line(127, '['), ChatFrame::Line},
    {"wait chat: 128 bytes", ReadWaitChat, Line(128, '['), ChatFrame::Ignored},
    {"chatting: own name", ReadChatChatting, KickFrame(kChattingLead, "me"), ChatFrame::KickSelf},
    {"chatting: another name", ReadChatChatting, KickFrame(kChattingLead, "bob"), ChatFrame::KickOther},
    {"chatting: 13 bytes", ReadChatChatting, KickFrame(kChattingLead, "me", 13), ChatFrame::Ignored},
    {"chatting: slot byte alone", ReadChatChatting, Bytes{3}, ChatFrame::Line},
    {"chatting: a line", ReadChatChatting, Bytes{3, 'h', 'i'}, ChatFrame::Line},
    {"chatting: 69 bytes", ReadChatChatting, Line(69, 3), ChatFrame::Line},
    {"chatting: 70 bytes", ReadChatChatting, Line(70, 3), ChatFrame::Ignored},
    {"chatting: 70-byte kick form", ReadChatChatting, [] { Bytes b = KickFrame(kChattingLead, "me"); b.resize(70); return b; }(),
     ChatFrame::Ignored},
    {"chatting: empty", ReadChatChatting, Bytes{}, ChatFrame::Ignored},
};

TEST(ChatKick, KickFormsAreComparedOnlyWhenTheNameIsThere)
{
    // Each row is read with "me" as the own name, so even the twelve-byte name counts as another's
    // here.
    for (const KickRow& row : kRows) EXPECT_EQ(row.read(row.body.data(), row.body.size(), "me"), row.expected) << row.what;
}

// With no zero in the field and nothing after it, the comparison has to end at twelve bytes
// instead of looking for a terminator.
TEST(ChatKick, ATwelveByteOwnNameFillsTheField)
{
    const Bytes body = KickFrame(kWaitLead, "twelvebytesX");
    EXPECT_EQ(ReadWaitChat(body.data(), body.size(), "twelvebytesX"), ChatFrame::KickSelf);
}

}  // namespace
