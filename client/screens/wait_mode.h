// The waiting room of one game server (screen 4): a page of six rooms with a detail box for the room
// under the pointer, the full room list view, the user list, the chat log with its filters and the chat
// line with its prefixes and commands, and the dialogs that create a room or ask a room's password.
// From here the player creates or joins a room, or goes to the shop, the lobby or the server selection.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/app/game_mode.h"
#include "client/base/make_color.h"
#include "client/base/wire_text.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/macro_timing.h"

class GWaitMode : public GMode {
public:
    // Buttons.
    static constexpr int kButtonLobby = 1;
    static constexpr int kButtonShop = 2;
    static constexpr int kButtonCreate = 3;
    static constexpr int kButtonPrevPage = 4;
    static constexpr int kButtonNextPage = 5;
    static constexpr int kButtonRoomList = 6;
    static constexpr int kButtonPrevUsers = 7;
    static constexpr int kButtonNextUsers = 8;
    static constexpr int kButtonLogUp = 9;
    static constexpr int kButtonLogDown = 10;
    static constexpr int kButtonServer = 11;
    static constexpr int kButtonLimit4 = 12;     // 12, 13, 14: limits 4, 6, 8 in the create dialog
    static constexpr int kButtonUserList = 15;
    static constexpr int kButtonNextFilter = 16;
    static constexpr int kButtonFilter0 = 17;    // 17, 18, 19: filters 0, 1, 2 shown

    // Text fields of the dialogs.
    static constexpr int kFieldTitle = 0;
    static constexpr int kFieldPassword = 1;

    // Chat log.
    static constexpr int kLogLines = 120;
    static constexpr int kLogShown = 10;
    static constexpr int kLogWidth = 128;
    static constexpr int kLogTextBytes = 126;             // text a log line keeps
    static constexpr int kNewestScroll = kLogLines - kLogShown;
    static constexpr int kMaxReceivedLine = 127;          // longer chat and guild lines are ignored
    static constexpr int kInputLimit = 70;                // characters of the chat line
    static constexpr int kInputBytes = 128;

    // Rooms and users.
    static constexpr int kPageRooms = 6;
    static constexpr int kUsersPerPage = 5;
    static constexpr int kDetailDelayTicks = 40;
    static constexpr int kMacroCooldownTicks = 40;
    static constexpr int kScreenTimerTicks = 1200;
    static constexpr int kMasterCountdownTicks = 600;
    static constexpr int kReadyReminderTicks = 600;
    static constexpr int kBuddies = 20;
    static constexpr int kBuddyNameSize = 20;
    static constexpr int kTankPictures = 13;
    static constexpr int kRoomTitleBytes = 20;
    static constexpr int kPasswordBytes = 12;

    // Colours of the log (5-6-5) and the codes the add rule turns into colours.
    static constexpr std::uint16_t kWhite = 0xFFFF;
    static constexpr std::uint16_t kStatusColour = MakeColor565(184, 253, 2);
    static constexpr std::uint16_t kWarningColour = MakeColor565(2, 253, 153);
    static constexpr std::uint16_t kWhisperColour = MakeColor565(163, 176, 186);
    static constexpr std::uint16_t kGuildColour = MakeColor565(200, 200, 255);
    static constexpr std::uint16_t kReplyColour = MakeColor565(211, 233, 255);
    static constexpr std::uint16_t kGreyedColour = MakeColor565(110, 110, 110);
    static constexpr std::uint16_t kCodeNotify = 5;
    static constexpr std::uint16_t kCodeFriend = 18;
    static constexpr std::uint16_t kCodeWhite = 255;

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;

    // Adds a line to the chat log unless the ignore list or the chat filter drops it (see the rule in
    // wait_chat_log.cpp). `colour` is a 5-6-5 colour or one of the codes above; the text is cut at
    // `length` bytes. True when the line was added.
    bool AddChatLine(const char* text, std::uint16_t colour, int length);
    bool AddChatLine(std::string_view text, std::uint16_t colour)
    {
        return AddChatLine(text.data(), colour, static_cast<int>(text.size()));
    }
    // The log line shown at row `row` of the log (0 = oldest), as stored.
    std::string_view LogLine(int row) const;

    // ---- members (in the order the screen keeps them) ----
    CMacroTiming m_MacroTiming;
    char m_aChatLog[kLogLines][kLogWidth] = {};
    std::uint16_t m_aiChatColour[kLogLines] = {};
    char m_szInput[kInputBytes] = {};
    int m_iMacroCooldown = 0;
    int m_iBlink = 0;
    int m_iChatScroll = kNewestScroll;
    int m_iHoverRoom = -1;
    int m_iRequestPage = 0;
    int m_iUserPage = 0;
    int m_bPrefixArmed = 1;
    int m_iChannel = -1;
    int m_iSelectedRoom = -1;
    int m_iDetailTicks = -1;
    int m_iDetailRoom = -1;
    int m_bCreateDialog = 0;
    int m_bPasswordDialog = 0;
    // The room whose password the dialog asks for: its number is joined, whatever the page shows by then.
    std::uint16_t m_wPasswordRoom = 0;
    int m_bJoinPending = 0;
    char m_szHoverUser[kNameBufferSize] = {};
    char m_szHoverSpare[kNameBufferSize] = {};
    int m_bLookWait = 0;
    int m_iLookPage = 0;
    int m_iRoomLimit = 8;
    int m_iBuddyCount = 0;
    char m_aszBuddies[kBuddies][kBuddyNameSize] = {};
    int m_bRoomActions = 1;
    int m_bUserListAsked = 0;
    int m_bPagePending = 0;
    int m_bFilterHidden = 0;
    int m_bLeaving = 0;
    int m_iTankPicture = 0;

private:
    // ---- buttons (wait_mode.cpp) ----
    // The create or the password dialog is up: the page under it takes no clicks.
    bool DialogOpen() const { return m_bCreateDialog || m_bPasswordDialog; }
    // A queued click the page takes now: not of a button that is gone, nor of a room button under a dialog.
    bool TakesClick(int id) const;
    void DisableRoomButtons();
    // The shop and a new room leave the list: refused while leaving, while room actions are off, and without a
    // game login (with its dialog); otherwise the screen counts as leaving from now on.
    bool StartLeaving();
    void RoomButtonsBack();
    void LogButtonsTail();
    void EnableServerButton();
    void RestoreFilterButtons();
    void RemoveFilterButtons();
    void OnUiEvent(int kind, int id);
    void OnFilterButton(int id);
    void OpenCreateDialog();
    void OnCreateDialogDone();
    void OnPasswordDialogDone();
    void CloseDialogs();
    void ScrollLog(int delta);

    // ---- update steps (wait_mode.cpp) ----
    void UpdateDetail();
    // Rooms may be pointed at: no dialog, no join pending, and the lobby and shop buttons on.
    bool RoomHoverAllowed() const;
    // The room at (x, y) that a click joins (open for joining), and the one whose detail it would show (any
    // but an empty entry); -1 for none. With a room selected only that room counts, in its larger box.
    void RoomsAt(int x, int y, int& joinable, int& detail) const;
    void UpdateRoomHover();
    void UpdateUserHover();
    void CompleteTarget();
    void AddNotices();

    // ---- requests ----
    void SendRoomList(int page);
    void SendUserList();
    void SendJoin(std::uint16_t number);

    // ---- draw (wait_draw.cpp) ----
    void DrawRoom(int room, bool detail);
    void DrawDetailMembers(int room);
    void DrawUsers();
    void DrawChatLog();
    void DrawInput();

    // ---- input (wait_input.cpp) ----
    void OnEnter();
    bool SendUnknownCommand(std::string_view line);
    void SendPrefixLine(const ChatPrefixLine& prefix);
    void RunCommand(std::string_view line, const ChatPrefixLine& prefix);
    void ListIgnored();
    void FindBuddies();
    void FindGuild(std::string_view text, bool byGuildName);
    void OnMacroKey(int key);
    void OnBrowseKey(bool up);
    void OnLeftButtonDown(int x, int y);
    void ClearInput();
    std::string_view ReadInput();

    // ---- messages (wait_messages.cpp) ----
    bool OnWaitChat(int size, const std::uint8_t* body);
    void OnWhisper(int size, const std::uint8_t* body);
    void OnFindBuddy(int size, const std::uint8_t* body);
    void OnFindGuild(int size, const std::uint8_t* body);
    bool OnMakeRoom(int size, const std::uint8_t* body);
    bool OnJoinRoom(int size, const std::uint8_t* body);
    void OnRoomList(int size, const std::uint8_t* body);
    bool OnShopAnswer(int size, const std::uint8_t* body);
    void EnterJoinedRoom();

    // A status line in a colour (kStatusColour unless said), formatted from a table entry.
    void AddStatus(int entry, std::uint16_t colour = kStatusColour);
    void AddFormatted(std::uint16_t colour, const char* format, ...);

};
