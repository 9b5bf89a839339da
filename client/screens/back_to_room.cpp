/*
 * Requests room mode and updates the shared server data before sending the chat status message.
 */
#include "client/screens/back_to_room.h"

#include "client/app/game_app.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"

void BackToRoom(CGameApp& app)
{
    app.RequestMode(kModeRoom);
    app.m_pServerData->m_bJoinedRoom = 0;
    app.m_pServerData->ComputeTeamPrizes();
    // The id is set before the send that uses it.
    app.m_pMessage->SetMessage(C_CHAT_STATUS);
    app.m_pMessage->SendMessage1(0, 0);
}
