// The room inside a headless application: the game data and the room's pictures in the data folder, the
// room record seated as the waiting room leaves it, and readers of the requests the room sends.
#pragma once

#include <string>
#include <vector>

#include "client/screens/room_screen.h"
#include "client/server_data/server_data.h"
#include "tests/screens/screen_fixture.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/room_pictures.h"

class RoomTest : public ScreenTest {
protected:
    // One occupied slot of the room record.
    struct Seat {
        int slot;
        std::uint8_t team = 0;
        std::uint8_t ready = 0;
        std::uint8_t status = CServerData::kSlotInRoom;
        std::uint8_t tank = 0;
        const char* name = "player";
    };

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(datagen::WriteGameDataFiles(m_dir.path(), GameData(), &error)) << error;
        ASSERT_TRUE(datagen::WriteRoomPictures(m_dir.path(), &error)) << error;
        ScreenTest::SetUp();
    }

    // The game data written for the application (tests may change the character rows).
    virtual datagen::GameDataSet GameData() const { return datagen::DefaultGameDataSet(); }

    CServerData& Data() { return *App().m_pServerData; }
    GChatMode& Room() { return Screen<GChatMode>(kModeRoom); }
    CPushButtonList& Buttons() { return *App().m_pButtons; }

    // The record as the waiting room leaves it: the own slot, the master's and the occupied slots.
    void SeatRoom(int mySlot, int masterSlot, const std::vector<Seat>& seats)
    {
        CServerData& d = Data();
        d.ClearSlots();
        d.m_iMySlot = mySlot;
        d.m_iMasterSlot = masterSlot;
        d.m_bIAmMaster = mySlot == masterSlot;
        for (const Seat& s : seats) {
            d.m_abySlotStatus[s.slot] = s.status;
            d.m_abyTeam[s.slot] = s.team;
            d.m_abyReady[s.slot] = s.ready;
            d.m_abyTankType[s.slot] = s.tank;
            std::snprintf(d.m_aszName[s.slot], sizeof d.m_aszName[s.slot], "%s", s.name);
        }
        d.ComputeTeamPrizes();
    }

    // Enters the room; it asks for the room state at once.
    void EnterRoom()
    {
        Enter(kModeRoom);
        const auto status = NextSent();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->id, C_CHAT_STATUS);
        EXPECT_TRUE(status->body.empty());
    }

    // Enters the room and runs its first update (the master's announcement of the game mode), then
    // forgets what was sent.
    void EnterAndSettle()
    {
        EnterRoom();
        Updates(1);
        AllSent(50);
    }

    void Click(int button) { App().m_pEvents->Post(kUiEventClick, button, 0); }
    void Choose(int list, int row) { App().m_pEvents->Post(kUiEventComboChoice, list, row); }

    // The frames sent until none comes for a while, with this id.
    std::vector<PeerFrame> SentOf(std::uint16_t id, int quietMs = 50)
    {
        std::vector<PeerFrame> found;
        for (PeerFrame& frame : AllSent(quietMs))
            if (frame.id == id) found.push_back(std::move(frame));
        return found;
    }

    // The first bytes of an enciphered body (the server reads them with the cipher's padding after them).
    static std::vector<std::uint8_t> Head(const PeerFrame& frame, std::size_t n)
    {
        return {frame.body.begin(), frame.body.begin() + static_cast<std::ptrdiff_t>(std::min(n, frame.body.size()))};
    }

    // Whether the peer sees the game connection closed (nothing more sent before).
    bool PeerSeesClose()
    {
        PeerFrame frame;
        std::string error;
        return m_peer.ReadFrame(1000, frame, error) == PeerConnection::Read::Closed;
    }

    bool FirstProgram() const { return GetParam()->roomListRangeTest; }
    int ListSize() const { return static_cast<int>(GetParam()->roomMaps.size()); }
};
