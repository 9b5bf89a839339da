// Parsers of the room's messages (room state in its short and full forms, a newcomer's slot, the game
// start) and the team prizes that follow from the slots.
#include "client/server_data/server_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/net/body_reader.h"
#include "client/base/debug_print.h"
#include "client/data/game_data.h"
#include "client/variant/build_profile.h"
#include "platform/random.h"

namespace {

constexpr int kTankTypes = 13;
// The limit is reduced modulo this plus one, so 8 itself remains possible.
constexpr int kMaxPlayerLimit = 8;
constexpr std::uint8_t kTeamMask = 7;
// Slot, marks, code, team, values and the skipped byte take 20 bytes; name and guild share the
// other 24.
constexpr std::size_t kGameStartRecordSize = 44;
// Counts the slot byte too: 16 bytes of numbers and filler plus 24 for name and guild.
constexpr std::size_t kSlotUpdateSize = 40;
// Tank codes above this count twelve types instead of thirteen.
constexpr std::uint8_t kHighTankCode = 38;
// A classic server's stages stop at this one.
constexpr std::uint16_t kClassicLastStage = 16;

// Battle music numbers that each stage chooses from.
struct CStageMusic {
    // Used as a divisor in ParseGameStart, so it must be 1 to 4 and match the numbers listed.
    int iCount;
    int aiBgm[4];
};
// Indexed by stage, so the order of the entries matters; the twenty entries cover stages 0 to 19.
constexpr CStageMusic kStageMusic[] = {
    {1, {0}},           {3, {1, 2, 3}},  {3, {8, 9, 12}},     {3, {4, 8, 9}},   {4, {2, 10, 12, 4}},
    {3, {9, 4, 14}},    {1, {15}},       {3, {8, 7, 12}},     {4, {2, 5, 6, 10}}, {1, {10}},
    {2, {2, 3}},        {2, {5, 11}},    {4, {2, 3, 13, 10}}, {3, {7, 11, 14}}, {1, {16}},
    {1, {17}},          {1, {18}},       {1, {19}},           {1, {20}},        {1, {21}},
};
constexpr int kMusicStages = static_cast<int>(std::size(kStageMusic));

// The first program reduces the room values into their ranges; the second keeps them as they arrive
// (its room bounds every use of them).
bool Reduce() { return Profile().reduceRoomValues; }

std::uint8_t SlotTeam(std::uint8_t team)
{
    // The no-team value must escape the mask: 200 & 7 is 0 and would put the player in team 0.
    // Other values wrap, so 9 becomes 1.
    if (!Reduce()) return team;
    return team == CServerData::kNoTeam ? team : static_cast<std::uint8_t>(team & kTeamMask);
}

// One slot entry of the room-state messages.
struct CSlotEntry {
    // The zero defaults matter: whatever a message does not carry is stored as zero or as an empty
    // text.
    std::uint8_t byStatus = 0;
    std::uint8_t byGrade = 0;
    std::uint8_t byMark = 0;
    char szName[kNameBufferSize] = {};
    std::uint8_t byReady = 0;
    std::uint8_t byTank = 0;
    std::uint8_t byTeam = 0;
    char szGuild[kNameBufferSize] = {};      // full form only
    std::uint16_t wColour = 0;
    std::uint16_t wValue = 0;
    std::uint32_t dwValueA = 0;
    std::uint32_t dwValueB = 0;
};

// Entries vary in length, so no total size can be checked beforehand. All reads run first and the
// single test at the end decides; on false the entries may be partly filled and must not be used.
bool ReadSlotEntries(CBodyReader& reader, CSlotEntry (&slots)[CServerData::kSlots], bool full)
{
    for (CSlotEntry& slot : slots) {
        slot.byStatus = reader.ReadU8();
        // An empty slot is just its status byte; reading on would take the next slot's bytes.
        if (slot.byStatus == 0) continue;
        slot.byGrade = reader.ReadU8();
        slot.byMark = reader.ReadU8();
        reader.ReadText(slot.szName);
        slot.byReady = reader.ReadU8();
        slot.byTank = reader.ReadU8();
        slot.byTeam = reader.ReadU8();
        if (!full) continue;
        reader.ReadText(slot.szGuild, TextCut::SplitCharacter);
        reader.Skip(1);
        slot.wColour = reader.ReadU16();
        slot.wValue = reader.ReadU16();
        slot.dwValueA = reader.ReadU32();
        slot.dwValueB = reader.ReadU32();
    }
    return !reader.Failed();
}

// The header both room-state forms begin with.
struct CRoomHeader {
    std::uint16_t wStage = 0;
    std::uint8_t byMaster = 0;
    std::uint8_t byOption = 0;
    std::uint8_t byLimit = 0;
};

// What both room-state forms store: the header and the slots; the full form carries each occupied slot's
// guild fields, the short form clears them.
void StoreRoomState(CServerData& d, int mapIndex, const CRoomHeader& header, const CSlotEntry (&slots)[CServerData::kSlots],
                    bool full)
{
    // Callers pass only fully read messages, since nothing here can fail or be undone.
    d.m_iMapIndex = mapIndex;
    d.m_iMasterSlot = header.byMaster;
    // Compares with m_iMySlot as it stands now, so the own slot has to be known before a room
    // state arrives.
    d.m_bIAmMaster = d.m_iMySlot == d.m_iMasterSlot;
    // The master number comes unchecked from the message, so it is tested before it serves as an
    // index.
    if (header.byMaster < CServerData::kSlots) d.m_abyReady[header.byMaster] = 0;
    d.m_byRoomOption = header.byOption;
    // With reduction 8 stays 8 and 9 becomes 0.
    d.m_byMaxPlayers = Reduce() ? static_cast<std::uint8_t>(header.byLimit % (kMaxPlayerLimit + 1)) : header.byLimit;

    for (int s = 0; s < CServerData::kSlots; ++s) {
        const CSlotEntry& slot = slots[s];
        d.m_abySlotStatus[s] = slot.byStatus;
        // Only the status of an empty slot is updated; the other fields keep the previous player's
        // data, so readers have to look at the status first.
        if (slot.byStatus == 0) continue;
        d.m_abyGrade[s] = slot.byGrade;
        d.m_abyMedal[s] = slot.byMark;
        std::memcpy(d.m_aszName[s], slot.szName, kNameBufferSize);
        d.m_abyReady[s] = Reduce() ? slot.byReady & 1 : slot.byReady;
        // Reduction gives 0 to 12, numbered from zero, unlike m_abyPlayerTank, which starts at
        // one.
        d.m_abyTankType[s] = Reduce() ? static_cast<std::uint8_t>(slot.byTank % kTankTypes) : slot.byTank;
        d.m_abyTeam[s] = SlotTeam(slot.byTeam);
        // The entry's guild is all zeros in the short form, so this copy is what clears an old
        // guild.
        std::memcpy(d.m_aszGuild[s], slot.szGuild, kNameBufferSize);
        if (!full) DebugPrint("GamdID[%d] : %s \n", s, d.m_aszName[s]);
        // The colour travels as 16 bits, but only its low byte is kept.
        d.m_abyGuildColour[s] = static_cast<std::uint8_t>(slot.wColour);
        d.m_awSlotValue[s] = slot.wValue;
        d.m_aiSlotValueA[s] = slot.dwValueA;
        d.m_aiSlotValueB[s] = slot.dwValueB;
        if (!full) continue;
        // "%d 번 슬롯" (slot number %d)
        DebugPrint("%d \xb9\xf8 \xbd\xbd\xb7\xd4 : GameReady : %d, GameChar : %d, GameTeam : %d \n", s,
                   d.m_abyReady[s], d.m_abyTankType[s], d.m_abyTeam[s]);
        if (Profile().roomSlotTrace) DebugPrint("Room Char Data[%d] : %x, %d \n", s, slot.byStatus, d.m_abyTankType[s]);
    }
}

}  // namespace

int CServerData::MapIndexOf(std::uint16_t stage) const
{
    // Without reduction the stage passes through unchanged, even when no game data is loaded.
    if (!Reduce()) return stage;
    const int maps = m_pGameData ? m_pGameData->MapCountInTable() : 0;
    // Wraps the stage into the table: with 20 maps, stage 23 gives map 3. An absent or empty table
    // gives 0 instead of a division by zero.
    return maps > 0 ? stage % maps : 0;
}

// Without game data both money values are 0, so they add nothing to a prize.
int CServerData::TeamMoneyBase() const { return m_pGameData ? m_pGameData->m_aiGameDat[0] : 0; }

int CServerData::TeamMoneyFactor() const { return m_pGameData ? m_pGameData->m_aiGameDat[1] : 0; }

// Handles the full form. Every field goes into locals first, so a false result means that settings
// and slots are unchanged.
bool CServerData::ParseRoomInfo(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    CRoomHeader header;
    header.wStage = reader.ReadU16();
    header.byMaster = reader.ReadU8();
    header.byOption = reader.ReadU8();
    const std::uint8_t speed = reader.ReadU8();
    const std::uint8_t damage = reader.ReadU8();
    const std::uint16_t mode = reader.ReadU16();
    const std::uint16_t boss = reader.ReadU16();
    header.byLimit = reader.ReadU8();
    CSlotEntry slots[kSlots];
    if (!ReadSlotEntries(reader, slots, true)) return false;

    // The settings object is optional; without it these values are dropped and the room state is
    // still stored.
    if (m_pSettings) {
        m_pSettings->m_iGameSpeed = Reduce() ? speed & 1 : speed;
        m_pSettings->m_iTeamDamage = Reduce() ? damage & 1 : damage;
        // Reduction keeps the two low bits, so the mode is 0 to 3. The boss mask below is stored
        // whole in either case.
        m_pSettings->m_iGameMode = Reduce() ? mode & 3 : mode;
        m_pSettings->m_iBossMask = boss;
        DebugPrint("GameSpeed : %d \n", m_pSettings->m_iGameSpeed);
        DebugPrint("TeamDamage : %d \n", m_pSettings->m_iTeamDamage);
        DebugPrint("GameMode : %d \n", m_pSettings->m_iGameMode);
        DebugPrint("BossMask : %d \n", m_pSettings->m_iBossMask);
    }
    StoreRoomState(*this, MapIndexOf(header.wStage), header, slots, true);
    // Has to follow StoreRoomState, because it counts the slot statuses and teams just written.
    ComputeTeamPrizes();
    return true;
}

// The short form carries no speed, damage, mode or boss values, so m_pSettings stays as it was.
bool CServerData::ParseRoomMembers(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    CRoomHeader header;
    header.wStage = reader.ReadU16();
    header.byMaster = reader.ReadU8();
    header.byOption = reader.ReadU8();
    header.byLimit = reader.ReadU8();
    CSlotEntry slots[kSlots];
    if (!ReadSlotEntries(reader, slots, false)) return false;

    StoreRoomState(*this, MapIndexOf(header.wStage), header, slots, false);
    ComputeTeamPrizes();
    return true;
}

bool CServerData::ParseSlotUpdate(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint8_t slot = reader.ReadU8();
    // Fields are written directly from here on, so the full length is required first. This also
    // catches an empty body, whose slot number would mean nothing.
    if (size < kSlotUpdateSize || slot >= kSlots) return false;
    // The message has no tank, team or ready state; a newcomer starts with zeros instead of the
    // slot's former values.
    m_abyTankType[slot] = 0;
    m_abyTeam[slot] = 0;
    m_abySlotStatus[slot] = kSlotInRoom;
    m_abyReady[slot] = 0;
    m_abyGrade[slot] = reader.ReadU8();
    m_abyMedal[slot] = reader.ReadU8();
    reader.ReadText(m_aszName[slot]);
    reader.ReadText(m_aszGuild[slot], TextCut::SplitCharacter);
    reader.Skip(1);
    m_abyGuildColour[slot] = static_cast<std::uint8_t>(reader.ReadU16());
    m_awSlotValue[slot] = reader.ReadU16();
    m_aiSlotValueA[slot] = reader.ReadU32();
    m_aiSlotValueB[slot] = reader.ReadU32();
    return true;
}

bool CServerData::ParseGameStart(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    std::uint16_t stage = reader.ReadU16();
    const std::uint8_t event = reader.ReadU8();
    const std::uint16_t music = reader.ReadU16();
    const std::uint8_t itemsOn = reader.ReadU8();
    const std::uint8_t count = reader.ReadU8();
    // Records beyond kSlots are ignored, and the length test asks only for those that will be
    // read: three players need 132 bytes after the header.
    const int players = std::min<int>(count, kSlots);
    if (reader.Failed() || reader.Remaining() < players * kGameStartRecordSize) return false;

    if (m_pSettings) {
        // Both tags are drawn anew for each battle, and only after the message has passed its
        // length test.
        m_pSettings->m_iBattleTag = platform::Random();
        m_pSettings->m_iHitTag = platform::Random();
        m_pSettings->m_byStageEvent = event;
    }
    // Takes every slot out of battle first; the records then bring back the slots they name.
    // TeamPrize relies on this to tell who plays.
    std::fill(std::begin(m_abyPlayerA), std::end(m_abyPlayerA), kNotInBattle);
    // Done before the music is chosen, so stage 18 on a classic server becomes 16 and plays number
    // 18, the entry of stage 16.
    if (g_bClassicServer && stage >= kClassicLastStage) stage = kClassicLastStage;
    m_wStage = stage;
    if (stage < kMusicStages) {
        const CStageMusic& list = kStageMusic[stage];
        // The choice follows from the message, not from a local random number: stage 2 with music
        // 7 gives 7 % 3 = 1, hence number 9.
        m_iBgmId = list.aiBgm[music % list.iCount];
    } else {
        m_iBgmId = 0;
    }
    DebugPrint("StartStageBMG : %d \n", m_iBgmId);
    m_byItemsOn = itemsOn;
    m_byPlayerCount = static_cast<std::uint8_t>(players);

    for (int i = 0; i < players; ++i) {
        const std::uint8_t slot = reader.ReadU8();
        if (slot >= kSlots) {  // no such slot: the record has nowhere to go
            // The slot byte is already read, so the remaining 43 bytes are skipped to reach the
            // next record.
            reader.Skip(kGameStartRecordSize - 1);
            continue;
        }
        // Besides its own value this field marks presence: anything but kNotInBattle counts as a
        // player in TeamPrize.
        m_abyPlayerA[slot] = reader.ReadU8();
        m_abyPlayerB[slot] = reader.ReadU8();
        reader.ReadText(m_aszPlayerName[slot]);
        const std::uint8_t code = reader.ReadU8();
        // The result starts at one. Code 38 gives 38 % 13 + 1 = 13, while 39 gives 39 % 12 + 1 =
        // 4.
        m_abyPlayerTank[slot] = static_cast<std::uint8_t>((code > kHighTankCode ? code % 12 : code % kTankTypes) + 1);
        m_abyPlayerTeam[slot] = reader.ReadU8();
        m_awPlayerValue[slot] = reader.ReadU16();
        reader.ReadText(m_aszPlayerGuild[slot], TextCut::SplitCharacter);
        reader.Skip(1);
        m_abyPlayerD[slot] = static_cast<std::uint8_t>(reader.ReadU16());
        m_awPlayerE[slot] = reader.ReadU16();
        m_aiPlayerF[slot] = reader.ReadU32();
        m_aiPlayerG[slot] = reader.ReadU32();
        DebugPrint("Start data[%d] : %s, %x, %d\n", slot, m_aszPlayerName[slot], code, m_abyPlayerTank[slot]);
    }
    return true;
}

// Shared by the room and the battle prizes, which differ in the team array and in what counts as
// present. The result is reset first, so counts may hold old values.
void CServerData::CountTeams(const std::uint8_t* teams, const bool* present, CTeamCounts& counts) const
{
    counts = CTeamCounts{};
    for (int s = 0; s < kSlots; ++s) {
        if (!present[s] || teams[s] >= kTeams) continue;  // no team (200) or no player
        // The old value is tested, so a team is counted once, when its first player is found.
        if (counts.aiPlayers[teams[s]]++ == 0) ++counts.iTeams;
        ++counts.iPlayers;
    }
    for (const int players : counts.aiPlayers) counts.iLargest = std::max(counts.iLargest, players);
}

void CServerData::ComputeTeamPrizes()
{
    bool present[kSlots];
    for (int s = 0; s < kSlots; ++s) present[s] = m_abySlotStatus[s] != 0;
    CTeamCounts counts;
    CountTeams(m_abyTeam, present, counts);
    std::copy(std::begin(counts.aiPlayers), std::end(counts.aiPlayers), m_aiTeamPlayers);
    std::fill(std::begin(m_aiTeamPrize), std::end(m_aiTeamPrize), 0);
    // The prizes were zeroed above, so a room with one player or one team shows none.
    if (counts.iPlayers < 2 || counts.iTeams < 2) return;

    const long long base = TeamMoneyBase();
    const long long factor = TeamMoneyFactor();
    for (int t = 0; t < kTeams; ++t) {
        const int d = counts.aiPlayers[t];
        if (d == 0 || m_abyTeam[t] == kNoTeam) continue;
        // Smaller teams earn more. With base 100, factor 50 and teams of 3 and 1, the team of
        // three gets 400 / 3 = 133 and the single player 2 * 50 + 400 = 500.
        const long long prize = (counts.iLargest - d) * factor + base * counts.iPlayers / d;
        // The sum is formed in 64 bits and limited before narrowing, so large table values cannot
        // wrap round.
        m_aiTeamPrize[t] = static_cast<int>(std::clamp<long long>(prize, INT32_MIN, INT32_MAX));
    }
}

// Works from the battle's players, not the room's slots. It also replaces m_aiTeamPlayers and
// zeroes m_aiTeamPrize, even when it returns 0; the prize itself is only returned.
int CServerData::TeamPrize(int team)
{
    bool present[kSlots];
    for (int s = 0; s < kSlots; ++s) present[s] = m_abyPlayerA[s] != kNotInBattle;
    CTeamCounts counts;
    CountTeams(m_abyPlayerTeam, present, counts);
    std::copy(std::begin(counts.aiPlayers), std::end(counts.aiPlayers), m_aiTeamPlayers);
    std::fill(std::begin(m_aiTeamPrize), std::end(m_aiTeamPrize), 0);
    // Tests the range before indexing, and an empty team would otherwise divide by zero below.
    if (team < 0 || team >= kTeams || counts.aiPlayers[team] == 0) return 0;

    const long long d = counts.aiPlayers[team];
    const long long base = TeamMoneyBase();
    const long long factor = TeamMoneyFactor();
    // Unlike the room's prize, m_iGameValue joins the shared sum: with 300 of it, base 100, factor
    // 50 and teams of 3 and 1, the single player gets 100 + 700 = 800.
    const long long prize = (counts.iLargest - d) * factor + (m_iGameValue + base * counts.iPlayers) / d;
    // The upper limit is kMaxTeamPrize; a negative result is possible and is kept.
    const int result = static_cast<int>(std::clamp<long long>(prize, INT32_MIN, kMaxTeamPrize));
    DebugPrint("TeamNumber : %d, Play : %d, Price : %d, GameMoney : %d, total : %d \nmaxteam : %d, "
               "moneyteamnumber : %d \n\n",
               team, counts.iPlayers, m_iGameValue, static_cast<int>(base), result, counts.iLargest,
               static_cast<int>(d));
    return result;
}
