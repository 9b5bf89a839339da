// The chat-line prefix forms, the completion of a lone prefix, the Up/Down browse of the recent names and
// the picked name appended to the entry line, shared by the room, the waiting room and the play screen.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "client/screens/chat_prefix.h"
#include "client/server_data/server_data.h"
#include "client/widgets/edit_host.h"

namespace {

// These two names steer the flags: a whisper to "me" is incomplete, and a guild line to "myguild"
// is complete but not echoed.
constexpr const char* kOwnName = "me";
constexpr const char* kOwnGuild = "myguild";

// `complete` tells whether the line can be sent, and `echo` whether the sender is shown a copy. A
// line can have a name and still be incomplete, as with "#gld".
struct ParseRow {
    const char* line;
    ChatPrefix kind;
    const char* name;
    const char* message;
    bool complete;
    bool echo;
};

// A name ends at a blank or after 12 bytes, and the byte that follows is dropped as the separator.
// In "#abcdefghijklmXYZ" the name takes a to l, m is dropped and the message is "XYZ". "@" is the
// one form that is complete without a message. "/tg" is accepted in all lower or all upper case,
// but not as "/Tg".
const ParseRow kParseRows[] = {
    {"\"bob hi", ChatPrefix::Whisper, "bob", "hi", true, false},
    {"\"bob hi there", ChatPrefix::Whisper, "bob", "hi there", true, false},
    {"\"me hi", ChatPrefix::Whisper, "me", "hi", false, false},          // to oneself
    {"\"bob", ChatPrefix::Whisper, "bob", "", false, false},             // ends at the name
    {"\"bob ", ChatPrefix::Whisper, "bob", "", false, false},            // ends at the separator
    {"\"", ChatPrefix::Whisper, "", "", false, false},
    {"\" hi", ChatPrefix::Whisper, "", "hi", false, false},              // no target
    {"\"abcdefghijklmXYZ", ChatPrefix::Whisper, "abcdefghijkl", "XYZ", true, false},   // 13th byte separates
    // Twelve bytes of name and one byte of separator, whatever characters they cut.
    {"\"abcdefghijk\xC4\xE3xy", ChatPrefix::Whisper, "abcdefghijk\xC4", "xy", true, false},
    {"\"abcdefghijkl\xC4\xE3xy", ChatPrefix::Whisper, "abcdefghijkl", "\xE3xy", true, false},
    {"\"\xC4\xE3 hi", ChatPrefix::Whisper, "\xC4\xE3", "hi", true, false},
    {"# x", ChatPrefix::GuildBlank, "", "", false, false},
    {"#gld hi", ChatPrefix::Guild, "gld", "hi", true, true},
    {"#myguild hi", ChatPrefix::Guild, "myguild", "hi", true, false},    // the own guild: no echo
    {"#gld", ChatPrefix::Guild, "gld", "", false, false},
    {"#abcdefghijklmXYZ", ChatPrefix::Guild, "abcdefghijkl", "XYZ", true, true},
    {"#abcdefghijk\xC4\xE3 hi", ChatPrefix::Guild, "abcdefghijk\xC4", " hi", true, true},
    {"/tg abcdefghijk\xC4\xE3xy", ChatPrefix::ToGuild, "abcdefghijk\xC4", "xy", true, true},
    {"#gld ", ChatPrefix::Guild, "gld", "", false, false},
    {"#", ChatPrefix::Guild, "", "", false, false},
    {"@", ChatPrefix::OwnGuild, "myguild", "", true, false},
    {"@hello all", ChatPrefix::OwnGuild, "myguild", "hello all", true, false},
    {"/tg gld hi", ChatPrefix::ToGuild, "gld", "hi", true, true},
    {"/TG myguild hi", ChatPrefix::ToGuild, "myguild", "hi", true, false},
    {"/tg gld", ChatPrefix::ToGuild, "gld", "", false, false},
    {"/tg  hi", ChatPrefix::ToGuild, "", "hi", false, false},
    {"/Tg gld hi", ChatPrefix::None, "", "", false, false},
    {"/tggld hi", ChatPrefix::None, "", "", false, false},
    {"/who", ChatPrefix::None, "", "", false, false},
    {"hello", ChatPrefix::None, "", "", false, false},
    {"", ChatPrefix::None, "", "", false, false},
};

TEST(ChatPrefix, LinesAreReadByTheirFirstCharacters)
{
    for (const ParseRow& row : kParseRows) {
        const ChatPrefixLine parsed = ParseChatPrefix(row.line, kOwnName, kOwnGuild);
        EXPECT_EQ(parsed.kind, row.kind) << row.line;
        EXPECT_STREQ(parsed.szName, row.name) << row.line;
        EXPECT_EQ(parsed.message, row.message) << row.line;
        EXPECT_EQ(parsed.complete, row.complete) << row.line;
        EXPECT_EQ(parsed.echo, row.echo) << row.line;
    }
}

// The own guild's name is cut like a typed one: "big team" gives "big", and the rest of the name
// does not leak into the message.
TEST(ChatPrefix, OwnGuildNameEndsAtItsFirstBlank)
{
    const ChatPrefixLine parsed = ParseChatPrefix("@hi", kOwnName, "big team");
    EXPECT_STREQ(parsed.szName, "big");
    EXPECT_EQ(parsed.message, "hi");
}

// An entry line and a record as the screens have them.
class EntryLineTest : public testing::Test {
protected:
    void SetUp() override { m_edit.Create(nullptr); }

    // Fills the ring directly, so the first name given is index 0, the place of the newest. There
    // is no bounds check: a caller may pass at most CNameRing::kNames names, each short enough for
    // its slot.
    void SetRing(CNameRing& ring, std::initializer_list<const char*> names)
    {
        int i = 0;
        for (const char* name : names) std::strcpy(ring.m_aszNames[i++], name);
        ring.m_iCount = i;
        ring.m_iBrowse = 0;
    }

    CEditHost m_edit;
    std::unique_ptr<CServerData> m_data = std::make_unique<CServerData>();
};

TEST_F(EntryLineTest, LonePrefixIsCompletedWithTheLastTarget)
{
    std::strcpy(m_data->m_szWhisperTarget, "bob");
    std::strcpy(m_data->m_szGuildTarget, "gld");
    // Both positions start away from 0 to show that completing a prefix rewinds its own ring and
    // leaves the other one alone.
    m_data->m_aWhisperRing.m_iBrowse = 3;
    m_data->m_aGuildRing.m_iBrowse = 2;

    m_edit.SetText("\"");
    EXPECT_TRUE(CompleteChatPrefix(m_edit, *m_data));
    EXPECT_EQ(m_edit.RawText(), "\"bob ");
    // The caret goes behind the added blank, ready for the message: the quote, three letters and
    // the blank make 5.
    EXPECT_EQ(m_edit.GetCaret(), 5);
    EXPECT_EQ(m_data->m_aWhisperRing.m_iBrowse, 0);
    EXPECT_EQ(m_data->m_aGuildRing.m_iBrowse, 2);

    m_edit.SetText("#");
    EXPECT_TRUE(CompleteChatPrefix(m_edit, *m_data));
    EXPECT_EQ(m_edit.RawText(), "#gld ");
    EXPECT_EQ(m_data->m_aGuildRing.m_iBrowse, 0);
}

TEST_F(EntryLineTest, CompletionNeedsALonePrefixAndATarget)
{
    std::strcpy(m_data->m_szWhisperTarget, "bob");
    // A whisper target is set, so each refusal here comes from the text: a prefix with anything
    // after it, no prefix, or "@", which has nothing to complete.
    for (const char* text : {"\"b", "\"\"", "", "@", "x"}) {
        m_edit.SetText(text);
        EXPECT_FALSE(CompleteChatPrefix(m_edit, *m_data)) << text;
        EXPECT_EQ(m_edit.RawText(), text);
    }
    m_edit.SetText("#");   // no guild target yet
    EXPECT_FALSE(CompleteChatPrefix(m_edit, *m_data));
    EXPECT_EQ(m_edit.RawText(), "#");
}

// Rows are cumulative: each step starts from the text and position that the row before it left.
struct BrowseRow {
    int step;
    const char* text;
    int browse;
};

TEST_F(EntryLineTest, UpAndDownWalkTheRingWithAnEmptyEntryAfterTheNames)
{
    SetRing(m_data->m_aWhisperRing, {"ann", "bob", "cy"});
    m_edit.SetText("\"ann ");
    // Three names give four positions, 0 to 3, and position 3 shows the bare prefix. Going up from
    // 3 wraps to 0, and going down from 0 wraps to 3.
    const BrowseRow steps[] = {
        {+1, "\"bob ", 1}, {+1, "\"cy ", 2}, {+1, "\"", 3}, {+1, "\"ann ", 0},
        {-1, "\"", 3},     {-1, "\"cy ", 2}, {-1, "\"bob ", 1},
    };
    for (const BrowseRow& row : steps) {
        EXPECT_TRUE(BrowseNameRing(m_edit, *m_data, row.step));
        EXPECT_EQ(m_edit.RawText(), row.text);
        EXPECT_EQ(m_edit.GetCaret(), static_cast<int>(std::strlen(row.text)));
        EXPECT_EQ(m_data->m_aWhisperRing.m_iBrowse, row.browse);
    }
}

// Ten names fill the ring, so the empty entry's position equals kNames, one past the last valid
// index. The browse has to recognise that position before it reads a name.
TEST_F(EntryLineTest, AFullRingShowsItsEmptyEntryWithoutReadingPastTheNames)
{
    CNameRing& ring = m_data->m_aGuildRing;
    SetRing(ring, {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"});
    m_edit.SetText("#");
    EXPECT_TRUE(BrowseNameRing(m_edit, *m_data, -1));
    EXPECT_EQ(ring.m_iBrowse, CNameRing::kNames);
    EXPECT_EQ(m_edit.RawText(), "#");
    EXPECT_TRUE(BrowseNameRing(m_edit, *m_data, -1));
    EXPECT_EQ(m_edit.RawText(), "#g9 ");
    // From "g9" at position 9, the first step up lands on the empty entry at 10 and the second
    // wraps to "g0" at 0.
    EXPECT_TRUE(BrowseNameRing(m_edit, *m_data, +1));
    EXPECT_TRUE(BrowseNameRing(m_edit, *m_data, +1));
    EXPECT_EQ(m_edit.RawText(), "#g0 ");
}

// The prefix alone selects the ring: "#x" fails although the whisper ring holds a name. A refused
// browse changes neither the text nor the position.
TEST_F(EntryLineTest, BrowseNeedsAPrefixAndNames)
{
    SetRing(m_data->m_aWhisperRing, {"ann"});
    m_edit.SetText("hello");
    EXPECT_FALSE(BrowseNameRing(m_edit, *m_data, +1));
    EXPECT_EQ(m_edit.RawText(), "hello");
    m_edit.SetText("#x");   // the guild ring is empty
    EXPECT_FALSE(BrowseNameRing(m_edit, *m_data, +1));
    EXPECT_EQ(m_edit.RawText(), "#x");
    EXPECT_EQ(m_data->m_aGuildRing.m_iBrowse, 0);
}

// The names are std::string because one row holds a zero byte in the middle, which a plain C
// string could not carry into the call.
struct AppendRow {
    const char* what;
    std::string before;
    std::string name;
    std::size_t limit;
    std::string after;
};

TEST_F(EntryLineTest, PickedNamesAreAppendedAndCut)
{
    // The name is read as a field that ends at a zero or after 12 bytes, and then the line is cut
    // to the limit. With 58 bytes present, "bob" would make 61, so a limit of 60 keeps "bo" and 59
    // keeps "b". With 59 present, only the first byte of the two-byte character would fit, so the
    // whole character is left out.
    const AppendRow rows[] = {
        {"room row", "\"", "bob", 60, "\"bob"},
        {"cut at the room's 60 bytes", std::string(58, 'a'), "bob", 60, std::string(58, 'a') + "bo"},
        {"cut at the play screen's 59", std::string(58, 'a'), "bob", 59, std::string(58, 'a') + "b"},
        {"never half a character", std::string(59, 'a'), "\xC4\xE3", 60, std::string(59, 'a')},
        {"a name field without a zero", "", "abcdefghijklmnop", 70, "abcdefghijkl"},
        {"a name ends at its zero", "x ", std::string("ab\0cd", 5), 70, "x ab"},
    };
    for (const AppendRow& row : rows) {
        // The screens set their entry line's limit (GetText reads nothing without one).
        m_edit.SetLimit(static_cast<int>(row.limit));
        m_edit.SetText(row.before.c_str());
        AppendToEntryLine(m_edit, row.name, row.limit);
        EXPECT_EQ(m_edit.RawText(), row.after) << row.what;
        // The caret follows the text that was really added, so after a cut it stands at the
        // shortened end.
        EXPECT_EQ(m_edit.GetCaret(), static_cast<int>(row.after.size())) << row.what;
    }
}

}  // namespace
