// The battle as the player sees it (screen 6): the set-up of tanks, buttons and per-battle state, the
// per-tick rules of the exit button, the item slots and the chat ring around the battle's own tick, the
// frame (terrain, world, chat ring, information texts, panel, tooltip, mini-map), the battle's messages
// and the player's keys, clicks and battle chat.
//
// One class over several files: play_mode.cpp (entry, exit, update, button events), play_draw.cpp (the
// frame), play_messages.cpp (the server's messages), play_input.cpp (keys, clicks and chat).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/game_mode.h"
#include "client/screens/macro_timing.h"

class CBattle;
class CTank;

class GPlayMode : public GMode {
public:
    // Buttons (also the ids of their click events).
    static constexpr int kExitButton = 1;
    static constexpr int kWeapon1Button = 2;
    static constexpr int kWeapon2Button = 3;
    static constexpr int kPublicChatButton = 5;
    static constexpr int kTeamChatButton = 6;
    static constexpr int kSkipButton = 7;
    static constexpr int kMiniMapButton = 8;

    static constexpr int kChatLines = 20;        // the chat ring
    static constexpr int kChatLineBytes = 80;
    static constexpr int kChatLife = 300;        // ticks a ring line stays
    static constexpr int kTurnExitDelay = 800;   // ticks of a turn before the exit button comes back
    static constexpr int kChatCooldown = 40;     // ticks between two chat macros
    static constexpr int kEditLimit = 59;
    static constexpr int kTeamSlots = 8;
    static constexpr int kNoItemSlot = -1;
    static constexpr int kCentreHint = 10;       // the hovered "slot" of the centring hint

    // Chat ring colour codes.
    enum ChatColour : std::uint8_t {
        kColourWhite = 0,
        kColourOwnTeam = 1,
        kColourNotice = 2,
        kColourSystem = 3,
        kColourBlue = 4,
        kColourGrey = 5,
        kColourTicker = 6,   // the notice ticker's own colour for the text
    };
    // AddChatLine's channels besides the teams 0..7.
    static constexpr int kChannelPublic = 9;
    static constexpr int kChannelNotice = 10;

    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void SetGameMode() override;
    void EndGameMode() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    // A received line into the chat ring (channel 9 public, 10 whisper, guild or notice, 0..7 a team):
    // lines of 80 bytes or more, lines the word filter refuses and lines of ignored senders are dropped,
    // other teams' lines unless the own player may listen to them.
    void AddChatLine(int channel, const char* text, int length);
    // A line written straight into the next ring slot (system texts, command replies, the ignore list),
    // cut to 79 bytes.
    void PutRingLine(std::string_view text, std::uint8_t colour);

    // The information texts of the frame, each drawn right-aligned at its row.
    struct InfoLine {
        int y;
        std::string text;
    };
    std::vector<InfoLine> InfoTexts() const;

    // ---- state ----
    CMacroTiming m_Macros;                  // the last twenty chat lines entered and their times
    int m_bReadySent = 0;
    int m_iChatDelay = 0;
    int m_bTurnsBegun = 0;
    int m_iTourSlot = -1;
    int m_iMiniMapX = 0, m_iMiniMapY = 0;
    std::uint8_t m_bBlink = 0;
    char m_aszChatLine[kChatLines][kChatLineBytes] = {};
    std::uint8_t m_abyChatColour[kChatLines] = {};
    int m_aiChatLife[kChatLines] = {};
    int m_iChatNext = 0;
    int m_iChatChannel = 0;                 // 0 public, 1 team
    int m_iExitStartDelay = 0;
    int m_bExitEnableOnce = 0;
    int m_bQuickPrefix = 0;
    int m_iExitTurnDelay = 0;
    int m_aiTeamList[kTeamSlots] = {};
    int m_iTeamCount = 0;
    int m_bExitDisableOnce = 0;
    std::uint8_t m_bSpectatorButtonsRemoved = 0;
    int m_bLeaving = 0;                     // C_PLAY_CHAT went out at this entry

private:
    // The own slot 0..7, -1 when the record names none.
    static int OwnSlot();

    // ---- set-up and update (play_mode.cpp) ----
    void AddPlayButtons(const CTank* own, int gameMode);
    void ListTeams();
    void SetBossMarks();
    // C_PLAY_CHAT once per entry: the battle is left for the room.
    void LeaveBattle();
    // The stage-file check (off unless the settings hold the stage files' sums); false when a file
    // differs (the error screen follows).
    bool CheckStageFiles();
    void RunExitRules();
    void PickItemSlots();
    void EaseShownHp();
    void HandleUiEvents();
    void OnClickEvent(int id);
    void OnExitButton();
    void OnWeaponButton(int id);
    void OnChatChannelButton(int id);
    void OnSkipButton();
    void OnMiniMapButton();
    void RunCameraTour();
    void ScrollAtEdges();
    void AddNoticeLines();

    // ---- messages (play_messages.cpp) ----
    void OnSysText(const std::uint8_t* body, int size);
    void OnWhisper(const std::uint8_t* body, int size);
    void OnGuildLine(const std::uint8_t* body, int size);
    void OnTurn(const std::uint8_t* body, int size);
    void OnMaster(const std::uint8_t* body, int size);
    void OnPlayerOut(const std::uint8_t* body, int size);
    void OnOwnDeath();
    void OnPublicLine(const std::uint8_t* body, int size);
    void OnCommandReply(const std::uint8_t* body, int size);
    void OnTeamLine(const std::uint8_t* body, int size);
    void OnGameOver(const std::uint8_t* body, int size);
    void OnBackToRoom(const std::uint8_t* body, int size);

    // ---- input and chat (play_input.cpp) ----
    void OnKeyDown(int key);
    void OnEnter();
    void CloseChatLine();
    void SendChatLine(std::string_view text);
    void OnIgnoreCommand(std::string_view text);
    void OnIgnoreList();
    void SendMacro(int key);
    // The item of slot 0..3 is used, when the own tank may use one now.
    void UseItemSlot(int slot);
    void OnLeftClick(int x, int y);
    void PickNames(int x, int y);

    // ---- drawing (play_draw.cpp) ----
    void DrawTerrain();
    void DrawChatRing();
    void DrawInfoTexts();
    void DrawTooltip();
    void DrawMiniMap();
    void DrawMiniMapTanks(int x0, int y0);
    void DrawMiniMapNames(int x0, int y0);
};
