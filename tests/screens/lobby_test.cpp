// The lobby level of screen 2: what it asks on entering, the options fetched once per run, the answers
// of the lobby level, the request lock, the click cool-down, the notices and the texts it shows.
#include <cstring>

#include "client/data/lzh_codec.h"
#include "client/screens/lobby_texts.h"
#include "client/screens/login_reply.h"
#include "client/screens/option_mode.h"
#include "client/sound/sound_system.h"
#include "platform/code_page.h"
#include "tests/screens/lobby_fixture.h"
#include "tools/testpeer/lib/front_door_bodies.h"

namespace lobbytest {
namespace {

using Kind = platform::SoundCall::Kind;

// Where the login reply carries the guild master's name and the guild name.
constexpr std::size_t kReplyMasterOffset = 35;
// The master's name field ends where this one starts (35 + 12 = 47), so a master name of up to 12
// bytes copied in without an end zero does not reach the guild name.
constexpr std::size_t kReplyGuildOffset = 47;

// The two requests are checked by position, so their order counts. No answer is delivered in this
// test, which is why the own rank and the shown money still read -1 at the end.
TEST_P(LobbyTest, EnteringAsksForTheOwnRankAndTheMoney)
{
    const auto sent = EnterLobby();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, C_LOBY_RANKING);
    // The comparison takes the first 12 bytes of the body; whatever follows the name there is not
    // checked here.
    EXPECT_EQ(Head(sent[0].body, 12), Body().Text(kOwnName, 12).bytes()) << "own nickname, zero-padded, enciphered";
    EXPECT_EQ(sent[1].id, C_WAIT_SHOP);
    EXPECT_TRUE(sent[1].body.empty());
    EXPECT_EQ(Lobby().m_iGrade, 3);
    EXPECT_EQ(Lobby().m_iOwnRank, -1);
    EXPECT_EQ(Lobby().m_iMoneyShown, -1);
    EXPECT_STREQ(Lobby().m_szSearchName, kOwnName);
}

TEST_P(LobbyTest, OptionsOfAnotherPlayerAreFetchedOncePerRun)
{
    std::strcpy(App().m_pGameData->m_szOptionOwner, "someone");
    Enter(kModeLobby);
    Updates(1);
    const PeerFrame load = Expect(C_OPTION_LOAD);
    EXPECT_EQ(load.body, Body().U16(600).bytes()) << "the client version word";
    EXPECT_EQ(Lobby().m_bIdle, 0) << "a request is pending";
    // The owner name is replaced as soon as the request is out, before an answer has come.
    EXPECT_STREQ(App().m_pGameData->m_szOptionOwner, " ");

    // To the options and back: the second visit of the run fetches nothing.
    Enter(kModeOption);
    // The foreign owner is set again, so the missing second request must come from the
    // once-per-run rule and not from the owner name matching this time.
    std::strcpy(App().m_pGameData->m_szOptionOwner, "someone");
    Enter(kModeLobby);
    // Three ticks, where one was enough for the first request, so that a late request would be
    // caught too.
    Updates(3);
    for (const std::uint16_t id : SentIds()) EXPECT_NE(id, C_OPTION_LOAD);
}

// S_OPTION_LOAD with the flag -1 gives the defaults; stored switches other than 0 and 1 count as on.
TEST_P(LobbyTest, OptionLoadTakesDefaultsOrTheStoredValues)
{
    // Music, its switch, the team colour and macro 3 are first set to the opposite of their
    // defaults, so the checks after the answer cannot pass on values that were there already.
    CGameData& data = *App().m_pGameData;
    EnterLobby();
    data.m_iOptMusic = 0;
    App().m_pSound->m_bMusicOn = 0;
    data.m_iOptTeamColour = 1;
    std::strcpy(data.m_aOptionText[3], "old macro");
    testsupport::WriteFile(m_dir / "gm02.mid", "MThd");
    Sound().ClearCalls();
    // 0xFFFF is -1 in 16 bits. With this flag the body ends here: no packed blocks and no switches
    // follow it.
    Deliver(S_OPTION_LOAD, Body().U16(0xFFFF));
    EXPECT_EQ(data.m_iOptVibration, 1);
    EXPECT_EQ(data.m_iOptTeamColour, 0);
    EXPECT_EQ(data.m_iOptMusic, 1);
    EXPECT_EQ(data.m_iOptEffects, 1);
    EXPECT_STREQ(data.m_aOptionText[3], "");
    EXPECT_EQ(App().m_pSound->m_bMusicOn, 1) << "the music option changed: the switch follows";
    ASSERT_FALSE(Sound().Calls().empty());
    EXPECT_EQ(Sound().Calls().back().kind, Kind::PlayMusic);
    EXPECT_NE(Sound().Calls().back().path.find("gm02.mid"), std::string::npos);
    EXPECT_TRUE(Sound().Calls().back().loop);

    CLzhCodec codec;
    // The stored form is the flag 0, then two packed blocks, each behind its 32-bit packed size,
    // then four 32-bit switches. Unpacked, the macros take 19 * 61 = 1159 bytes and the names 10 *
    // 61 = 610.
    char macros[19][61] = {};
    char names[10][61] = {};
    // The first row of one block and the last row of the other are filled. The name sits at byte 9
    // * 61 = 549 of its block, so a wrong row width would show up there.
    std::strcpy(macros[0], "hello");
    std::strcpy(names[9], "friend20");
    const auto packedMacros = codec.Compress({reinterpret_cast<const std::uint8_t*>(macros), sizeof macros});
    const auto packedNames = codec.Compress({reinterpret_cast<const std::uint8_t*>(names), sizeof names});
    Body stored;
    stored.U16(0).U32(static_cast<std::uint32_t>(packedMacros.size())).Raw(packedMacros);
    stored.U32(static_cast<std::uint32_t>(packedNames.size())).Raw(packedNames);
    stored.I32(7).I32(0).I32(0).I32(1);
    Sound().ClearCalls();
    // This answer builds on the one before: the defaults left the music on, so the stored 0 is a
    // change and has to produce a stop call.
    Deliver(S_OPTION_LOAD, stored);
    EXPECT_EQ(data.m_iOptVibration, 1) << "7 counts as on";
    EXPECT_EQ(data.m_iOptTeamColour, 0);
    EXPECT_EQ(data.m_iOptMusic, 0);
    EXPECT_STREQ(data.m_aOptionText[0], "hello");
    EXPECT_STREQ(data.m_aAddMacro[9], "friend20");
    EXPECT_EQ(App().m_pSound->m_bMusicOn, 0);
    ASSERT_FALSE(Sound().Calls().empty());
    EXPECT_EQ(Sound().Calls().back().kind, Kind::StopMusic);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "macro.dat")) << "stored options are saved on this machine";

    // A packed size past the body takes nothing, but the lobby is not left waiting.
    Lobby().BeginRequest();
    // The size field promises 5000 packed bytes and one byte follows. The request begun just
    // before makes the last check mean something: m_bIdle can be back at 1 because this answer
    // ended the wait, although nothing was taken from it.
    Deliver(S_OPTION_LOAD, Body().U16(0).U32(5000).U8(1));
    EXPECT_STREQ(data.m_aOptionText[0], "hello");
    EXPECT_EQ(Lobby().m_bIdle, 1);
}

// A click disables buttons 1 to 5 until the answer comes. Answer 1 is a refusal: a dialog opens,
// the buttons come back and no screen change is pending. Answer 0 leads to the waiting room.
TEST_P(LobbyTest, WaitingRoomButtonLocksTheLobbyUntilTheAnswer)
{
    EnterLobby();
    Click(GLobbyMode::kButtonWait);
    EXPECT_EQ(Expect(C_LOBY_WAIT).body.size(), 0u);
    CPushButtonList& buttons = *App().m_pButtons;
    for (const int id : {1, 2, 3, 4, 5}) EXPECT_EQ(buttons.IsEnabled(id), 0) << id;
    EXPECT_EQ(buttons.FindButton(1)->m_nEnableTicks, GLobbyMode::kRequestLockTicks);

    Deliver(S_LOBY_WAIT, {1});
    EXPECT_TRUE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 346);
    for (const int id : {1, 2, 3, 4, 5}) EXPECT_EQ(buttons.IsEnabled(id), 1) << id;
    EXPECT_EQ(App().m_iPendingMode, 0);

    // Slot 2 gets a room number first, so the page is not blank when the accepted answer has to
    // clear it.
    App().m_pServerData->m_awRoomNumber[2] = 77;
    Click(GLobbyMode::kButtonWait);
    Deliver(S_LOBY_WAIT, {0});
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
    EXPECT_EQ(App().m_pServerData->m_abyRoomState[2], CServerData::kRoomStateEmpty) << "the room page is cleared";
}

// Two board clicks fall into one tick and the ranking click comes a tick later, still inside the
// cool-down. The ticks add up to 1 + (kClickCooldown - 1) = kClickCooldown, and by then the
// ranking click has not been made up for: a dropped click is not queued.
TEST_P(LobbyTest, ClicksWithinTheCoolDownAreLost)
{
    EnterLobby();
    App().m_pEvents->Post(kUiEventClick, GLobbyMode::kButtonBoard, 0);
    App().m_pEvents->Post(kUiEventClick, GLobbyMode::kButtonBoard, 0);
    Updates(1);
    App().m_pEvents->Post(kUiEventClick, GLobbyMode::kButtonRanking, 0);
    Updates(GLobbyMode::kClickCooldown - 1);
    // The two requests that entering the lobby sends are left out, so the list holds what the
    // clicks caused.
    std::vector<std::uint16_t> requests;
    for (const std::uint16_t id : SentIds())
        if (id != C_LOBY_RANKING && id != C_WAIT_SHOP) requests.push_back(id);
    EXPECT_EQ(requests, std::vector<std::uint16_t>{C_LOBY_BOARDLIST}) << "the board opened once, the ranking never";
    EXPECT_EQ(Lobby().m_bRankingOpen, 0);
}

TEST_P(LobbyTest, QuitShopMoneyAndGameLoginAnswers)
{
    EnterLobby();
    Deliver(S_WAIT_SHOP, Body().I32(1500));
    EXPECT_EQ(Lobby().m_iMoneyShown, 1500);
    EXPECT_EQ(App().m_pServerData->GetMoney(), 1500);
    // The answer itself goes to m_iShopMoney, -1 included, while the shown money follows real
    // amounts: after 1500 and then -1 the fields read -1 and 1500.
    Deliver(S_WAIT_SHOP, Body().I32(-1));
    EXPECT_EQ(App().m_pServerData->m_iShopMoney, -1);
    EXPECT_EQ(Lobby().m_iMoneyShown, 1500) << "-1 leaves the money";
    // An amount takes four bytes and this body has two, so both fields must keep what the answer
    // before left in them.
    Deliver(S_WAIT_SHOP, {0, 1});
    EXPECT_EQ(App().m_pServerData->m_iShopMoney, -1) << "a short body is dropped";

    Deliver(S_LOBY_QUIT, {1});
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 346);
    EXPECT_EQ(App().m_bClosing, 0);

    // Code 0 sets the login flag and leaves the player in the lobby; code 3 sends him to the error
    // screen with its own error code.
    Deliver(S_WAIT_LOGIN, {0});
    EXPECT_EQ(App().m_bGameLoginOk, 1);
    EXPECT_EQ(App().m_iPendingMode, 0);
    Deliver(S_WAIT_LOGIN, {3});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorLoginRefused);

    // The accepted quit comes last because it sets m_bClosing, which the refused quit above must
    // leave at 0.
    Deliver(S_LOBY_QUIT, {0});
    EXPECT_EQ(App().m_bClosing, 1);
}

TEST_P(LobbyTest, HotKeysClickTheLobbyButtons)
{
    EnterLobby();
    Key("N", true);
    Updates(1);
    EXPECT_EQ(Lobby().m_bBoardOpen, 1);
    Key("N");
    Updates(GLobbyMode::kClickCooldown);
    EXPECT_EQ(Lobby().m_bBoardOpen, 1) << "N alone does nothing";
}

// The guild name comes with the login reply (13 bytes); the lobby's first visit cuts it to a name and
// says so, in one of two dialogs by whether the reply named the player as the guild's master.
TEST_P(LobbyTest, GuildNameCutOnceAndDialogByGuildMaster)
{
    struct Row {
        const char* guild;        // as the login reply carries it
        const char* master;
        const char* kept;
        int dialog;               // 0: none
    };
    // At most 12 bytes are kept, and no half character. With eleven letters and a two-byte
    // character, that character fills bytes 11 and 12; a cut after 12 bytes would leave its first
    // half, so it goes as a whole and 11 bytes remain. In the last row it fills bytes 10 and 11,
    // the name is 12 bytes long, and neither a cut nor a dialog follows.
    const Row rows[] = {
        {"ABCDEFGHIJKL", "x", "ABCDEFGHIJKL", 0},
        {"ABCDEFGHIJKLM", "x", "ABCDEFGHIJKL", 335},
        {"ABCDEFGHIJKLM", kOwnName, "ABCDEFGHIJKL", 334},
        {"ABCDEFGHIJK\xB0\xA1", "x", "ABCDEFGHIJK", 335},   // a two-byte character from byte 11
        {"ABCDEFGHIJKL\xB0", kOwnName, "ABCDEFGHIJKL", 334},  // a first byte alone at byte 12
        {"ABCDEFGHIJ\xB0\xA1", "x", "ABCDEFGHIJ\xB0\xA1", 0},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> body = BuildAcceptedLogin(kOwnName, FullLoginReplySize());
        // Both names are copied without an end zero, since a guild name of 13 bytes fills its
        // field to the last byte.
        std::memcpy(&body[kReplyMasterOffset], row.master, std::strlen(row.master));
        std::memcpy(&body[kReplyGuildOffset], row.guild, std::strlen(row.guild));
        CLoginReply reply;
        // The body goes through the parser and the store as a real reply would, so the cut works
        // on what a login leaves in the server data.
        ASSERT_TRUE(ParseLoginReply(body.data(), body.size(), LoginReplyForm::Full, reply));
        CServerData& data = *App().m_pServerData;
        StoreLoginReply(reply, LoginReplyForm::Full, data);
        // The check runs once, on the first visit. Without this reset the rows after the first
        // would come through uncut, and without clearing the dialogs a row could pass on the
        // dialog of the row before.
        Lobby().m_bGuildChecked = 0;
        App().m_pDialogs->ClearItems();
        Enter(kModeLobby);
        EXPECT_STREQ(data.m_szMyGuild, row.kept) << row.guild;
        if (row.dialog) {
            ASSERT_TRUE(App().m_pDialogs->IsOpen()) << row.guild;
            EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, row.dialog) << row.guild;
        } else {
            EXPECT_FALSE(App().m_pDialogs->IsOpen()) << row.guild;
        }
        // Leaving the lobby makes the next row's Enter a new entry.
        Enter(kModeOption);
    }
}

// A notice of 12 lines shows lines 0-9; the down button stays enabled until the scroll reaches 2.
TEST_P(LobbyTest, NoticeScrollsWhileItsButtonIsHeld)
{
    // The titles come first, then the text of each notice behind its own [contents] line. The
    // second notice has eleven line breaks for its twelve lines and none at the end. Ten lines are
    // visible, so the furthest scroll is 12 - 10 = 2.
    std::string text = "title 0\ntitle 1\ntitle 2\ntitle 3\ntitle 4\n[contents]\n";
    for (int i = 0; i < 3; ++i) text += "first notice\n";
    text += "[contents]\n";
    for (int i = 0; i < 12; ++i) text += i ? "\nsecond notice line" : "second notice line";
    App().m_pServerData->LoadNoticeBoard(text.data(), static_cast<int>(text.size()));
    EnterLobby();
    CPushButtonList& buttons = *App().m_pButtons;

    App().m_pCursor->SetPos(100, 140);   // over title 1
    Updates(1);
    EXPECT_EQ(Lobby().m_iHoverNotice, 1);
    // A scroll of 4 is set by hand so that the return to 0 on selecting a notice can be seen.
    Lobby().m_iNoticeScroll = 4;
    MouseDown(100, 140);
    EXPECT_EQ(Lobby().m_iSelectedNotice, 1);
    EXPECT_EQ(Lobby().m_iNoticeScroll, 0);

    // Drawing does the scrolling and also enables and disables the two buttons. While the down
    // button is pressed each Draw moves one line: 0 to 1, 1 to 2. At 2 the button is disabled, and
    // one more Draw leaves the scroll there.
    Lobby().Draw();
    EXPECT_EQ(buttons.IsEnabled(GLobbyMode::kButtonNoticeUp), 0);
    EXPECT_EQ(buttons.IsEnabled(GLobbyMode::kButtonNoticeDown), 1);
    buttons.SetState(GLobbyMode::kButtonNoticeDown, CPushButton::kPressed);
    Lobby().Draw();
    EXPECT_EQ(Lobby().m_iNoticeScroll, 1);
    EXPECT_EQ(buttons.GetState(GLobbyMode::kButtonNoticeDown), CPushButton::kPressed) << "held, it keeps scrolling";
    Lobby().Draw();
    EXPECT_EQ(Lobby().m_iNoticeScroll, 2);
    EXPECT_EQ(buttons.IsEnabled(GLobbyMode::kButtonNoticeDown), 0) << "the last line is shown";
    EXPECT_EQ(buttons.IsEnabled(GLobbyMode::kButtonNoticeUp), 1);
    Lobby().Draw();
    EXPECT_EQ(Lobby().m_iNoticeScroll, 2);
}

// The texts are kept in the code page of their language, so they are turned into UTF-8 to be
// compared: GBK for language 3, 949 for language 0. Grades run from 0 to 12; a number just outside
// gives null, which a caller has to handle.
TEST(LobbyTexts, GradeNamesAndTheLanguageTable)
{
    const auto utf8 = [](const char* gbk) { return platform::ToUtf8(gbk, platform::CodePage::Gbk); };
    EXPECT_EQ(utf8(lobbytext::GradeName(0)), "星王冠");
    EXPECT_EQ(utf8(lobbytext::GradeName(12)), "铜星");
    EXPECT_EQ(lobbytext::GradeName(13), nullptr);
    EXPECT_EQ(lobbytext::GradeName(-1), nullptr);
    EXPECT_EQ(utf8(lobbytext::RankDateWorking(3)), "正在工作中.");
    EXPECT_EQ(utf8(lobbytext::BoardMarquee(3)),
              "这地区是各种夸梵2家族使用的公告栏. 为了更多玩家方便利用, 请互相协调, 不文明文章以及违反网络精神文明的留言都会收到"
              "警告.");
    EXPECT_EQ(platform::ToUtf8(lobbytext::RankDateWorking(0), platform::CodePage::Cp949), "작업중입니다");
    EXPECT_EQ(std::string(lobbytext::RankDateWorking(1)), "Processing..");
    EXPECT_EQ(std::string(lobbytext::RankDateWorking(2)), "");
    EXPECT_EQ(std::string(lobbytext::BoardMarquee(1)).substr(0, 3), "\xA2\xBA ");
}

// The TEST_P cases above run once for each profile. The text table is a plain TEST, since it
// depends on no profile.
INSTANTIATE_TEST_SUITE_P(BothPrograms, LobbyTest, testing::ValuesIn(kBothProfiles));

}  // namespace
}  // namespace lobbytest
