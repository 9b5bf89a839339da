// The answer to the second-stage login (S_WAIT_LOGIN) as the login screen, the lobby, the options screen
// and the waiting room handle it alike.
#pragma once

#include <cstdint>

class CGameApp;

// A nonzero code sends the client to the error screen with code 6 (CGameApp::FailToErrorScreen); the
// game login counts as answered (CGameApp::m_bGameLoginOk) either way. An empty body changes nothing.
// Returns the code, -1 for an empty body.
int OnWaitLogin(CGameApp& app, const std::uint8_t* body, int size);
