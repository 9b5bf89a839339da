/*
 * Helpers for the waiting room's chat line and for two of its server messages. The message
 * functions read raw bodies and return false when one is too short. The target functions look at
 * the prefix that opens the chat line, take a name from the server data and rewrite the edit field
 * through SetLine. Completion and browsing share each ring's browse position.
 */
#include "client/screens/wait_pending_helpers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/wire_text.h"

namespace {
constexpr std::size_t kKickNameOffset = 13;
}

bool IsKickFrame(const std::uint8_t* body, int size, const char* myName)
{
    if (!body || size < static_cast<int>(kKickNameOffset + kWireNameSize) || body[0] != 0) return false;
    const char* name = reinterpret_cast<const char*>(body) + kKickNameOffset;
    // The name field on the wire may fill its whole width without a zero, so the scan is bounded.
    const std::size_t n = ::strnlen(name, kWireNameSize);
    return n == std::strlen(myName) && std::memcmp(name, myName, n) == 0;
}

bool OnWaitLogin(const std::uint8_t* body, int size)
{
    if (!body || size < 1) return false;
    if (body[0] != 0) g_pApp->FailToErrorScreen(kErrorLoginRefused);
    g_pApp->m_bGameLoginOk = 1;
    return true;
}

void ParkImeWindowOffScreen(CEditHost& edit) { edit.MoveWindow(6500, 4900, 640, 20); }

namespace {
void SetLine(CEditHost& edit, const std::string& text)
{
    edit.SetText(text.c_str());
    edit.SetCaret(static_cast<int>(edit.RawText().size()));
}
}  // namespace

bool CompleteChatTarget(const char* line, CServerData& data, CEditHost& edit)
{
    // Only a lone prefix is completed, so a line already being typed stays as it is.
    if (std::strcmp(line, "\"") == 0 && data.m_szWhisperTarget[0]) {
        SetLine(edit, std::string("\"") + data.m_szWhisperTarget + " ");
        data.m_aWhisperRing.m_iBrowse = 0;
        return true;
    }
    if (std::strcmp(line, "#") == 0 && data.m_szGuildTarget[0]) {
        SetLine(edit, std::string("#") + data.m_szGuildTarget + " ");
        data.m_aGuildRing.m_iBrowse = 0;
        return true;
    }
    return false;
}

bool BrowseChatRing(const char* line, CServerData& data, CEditHost& edit, bool up)
{
    const char lead = line[0];
    if (lead != '"' && lead != '#') return false;
    CNameRing& ring = lead == '"' ? data.m_aWhisperRing : data.m_aGuildRing;
    if (ring.m_iCount <= 0) return false;
    // Positions run from 0 to m_iCount, the last meaning the bare prefix. With three names, up
    // from 3 gives 4 and wraps to 0, while down from 0 wraps to 3.
    ring.m_iBrowse += up ? 1 : -1;
    if (ring.m_iBrowse > ring.m_iCount) ring.m_iBrowse = 0;
    if (ring.m_iBrowse < 0) ring.m_iBrowse = ring.m_iCount;
    std::string text(1, lead);
    // The bound is tested first because position m_iCount of a full ring lies past the array.
    if (ring.m_iBrowse < ring.m_iCount && ring.m_aszNames[ring.m_iBrowse][0])
        text += std::string(ring.m_aszNames[ring.m_iBrowse]) + " ";
    SetLine(edit, text);
    return true;
}
