// The loading and play screens inside a headless application: the game data of the generator, the
// battle's placeholder art and demo stages (made once for the whole suite and linked into each test's
// data folder), a battle record as the game-start message fills it, and readers of what the play screen
// sends.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/battle/tank.h"
#include "client/screens/loading_mode.h"
#include "client/screens/play_mode.h"
#include "client/server_data/server_data.h"
#include "tests/screens/screen_fixture.h"
#include "tools/mkdata/lib/battle_pictures.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/stage_files.h"

class PlayTest : public ScreenTest {
protected:
    // One player of the battle.
    struct Player {
        int slot;
        int type = 1;                 // tank type 1..13
        int team = 0;
        const char* name = "player";
        int startX = 300;             // where the tank stands
        std::uint8_t roomTeam = 0;    // the room's team byte (200: no team)
    };
    static constexpr int kStage = 1;
    static constexpr int kArtStages = 4;   // stages 0..3 are written for the suite
    static constexpr std::uint16_t kRoom = 0x0102;
    static constexpr int kChinese = 3;

    static void SetUpTestSuite()
    {
        s_art = std::make_unique<testsupport::TempDir>();
        std::string error;
        ASSERT_TRUE(datagen::WriteBattlePictures(s_art->path(), &error)) << error;
        for (int stage = 0; stage < kArtStages; ++stage)
            ASSERT_TRUE(datagen::WriteStageFiles(s_art->path(), stage, &error)) << error;
    }
    static void TearDownTestSuite() { s_art.reset(); }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(datagen::WriteGameDataFiles(m_dir.path(), datagen::DefaultGameDataSet(), &error)) << error;
        for (const auto& entry : std::filesystem::directory_iterator(s_art->path()))
            std::filesystem::create_symlink(entry.path(), m_dir.path() / entry.path().filename());
        ScreenTest::SetUp();
        App().m_pGameData->m_iLanguage = kChinese;   // as the start-up sets it
    }

    CServerData& Data() { return *App().m_pServerData; }
    CBattle& Battle() { return *App().m_pBattle; }
    GPlayMode& Play() { return Screen<GPlayMode>(kModePlay); }
    GLoadingMode& Loading() { return Screen<GLoadingMode>(kModeLoading); }
    CPushButtonList& Buttons() { return *App().m_pButtons; }
    CTank* Own() { return Battle().m_pMyTank; }

    // The battle record as the game-start message leaves it, the own slot and the master's flag.
    void SeatBattle(int mySlot, const std::vector<Player>& players, bool master = true)
    {
        CServerData& d = Data();
        d.ClearSlots();
        std::fill(std::begin(d.m_abyPlayerA), std::end(d.m_abyPlayerA), CServerData::kNotInBattle);
        d.m_wStage = kStage;
        d.m_wRoomNumber = kRoom;
        d.m_iMySlot = mySlot;
        d.m_bIAmMaster = master ? 1 : 0;
        d.m_byItemsOn = 1;
        d.m_byPlayerCount = static_cast<std::uint8_t>(players.size());
        std::snprintf(d.m_szMyName, sizeof d.m_szMyName, "%s", "me");
        std::snprintf(d.m_szMyId, sizeof d.m_szMyId, "%s", "myid");
        for (const Player& p : players) {
            d.m_abyPlayerA[p.slot] = 1;
            d.m_abyPlayerTank[p.slot] = static_cast<std::uint8_t>(p.type);
            d.m_abyPlayerTeam[p.slot] = static_cast<std::uint8_t>(p.team);
            d.m_awPlayerValue[p.slot] = static_cast<std::uint16_t>(p.startX - 60);
            d.m_abyTeam[p.slot] = p.roomTeam;
            d.m_abySlotStatus[p.slot] = CServerData::kSlotInRoom;
            std::snprintf(d.m_aszPlayerName[p.slot], sizeof d.m_aszPlayerName[p.slot], "%s", p.name);
        }
    }

    // The stage loaded as the loading screen leaves it, then the play screen entered; what its entry sent
    // is returned.
    std::vector<PeerFrame> EnterPlay()
    {
        App().m_pBattle->LoadStage(kStage);
        Enter(kModePlay);
        return AllSent(50);
    }

    // A standard battle: the own tank in slot 0 (team 0), another in slot 1 (team 1); entered, its entry
    // frames read.
    void EnterTwoPlayerBattle()
    {
        SeatBattle(0, {{0, 1, 0, "me", 300}, {1, 2, 1, "you", 700}});
        EnterPlay();
    }

    // The chat line opened, the text typed and Enter pressed; the battle's turns have begun.
    void Say(const std::string& text)
    {
        if (!Battle().m_bChatOpen) Key("Enter");
        // The line slides up over a few frames; typing goes in at once.
        App().m_pEdit->SetText(text.c_str());
        App().m_pEdit->SetCaret(static_cast<int>(text.size()));
        Battle().m_pHud->m_iSlideDir = 0;
        Key("Enter");
    }

    void Click(int button) { App().m_pEvents->Post(kUiEventClick, button, 0); }

    // The frames sent until none comes for a while, with this id.
    std::vector<PeerFrame> SentOf(std::uint16_t id, int quietMs = 50)
    {
        std::vector<PeerFrame> found;
        for (PeerFrame& frame : AllSent(quietMs))
            if (frame.id == id) found.push_back(std::move(frame));
        return found;
    }

    // The ring line of slot i, as text.
    std::string RingLine(int i) const
    {
        const GPlayMode& play = static_cast<const GPlayMode&>(*g_pApp->Mode(kModePlay));
        return std::string(play.m_aszChatLine[i], strnlen(play.m_aszChatLine[i], GPlayMode::kChatLineBytes));
    }
    // The ring's lines alive, oldest slot first.
    std::vector<std::string> LiveRingLines() const
    {
        const GPlayMode& play = static_cast<const GPlayMode&>(*g_pApp->Mode(kModePlay));
        std::vector<std::string> lines;
        for (int i = 0; i < GPlayMode::kChatLines; ++i)
            if (play.m_aiChatLife[i] > 0) lines.push_back(RingLine(i));
        return lines;
    }

    bool FirstProgram() const { return GetParam()->frameChecks; }

    static inline std::unique_ptr<testsupport::TempDir> s_art;
};

// An S_PLAY_TURN body: turn data of zeros but the wind, and the turn's slot.
inline std::vector<std::uint8_t> TurnBody(int slot, int wind = 0)
{
    std::vector<std::uint8_t> body(17, 0);
    body[0] = static_cast<std::uint8_t>(wind);
    body[16] = static_cast<std::uint8_t>(slot);
    return body;
}

// The first n bytes of an enciphered body (the server reads them with the cipher's padding after them).
inline std::vector<std::uint8_t> HeadOf(const PeerFrame& frame, std::size_t n)
{
    return {frame.body.begin(), frame.body.begin() + static_cast<std::ptrdiff_t>(std::min(n, frame.body.size()))};
}
