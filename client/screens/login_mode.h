// The login screen (1): the first visit of a run comes here once the server selection has joined a game
// server. It sends the integrity report, waits for the server's approval, takes the id and password (or
// an id change) on its panels, logs in to the login server and then to the game server, waits for the
// notice and goes on to the main lobby. Exit leads back to a broker's server list. The password is kept
// in the record only for the run's later logins; it is never logged.
#pragma once

#include <cstdint>

#include "client/app/game_mode.h"
#include "client/base/wire_text.h"

class GLoginMode : public GMode {
public:
    static constexpr int kLogLines = 15;
    static constexpr int kLogWidth = 60;            // 59 bytes and a terminator
    static constexpr int kRetryTicks = 100;
    static constexpr int kBusyRefusalsToFail = 3;
    static constexpr int kTankPictures = 13;
    static constexpr int kFieldLimit = 12;

    // Buttons.
    static constexpr int kIdChangeButton = 1;
    static constexpr int kLoginButton = 2;
    static constexpr int kExitButton = 3;
    static constexpr int kSignupButton = 4;
    static constexpr int kRetryButton = 5;
    static constexpr int kCancelRetryButton = 6;
    static constexpr int kNoticeOkButton = 10;
    static constexpr int kCodeButtonA = 20;
    static constexpr int kCodeButtonB = 21;

    // Panels.
    enum : int { kNoPanel = 0, kLoginPanel = 1, kIdChangePanel = 2 };

    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void SetGameMode() override;
    void EndGameMode() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    // Appends a line (cut to 59 bytes on a character boundary); with 15 lines the oldest goes.
    void AddLogLine(const char* text);

    void OnLoginApproval(const std::uint8_t* body, int size);
    void OnGetLginLoginMsg(const std::uint8_t* body, int size);
    void OnLoginNotice(const std::uint8_t* body, int size);
    void OnNicknameResult(const std::uint8_t* body, int size);
    void OnLobyConfirm(const std::uint8_t* body, int size);

    int m_bLoggedIn = 0;
    int m_iPanel = kNoPanel;
    char m_szPanelId[kNameBufferSize] = {};
    char m_szPanelPassword[kNameBufferSize] = {};
    char m_szPanelNewId[kNameBufferSize] = {};
    char m_aszLog[kLogLines][kLogWidth] = {};
    int m_iLogCount = 0;
    int m_iTankPicture = 0;
    int m_iAnimFrame = 0;
    int m_iRetryCountdown = -1;
    int m_bRetryPanel = 0;
    int m_iLobbyCountdown = -1;
    int m_bNoticeReceived = 0;
    int m_iBusyRefusals = 0;
    int m_bCodeNotice = 0;

private:
    void RunEvents();
    void OnIdChangeButton();
    void OnLoginButton();
    void OnExitButton();
    void OnSignupButton();
    void OnRetryButton();
    void OnCancelRetryButton();
    void OnNoticeOk();
    // Reads the panel's id and password; false (the empty one focused) when either is missing.
    bool ReadPanelAccount();
    void SendLoginFromPanel();
    void SendIdChangeFromPanel();
    void ClosePanel();
    void RemovePanelFields();
    void LogWelcome();
    void EnableEntryButtons(int on);
    // The login bodies: `kind` picks the login or the game server's key, `newName` the 36-byte block.
    void SendLogin(std::uint16_t id, const char* loginId, const char* password, const char* newName = nullptr);
    void GoToLobby();
    // Forgets what the panels read (the password among it).
    void WipePanelTexts();
};
