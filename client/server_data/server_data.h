// The record of what the servers told the client and what the client remembers about its own account
// between screens: own user, lobby pages, notices, room and user lists, the room and its eight slots,
// battle start data, the server list, chat history and recent names. The window thread owns it; only
// the two probe cells of a server-list row are written by status threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/server_data/battle_settings.h"
#include "client/base/wire_text.h"

class CGameData;
class CLzhCodec;

// Set by the server selection screen while the joined server is a classic server (its stages stop at 16).
extern bool g_bClassicServer;

// Lobby board page, newest post first.
struct CBoardPage {
    static constexpr int kRows = 15;
    static constexpr std::size_t kTitleSize = 51;  // up to 50 bytes and a zero
    static constexpr std::size_t kDateSize = 20;

    std::int32_t m_aiNumber[kRows]{};                 // post number, -1 = empty row
    char m_aszWriter[kRows][kNameBufferSize]{};
    char m_aszTitle[kRows][kTitleSize]{};
    char m_aszDate[kRows][kDateSize]{};               // "%04d/%02d/%02d %02d:%02d"
    std::uint16_t m_awValue[kRows]{};                 // read count
};

// Lobby ranking page and the order flag the next ranking answer obeys.
struct CRankingPage {
    static constexpr int kRows = 15;

    std::int32_t m_aiPlace[kRows]{};                  // -1 = empty row
    std::uint8_t m_abyMark1[kRows]{};
    std::uint8_t m_abyMark2[kRows]{};
    char m_aszName[kRows][kNameBufferSize]{};
    std::int32_t m_aiScore[kRows]{};
    int m_bReverse{};                                 // nonzero: the next answer is stored in reverse
};

// One user of the waiting room's user list.
struct CUserNode {
    std::uint8_t byFlag = 0;        // 1 = a friend or the own name (listed first)
    std::uint8_t byA = 9;
    std::uint8_t byB = 0;
    char szName[kNameBufferSize] = {};
    std::uint8_t byColour = 0;      // low byte of the record's first 16-bit value
    char szGuild[kNameBufferSize] = {};
    std::uint16_t wValue = 0;
    std::uint32_t dwValueA = 0;
    std::uint32_t dwValueB = 0;
};

// Recent whisper or guild-chat names, index 0 the most recent, with the browse position of the chat entry.
struct CNameRing {
    static constexpr int kNames = 10;

    char m_aszNames[kNames][kNameBufferSize]{};
    int m_iCount{};
    int m_iBrowse{};
};

// One row of the broker's server list. The probe cells are written by the row's status thread.
struct CServerRow {
    static constexpr std::size_t kNameSize = 41;    // 40 bytes and a zero

    char szName[kNameSize] = {};
    std::uint8_t abyAddress[4] = {};
    std::uint16_t wPortBase = 0;
    std::uint8_t byPortCount = 0;
    std::atomic<std::uint8_t> byAnswered{0};
    std::uint8_t byOpen = 0;
    std::atomic<std::int32_t> iProbeResult{0};      // -1 checking, -2 timeout, >= 0 delay in ms
    std::uint16_t wLoad = 0;

    void Clear();
};

// One room of the waiting room's full room list.
struct CRoomListEntry {
    static constexpr std::size_t kTitleSize = 21;   // 20 bytes and a zero

    std::uint16_t wNumber = 0;
    char szTitle[kTitleSize] = {};
    std::uint8_t byFlags = 0;
    std::uint8_t byPlayers = 0;
    std::uint8_t byMode = 0;
};

class CServerData {
public:
    static constexpr int kSlots = 8;
    static constexpr int kTeams = 8;
    static constexpr int kPageRooms = 6;
    static constexpr int kRoomMembers = 8;
    static constexpr int kChatHistoryLines = 100;
    static constexpr std::size_t kChatHistoryWidth = 100;
    static constexpr int kNoticeLines = 1024;
    static constexpr std::size_t kNoticeWidth = 90;
    static constexpr int kNoticeMaxLines = 1022;
    static constexpr std::size_t kNoticeLineChars = 89;
    static constexpr std::size_t kFourWordSize = 10000;
    static constexpr int kMaxUserResults = 1000;
    static constexpr std::size_t kUserIndexStride = 128;
    static constexpr int kZones = 10;
    static constexpr int kServerRows = 256;
    static constexpr int kMaxRoomList = 500;
    static constexpr std::size_t kRoomTitleSize = 22;  // 20 bytes and two zeros
    static constexpr std::size_t kRoomTitleInSize = 128;
    static constexpr int kScratchInts = 8;             // the 32-byte block of the shop and result screens

    static constexpr std::uint8_t kNoTeam = 200;
    static constexpr std::uint8_t kRoomStateEmpty = 3;
    static constexpr std::uint8_t kSlotInRoom = 14;
    static constexpr std::uint8_t kNotInBattle = 0xFF;
    static constexpr std::uint8_t kDefaultNoticeColour = 0xFF;
    static constexpr int kMaxTeamPrize = 1000000;

    CServerData();
    ~CServerData();
    CServerData(const CServerData&) = delete;
    CServerData& operator=(const CServerData&) = delete;

    // ---- record operations ----
    // Always finishes initialising; m_bFourWordLoaded tells whether fourword.dat was read.
    void Init(CLzhCodec& codec, const CGameData& gameData, CBattleSettings& settings);
    void Release();
    void EnterRoom(int limit);
    void ClearSlots();
    void ClearRoomList();
    int IsTankTypeInGame(int type) const;
    void SetMoney(int value) { m_iMoney = value; }
    int GetMoney() const { return m_iMoney; }

    void ClearUserList();
    // Fills out with user index (0 = first); past the end out gets flag 255 and an empty name, false.
    bool GetUser(int index, CUserNode& out) const;
    int HasUser(const char* name) const;
    int FindUsersByGuild(const char* prefix);
    int FindUsersByName(const char* prefix);

    void AddChatHistory(const char* text, int length);
    void PushGuildTarget(const char* name);
    void PushWhisperTarget(const char* name);
    void PushWhisperSender(const char* name);
    int IsMacroBlocked(const char* text) const { return 0; }

    // ---- message parsers (every body with its size; a malformed body changes nothing) ----
    void LoadNoticeBoard(const char* text, int size);
    int ParseBoardList(const std::uint8_t* body, std::size_t size);
    int ParseRankingList(const std::uint8_t* body, std::size_t size);
    bool ParseRoomPage(const std::uint8_t* body, std::size_t size);
    bool ParseRoomUpdate(const std::uint8_t* body, std::size_t size);
    bool ParseRoomDetail(const std::uint8_t* body, std::size_t size);
    bool ParseRoomMember(const std::uint8_t* body, std::size_t size);
    bool ParseRoomInfo(const std::uint8_t* body, std::size_t size);
    bool ParseRoomMembers(const std::uint8_t* body, std::size_t size);
    bool ParseSlotUpdate(const std::uint8_t* body, std::size_t size);
    bool ParseGameStart(const std::uint8_t* body, std::size_t size);
    void ComputeTeamPrizes();
    int TeamPrize(int team);
    bool ParseUserList(const std::uint8_t* body, std::size_t size);
    int ParseAllRooms(const std::uint8_t* body, std::size_t size);
    bool ShowRoomPage(int page);
    void RemoveRoom(int number);
    // The page's room (0..5) with that number, -1 when none.
    int FindPageRoom(std::uint16_t number) const;

    // ---- lobby pages ----
    CBoardPage m_aBoard{};
    CRankingPage m_aRanking{};

    // Chat history, oldest line first (each line 100 bytes and a zero).
    char m_aChatHistory[kChatHistoryLines][kChatHistoryWidth + 1]{};

    // ---- waiting room page of six rooms ----
    std::uint16_t m_wRoomPage{};
    char m_aRoomMembers[kPageRooms][kRoomMembers][kNameBufferSize]{};
    std::uint8_t m_aRoomMemberColour[kPageRooms][kRoomMembers]{};
    char m_aRoomMemberGuild[kPageRooms][kRoomMembers][kNameBufferSize]{};
    std::uint8_t m_aRoomMemberGrade[kPageRooms][kRoomMembers]{};
    std::uint8_t m_aRoomMemberMark[kPageRooms][kRoomMembers]{};
    std::uint16_t m_aRoomMemberValue[kPageRooms][kRoomMembers]{};
    std::uint32_t m_aRoomMemberValueA[kPageRooms][kRoomMembers]{};
    std::uint32_t m_aRoomMemberValueB[kPageRooms][kRoomMembers]{};
    int m_aiRoomDetail[kPageRooms]{};
    std::uint8_t m_abyRoomPlayers[kPageRooms]{};
    std::uint8_t m_abyRoomFlags[kPageRooms]{};
    std::uint16_t m_awRoomNumber[kPageRooms]{};
    char m_aszRoomTitle[kPageRooms][kRoomTitleSize]{};
    int m_aiRoomInfo[kPageRooms]{};                       // members listed in the detail, 0..8
    std::uint8_t m_abyRoomState[kPageRooms]{};            // 3 = empty entry
    std::uint8_t m_abyRoomLocked[kPageRooms]{};           // nonzero: joining needs a password

    // ---- chat targets ----
    char m_szWhisperTarget[kNameBufferSize]{};
    char m_szGuildTarget[kNameBufferSize]{};
    std::uint16_t m_wRoomNumber{};

    // ---- the room and its slots ----
    int m_iMySlot{};
    int m_bMyReady{};
    int m_bIAmMaster{};
    int m_iMasterSlot{};
    int m_iMapIndex{};
    int m_iBgmId{};
    std::uint8_t m_abyGrade[kSlots]{};
    std::uint8_t m_abyMedal[kSlots]{};
    char m_aszName[kSlots][kNameBufferSize]{};
    char m_aszGuild[kSlots][kNameBufferSize]{};
    std::uint8_t m_abyGuildColour[kSlots]{};
    std::uint16_t m_awSlotValue[kSlots]{};
    std::uint32_t m_aiSlotValueA[kSlots]{};
    std::uint32_t m_aiSlotValueB[kSlots]{};
    std::uint8_t m_abyReady[kSlots]{};
    std::uint8_t m_abyTankType[kSlots]{};                 // 0..12
    std::uint8_t m_abyTeam[kSlots]{};                     // 0..7, 200 = no team
    std::uint8_t m_abySlotStatus[kSlots]{};               // 0 empty; 13 shop, 14 room, 15 playing, 16 result
    std::uint8_t m_byMaxPlayers{};
    std::uint8_t m_byRoomOption{};
    char m_szRoomPassword[kNameBufferSize]{};

    // ---- battle start data ----
    std::uint16_t m_wStage{};
    char m_aszPlayerName[kSlots][kNameBufferSize]{};
    std::uint8_t m_abyPlayerTeam[kSlots]{};
    std::uint16_t m_awPlayerValue[kSlots]{};              // start position value
    std::uint8_t m_abyPlayerTank[kSlots]{};               // 1..13
    std::uint8_t m_byPlayerCount{};
    std::uint8_t m_abyPlayerA[kSlots]{};                  // 0xFF = slot not in the battle
    std::uint8_t m_abyPlayerB[kSlots]{};
    std::uint8_t m_byItemsOn{};
    char m_aszPlayerGuild[kSlots][kNameBufferSize]{};
    std::uint8_t m_abyPlayerD[kSlots]{};                  // low byte of the record's value
    std::uint16_t m_awPlayerE[kSlots]{};
    std::uint32_t m_aiPlayerF[kSlots]{};
    std::uint32_t m_aiPlayerG[kSlots]{};

    // ---- team prizes ----
    int m_aiTeamPlayers[kTeams]{};
    int m_aiTeamPrize[kTeams]{};
    std::uint8_t m_byWinnerTeam{};
    int m_iWinnerPrize{};
    int m_iGameValue{};

    // ---- notice board ----
    char m_aNoticeLines[kNoticeLines][kNoticeWidth]{};
    std::uint8_t m_abyNoticeColour[kNoticeLines]{};       // 0xFF = default
    int m_iNoticeLines{};
    int m_iYellowFirst{};
    int m_iYellowLines{};

    // ---- four-word table ----
    std::uint32_t m_dwFourWordHeader{};
    std::uint8_t m_aFourWord[kFourWordSize]{};

    // ---- user list ----
    char m_aUserIndex[kMaxUserResults][kUserIndexStride]{};  // names found by the last search
    std::vector<CUserNode> m_aUserList;                     // friends first, then by name
    int m_iUserCount{};

    // ---- loading state ----
    int m_aiLoadState[kSlots]{};
    int m_bEndedWhileLoading{};
    int m_bOwnTeamWon{};

    // ---- own account ----
    int m_iMoney{};
    std::uint8_t m_byMyRank{};
    char m_szMyId[kNameBufferSize]{};
    // Kept for every login of the run; never written to a log or a file, wiped by Release.
    char m_szMyPassword[kNameBufferSize]{};
    char m_szMyName[kNameBufferSize]{};
    int m_aiItemSlot[4]{};                                // item ids 1..36, 0 = empty
    // The guild name as the login reply carries it (13 bytes) and a zero; the lobby cuts it to a name.
    static constexpr std::size_t kMyGuildSize = 14;
    char m_szMyGuild[kMyGuildSize]{};
    std::uint8_t m_byMyGuildColour{};
    // Further values of the login reply, kept for the lobby.
    std::uint8_t m_byMyGuildByte{};
    char m_szMyGuildMaster[kNameBufferSize]{};
    std::uint16_t m_wMyWL{};
    std::uint32_t m_dwMyWT{};
    std::uint32_t m_dwMyAD{};

    // ---- server list ----
    int m_aiRefreshEnabled[kZones]{};
    CServerRow m_aServerRows[kZones][kServerRows];
    int m_aiServerCount[kZones]{};
    int m_aiAnsweredCount[kZones]{};
    int m_iServerIndex{};                                 // joined row, -1 none
    int m_aiGameServerIp[4]{};
    int m_iJoinedZone{};                                  // zone of the joined row, -1 none

    // ---- full room list ----
    CRoomListEntry m_aChannels[kMaxRoomList];
    int m_iChannelCount{};

    // ---- flags and rings ----
    int m_bFourWordLoaded{};
    int m_bJoinedRoom{};
    char m_szRoomTitleIn[kRoomTitleInSize]{};
    int m_iLeafFrames{};
    int m_bTitleEdit{};
    std::uint16_t m_wLoginCode{};
    CNameRing m_aWhisperRing{};
    CNameRing m_aGuildRing{};
    int m_iShopMoney{};
    // The shop's screen timer in ticks: 1200 whenever the waiting room or the result screen is entered;
    // a visit to the shop from the room counts it down.
    int m_iScreenTimer{};
    std::unique_ptr<std::int32_t[]> m_pScratch32;

    // ---- player reports ----
    int m_iReportCount{};
    int m_bReportAnswered{};

private:
    struct CTeamCounts {
        int aiPlayers[kTeams] = {};
        int iPlayers = 0;
        int iTeams = 0;
        int iLargest = 0;
    };

    void LoadFourWord(CLzhCodec& codec);
    void InsertUser(const CUserNode& user);
    int FindUsers(const char* prefix, bool byGuild);
    void ClearPageRoom(int room);
    void ClearPageMember(int room, int member);
    int MapIndexOf(std::uint16_t stage) const;
    int TeamMoneyBase() const;
    int TeamMoneyFactor() const;
    void CountTeams(const std::uint8_t* teams, const bool* present, CTeamCounts& counts) const;

    const CGameData* m_pGameData = nullptr;
    CBattleSettings* m_pSettings = nullptr;
};

// Replaces every byte of a zero-terminated text by '?', so a masked text keeps its length.
void MaskText(char* text);
// A board date "%04d/%02d/%02d %02d:%02d"; values out of range are cut to the field.
void FormatBoardDate(char (&out)[CBoardPage::kDateSize], unsigned year, unsigned month, unsigned day, unsigned hour,
                     unsigned minute);
