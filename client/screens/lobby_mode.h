// Screen 2, the main lobby: the server's notice board, the player's profile, and the panels drawn over
// it: the message board with its post view and editor, and the ranking. Every lobby request locks the
// buttons until its answer comes (BeginRequest / EndRequest). lobby_mode.cpp holds the lobby level,
// lobby_board.cpp the board and the post, lobby_ranking.cpp the ranking.
#pragma once

#include <cstdint>

#include "client/app/game_mode.h"
#include "client/base/wire_text.h"
#include "client/screens/post_editor.h"

class GLobbyMode : public GMode {
public:
    // Buttons of the lobby level.
    enum : int {
        kButtonExit = 1,
        kButtonWait = 2,
        kButtonBoard = 3,
        kButtonRanking = 4,
        kButtonOptions = 5,
        kButtonNoticeUp = 122,
        kButtonNoticeDown = 123,
    };
    // Buttons of the board, the post and the ranking.
    enum : int {
        kButtonBoardClose = 6,
        kButtonWrite = 7,
        kButtonNewerPage = 8,
        kButtonOlderPage = 9,
        kButtonPostPrev = 10,
        kButtonPostDelete = 11,
        kButtonPostEdit = 12,
        kButtonPostSend = 13,
        kButtonPostClose = 14,
        kButtonPostNext = 15,
        kButtonPostScrollUp = 16,
        kButtonPostScrollDown = 17,
        kButtonRankPrev = 18,
        kButtonRankSearch = 19,
        kButtonRankClose = 20,
        kButtonRankNext = 21,
        kButtonBoardSearch = 22,
        kButtonBoardRefresh = 23,
    };
    // Text fields.
    enum : int { kFieldTitle = 0, kFieldRankName = 1, kFieldPostNumber = 2, kFieldWriter = 3 };

    static constexpr int kClickCooldown = 15;
    static constexpr int kRequestLockTicks = 40;
    static constexpr int kSendWaitTicks = 600;
    static constexpr int kPostNotFound = -100;
    static constexpr std::uint16_t kNoReadCount = 0xFFFF;
    static constexpr std::size_t kContentSize = 8100;
    static constexpr std::size_t kRankDateSize = 260;
    static constexpr std::size_t kTitleSize = 51;
    static constexpr std::size_t kDateSize = 20;

    void SetGameMode() override;
    void EndGameMode() override;
    void Update() override;
    void Draw() override;
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) override;
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

    void BeginRequest();
    void EndRequest();

    // The search number typed into the board's search: n asks from post n + 1, 0 (or no number) from
    // the newest post (-1). Read like atoi, but held within the 32-bit range.
    static std::int32_t SearchStartNumber(const char* typed);

    // ---- board, post and ranking (lobby_board.cpp, lobby_ranking.cpp) ----
    int m_bBoardOpen = 0;
    int m_bPostOpen = 0;
    int m_bRankingOpen = 0;
    int m_bWriteMode = 0;
    int m_bEditing = 0;
    int m_bIdle = 1;
    int m_bClearSearch = 0;
    int m_iHoverRow = -1;
    int m_iPostNumber = -1;
    char m_szPostWriter[kNameBufferSize] = {};
    char m_szPostTitle[kTitleSize] = {};
    char m_szPostDate[kDateSize] = {};
    std::uint16_t m_wPostCount = kNoReadCount;
    char m_szSearchName[kNameBufferSize] = {};
    CPostEditor m_Post;                         // the post's lines, first line shown, line edited
    char m_szContent[kContentSize] = {};
    int m_iCaretCol = 0;
    int m_iBlink = 0;
    int m_bRankDateShown = 0;
    char m_szRankDate[kRankDateSize] = {};
    int m_iRankDateX = 0;
    int m_iRankDateMinX = 0;
    int m_iRankValueCount = 0;
    int m_iMarqueeX = 0;
    int m_iMarqueeMinX = 0;
    // The new-post send wait. The clock is the monotonic millisecond clock (it never jumps back at
    // midnight as a clock of the day does).
    int m_iSendCountdown = -1;
    std::uint32_t m_dwEditorOpenTime = 0;
    std::uint32_t m_dwLastClock = 0;

    // ---- lobby level ----
    int m_iClickCooldown = 0;
    int m_iGrade = 0;
    int m_iOwnRank = -1;
    int m_iMoneyShown = -1;
    int m_iHoverNotice = -1;
    int m_iSelectedNotice = 0;
    int m_iNoticeScroll = 0;
    int m_bGuildChecked = 0;                    // the guild name check runs once per run

private:
    // lobby_mode.cpp
    void CheckGuildName();
    void HandleEvents();
    void HandleClick(int id);
    void OnLobbyClick(int id);
    void UpdateNoticeHover();
    void RemoveNoticeButtons();
    void AddNoticeButtons();
    void PostClickIfEnabled(int id);
    bool CtrlHeld() const;
    void OnKeyUp(int key);
    void DrawNotices();
    void DrawProfile();
    // The lines of the selected notice: its first line's index and count (0 when it has none).
    void SelectedNoticeLines(int& first, int& count) const;

    // lobby_board.cpp
    void OpenBoard();
    void CloseBoard();
    void OnBoardClick(int id);
    void OnPostClick(int id);
    void SendBoardList(std::int32_t number, const char* name);
    void SendPostRequest(std::uint16_t id, std::int32_t number);
    void OpenPostView(int row);
    void OpenWriter();
    void StartEdit();
    void ClosePost();
    void SendPost();
    void SetPostButtons();
    void EnableBoardButtons(int on);
    void RemovePostWidgets();
    void UpdateBoardHover();
    void UpdateSendWait();
    void UpdateHeldScroll();
    void OnFieldsDone();
    void OnFieldEscape();
    void StartBoardSearch();
    void FinishBoardSearch();
    void OnBoardList(const std::uint8_t* body, int size);
    void OnPostRead(const std::uint8_t* body, int size);
    void OnPostDeleted(const std::uint8_t* body, int size);
    void OnPostWritten(const std::uint8_t* body, int size);
    void OnBoardMouseDown(int x, int y);
    void OnPostKeyDown(int key);
    // A post read (not edited): the editor's movement keys only scroll the view.
    void OnPostScrollKey(int key);
    void OnPostChar();
    void OnBoardKeyUp(int key, bool ctrl);
    void BeginLineEdit();
    void ReleaseEditLine();
    void TakeLineFromEdit();
    void PutLineInEdit(int caret);
    void ApplyCaret(int caret);
    void SetScrollButtons();
    void DrawBoard();
    void DrawPost();

    // lobby_ranking.cpp
    void OpenRanking();
    void CloseRanking();
    void OnRankingClick(int id);
    void SendRankName(std::uint16_t id, const char* name);
    void OnRankingFieldsDone();
    void OnRanking(const std::uint8_t* body, int size);
    void OnRankDate(const std::uint8_t* body, int size);
    void OnRankingKeyUp(int key, bool ctrl);
    void DrawRanking();
};

// The ranking date's text for month, day and the values (n = 0: the language table's "working" text),
// cut to 259 bytes on whole values; `shownValues` gets the count of values that fit. False when the body
// is shorter than 4 bytes or ends before its values.
bool FormatRankDate(const std::uint8_t* body, std::size_t size, int language, char (&text)[GLobbyMode::kRankDateSize],
                    int& shownValues);
