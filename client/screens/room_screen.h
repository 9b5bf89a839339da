// The room (screen 5): up to eight players gather before a battle; the master changes the settings and
// starts the game, every other player picks team and tank and declares himself ready.
//
// One class over several files: room_screen.cpp (entry, exit, per-tick logic and the enabling rules of
// the widgets), room_draw.cpp (the frame), room_requests.cpp (what the buttons and lists ask of the
// server), room_messages.cpp (the server's messages), room_input.cpp (keys, clicks and the chat line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/app/game_mode.h"
#include "client/screens/macro_timing.h"

class CServerData;
struct RoomSlotTable;

class GChatMode : public GMode {
public:
    // Buttons.
    static constexpr int kExitButton = 1;
    static constexpr int kShopButton = 2;
    static constexpr int kStartButton = 3;          // the master's
    static constexpr int kFirstTankButton = 4;      // tank value 0; 5..16 are values 1..12
    static constexpr int kLastTankButton = 16;
    static constexpr int kFirstTeamButton = 19;     // team 0; 20..26 are teams 1..7
    static constexpr int kLastTeamButton = 26;
    static constexpr int kItemButton = 31;
    static constexpr int kReadyButton = 33;         // the other players'
    static constexpr int kTitleButton = 34;
    static constexpr int kNoTeamButton = 35;
    static constexpr int kPrevSpeedButton = 52;     // only once the title entry was closed
    // Drop-down lists.
    static constexpr int kMapList = 100;
    static constexpr int kModeList = 101;
    static constexpr int kSpeedList = 102;
    static constexpr int kDamageList = 103;
    // The room-title entry field.
    static constexpr int kTitleField = 0;

    static constexpr int kSlotLineBytes = 70;
    static constexpr int kMacroCooldownTicks = 40;
    static constexpr int kCountdownTicks = 600;      // the master's countdown restarts with a new master
    static constexpr int kStatBars = 6;
    static constexpr int kSlots = 8;
    static constexpr int kTankValues = 13;          // tank values 0..12
    static constexpr int kChatLineLimit = 60;       // bytes of the chat entry line
    static constexpr int kTitleBytes = 20;
    static constexpr int kTeamCooldownTicks = 20;
    static constexpr int kItemCooldownTicks = 20;
    static constexpr int kTitleCooldownTicks = 100;
    static constexpr int kCaretBlinkTicks = 20;     // the caret shows in the first half
    static constexpr int kPromptTicks = 200;        // the countdowns' prompts blink in their last ticks
    // C_CHAT_EXT sub-codes.
    static constexpr std::uint8_t kExtGameSpeed = 16;
    static constexpr std::uint8_t kExtTeamDamage = 17;
    static constexpr std::uint8_t kExtGameMode = 18;
    static constexpr int kBossMode = 2;

    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void SetGameMode() override;
    void EndGameMode() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Update() override;
    void Draw() override;

    // ---- the server's messages (body and its size; a body too short for its fields changes nothing) ----
    void OnSysText(const std::uint8_t* body, std::size_t size);
    void OnLobyConfirm(const std::uint8_t* body, std::size_t size);
    void OnLobyWait(const std::uint8_t* body, std::size_t size);
    void OnWhisper(const std::uint8_t* body, std::size_t size);
    void OnGuildChat(const std::uint8_t* body, std::size_t size);
    void OnChatShop(const std::uint8_t* body, std::size_t size);
    void OnChatWait(const std::uint8_t* body, std::size_t size);
    void OnChatStatus(const std::uint8_t* body, std::size_t size);
    void OnChatStatusExt(const std::uint8_t* body, std::size_t size);
    void OnNewSlot(const std::uint8_t* body, std::size_t size);
    void OnChatStart(const std::uint8_t* body, std::size_t size);
    void OnChatMaster(const std::uint8_t* body, std::size_t size);
    void OnChatSlot(const std::uint8_t* body, std::size_t size);
    void OnChatChatting(const std::uint8_t* body, std::size_t size);
    void OnChatCharacter(const std::uint8_t* body, std::size_t size);
    void OnChatTeam(const std::uint8_t* body, std::size_t size);
    void OnChatStage(const std::uint8_t* body, std::size_t size);
    void OnChatNumber(const std::uint8_t* body, std::size_t size);
    void OnChatItem(const std::uint8_t* body, std::size_t size);
    void OnChatReady(const std::uint8_t* body, std::size_t size);
    void OnChatTitle(const std::uint8_t* body, std::size_t size);
    void OnChatExt(const std::uint8_t* body, std::size_t size);
    void OnCommandReply(const std::uint8_t* body, std::size_t size);

    // ---- keys, clicks and the chat line ----
    // Enter: the entry line goes out as a server command, a whisper, a guild line or a room chat line.
    void OnEnter();
    // Ctrl+F1..F8 (`key` 0..7): the macro of that key as a room chat line.
    void OnMacroKey(int key);
    // A left click at the window coordinates in lParam: a player's name into the entry line, or the
    // boss role handed to a team mate.
    void OnClick(platform::LPARAM lParam);
    // A slot's row line from the server: dropped for an ignored player (unless it comes from one of the
    // listed names 5..7) and for a filtered text; stored cut to 69 bytes, in white.
    void SetSlotChatLine(const char* text, int slot, std::size_t length);
    // The own row's line (whispers, guild lines, replies, system texts): ignored above 99 bytes, stored
    // cut to 58 bytes on a character boundary, in the notice colour or the own-line colour.
    void SetOwnChatLine(const char* text, std::size_t length);
    void SetOwnChatLine(std::string_view text) { SetOwnChatLine(text.data(), text.size()); }
    // After joining: asks for the team the room's players most need, once.
    void AutoPickTeam();

    // ---- enabling rules: run after every change of the room and around every request ----
    void EnableRoomButtons(bool on);
    void EnableTeamButtons(bool on);
    void EnableChar(bool on);
    void UpdateStartButton();
    void UpdateReadyButton();

    // ---- boss marks and the game-mode announcement ----
    // On the settings of the application (the boss mask there and in the working copy).
    void TrimBossMask();
    void FillBossMask();
    // C_CHAT_EXT 18 from the application's settings (the automatic announcements)...
    void SendGameModeExt();
    // ... or from the given mode and mask (the master's choices from the working copies).
    void SendGameModeExt(int mode, int bossMask);

    // ---- requests of the buttons, lists and title field ----
    void OnExitButton();
    void OnShopButton();
    void OnStartButton();
    void SelectFirstTank();
    void SelectTank(int id);
    void OnTeamButton(int id);
    void OnNoTeamButton();
    void OnItemButton();
    void OnReadyButton();
    void OnTitleButton();
    void OnPrevSpeed();
    void OnMapChoice(int index);
    void OnModeChoice(int index);
    void OnSpeedChoice(int index);
    void OnDamageChoice(int index);
    void CommitTitle();
    void CancelTitleEdit();

    // The own slot 0..7, or -1 when the record's slot number names none.
    static int OwnSlot(const CServerData& data);
    // The map count of the room, bounded by the stage table's records.
    static int MapCount();

    // ---- state ----
    // The last twenty macro presses (texts and times) for the macro timing test.
    CMacroTiming m_MacroTiming;
    int m_iCaretBlink = 0;
    char m_aszSlotLine[kSlots][kSlotLineBytes] = {};
    std::uint16_t m_awSlotLineColour[kSlots] = {};
    int m_aiStatBar[kStatBars] = {};
    int m_iStatIcons = 0;
    int m_aiPrizeShown[kSlots] = {};
    int m_iTick = 0;
    int m_iChatCooldown = 0;
    int m_iBossFrame = 0;
    int m_iTeamCooldown = 0;
    int m_iTitleCooldown = 0;
    int m_iItemCooldown = 0;
    int m_bRoomButtonsOn = 0;
    int m_bTeamButtonsOn = 0;
    int m_bPrefixPending = 0;
    int m_bStartPossible = 0;
    int m_bTitleEditOpen = 0;
    int m_bAnnounceMode = 0;
    int m_bSettingsKnown = 0;
    // Working copies of the four settings: drawn here and used to build the master's requests.
    int m_iModeSel = 0;
    int m_iSpeedSel = 0;
    int m_iDamageSel = 0;
    int m_iBossSel = 0;

private:
    // The button of the player's role at (0, 452): the master's Start (with its tooltip) or the others'
    // Ready (with or without its tooltip). Whichever was there goes first.
    void ShowStartButton(const char* tip);
    void ShowReadyButton(bool withTip);
    // The player is not the master: the Ready button in place of Start, the items button and the lists
    // off (the room-state messages).
    void TakeOthersRole(bool readyTip);
    // What follows every room-state message: the three groups on and the automatic team choice.
    void AfterRoomState();
    // The master re-announces the game mode after a change of the slots (the boss mask refilled in the
    // boss mode).
    void ReannounceAsMaster();
    // A system text in the client's language.
    static std::string_view SysText(int entry);
    static void EnableLists(bool on);
    void AddButtons();
    void AddLists();
    void HandleUiEvents();
    void OnClickEvent(int id);
    void OnListEvent(int id, int index);
    void RunCountdowns();
    void CompletePrefix();
    void UpdateStats();
    void UpdatePrizes();
    void AddPrevSpeedButton();
    // The three groups (room, team, tank) on or off.
    void EnableGroups(bool on);
    // The own tank value, -1 without an own slot.
    int OwnTank() const;

    // Requests on channel 0: an empty body plain, one byte or one 16-bit number enciphered, C_CHAT_EXT
    // (sub-code and 32-bit value) enciphered.
    void SendEmpty(std::uint16_t id);
    void SendByte(std::uint16_t id, std::uint8_t value);
    void SendWord(std::uint16_t id, std::uint16_t value);
    void SendExt(std::uint8_t subCode, std::uint32_t value);
    // The speed and team-damage lists: the working copy and C_CHAT_EXT with the sub-code.
    void OnTwoWayChoice(int index, int& workingCopy, std::uint8_t subCode);
    // A list choice outside its list: the game connection is closed (its receive thread then reports it).
    void CloseGameConnection();

    void DrawSlot(const CServerData& data, int slot, int ownSlot);
    void DrawStatusColumn(const CServerData& data, int slot, int ownSlot, int y);
    void DrawCaret(int ownSlot);
    void DrawSettings(const CServerData& data);
    void DrawOwnTank();
    void DrawRoomLine(const CServerData& data);
    void DrawPrompts(const CServerData& data);
    void DrawBossMarkers(const CServerData& data, int ownSlot);
};
