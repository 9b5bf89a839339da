// The lobby inside a headless application with its player set up: body builders for the server's
// answers, clicks and keys as the player makes them, and what the lobby sent.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "client/net/message.h"
#include "client/screens/lobby_mode.h"
#include "platform/backends/headless_window.h"
#include "platform/key_table.h"
#include "tests/screens/screen_fixture.h"

namespace lobbytest {

// A message body built field by field, numbers big-endian.
class Body {
public:
    Body& U8(unsigned v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Body& U16(unsigned v) { return U8(v >> 8).U8(v); }
    Body& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    Body& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Body& Bytes(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A fixed field of n bytes, zero-padded.
    Body& Text(const std::string& s, std::size_t n)
    {
        std::string field = s.substr(0, n);
        field.resize(n, '\0');
        return Bytes(field);
    }
    Body& Raw(const std::vector<std::uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    operator const std::vector<std::uint8_t>&() const { return m_bytes; }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// One entry of S_LOBY_BOARDLIST.
inline Body& BoardEntry(Body& body, std::int32_t number, const std::string& writer, const std::string& title)
{
    return body.I32(number).Text(writer, 12).U8(static_cast<unsigned>(title.size())).Bytes(title).U16(2024).U8(3).U8(7).U8(
        12).U8(30).U16(5);
}

// S_LOBY_BOARDREAD for a post.
inline Body PostBody(std::int32_t number, const std::string& writer, const std::string& title, const std::string& content)
{
    Body body;
    body.I32(number).Text(writer, 12).U8(static_cast<unsigned>(title.size())).Bytes(title);
    body.U16(2024).U8(3).U8(7).U8(12).U8(30).U16(9).U16(static_cast<unsigned>(content.size())).Bytes(content);
    return body;
}

class LobbyTest : public ScreenTest {
protected:
    static constexpr const char* kOwnId = "player1";
    static constexpr const char* kOwnName = "Nick";

    void SetUp() override
    {
        ScreenTest::SetUp();
        CServerData& data = *App().m_pServerData;
        std::strcpy(data.m_szMyId, kOwnId);
        std::strcpy(data.m_szMyName, kOwnName);
        data.m_byMyRank = 3;
        // The options on this machine are the player's own: the lobby fetches nothing.
        std::strcpy(App().m_pGameData->m_szOptionOwner, kOwnId);
        App().m_bNeedLogin = 0;
    }

    GLobbyMode& Lobby() { return Screen<GLobbyMode>(kModeLobby); }

    // Enters the lobby, runs its first update and answers nothing; what it sent is read.
    std::vector<PeerFrame> EnterLobby()
    {
        Enter(kModeLobby);
        Updates(1);
        return AllSent();
    }

    // A button click as the lobby takes it: after the cool-down of an earlier click.
    void Click(int id)
    {
        Updates(GLobbyMode::kClickCooldown);
        App().m_pEvents->Post(kUiEventClick, id, 0);
        Updates(1);
    }

    void MouseDown(int x, int y)
    {
        App().m_pCursor->SetPos(x, y);
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
    }

    platform::NullSound& Sound() { return static_cast<platform::HeadlessWindow&>(*m_window).NullSoundBackend(); }

    // The next frame sent with this id, skipping others; fails when none comes.
    PeerFrame Expect(std::uint16_t id)
    {
        while (auto frame = NextSent(1000))
            if (frame->id == id) return *frame;
        ADD_FAILURE() << "no " << MessageName(id) << " was sent";
        return {};
    }
};

// The first n bytes of a body (enciphered bodies come back padded to whole blocks).
inline std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& body, std::size_t n)
{
    return {body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min(n, body.size()))};
}

}  // namespace lobbytest
