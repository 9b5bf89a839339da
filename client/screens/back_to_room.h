// The way back into the room that the shop and the result screen take when the server lets the player
// return: the room is requested, the joined flag cleared, the room's team prizes worked out again, and
// C_CHAT_STATUS asks the server for the room's state.
#pragma once

class CGameApp;

void BackToRoom(CGameApp& app);
