/*
 * Begins the message with SetMessage before sending it, and requests the mode change last.
 */
#include "client/screens/back_to_wait.h"

#include "client/app/game_app.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"

void BackToWaitingRoom(CGameApp& app)
{
    app.m_pServerData->ClearRoomList();
    app.m_pMessage->SetMessage(C_LOBY_WAIT);
    app.m_pMessage->SendMessage1(0, 0);
    app.RequestMode(kModeWait);
}
