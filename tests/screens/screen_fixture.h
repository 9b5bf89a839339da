// A headless application with the real screens. Frames reach the screens as a receive thread hands
// them over; what the client sends on channel 0 is read back on a loopback connection the way a server
// reads it (deciphered with the server's counters, relay bodies unscrambled).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/app/screen_table.h"
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/recv_ring.h"
#include "client/net/socket.h"
#include "client/base/game_settings.h"
#include "platform/key_table.h"
#include "tests/app/app_fixture.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/peer_connection.h"

class ScreenTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (int id = 0; id < kModeCount; ++id) g_pApp->m_apModes[static_cast<std::size_t>(id)] = CreateScreen(id);
        g_pRecvRing = &m_ring;
        ConnectGame();
        SyncCipher(0);
    }

    void TearDown() override
    {
        if (g_pApp && g_pApp->m_pSocketGame) g_pApp->m_pSocketGame->Close();
        g_pRecvRing = nullptr;
        AppTest::TearDown();
    }

    template <class T>
    T& Screen(int id) { return static_cast<T&>(*App().Mode(id)); }

    // Runs `n` updates of the current screen (as the main loop's steps would, without drawing).
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i) App().Mode(App().m_iMode)->Update();
    }

    // The client's and the peer's cipher counters both := seed (as a login sets them).
    void SyncCipher(std::uint8_t seed)
    {
        g_PacketCipher.SetAllSeeds(seed);
        m_peer.Cipher().SetAllSeeds(seed);
    }

    // Hands a frame to the window thread as a receive thread would; the frame check is added where the
    // program uses one (`checkDelta` spoils it).
    void Deliver(std::uint16_t id, const std::vector<std::uint8_t>& body, int checkDelta = 0)
    {
        std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
        frame.insert(frame.end(), body.begin(), body.end());
        if (GetParam()->frameChecks && !IsCheckExemptOnReceipt(id)) {
            const std::uint16_t check = static_cast<std::uint16_t>(
                FrameCheck(id, body.data(), body.size(), CurrentSettings().frameMask) + checkDelta);
            frame.push_back(static_cast<std::uint8_t>(check >> 8));
            frame.push_back(static_cast<std::uint8_t>(check));
        }
        const int slot = m_ring.Push(frame.data(), static_cast<int>(frame.size()));
        ASSERT_GE(slot, 0);
        App().OnWindowMessage(platform::WM_COMSIK, static_cast<platform::WPARAM>(slot), 0);
    }

    // The next frame the client sent on channel 0 within `timeoutMs`, its body as the server reads it
    // (enciphered bodies deciphered, with their padding; relay bodies unscrambled). nullopt: none came.
    std::optional<PeerFrame> NextSent(int timeoutMs = 2000)
    {
        PeerFrame frame;
        std::string error;
        if (m_peer.ReadFrame(timeoutMs, frame, error) != PeerConnection::Read::Frame) return std::nullopt;
        std::vector<std::uint8_t> plain;
        bool enciphered = false;
        if (const auto failure = ClientBody(m_peer, frame, plain, enciphered); !failure.empty()) {
            ADD_FAILURE() << "body of " << MessageName(frame.id) << ": " << failure;
            return frame;
        }
        frame.body = std::move(plain);
        return frame;
    }

    // Every frame sent until none comes for `quietMs`.
    std::vector<PeerFrame> AllSent(int quietMs = 100)
    {
        std::vector<PeerFrame> frames;
        while (auto frame = NextSent(quietMs)) frames.push_back(std::move(*frame));
        return frames;
    }

    // The ids of AllSent().
    std::vector<std::uint16_t> SentIds(int quietMs = 100)
    {
        std::vector<std::uint16_t> ids;
        for (const PeerFrame& frame : AllSent(quietMs)) ids.push_back(frame.id);
        return ids;
    }

    // A key pressed and released through the window, as the player types it (Ctrl held when asked).
    void Key(const char* name, bool ctrl = false)
    {
        const platform::KeyInfo* key = platform::FindKeyByName(name);
        const platform::KeyInfo* control = platform::FindKeyByName("LCtrl");
        ASSERT_NE(key, nullptr) << name;
        if (ctrl) m_window->KeyEvent(*control, true, false, platform::KeyText::ControlOnly);
        m_window->KeyEvent(*key, true, false, platform::KeyText::ControlOnly);
        m_window->KeyEvent(*key, false, false, platform::KeyText::ControlOnly);
        // The window tells whether Ctrl is held as it is now, so the key is handled before Ctrl goes up.
        Pump();
        if (ctrl) m_window->KeyEvent(*control, false, false, platform::KeyText::ControlOnly);
        Pump();
    }

    // Typed text (UTF-8) as the desktop's input method hands it over.
    void Type(const std::string& text)
    {
        m_window->TextInput(text);
        Pump();
    }

    void Pump()
    {
        platform::Message m;
        while (m_window->Queue().Peek(m, true)) m_window->Queue().Dispatch(m);
    }

    CRecvRing m_ring;
    PeerConnection m_peer{GetParam()->frameChecks};

private:
    void ConnectGame()
    {
        platform::TcpListener listener;
        ASSERT_TRUE(listener.Listen(0));
        ASSERT_EQ(App().m_pSocketGame->Open("127.0.0.1", listener.Port()), 1);
        ASSERT_TRUE(listener.Accept(m_peer.Socket(), 5000));
    }
};
