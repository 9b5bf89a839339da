// The record's life cycle and its small operations: start-up, the four-word table, room entry, slots,
// chat history and the recent-name rings.
#include "client/server_data/server_data.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "client/net/body_writer.h"
#include "client/base/debug_print.h"
#include "client/data/lzh_codec.h"
#include "platform/le_reader.h"
#include "platform/paths.h"

bool g_bClassicServer = false;

namespace {

constexpr char kFourWordFile[] = "fourword.dat";

// Overwrites a secret so that it does not linger in freed or reused memory.
void WipeSecret(char* text, std::size_t size)
{
    // Writes through a volatile pointer must be carried out. A plain memset of memory that is
    // about to be freed could be optimised away.
    volatile char* p = text;
    for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void ClearRing(CNameRing& ring)
{
    std::memset(ring.m_aszNames, 0, sizeof ring.m_aszNames);
    ring.m_iCount = 0;
    ring.m_iBrowse = 0;
}

// A name as the rings keep it: at most 12 bytes, cut on a character boundary.
struct CRingName {
    // Names are cut before any comparison, so an overlong name still matches its stored, shortened
    // entry. The name must not be null, as strlen reads it.
    explicit CRingName(const char* name) { CopyTextCut(sz, kNameBufferSize, name, std::strlen(name)); }
    char sz[kNameBufferSize];
};

int FindInRing(const CNameRing& ring, const CRingName& name)
{
    for (int i = 0; i < ring.m_iCount; ++i)
        if (std::strcmp(ring.m_aszNames[i], name.sz) == 0) return i;
    return -1;
}

// Moves entries first..n-1 down by one and puts the name at index first (n = count for a new name,
// which drops the oldest when the ring is full).
void PutAt(CNameRing& ring, const CRingName& name, int first, int n)
{
    // A full ring passes n = 10, which becomes 9, so the last name is overwritten and nothing is
    // written past the array.
    if (n >= CNameRing::kNames) n = CNameRing::kNames - 1;
    // Runs from the end towards first, so each name is copied before its place is overwritten.
    for (int i = n; i > first; --i) std::memcpy(ring.m_aszNames[i], ring.m_aszNames[i - 1], kNameBufferSize);
    std::memcpy(ring.m_aszNames[first], name.sz, kNameBufferSize);
}

// Keeps names unique: a known name moves to the front and the count stays the same. Pushing C onto
// A, B, C gives C, A, B, while a new D gives D, A, B, C.
void PushToFront(CNameRing& ring, const CRingName& name)
{
    ring.m_iBrowse = 0;
    const int found = FindInRing(ring, name);
    if (found >= 0) {
        PutAt(ring, name, 0, found);
        return;
    }
    PutAt(ring, name, 0, ring.m_iCount);
    ring.m_iCount = std::min(ring.m_iCount + 1, CNameRing::kNames);
}

}  // namespace

// Resets field by field because the atomic probe cells make a row impossible to assign from a
// fresh one.
void CServerRow::Clear()
{
    std::memset(szName, 0, sizeof szName);
    std::memset(abyAddress, 0, sizeof abyAddress);
    wPortBase = 0;
    byPortCount = 0;
    byAnswered.store(0);
    byOpen = 0;
    iProbeResult.store(0);
    wLoad = 0;
}

CServerData::CServerData() = default;

CServerData::~CServerData() { WipeSecret(m_szMyPassword, sizeof m_szMyPassword); }

// Keeps pointers to gameData and settings, so both must outlive their use by this record. The own
// account fields, such as the name, password and money, are not reset here.
void CServerData::Init(CLzhCodec& codec, const CGameData& gameData, CBattleSettings& settings)
{
    m_pGameData = &gameData;
    m_pSettings = &settings;

    std::memset(m_szWhisperTarget, 0, sizeof m_szWhisperTarget);
    std::memset(m_szGuildTarget, 0, sizeof m_szGuildTarget);
    std::fill(std::begin(m_aiLoadState), std::end(m_aiLoadState), 0);
    m_dwFourWordHeader = 0;
    m_aUserList.clear();
    m_iUserCount = 0;
    std::memset(m_aUserIndex, 0, sizeof m_aUserIndex);

    // A missing or damaged fourword.dat leaves the flag 0 (start-up then reports the data files missing);
    // the rest of the record is set up either way.
    LoadFourWord(codec);

    m_wRoomPage = 0;
    for (auto& zone : m_aServerRows)
        for (CServerRow& row : zone) row.Clear();
    std::fill(std::begin(m_aiServerCount), std::end(m_aiServerCount), 0);
    std::fill(std::begin(m_aiAnsweredCount), std::end(m_aiAnsweredCount), 0);
    std::fill(std::begin(m_aiRefreshEnabled), std::end(m_aiRefreshEnabled), 0);
    m_iServerIndex = -1;
    m_iJoinedZone = -1;
    std::fill(std::begin(m_aChannels), std::end(m_aChannels), CRoomListEntry{});
    m_iChannelCount = 0;
    m_bJoinedRoom = 0;
    std::memset(m_szRoomTitleIn, 0, sizeof m_szRoomTitleIn);
    m_iLeafFrames = 0;
    m_bTitleEdit = 0;
    ClearRing(m_aWhisperRing);
    ClearRing(m_aGuildRing);
    m_iShopMoney = 0;
    m_iNoticeLines = 0;
    m_iYellowFirst = 0;
    m_iYellowLines = 0;
    // The block starts zeroed. Release frees it, so the record needs another Init before the block
    // is used again.
    m_pScratch32 = std::make_unique<std::int32_t[]>(kScratchInts);
}

void CServerData::LoadFourWord(CLzhCodec& codec)
{
    // Flag and table are cleared before anything can fail, so an early return leaves no entries
    // from a previous load.
    m_bFourWordLoaded = 0;
    std::memset(m_aFourWord, 0, sizeof m_aFourWord);
    std::ifstream file(platform::DataPath(kFourWordFile), std::ios::binary);
    if (!file) {
        DebugPrint("fourword.dat not found\n");
        return;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // u32 unpacked size (kept), u32 packed size, the packed bytes.
    platform::LeReader in(bytes.data(), bytes.size());
    const std::uint32_t header = in.U32();
    const std::uint32_t packedSize = in.U32();
    if (in.Failed()) return;
    // Stored before the packed bytes are checked, so a file cut after its two sizes still leaves
    // its header here while the flag stays 0.
    m_dwFourWordHeader = header;
    const auto packed = in.Bytes(packedSize);
    if (in.Failed()) return;  // a cut file
    // The size comes from the file, so it is capped at the table's size: a header of 12000 asks
    // the codec for 10000 bytes.
    const std::size_t unpacked = std::min<std::size_t>(m_dwFourWordHeader, kFourWordSize);
    codec.Decompress(m_aFourWord, packed.data(), packed.size(), unpacked);
    m_bFourWordLoaded = 1;
}

// Drops the password, the user list and the scratch block; other fields keep their values. The
// destructor wipes the password again, which covers a record that was never released.
void CServerData::Release()
{
    WipeSecret(m_szMyPassword, sizeof m_szMyPassword);
    m_aUserList.clear();
    m_aUserList.shrink_to_fit();
    m_iUserCount = 0;
    m_pScratch32.reset();
}

// Sets the room up with the player alone in slot 0, which is also the master slot. Guild names,
// medals and ready marks of the slots are not touched here, and of the grades only slot 0 is
// written.
void CServerData::EnterRoom(int limit)
{
    m_iMapIndex = 0;
    m_iMySlot = 0;
    m_iMasterSlot = 0;
    std::memset(m_aszName, 0, sizeof m_aszName);
    std::memset(m_abyTankType, 0, sizeof m_abyTankType);
    std::memset(m_abyTeam, 0, sizeof m_abyTeam);
    std::memset(m_abySlotStatus, 0, sizeof m_abySlotStatus);
    m_abySlotStatus[0] = kSlotInRoom;
    std::memcpy(m_aszName[0], m_szMyName, kNameBufferSize);
    // The copy takes the whole buffer, so the name is ended explicitly at the wire length.
    m_aszName[0][kWireNameSize] = '\0';
    m_abyGrade[0] = m_byMyRank;
    m_byMaxPlayers = static_cast<std::uint8_t>(limit);
    m_byRoomOption = 1;
    ComputeTeamPrizes();
}

// Empties the slots without changing m_iMySlot, m_iMasterSlot or the player limit. Guild names,
// medals and the slot values also stay, so a slot's status has to be checked before those are
// used.
void CServerData::ClearSlots()
{
    std::memset(m_abySlotStatus, 0, sizeof m_abySlotStatus);
    std::memset(m_abyGrade, 0, sizeof m_abyGrade);
    std::memset(m_abyGuildColour, 0, sizeof m_abyGuildColour);
    std::memset(m_aszName, 0, sizeof m_aszName);
    std::memset(m_abyReady, 0, sizeof m_abyReady);
    std::memset(m_abyTankType, 0, sizeof m_abyTankType);
    std::memset(m_abyTeam, 0, sizeof m_abyTeam);
}

int CServerData::IsTankTypeInGame(int type) const
{
    // Battle data counts tanks from 1 and `type` counts from 0, so type 0 matches a stored 1.
    // Slots marked kNotInBattle are skipped whatever tank number they hold.
    for (int s = 0; s < kSlots; ++s)
        if (m_abyPlayerA[s] != kNotInBattle && m_abyPlayerTank[s] == type + 1) return 1;
    return 0;
}

void CServerData::AddChatHistory(const char* text, int length)
{
    std::memmove(m_aChatHistory[0], m_aChatHistory[1], sizeof m_aChatHistory - sizeof m_aChatHistory[0]);
    char* last = m_aChatHistory[kChatHistoryLines - 1];
    std::memset(last, 0, kChatHistoryWidth + 1);
    // The shift has already happened, so a null or empty text still adds a blank line.
    if (!text || length <= 0) return;
    // The limit of 100 bytes leaves the last of the 101 cleared bytes as the terminator.
    const std::size_t n =
        TextPrefixLength(std::string_view(text, static_cast<std::size_t>(length)), kChatHistoryWidth);
    std::memcpy(last, text, n);
}

void CServerData::PushGuildTarget(const char* name) { PushToFront(m_aGuildRing, CRingName(name)); }

// Whispering to oneself adds no entry, but browsing still starts over. The own name is compared
// after the cut, in the form the ring would store.
void CServerData::PushWhisperTarget(const char* name)
{
    m_aWhisperRing.m_iBrowse = 0;
    const CRingName cut(name);
    if (std::strcmp(cut.sz, m_szMyName) == 0) return;
    PushToFront(m_aWhisperRing, cut);
}

// Unlike PushWhisperTarget, this avoids displacing the current correspondent when a known name
// writes again. Names at index 0 or 1 stay put, and one further back moves to index 1: with A, B,
// C, D, a whisper from D gives A, D, B, C. A name not in the ring still goes to the front.
void CServerData::PushWhisperSender(const char* name)
{
    CNameRing& ring = m_aWhisperRing;
    ring.m_iBrowse = 0;
    const CRingName cut(name);
    if (std::strcmp(cut.sz, m_szMyName) == 0) return;
    const int found = FindInRing(ring, cut);
    if (found == 0 || found == 1) return;
    if (found >= 2) {
        // A returning correspondent goes behind the current one instead of taking its place.
        PutAt(ring, cut, 1, found);
        return;
    }
    PushToFront(ring, cut);
    // A new sender becomes the whisper target only while none is set, so an incoming whisper does
    // not redirect a chosen one.
    if (m_szWhisperTarget[0] == '\0') std::memcpy(m_szWhisperTarget, cut.sz, kNameBufferSize);
}

void MaskText(char* text)
{
    // Works byte by byte, so a two-byte GBK character becomes two marks. The text must be writable
    // and end in a zero.
    for (; *text; ++text) *text = '?';
}
