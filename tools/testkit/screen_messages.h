// The server messages each screen of the room and battle road handles, for the fuzz targets over one
// screen and for the tests that drive a screen with hostile bodies.
#pragma once

#include <cstdint>

#include "client/net/message_ids.h"

namespace screenmessages {

// The array takes its length from the list, so an id added here reaches every loop over it.
inline constexpr std::uint16_t kWaitRoom[] = {
    S_LGIN_SYSTEXT,      S_WAIT_LOBY,       S_WAIT_CHAT,       S_WAIT_COMMAND,    S_PLAY_COMMAND,
    S_WAIT_SCHAT,        S_WAIT_GUILDCHAT,  S_WAIT_USERLIST,   S_WAIT_LOGIN,      S_WAIT_FINDUSER,
    S_WAIT_FINDBUDDY,    S_WAIT_FINDGUILD,  S_WAIT_FINDGUILDNAME, S_WAIT_MAKEROOM, S_WAIT_JOINROOM,
    S_WAIT_ROOMLIST,     S_WAIT_ROOMUPDATE, S_WAIT_ROOMSTATE,  S_WAIT_ROOMMEMBER, S_WAIT_ROOMCOUNT,
    S_WAIT_ROOMDETAIL,   S_WAIT_LOOKWAIT,   S_CHAT_ENTER,      S_WAIT_SHOP,
};

// The lists overlap: the system text, S_WAIT_SCHAT, S_WAIT_GUILDCHAT and S_PLAY_COMMAND stand in
// the waiting room, room and play lists alike, so a change to one of these messages concerns all
// three.
inline constexpr std::uint16_t kRoom[] = {
    S_LGIN_SYSTEXT, S_LOBY_CONFIRM,   S_LOBY_WAIT,    S_WAIT_SCHAT,     S_WAIT_GUILDCHAT, S_CHAT_SHOP,
    S_CHAT_WAIT,    S_CHAT_STATUS,    S_CHAT_STATUS_EXT, S_CHAR_NEWSLOT, S_CHAT_START,    S_CHAT_MASTER,
    S_CHAT_SLOT,    S_CHAT_CHATTING,  S_CHAT_CHARACTER, S_CHAT_TEAM,    S_CHAT_STAGE,     S_CHAT_NUMBER,
    S_CHAT_ITEM,    S_CHAT_READY,     S_CHAT_TITLE,   S_CHAT_EXT,       S_PLAY_COMMAND,
};

// Only the two S_SHOP ids are this list's own; the other four also stand in the waiting room or
// room list.
inline constexpr std::uint16_t kShop[] = {S_SHOP_CHAT, S_SHOP_WAIT, S_CHAT_WAIT, S_CHAT_START, S_WAIT_CHAT, S_CHAT_CHATTING};

// Both ids are in kPlay too, so they can be handled before play as well as during it.
inline constexpr std::uint16_t kLoading[] = {S_PLAY_DEAD, S_PLAY_GAMEOVER};

inline constexpr std::uint16_t kPlay[] = {
    S_LGIN_SYSTEXT, S_WAIT_SCHAT,    S_WAIT_GUILDCHAT, S_PLAY_SETUP,   S_PLAY_TURN,
    S_PLAY_MASTER,  S_PLAY_DEAD,     S_PLAY_CHATTING,  S_PLAY_COMMAND, S_PLAY_TEAMCHAT,
    S_PLAY_RELAY,   S_PLAY_ITEMRELAY, S_PLAY_GAMEOVER, S_PLAY_CHAT,
};

// No id is new here: two come from kPlay, and S_CHAT_WAIT is shared with kRoom and kShop.
inline constexpr std::uint16_t kResult[] = {S_PLAY_CHAT, S_CHAT_WAIT, S_PLAY_MASTER};

}  // namespace screenmessages
