// The server selection screen (11): asks a broker for the zone's server list, probes and shows the
// servers in two columns of 12 rows with a delay read-out and a load bar each, scrolls the broker's
// notice, and joins the chosen server: on the first visit of a run it hands over to the login screen,
// on later visits it logs in itself with the stored id and password and goes to the waiting room. Every
// entry first runs the client's self-update.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/app/game_mode.h"
#include "client/server_data/server_data.h"

class CDelayThread;
struct CLoginReply;

// The joined row before the current join attempt (restored when the new server refuses the login).
extern int g_iPrevServerIndex;

class GServerMode : public GMode {
public:
    static constexpr int kProbeTicks = 160;
    static constexpr int kLoginResendTicks = 20;
    static constexpr int kNoticeSize = 4096;
    static constexpr int kRows = CServerData::kServerRows;

    // Buttons.
    static constexpr int kScrollUpButton = 1;
    static constexpr int kScrollDownButton = 2;
    static constexpr int kExitButton = 3;
    static constexpr int kRefreshButton = 4;

    // The join's progress through the two logins of a later visit.
    enum : int { kNoLoginStep = 0, kGameLoginFirst = 1, kLoginFirst = 2, kLoginStepsDone = 3 };

    GServerMode();
    ~GServerMode() override;

    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void SetGameMode() override;
    void EndGameMode() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    // Joins row CServerData::m_iServerIndex of the current zone.
    void JoinProcess();
    void OnServerClick();
    // Stops and frees every probe.
    void CleanupProbes();
    void OnServerList(const std::uint8_t* body, int size);
    void OnNoticeText(const std::uint8_t* body, int size);
    // The notice as shown: CR dropped, LF as 8 blanks, cut to the buffer on a character boundary.
    void FormatNoticeText(const std::uint8_t* body, int size);
    void OnLoginResult(const std::uint8_t* body, int size);
    void OnWaitLogin(const std::uint8_t* body, int size);
    void OnLobyWait(const std::uint8_t* body, int size);

    int ProbesRunning() const;
    // The footer: answered open servers and rows of the zone ("%2d/%2d").
    std::string FooterText() const;

    int m_bJoining = 0;
    int m_bListReady = 0;
    int m_bRetryJoin = 0;
    int m_iEntryZone = 0;
    int m_iProbeState = -1;     // -1 requested, 0 received, 1 probing, else the pass has ended (= count)
    int m_iProbeTicks = -1;
    int m_iHoverRow = -1;
    int m_iScrollRow = 0;
    int m_iLoginResendTicks = -1;
    std::array<int, kRows> m_aiRowDelay{};
    int m_bSwallowClick = 0;
    std::array<std::unique_ptr<CDelayThread>, kRows> m_apProbes;
    int m_iLoginSteps = kNoLoginStep;
    char m_szNotice[kNoticeSize] = {};
    int m_iNoticeMinX = 0;
    int m_iNoticeX = 0;
    int m_bNoticeReady = 0;
    int m_iFrame = 0;
    int m_iNoticeGlow = 0;

private:
    void RunProbePass();
    void RunButtons();
    void ScrollBy(int rows);
    void Refresh();
    void UpdateHover();
    // Refusal of a later visit's login: the previous joined row back, the next click swallowed.
    void RefuseJoin(int dialogPicture, bool retry);
    void SendLogin(std::uint16_t id);
    void SendLobyWaitOnce();
    // Connects the broker channel (2) to the zone's broker and starts its receive thread.
    bool ConnectBrokerChannel();
    void StopBrokerThread();
    void SendListRequest(int channel);
    void ResetProbeResults();
    void DrawRows();
    int CurrentZone() const;
};
