// A server data record set up as the application object sets it up, in a scratch data folder, and the
// builders of the message records its parsers read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/body_writer.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/server_data/server_data.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"

namespace serverdatatest {

// Golden bodies for the parsers, built through the project's body writer. Text fields are written as
// given (cut or padded with zeros to the field), so a test can send a character split by a field's end.
class BodyBuilder {
public:
    static constexpr std::size_t kCapacity = 65536;

    BodyBuilder() : m_pBuffer(std::make_unique<std::uint8_t[]>(kCapacity)), m_writer(m_pBuffer.get(), kCapacity) {}

    BodyBuilder& U8(unsigned value) { return Check(m_writer.PutU8(static_cast<std::uint8_t>(value))); }
    BodyBuilder& U16(unsigned value) { return Check(m_writer.PutU16(static_cast<std::uint16_t>(value))); }
    BodyBuilder& U32(std::uint32_t value) { return Check(m_writer.PutU32(value)); }
    BodyBuilder& Bytes(std::string_view bytes) { return Check(m_writer.PutBytes(bytes.data(), bytes.size())); }
    BodyBuilder& Text(std::string_view text, std::size_t width)
    {
        const std::size_t n = std::min(text.size(), width);
        Check(m_writer.PutBytes(text.data(), n));
        return Check(m_writer.PutZeros(width - n));
    }

    const std::uint8_t* Body() const { return m_writer.Data(); }
    std::size_t Size() const { return m_writer.Size(); }
    std::vector<std::uint8_t> Data() const { return {Body(), Body() + Size()}; }

private:
    BodyBuilder& Check(bool written)
    {
        EXPECT_TRUE(written) << "test body larger than the builder";
        return *this;
    }

    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    CBodyWriter m_writer;
};

// One user or room-member record (39 bytes).
struct Member {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::string_view name = {};
    std::string_view guild = {};
    std::uint16_t colour = 0;
    std::uint16_t value = 0;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
};

inline BodyBuilder& PutMember(BodyBuilder& body, const Member& m)
{
    return body.U8(m.a).U8(m.b).Text(m.name, 12).Text(m.guild, 12).U8(0).U16(m.colour).U16(m.value).U32(m.valueA).U32(
        m.valueB);
}

// One occupied slot of the room-state messages (the short form stops after the team).
struct Slot {
    std::uint8_t status = 14;
    std::uint8_t grade = 0;
    std::uint8_t mark = 0;
    std::string_view name = {};
    std::uint8_t ready = 0;
    std::uint8_t tank = 0;
    std::uint8_t team = 0;
    std::string_view guild = {};
    std::uint16_t colour = 0;
    std::uint16_t value = 0;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
};

inline BodyBuilder& PutSlot(BodyBuilder& body, const Slot& s, bool full)
{
    body.U8(s.status);
    if (s.status == 0) return body;
    body.U8(s.grade).U8(s.mark).Text(s.name, 12).U8(s.ready).U8(s.tank).U8(s.team);
    if (full) body.Text(s.guild, 12).U8(0).U16(s.colour).U16(s.value).U32(s.valueA).U32(s.valueB);
    return body;
}

// One player record of the game start (44 bytes).
struct Player {
    std::uint8_t slot = 0;
    std::uint8_t a = 1;
    std::uint8_t b = 0;
    std::string_view name = {};
    std::uint8_t code = 0;
    std::uint8_t team = 0;
    std::uint16_t start = 0;
    std::string_view guild = {};
    std::uint16_t d = 0;
    std::uint16_t e = 0;
    std::uint32_t f = 0;
    std::uint32_t g = 0;
};

inline BodyBuilder& PutPlayer(BodyBuilder& body, const Player& p)
{
    return body.U8(p.slot).U8(p.a).U8(p.b).Text(p.name, 12).U8(p.code).U8(p.team).U16(p.start).Text(p.guild, 12).U8(0).U16(
        p.d).U16(p.e).U32(p.f).U32(p.g);
}

// A room entry of the page and update messages (3 bytes when empty, 26 otherwise).
inline BodyBuilder& PutRoom(BodyBuilder& body, std::uint16_t number, std::uint8_t state, std::string_view title = {},
                             std::uint8_t flags = 0, std::uint8_t players = 0, std::uint8_t locked = 0)
{
    body.U16(number).U8(state);
    if (state != CServerData::kRoomStateEmpty) body.Text(title, 20).U8(flags).U8(players).U8(locked);
    return body;
}

class ServerDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetDataFolder(m_dir.path().string());
        m_game.m_iMapCount = 13;
        m_data = std::make_unique<CServerData>();
        m_data->Init(m_codec, m_game, m_settings);
        std::strcpy(m_data->m_szMyName, "me");
    }
    void TearDown() override { platform::SetDataFolder(""); }

    void SetFriend(int row, const char* name) { std::strcpy(m_game.m_aOptionText[9 + row], name); }

    testsupport::TempDir m_dir;
    CLzhCodec m_codec;
    CGameData m_game;
    CBattleSettings m_settings;
    std::unique_ptr<CServerData> m_data;
};

}  // namespace serverdatatest
