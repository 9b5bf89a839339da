// Screen 10, the options: texts cleaned on entering, the switches, leaving with and without a save on
// the server, Enter and Esc, and the reload that may be used once per run.
#include <cstring>

#include "client/data/lzh_codec.h"
#include "client/net/body_reader.h"
#include "client/screens/option_block.h"
#include "client/screens/option_mode.h"
#include "client/sound/sound_system.h"
#include "tests/screens/lobby_fixture.h"

namespace lobbytest {
namespace {

using Kind = platform::SoundCall::Kind;

// Drives the options screen through its text fields, posted button events and keys, and checks the
// game data, the frames sent and the pending mode. Texts live in two places: the rows in the game
// data, shown in the fields on entering, and the fields themselves, whose edits reach the rows
// only when the player leaves by a way that keeps them. Tests therefore plant rows before
// EnterOptions and read them after leaving. A posted event takes effect in the next update, hence
// the Updates(1) after each.
class OptionTest : public LobbyTest {
protected:
    GOptionMode& Options() { return Screen<GOptionMode>(kModeOption); }
    CGameData& Data() { return *App().m_pGameData; }

    void EnterOptions()
    {
        Enter(kModeOption);
        Updates(1);   // focuses the greeting
    }

    // Field ids run through both blocks: 0 to 18 are the rows of m_aOptionText, and 19 to 28 those
    // of m_aAddMacro, so id 28 is m_aAddMacro[9].
    std::string FieldText(int id)
    {
        char text[128] = {};
        App().m_pTextFields->GetText(id, text, sizeof text);
        return text;
    }
};

TEST_P(OptionTest, TooLongTextsAreEmptiedOnEntering)
{
    // Limits differ by row: 21 bytes are too many for the greeting and 61 for a macro, while a
    // name of 12 is kept and one of 13 is emptied.
    std::memset(Data().m_aOptionText[0], 'g', 21);
    std::strcpy(Data().m_aOptionText[1], "macro one");
    std::memset(Data().m_aOptionText[2], 'm', 61);   // a row from the server without its terminator
    std::memset(Data().m_aOptionText[9], 'n', 12);
    std::memset(Data().m_aAddMacro[9], 'n', 13);
    EnterOptions();
    EXPECT_EQ(FieldText(0), "");
    EXPECT_EQ(FieldText(1), "macro one");
    EXPECT_EQ(FieldText(2), "");
    EXPECT_EQ(FieldText(9), std::string(12, 'n'));
    EXPECT_EQ(FieldText(28), "");
    // Clearing just the first byte would satisfy FieldText but leave an m here.
    EXPECT_EQ(Data().m_aOptionText[2][60], '\0') << "the whole row is emptied";
    ASSERT_NE(App().m_pTextFields->m_pFocus, nullptr);
    EXPECT_EQ(App().m_pTextFields->m_pFocus->m_nSub, GOptionMode::kFieldGreeting);
}

// C_OPTION_SAVE unpacks to the edited blocks and the switches.
TEST_P(OptionTest, ChangedOptionsAreStoredOnTheServerBeforeLeaving)
{
    // An untouched row has to survive the save, since the blocks travel whole and not as single
    // changes.
    std::strcpy(Data().m_aOptionText[5], "keep me");
    EnterOptions();
    Type("hello");
    App().m_pTextFields->Focus(GOptionMode::kFirstAddNameField + 3);
    Type("pal");
    App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonVibration, 0);
    Updates(1);
    App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonLeave, 0);
    Updates(1);
    const PeerFrame save = Expect(C_OPTION_SAVE);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonLeave), 0);
    EXPECT_EQ(App().m_iPendingMode, 0) << "waits for the server";

    // The body is a length and the packed macros, a length and the packed names, then four 32-bit
    // switches. Unpacked, the blocks are 19 x 61 = 1159 and 10 x 61 = 610 bytes.
    CBodyReader reader(save.body.data(), save.body.size());
    CLzhCodec codec;
    char macros[19][61] = {};
    char names[10][61] = {};
    const std::uint32_t a = reader.ReadU32();
    // Checked before unpacking, so that a wrong length ends the test instead of reading past the
    // body.
    ASSERT_LE(a, reader.Remaining());
    codec.Decompress(reinterpret_cast<std::uint8_t*>(macros), reader.Rest(), a, sizeof macros);
    // Rest() does not move the reader; without this skip the next length would be read from the
    // packed macros.
    reader.Skip(a);
    const std::uint32_t b = reader.ReadU32();
    ASSERT_LE(b, reader.Remaining());
    codec.Decompress(reinterpret_cast<std::uint8_t*>(names), reader.Rest(), b, sizeof names);
    reader.Skip(b);
    EXPECT_EQ(reader.ReadI32(), 0) << "vibration toggled off";
    EXPECT_EQ(reader.ReadI32(), 0);
    EXPECT_EQ(reader.ReadI32(), 1);
    EXPECT_EQ(reader.ReadI32(), 1);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
    // The edits are already in the game data when the frame is sent, before the server answers.
    EXPECT_EQ(std::memcmp(macros, Data().m_aOptionText, sizeof macros), 0);
    EXPECT_EQ(std::memcmp(names, Data().m_aAddMacro, sizeof names), 0);
    EXPECT_STREQ(macros[0], "hello");
    EXPECT_STREQ(macros[5], "keep me");
    EXPECT_STREQ(names[3], "pal");

    // The answer, even with an empty body, is what releases the screen to the lobby.
    Deliver(S_OPTION_SAVE, {});
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "macro.dat"));
}

TEST_P(OptionTest, MusicToggledTwiceChangesNothing)
{
    testsupport::WriteFile(m_dir / "gm10.mid", "MThd");
    EnterOptions();
    // Drops the calls made while entering, so the last PlayMusic can only come from the second
    // click.
    Sound().ClearCalls();
    for (int i = 0; i < 2; ++i) {
        App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonMusic, 0);
        Updates(1);
        EXPECT_EQ(App().m_pSound->m_bMusicOn, i == 0 ? 0 : 1);
    }
    ASSERT_FALSE(Sound().Calls().empty());
    EXPECT_EQ(Sound().Calls().back().kind, Kind::PlayMusic);
    EXPECT_NE(Sound().Calls().back().path.find("gm10.mid"), std::string::npos);
    App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonLeave, 0);
    Updates(1);
    // Two clicks restore the switch to its value on entering, so there is nothing to save and
    // leaving does not wait. Counting clicks as changes would send a frame here.
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_TRUE(SentIds().empty());
}

TEST_P(OptionTest, EnterKeepsTheEditsOnThisMachineOnly)
{
    EnterOptions();
    App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonTeamColour, 0);
    Updates(1);
    // The last field is the tenth name, so its text must land in m_aAddMacro[9].
    App().m_pTextFields->Focus(GOptionMode::kFields - 1);
    Type("last");
    Key("Enter");
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_STREQ(Data().m_aAddMacro[9], "last");
    EXPECT_EQ(Data().m_iOptTeamColour, 1);
    EXPECT_TRUE(SentIds().empty()) << "no C_OPTION_SAVE even though a switch changed";
}

TEST_P(OptionTest, EscapeDropsTheTypedTexts)
{
    std::strcpy(Data().m_aOptionText[0], "old");
    EnterOptions();
    // Empties the line that entering filled with the old greeting, so the field holds just what is
    // typed next.
    App().m_pEdit->SetText("");
    Type("new");
    Key("Escape");
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_STREQ(Data().m_aOptionText[0], "old");
}

TEST_P(OptionTest, ReloadOncePerRun)
{
    // Planted so that the reload has a visible effect: field 1 goes from this text to empty.
    std::strcpy(Data().m_aOptionText[1], "before");
    EnterOptions();
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonReload), 1);
    App().m_pEvents->Post(kUiEventClick, GOptionMode::kButtonReload, 0);
    Updates(1);
    EXPECT_EQ(Expect(C_OPTION_LOAD).body, Body().U16(600).bytes());
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonReload), 0);
    // Leaving is blocked until the answer arrives, as it would otherwise race with the texts being
    // replaced.
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonLeave), 0);

    Deliver(S_OPTION_LOAD, Body().U16(0xFFFF));
    EXPECT_EQ(FieldText(1), "") << "the fields show the server's texts";
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonLeave), 1);

    // Going through the lobby enters the screen anew, which shows that the used reload is
    // remembered beyond one visit.
    Enter(kModeLobby);
    EnterOptions();
    EXPECT_EQ(App().m_pButtons->IsEnabled(GOptionMode::kButtonReload), 0) << "used once in this run";
}

TEST_P(OptionTest, CtrlXLeaves)
{
    EnterOptions();
    Key("X", true);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
}

// No name function is given, so the runs are told apart by their index in kBothProfiles.
INSTANTIATE_TEST_SUITE_P(BothPrograms, OptionTest, testing::ValuesIn(kBothProfiles));

}  // namespace
}  // namespace lobbytest
