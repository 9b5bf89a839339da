// Stand-ins for the screens' shared chat helpers until they land: the kick check, the S_WAIT_LOGIN
// answer, the composition window parked off the screen, target completion and ring browsing.
#pragma once

#include <cstdint>

class CEditHost;
class CServerData;

bool IsKickFrame(const std::uint8_t* body, int size, const char* myName);
bool OnWaitLogin(const std::uint8_t* body, int size);
void ParkImeWindowOffScreen(CEditHost& edit);
bool CompleteChatTarget(const char* line, CServerData& data, CEditHost& edit);
bool BrowseChatRing(const char* line, CServerData& data, CEditHost& edit, bool up);
