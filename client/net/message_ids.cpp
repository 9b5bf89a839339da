/*
 * Holds the table of known message ids and answers lookups by id or by name. The table is constant
 * and sorted by id, which the compiler verifies, so FindMessage can use a binary search while
 * FindMessageByName walks the rows. MessageName builds on FindMessage and falls back to the number
 * in hex, so it yields text for any id. Lookups return pointers into the table itself; nothing is
 * allocated for them and there is no state to lock, so any thread may call them.
 */
#include "client/net/message_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

// Rows must be in strictly ascending id order, so a new message goes in at its numeric place and
// not at the end. The functions here read only the id and the name; the direction and the flag
// reach callers through the row. Take the direction from the row and not from whether the id is
// odd or even: 0x6100 goes to the client and 0x6101 to the server, the reverse of 0x1006 and
// 0x1007. An id may also stand without a partner, as 0x1090 does.
constexpr MessageInfo kMessages[] = {
    {0x1005, "S_LGIN_APPROVE", MessageDirection::ToClient, false},
    {0x1006, "C_LGIN_CHECK", MessageDirection::ToServer, false},
    {0x1007, "S_LGIN_CHECK", MessageDirection::ToClient, false},
    {0x1090, "C_LGIN_ALIVE", MessageDirection::ToServer, false},
    {0x1106, "C_LGIN_LOGIN2", MessageDirection::ToServer, false},
    {0x1107, "S_LGIN_LOGIN2", MessageDirection::ToClient, false},
    {0x1110, "C_LGIN_KILL", MessageDirection::ToServer, false},
    {0x1111, "S_LGIN_KILL", MessageDirection::ToClient, false},
    {0x1112, "S_LGIN_NOTICE", MessageDirection::ToClient, false},
    {0x1151, "S_LGIN_HITRESET", MessageDirection::ToClient, false},
    {0x1200, "C_LGIN_NICKNAME", MessageDirection::ToServer, false},
    {0x1201, "S_LGIN_NICKNAME", MessageDirection::ToClient, false},
    {0x1301, "S_LGIN_SYSTEXT", MessageDirection::ToClient, false},
    {0x1400, "C_OPTION_LOAD", MessageDirection::ToServer, false},
    {0x1401, "S_OPTION_LOAD", MessageDirection::ToClient, false},
    {0x1410, "C_OPTION_SAVE", MessageDirection::ToServer, false},
    {0x1411, "S_OPTION_SAVE", MessageDirection::ToClient, false},
    {0x2001, "S_LOBY_CONFIRM", MessageDirection::ToClient, false},
    {0x2111, "S_LOBY_QUIT", MessageDirection::ToClient, false},
    {0x2200, "C_LOBY_BOARDLIST", MessageDirection::ToServer, true},
    {0x2201, "C_LOBY_BOARDNEXT", MessageDirection::ToServer, true},
    {0x2202, "S_LOBY_BOARDLIST", MessageDirection::ToClient, false},
    {0x2210, "C_LOBY_BOARDREAD", MessageDirection::ToServer, true},
    {0x2211, "C_LOBY_BOARDPREV", MessageDirection::ToServer, true},
    {0x2212, "C_LOBY_BOARDNEXTPOST", MessageDirection::ToServer, true},
    {0x2213, "S_LOBY_BOARDREAD", MessageDirection::ToClient, false},
    {0x2220, "C_LOBY_BOARDDELETE", MessageDirection::ToServer, true},
    {0x2221, "S_LOBY_BOARDDELETE", MessageDirection::ToClient, false},
    {0x2230, "C_LOBY_BOARDWRITE", MessageDirection::ToServer, true},
    {0x2231, "S_LOBY_BOARDWRITE", MessageDirection::ToClient, false},
    {0x2300, "C_LOBY_RANKFIND", MessageDirection::ToServer, true},
    {0x2301, "C_LOBY_RANKPAGE", MessageDirection::ToServer, true},
    {0x2302, "C_LOBY_RANKING", MessageDirection::ToServer, true},
    {0x2303, "S_LOBY_RANKING", MessageDirection::ToClient, false},
    {0x2310, "C_LOBY_RANKDATE", MessageDirection::ToServer, false},
    {0x2311, "S_LOBY_RANKDATE", MessageDirection::ToClient, false},
    {0x3000, "C_LOBY_WAIT", MessageDirection::ToServer, false},
    {0x3001, "S_LOBY_WAIT", MessageDirection::ToClient, false},
    {0x3110, "C_WAIT_LOBY", MessageDirection::ToServer, false},
    {0x3111, "S_WAIT_LOBY", MessageDirection::ToClient, false},
    {0x3300, "C_WAIT_CHAT", MessageDirection::ToServer, false},
    {0x3301, "S_WAIT_CHAT", MessageDirection::ToClient, false},
    {0x3302, "C_WAIT_COMMAND", MessageDirection::ToServer, false},
    {0x3303, "S_WAIT_COMMAND", MessageDirection::ToClient, false},
    {0x3310, "C_WAIT_SCHAT", MessageDirection::ToServer, false},
    {0x3311, "S_WAIT_SCHAT", MessageDirection::ToClient, false},
    {0x3312, "C_WAIT_GUILDCHAT", MessageDirection::ToServer, false},
    {0x3313, "S_WAIT_GUILDCHAT", MessageDirection::ToClient, false},
    {0x3400, "C_WAIT_USERLIST", MessageDirection::ToServer, false},
    {0x3401, "S_WAIT_USERLIST", MessageDirection::ToClient, false},
    {0x4000, "C_WAIT_LOGIN", MessageDirection::ToServer, false},
    {0x4001, "S_WAIT_LOGIN", MessageDirection::ToClient, false},
    {0x4002, "C_WAIT_FINDUSER", MessageDirection::ToServer, true},
    {0x4003, "S_WAIT_FINDUSER", MessageDirection::ToClient, false},
    {0x4004, "C_WAIT_FINDBUDDY", MessageDirection::ToServer, true},
    {0x4005, "S_WAIT_FINDBUDDY", MessageDirection::ToClient, false},
    {0x4006, "C_WAIT_FINDGUILD", MessageDirection::ToServer, true},
    {0x4007, "S_WAIT_FINDGUILD", MessageDirection::ToClient, false},
    {0x4008, "C_WAIT_FINDGUILDNAME", MessageDirection::ToServer, true},
    {0x4009, "S_WAIT_FINDGUILDNAME", MessageDirection::ToClient, false},
    {0x4010, "C_WAIT_MAKEROOM", MessageDirection::ToServer, true},
    {0x4011, "S_WAIT_MAKEROOM", MessageDirection::ToClient, false},
    {0x4012, "C_WAIT_JOINROOM", MessageDirection::ToServer, true},
    {0x4013, "S_WAIT_JOINROOM", MessageDirection::ToClient, false},
    {0x4020, "C_WAIT_ROOMLIST", MessageDirection::ToServer, false},
    {0x4021, "S_WAIT_ROOMLIST", MessageDirection::ToClient, false},
    {0x4022, "S_WAIT_ROOMUPDATE", MessageDirection::ToClient, false},
    {0x4023, "S_WAIT_ROOMSTATE", MessageDirection::ToClient, false},
    {0x4024, "S_WAIT_ROOMMEMBER", MessageDirection::ToClient, false},
    {0x4025, "S_WAIT_ROOMCOUNT", MessageDirection::ToClient, false},
    {0x4026, "C_WAIT_ROOMDETAIL", MessageDirection::ToServer, false},
    {0x4027, "S_WAIT_ROOMDETAIL", MessageDirection::ToClient, false},
    {0x4030, "C_WAIT_LOOKWAIT", MessageDirection::ToServer, true},
    {0x4031, "S_WAIT_LOOKWAIT", MessageDirection::ToClient, false},
    {0x5001, "S_CHAT_ENTER", MessageDirection::ToClient, false},
    {0x5100, "C_CHAT_SHOP", MessageDirection::ToServer, false},
    {0x5101, "S_CHAT_SHOP", MessageDirection::ToClient, false},
    {0x5102, "C_SHOP_CHAT", MessageDirection::ToServer, true},
    {0x5103, "S_SHOP_CHAT", MessageDirection::ToClient, false},
    {0x5104, "C_WAIT_SHOP", MessageDirection::ToServer, false},
    {0x5105, "S_WAIT_SHOP", MessageDirection::ToClient, false},
    {0x5106, "C_SHOP_WAIT", MessageDirection::ToServer, true},
    {0x5107, "S_SHOP_WAIT", MessageDirection::ToClient, false},
    {0x5110, "C_CHAT_WAIT", MessageDirection::ToServer, false},
    {0x5111, "S_CHAT_WAIT", MessageDirection::ToClient, false},
    {0x5200, "C_CHAT_STATUS", MessageDirection::ToServer, false},
    {0x5201, "S_CHAT_STATUS", MessageDirection::ToClient, false},
    {0x5203, "S_CHAT_STATUS_EXT", MessageDirection::ToClient, false},
    {0x5210, "S_CHAR_NEWSLOT", MessageDirection::ToClient, false},
    {0x5220, "C_CHAT_START", MessageDirection::ToServer, true},
    {0x5221, "S_CHAT_START", MessageDirection::ToClient, false},
    {0x5230, "S_CHAT_MASTER", MessageDirection::ToClient, false},
    {0x5240, "S_CHAT_SLOT", MessageDirection::ToClient, false},
    {0x5300, "C_CHAT_CHATTING", MessageDirection::ToServer, false},
    {0x5301, "S_CHAT_CHATTING", MessageDirection::ToClient, false},
    {0x5310, "C_CHAT_CHARACTER", MessageDirection::ToServer, true},
    {0x5311, "S_CHAT_CHARACTER", MessageDirection::ToClient, false},
    {0x5320, "C_CHAT_TEAM", MessageDirection::ToServer, true},
    {0x5321, "S_CHAT_TEAM", MessageDirection::ToClient, false},
    {0x5330, "C_CHAT_STAGE", MessageDirection::ToServer, true},
    {0x5331, "S_CHAT_STAGE", MessageDirection::ToClient, false},
    {0x5341, "S_CHAT_NUMBER", MessageDirection::ToClient, false},
    {0x5350, "C_CHAT_ITEM", MessageDirection::ToServer, true},
    {0x5351, "S_CHAT_ITEM", MessageDirection::ToClient, false},
    {0x5360, "C_CHAT_READY", MessageDirection::ToServer, true},
    {0x5361, "S_CHAT_READY", MessageDirection::ToClient, false},
    {0x5370, "C_CHAT_TITLE", MessageDirection::ToServer, false},
    {0x5371, "S_CHAT_TITLE", MessageDirection::ToClient, false},
    {0x5380, "C_CHAT_EXT", MessageDirection::ToServer, true},
    {0x5381, "S_CHAT_EXT", MessageDirection::ToClient, false},
    {0x6000, "C_PLAY_READY", MessageDirection::ToServer, false},
    {0x6100, "S_PLAY_SETUP", MessageDirection::ToClient, false},
    {0x6101, "C_PLAY_SETUP", MessageDirection::ToServer, false},
    {0x6110, "S_PLAY_TURN", MessageDirection::ToClient, false},
    {0x6120, "C_PLAY_SHOTEND", MessageDirection::ToServer, false},
    {0x6130, "S_PLAY_MASTER", MessageDirection::ToClient, false},
    {0x6140, "C_PLAY_DEAD", MessageDirection::ToServer, false},
    {0x6141, "S_PLAY_DEAD", MessageDirection::ToClient, false},
    {0x6150, "C_PLAY_PASS", MessageDirection::ToServer, false},
    {0x6200, "C_PLAY_CHATTING", MessageDirection::ToServer, false},
    {0x6201, "S_PLAY_CHATTING", MessageDirection::ToClient, false},
    {0x6202, "C_PLAY_COMMAND", MessageDirection::ToServer, false},
    {0x6203, "S_PLAY_COMMAND", MessageDirection::ToClient, false},
    {0x6210, "C_PLAY_TEAMCHAT", MessageDirection::ToServer, false},
    {0x6211, "S_PLAY_TEAMCHAT", MessageDirection::ToClient, false},
    {0x6220, "C_PLAY_RELAY", MessageDirection::ToServer, false},
    {0x6221, "S_PLAY_RELAY", MessageDirection::ToClient, false},
    {0x6222, "C_PLAY_ITEMRELAY", MessageDirection::ToServer, false},
    {0x6223, "S_PLAY_ITEMRELAY", MessageDirection::ToClient, false},
    {0x6300, "C_PLAY_ITEM", MessageDirection::ToServer, true},
    {0x6302, "C_PLAY_EVENTITEM", MessageDirection::ToServer, true},
    {0x6310, "C_PLAY_USEITEM", MessageDirection::ToServer, true},
    {0x6320, "C_PLAY_GOLD", MessageDirection::ToServer, true},
    {0x6330, "S_PLAY_GAMEOVER", MessageDirection::ToClient, false},
    {0x6331, "C_PLAY_GAMEOVER", MessageDirection::ToServer, true},
    {0x6332, "C_PLAY_GAMEOVER2", MessageDirection::ToServer, true},
    {0x6400, "C_PLAY_CHAT", MessageDirection::ToServer, false},
    {0x6401, "S_PLAY_CHAT", MessageDirection::ToClient, false},
    {0xF006, "C_BROKER_TIME", MessageDirection::ToServer, false},
    {0xF007, "S_BROKER_TIME", MessageDirection::ToClient, false},
    {0xF200, "C_BROKER_NOTICE", MessageDirection::ToServer, false},
    {0xF201, "S_BROKER_NOTICE", MessageDirection::ToClient, false},
};

// Runs at compile time for the assertion below. Comparing neighbours is enough, since if each row
// is greater than the one before it, the whole table is ascending.
constexpr bool IsOrdered()
{
    // Starts at 1 so that row i - 1 exists. The comparison is >= and not >, so a repeated id fails
    // as well: two rows with 0x1200 would return false, and a lookup could otherwise reach only
    // the first of them.
    for (std::size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i - 1].id >= kMessages[i].id) return false;
    return true;
}
// A misplaced or duplicate row stops the build here, where otherwise the binary search could
// silently miss ids that are in the table.
static_assert(IsOrdered(), "the message table is looked up by binary search");

}  // namespace

// A view of the static table, not a copy: it stays valid for the whole run and lists the rows in
// ascending id order.
std::span<const MessageInfo> MessageTable() { return kMessages; }

// Returns the row of the id, or null for an unknown one, so callers must test the result. The row
// belongs to the table: it must not be freed, and the pointer may be kept.
const MessageInfo* FindMessage(std::uint16_t id)
{
    const auto* end = std::end(kMessages);
    // Finds the first row whose id is not below the one wanted. The comparison takes the row first
    // and the plain number second, the order in which lower_bound passes them. For the unlisted id
    // 0x1008 the search stops at 0x1090, the next higher row.
    const auto* it = std::lower_bound(std::begin(kMessages), end, id,
                                      [](const MessageInfo& m, std::uint16_t v) { return m.id < v; });
    // The end test must come first: for 0xFFFF, above the last row 0xF201, the search gives the
    // end position, which must not be read. The id is then compared because the search also stops
    // at a higher neighbour, as with 0x1008.
    return it != end && it->id == id ? it : nullptr;
}

// The reverse lookup, null when no row has the name. The match is exact, including case and
// prefix: "C_LGIN_CHECK" finds 0x1006, while "LGIN_CHECK" finds nothing.
const MessageInfo* FindMessageByName(std::string_view name)
{
    // A linear walk, because the rows are sorted by id and not by name. Binding by reference
    // matters: &m is then the address of the table row, whereas the address of a loop copy would
    // dangle after the return. Were a name listed twice, the row with the lower id would win, as
    // the assertion covers ids only.
    for (const auto& m : kMessages)
        if (m.name == name) return &m;
    return nullptr;
}

// Gives a printable text for any id, so callers need no null test. The hex form is for reading
// only; FindMessageByName does not turn it back into a row.
std::string MessageName(std::uint16_t id)
{
    if (const MessageInfo* m = FindMessage(id)) return std::string(m->name);
    // Two characters for "0x", four digits and the terminator make 7 bytes. A 16-bit id never
    // needs more than four hex digits, so 8 are enough; a wider id type would need a larger
    // buffer.
    char text[8];
    // Padded with zeros to four upper-case digits, so 0x42 becomes "0x0042" and unknown ids line
    // up with the way the table writes them.
    std::snprintf(text, sizeof text, "0x%04X", id);
    // Converted to a std::string on return, so the result does not refer to the local buffer.
    return text;
}
