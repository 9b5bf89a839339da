// Every message id the client sends or handles, with its name, its direction and whether the client
// sends its body enciphered by the message layer. Names: S_ server to client, C_ client to server,
// then the area (LGIN, OPTION, LOBY, WAIT, CHAT, PLAY, BROKER) and the message; a request N is as a
// rule answered by N + 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Gives each message a 16-bit number, usable in constant expressions, and declares the lookups
// that turn a number into a description and a name back into its entry. The number is more than a
// label: the packet cipher picks its counter from it, by comparing it with 0x4000 and by searching
// a list of counted ids. That list repeats the values as literals, so renumbering a client message
// here without changing it there moves the message to another counter. In a received frame the id
// is the first two bytes, high byte first.
enum class MessageDirection : std::uint8_t { ToServer, ToClient };

// One row of the table. The name is a view and owns no characters, so the text it points at must
// outlive the row; string literals do.
struct MessageInfo {
    std::uint16_t id;
    std::string_view name;
    MessageDirection direction;
    bool enciphered;   // sent with encipher 1 (client messages only)
};

// Stands outside the request and answer pairs: the next id, 0x1006, is itself a request, answered
// by 0x1007.
inline constexpr std::uint16_t S_LGIN_APPROVE = 0x1005;
inline constexpr std::uint16_t C_LGIN_CHECK = 0x1006;
inline constexpr std::uint16_t S_LGIN_CHECK = 0x1007;
// In the cipher's counted list, so it maps to chs, while the other C_LGIN requests here are
// unlisted and map to cls.
inline constexpr std::uint16_t C_LGIN_ALIVE = 0x1090;
inline constexpr std::uint16_t C_LGIN_LOGIN2 = 0x1106;
inline constexpr std::uint16_t S_LGIN_LOGIN2 = 0x1107;
inline constexpr std::uint16_t C_LGIN_KILL = 0x1110;
inline constexpr std::uint16_t S_LGIN_KILL = 0x1111;
inline constexpr std::uint16_t S_LGIN_NOTICE = 0x1112;
inline constexpr std::uint16_t S_LGIN_HITRESET = 0x1151;
inline constexpr std::uint16_t C_LGIN_NICKNAME = 0x1200;
inline constexpr std::uint16_t S_LGIN_NICKNAME = 0x1201;
inline constexpr std::uint16_t S_LGIN_SYSTEXT = 0x1301;
inline constexpr std::uint16_t C_OPTION_LOAD = 0x1400;
inline constexpr std::uint16_t S_OPTION_LOAD = 0x1401;
inline constexpr std::uint16_t C_OPTION_SAVE = 0x1410;
inline constexpr std::uint16_t S_OPTION_SAVE = 0x1411;
inline constexpr std::uint16_t S_LOBY_CONFIRM = 0x2001;
inline constexpr std::uint16_t S_LOBY_QUIT = 0x2111;
inline constexpr std::uint16_t C_LOBY_BOARDLIST = 0x2200;
// A second request straight after 0x2200, with the server's id following both at 0x2202. Taking id
// + 1 as the answer to 0x2200 would give this request instead.
inline constexpr std::uint16_t C_LOBY_BOARDNEXT = 0x2201;
inline constexpr std::uint16_t S_LOBY_BOARDLIST = 0x2202;
// Three requests in a row, 0x2210 to 0x2212, come before the one server id 0x2213, so the N + 1
// rule holds just for the last of them.
inline constexpr std::uint16_t C_LOBY_BOARDREAD = 0x2210;
inline constexpr std::uint16_t C_LOBY_BOARDPREV = 0x2211;
inline constexpr std::uint16_t C_LOBY_BOARDNEXTPOST = 0x2212;
inline constexpr std::uint16_t S_LOBY_BOARDREAD = 0x2213;
inline constexpr std::uint16_t C_LOBY_BOARDDELETE = 0x2220;
inline constexpr std::uint16_t S_LOBY_BOARDDELETE = 0x2221;
inline constexpr std::uint16_t C_LOBY_BOARDWRITE = 0x2230;
inline constexpr std::uint16_t S_LOBY_BOARDWRITE = 0x2231;
// The same layout as the board reads: requests 0x2300 to 0x2302, then one server id, 0x2303.
inline constexpr std::uint16_t C_LOBY_RANKFIND = 0x2300;
inline constexpr std::uint16_t C_LOBY_RANKPAGE = 0x2301;
inline constexpr std::uint16_t C_LOBY_RANKING = 0x2302;
inline constexpr std::uint16_t S_LOBY_RANKING = 0x2303;
inline constexpr std::uint16_t C_LOBY_RANKDATE = 0x2310;
inline constexpr std::uint16_t S_LOBY_RANKDATE = 0x2311;
// Counted, so it maps to chs; the board and ranking requests at 0x22xx and 0x23xx are not listed
// and map to cls.
inline constexpr std::uint16_t C_LOBY_WAIT = 0x3000;
inline constexpr std::uint16_t S_LOBY_WAIT = 0x3001;
inline constexpr std::uint16_t C_WAIT_LOBY = 0x3110;
inline constexpr std::uint16_t S_WAIT_LOBY = 0x3111;
inline constexpr std::uint16_t C_WAIT_CHAT = 0x3300;
inline constexpr std::uint16_t S_WAIT_CHAT = 0x3301;
// Not in the counted list, unlike 0x3300 and 0x3310 on either side of it, so it maps to cls and
// they map to chs.
inline constexpr std::uint16_t C_WAIT_COMMAND = 0x3302;
inline constexpr std::uint16_t S_WAIT_COMMAND = 0x3303;
inline constexpr std::uint16_t C_WAIT_SCHAT = 0x3310;
inline constexpr std::uint16_t S_WAIT_SCHAT = 0x3311;
// Also unlisted, so cls, although the request just before it, 0x3310, uses chs.
inline constexpr std::uint16_t C_WAIT_GUILDCHAT = 0x3312;
inline constexpr std::uint16_t S_WAIT_GUILDCHAT = 0x3313;
inline constexpr std::uint16_t C_WAIT_USERLIST = 0x3400;
inline constexpr std::uint16_t S_WAIT_USERLIST = 0x3401;
// Equal to the cipher's boundary, so this is the first id on the game counters. It is unlisted and
// therefore uses gls, as do the find requests up to 0x4008.
inline constexpr std::uint16_t C_WAIT_LOGIN = 0x4000;
inline constexpr std::uint16_t S_WAIT_LOGIN = 0x4001;
inline constexpr std::uint16_t C_WAIT_FINDUSER = 0x4002;
inline constexpr std::uint16_t S_WAIT_FINDUSER = 0x4003;
inline constexpr std::uint16_t C_WAIT_FINDBUDDY = 0x4004;
inline constexpr std::uint16_t S_WAIT_FINDBUDDY = 0x4005;
inline constexpr std::uint16_t C_WAIT_FINDGUILD = 0x4006;
inline constexpr std::uint16_t S_WAIT_FINDGUILD = 0x4007;
inline constexpr std::uint16_t C_WAIT_FINDGUILDNAME = 0x4008;
inline constexpr std::uint16_t S_WAIT_FINDGUILDNAME = 0x4009;
// The first id here that maps to ghs: 0x4010 is both at or above 0x4000 and in the counted list.
inline constexpr std::uint16_t C_WAIT_MAKEROOM = 0x4010;
inline constexpr std::uint16_t S_WAIT_MAKEROOM = 0x4011;
inline constexpr std::uint16_t C_WAIT_JOINROOM = 0x4012;
inline constexpr std::uint16_t S_WAIT_JOINROOM = 0x4013;
inline constexpr std::uint16_t C_WAIT_ROOMLIST = 0x4020;
inline constexpr std::uint16_t S_WAIT_ROOMLIST = 0x4021;
// The ids 0x4022 to 0x4025 are all server messages with no request of their own, so an even number
// here does not mark a client message.
inline constexpr std::uint16_t S_WAIT_ROOMUPDATE = 0x4022;
inline constexpr std::uint16_t S_WAIT_ROOMSTATE = 0x4023;
inline constexpr std::uint16_t S_WAIT_ROOMMEMBER = 0x4024;
inline constexpr std::uint16_t S_WAIT_ROOMCOUNT = 0x4025;
inline constexpr std::uint16_t C_WAIT_ROOMDETAIL = 0x4026;
inline constexpr std::uint16_t S_WAIT_ROOMDETAIL = 0x4027;
inline constexpr std::uint16_t C_WAIT_LOOKWAIT = 0x4030;
inline constexpr std::uint16_t S_WAIT_LOOKWAIT = 0x4031;
inline constexpr std::uint16_t S_CHAT_ENTER = 0x5001;
// Four requests at the even ids 0x5100 to 0x5106, each with its answer one above and each counted
// on ghs.
inline constexpr std::uint16_t C_CHAT_SHOP = 0x5100;
inline constexpr std::uint16_t S_CHAT_SHOP = 0x5101;
inline constexpr std::uint16_t C_SHOP_CHAT = 0x5102;
inline constexpr std::uint16_t S_SHOP_CHAT = 0x5103;
inline constexpr std::uint16_t C_WAIT_SHOP = 0x5104;
inline constexpr std::uint16_t S_WAIT_SHOP = 0x5105;
inline constexpr std::uint16_t C_SHOP_WAIT = 0x5106;
inline constexpr std::uint16_t S_SHOP_WAIT = 0x5107;
inline constexpr std::uint16_t C_CHAT_WAIT = 0x5110;
inline constexpr std::uint16_t S_CHAT_WAIT = 0x5111;
inline constexpr std::uint16_t C_CHAT_STATUS = 0x5200;
inline constexpr std::uint16_t S_CHAT_STATUS = 0x5201;
inline constexpr std::uint16_t S_CHAT_STATUS_EXT = 0x5203;
inline constexpr std::uint16_t S_CHAR_NEWSLOT = 0x5210;
inline constexpr std::uint16_t C_CHAT_START = 0x5220;
inline constexpr std::uint16_t S_CHAT_START = 0x5221;
inline constexpr std::uint16_t S_CHAT_MASTER = 0x5230;
inline constexpr std::uint16_t S_CHAT_SLOT = 0x5240;
inline constexpr std::uint16_t C_CHAT_CHATTING = 0x5300;
inline constexpr std::uint16_t S_CHAT_CHATTING = 0x5301;
inline constexpr std::uint16_t C_CHAT_CHARACTER = 0x5310;
inline constexpr std::uint16_t S_CHAT_CHARACTER = 0x5311;
inline constexpr std::uint16_t C_CHAT_TEAM = 0x5320;
inline constexpr std::uint16_t S_CHAT_TEAM = 0x5321;
inline constexpr std::uint16_t C_CHAT_STAGE = 0x5330;
inline constexpr std::uint16_t S_CHAT_STAGE = 0x5331;
inline constexpr std::uint16_t S_CHAT_NUMBER = 0x5341;
inline constexpr std::uint16_t C_CHAT_ITEM = 0x5350;
inline constexpr std::uint16_t S_CHAT_ITEM = 0x5351;
inline constexpr std::uint16_t C_CHAT_READY = 0x5360;
inline constexpr std::uint16_t S_CHAT_READY = 0x5361;
// Unlisted, as is 0x5380, so both map to gls, while the C_CHAT requests from 0x5300 to 0x5360 are
// counted on ghs.
inline constexpr std::uint16_t C_CHAT_TITLE = 0x5370;
inline constexpr std::uint16_t S_CHAT_TITLE = 0x5371;
inline constexpr std::uint16_t C_CHAT_EXT = 0x5380;
inline constexpr std::uint16_t S_CHAT_EXT = 0x5381;
inline constexpr std::uint16_t C_PLAY_READY = 0x6000;
// The usual order is turned round: the server's id is the even one, and the client's 0x6101
// follows it.
inline constexpr std::uint16_t S_PLAY_SETUP = 0x6100;
inline constexpr std::uint16_t C_PLAY_SETUP = 0x6101;
inline constexpr std::uint16_t S_PLAY_TURN = 0x6110;
inline constexpr std::uint16_t C_PLAY_SHOTEND = 0x6120;
inline constexpr std::uint16_t S_PLAY_MASTER = 0x6130;
inline constexpr std::uint16_t C_PLAY_DEAD = 0x6140;
inline constexpr std::uint16_t S_PLAY_DEAD = 0x6141;
inline constexpr std::uint16_t C_PLAY_PASS = 0x6150;
inline constexpr std::uint16_t C_PLAY_CHATTING = 0x6200;
inline constexpr std::uint16_t S_PLAY_CHATTING = 0x6201;
// Maps to gls, while its neighbours 0x6200 and 0x6210 are counted and map to ghs.
inline constexpr std::uint16_t C_PLAY_COMMAND = 0x6202;
inline constexpr std::uint16_t S_PLAY_COMMAND = 0x6203;
inline constexpr std::uint16_t C_PLAY_TEAMCHAT = 0x6210;
inline constexpr std::uint16_t S_PLAY_TEAMCHAT = 0x6211;
inline constexpr std::uint16_t C_PLAY_RELAY = 0x6220;
inline constexpr std::uint16_t S_PLAY_RELAY = 0x6221;
inline constexpr std::uint16_t C_PLAY_ITEMRELAY = 0x6222;
inline constexpr std::uint16_t S_PLAY_ITEMRELAY = 0x6223;
inline constexpr std::uint16_t C_PLAY_ITEM = 0x6300;
// Unlisted, so gls, although 0x6300 and 0x6310 use ghs.
inline constexpr std::uint16_t C_PLAY_EVENTITEM = 0x6302;
inline constexpr std::uint16_t C_PLAY_USEITEM = 0x6310;
inline constexpr std::uint16_t C_PLAY_GOLD = 0x6320;
inline constexpr std::uint16_t S_PLAY_GAMEOVER = 0x6330;
// The two client game-over ids differ for the cipher: 0x6331 is unlisted and maps to gls, 0x6332
// is counted and maps to ghs.
inline constexpr std::uint16_t C_PLAY_GAMEOVER = 0x6331;
inline constexpr std::uint16_t C_PLAY_GAMEOVER2 = 0x6332;
inline constexpr std::uint16_t C_PLAY_CHAT = 0x6400;
inline constexpr std::uint16_t S_PLAY_CHAT = 0x6401;
// The cipher divides ids by number alone, so this one, above 0x4000 and unlisted, falls to gls.
inline constexpr std::uint16_t C_BROKER_TIME = 0xF006;
inline constexpr std::uint16_t S_BROKER_TIME = 0xF007;
inline constexpr std::uint16_t C_BROKER_NOTICE = 0xF200;
inline constexpr std::uint16_t S_BROKER_NOTICE = 0xF201;

// The table above, ordered by id.
std::span<const MessageInfo> MessageTable();
// Nothing for an id outside the table.
const MessageInfo* FindMessage(std::uint16_t id);
// The name may be text that matches no row, so test the pointer before using it.
const MessageInfo* FindMessageByName(std::string_view name);
// "C_LOBY_WAIT", or "0x1234" for an id outside the table.
std::string MessageName(std::uint16_t id);
