// The way back to the waiting room that the room, the shop and the result screen take when the server
// answers S_CHAT_WAIT: the waiting room's page of rooms is emptied, C_LOBY_WAIT goes out and the waiting
// room is requested.
#pragma once

class CGameApp;

// CServerData::ClearRoomList, then C_LOBY_WAIT (empty, channel 0, not enciphered), then RequestMode(4).
void BackToWaitingRoom(CGameApp& app);
