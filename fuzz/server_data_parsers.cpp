// The server data parsers on arbitrary bodies. The input is a run of messages, each a selector byte
// (which parser), a 16-bit big-endian length and the body, all applied to one record so that parsers
// meet each other's results. After every message the record must still hold within its tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/server_data/server_data.h"

namespace {

// Feeds a run of messages to one CServerData and aborts once a bound on its contents no longer
// holds. The entry point builds a fresh record for each input, Apply picks one of 18 calls by the
// selector, and CheckRecord then inspects the record. Parser results are ignored, because a
// refused body must leave the record valid too.
void Check(bool condition)
{
    if (!condition) std::abort();
}

// strnlen gives size when no zero lies within it: with size 4, "abc" passes at 3 and four letters
// without a zero fail.
bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

void CheckRecord(const CServerData& d)
{
    for (int room = 0; room < CServerData::kPageRooms; ++room) {
        Check(d.m_aiRoomInfo[room] >= 0 && d.m_aiRoomInfo[room] <= CServerData::kRoomMembers);
        Check(d.m_abyRoomPlayers[room] <= 8);
        Check(Terminated(d.m_aszRoomTitle[room], CServerData::kRoomTitleSize));
        for (int m = 0; m < CServerData::kRoomMembers; ++m) {
            Check(Terminated(d.m_aRoomMembers[room][m], kNameBufferSize));
            Check(Terminated(d.m_aRoomMemberGuild[room][m], kNameBufferSize));
        }
    }
    for (int s = 0; s < CServerData::kSlots; ++s) {
        Check(d.m_abyTankType[s] < 13);
        Check(d.m_abyTeam[s] < 8 || d.m_abyTeam[s] == CServerData::kNoTeam);
        Check(d.m_abyReady[s] <= 1);
        Check(Terminated(d.m_aszName[s], kNameBufferSize) && Terminated(d.m_aszGuild[s], kNameBufferSize));
        // 13 itself is allowed here, unlike in m_abyTankType above.
        Check(d.m_abyPlayerTank[s] <= 13);
    }
    Check(d.m_byMaxPlayers <= 8);
    Check(d.m_byPlayerCount <= CServerData::kSlots);
    Check(d.m_iChannelCount >= 0 && d.m_iChannelCount <= CServerData::kMaxRoomList);
    Check(d.m_iNoticeLines >= 0 && d.m_iNoticeLines <= CServerData::kNoticeMaxLines);
    Check(d.m_iUserCount == static_cast<int>(d.m_aUserList.size()));
    // The list is ordered by falling flag, then by strictly rising name in byte order. Flag 1
    // "zed", flag 0 "amy", flag 0 "bob" passes; a second flag 0 "amy" aborts. Starting at 1 lets
    // empty and single-entry lists through.
    for (std::size_t i = 1; i < d.m_aUserList.size(); ++i) {
        const CUserNode& a = d.m_aUserList[i - 1];
        const CUserNode& b = d.m_aUserList[i];
        Check(a.byFlag > b.byFlag || (a.byFlag == b.byFlag && std::strcmp(a.szName, b.szName) < 0));
    }
    for (int i = 0; i < CBoardPage::kRows; ++i) {
        Check(Terminated(d.m_aBoard.m_aszTitle[i], CBoardPage::kTitleSize));
        Check(Terminated(d.m_aBoard.m_aszDate[i], CBoardPage::kDateSize));
    }
}

void Apply(CServerData& d, std::uint8_t selector, const std::uint8_t* body, std::size_t size)
{
    // Must equal the number of cases, or a new case is never reached. The remainder gives every
    // selector a parser: 255 % 18 is 3, ParseRoomPage.
    constexpr int kParsers = 18;
    switch (selector % kParsers) {
    case 0: d.LoadNoticeBoard(reinterpret_cast<const char*>(body), static_cast<int>(size)); break;
    case 1: d.ParseBoardList(body, size); break;
    case 2: d.ParseRankingList(body, size); break;
    case 3: d.ParseRoomPage(body, size); break;
    case 4: d.ParseRoomUpdate(body, size); break;
    case 5: d.ParseRoomDetail(body, size); break;
    case 6: d.ParseRoomMember(body, size); break;
    case 7: d.ParseRoomInfo(body, size); break;
    case 8: d.ParseRoomMembers(body, size); break;
    case 9: d.ParseSlotUpdate(body, size); break;
    case 10: d.ParseGameStart(body, size); break;
    case 11: d.ParseUserList(body, size); break;
    case 12: d.ParseAllRooms(body, size); break;
    // The signed cast brings in negative pages too: 0xFF asks for page -1.
    case 13: d.ShowRoomPage(size ? static_cast<std::int8_t>(body[0]) : 0); break;
    case 14: d.RemoveRoom(size >= 2 ? (body[0] << 8) | body[1] : 0); break;
    case 15: d.TeamPrize(size ? static_cast<std::int8_t>(body[0]) : 0); break;
    case 16:
        d.AddChatHistory(reinterpret_cast<const char*>(body), static_cast<int>(size));
        break;
    case 17: {
        char name[kNameBufferSize] = {};
        // The zeroed buffer ends a name that came without a zero, which relies on kWireNameSize
        // being below kNameBufferSize.
        std::memcpy(name, body, std::min<std::size_t>(size, kWireNameSize));
        // The name's own first byte picks the ring: "a" (0x61) is odd and goes to the senders, "b"
        // (0x62) to the targets, as does an empty body.
        if (size && body[0] & 1) d.PushWhisperSender(name);
        else d.PushWhisperTarget(name);
        d.FindUsersByName(name);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CLzhCodec codec;
    static CGameData game;
    game.m_iMapCount = 13;
    game.m_aiGameDat[0] = 1000;
    game.m_aiGameDat[1] = 300;
    std::strcpy(game.m_aOptionText[9], "friend");
    CBattleSettings settings;
    const auto record = std::make_unique<CServerData>();
    record->Init(codec, game, settings);

    std::size_t pos = 0;
    // A tail of one or two bytes is dropped, and the subtraction below cannot wrap.
    while (pos + 3 <= size) {
        const std::uint8_t selector = data[pos];
        // A length beyond the input is cut: bytes 01 00 ask for 256, but with 10 left the body is
        // 10 bytes.
        const std::size_t length = std::min<std::size_t>((data[pos + 1] << 8) | data[pos + 2], size - pos - 3);
        pos += 3;
        // The body is copied so that reading past it is caught.
        const auto body = std::make_unique<std::uint8_t[]>(length ? length : 1);
        std::memcpy(body.get(), data + pos, length);
        Apply(*record, selector, body.get(), length);
        CheckRecord(*record);
        pos += length;
    }
    return 0;
}
