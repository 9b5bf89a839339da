// The kick form of the two chat frames (S_WAIT_CHAT of the waiting room, S_CHAT_CHATTING of the room;
// the shop heeds both): a chat frame whose marker byte is 0 names a player the server removes, and the
// player so named closes the program. The name's bytes must be in the frame before they are compared.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ChatFrame {
    Ignored,     // too long, empty, or a kick form too short to hold its name: nothing happens
    Line,        // an ordinary chat line
    KickOther,   // the kick form naming another player: nothing is shown
    KickSelf,    // the kick form naming the own player: the program closes (CGameApp::m_bClosing)
};

// S_WAIT_CHAT: a body of more than 127 bytes is ignored; first byte 0 is the kick form with the name in
// bytes 13-24.
ChatFrame ReadWaitChat(const std::uint8_t* body, std::size_t size, const char* ownName);
// S_CHAT_CHATTING: a body of 70 bytes or more is ignored; byte 0 is the slot, second byte 0 is the kick
// form with the name in bytes 2-13.
ChatFrame ReadChatChatting(const std::uint8_t* body, std::size_t size, const char* ownName);
