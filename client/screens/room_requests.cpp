// What the room's buttons, drop-down lists and title field ask of the game server. None of them changes
// the room itself: each request switches its group of widgets off, and the server's answer changes the
// room and switches them on again.
#include <cstring>

#include "client/app/game_app.h"
#include "client/data/word_filter.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/socket.h"
#include "client/screens/room_rules.h"
#include "client/screens/room_screen.h"
#include "client/variant/build_profile.h"
#include "platform/random.h"

namespace {

constexpr int kChannelGame = 0;
constexpr int kPlain = 0;
// The small bodies of one value go out enciphered; empty messages and the room title go out plain.
constexpr int kEnciphered = 1;
constexpr std::uint8_t kNoTeamValue = CServerData::kNoTeam;
// Start with the random map: in one case of this many the random map (0) goes out as it is.
constexpr int kKeepRandomMapOneIn = 100;
// The title entry field.
constexpr int kTitleFieldX = 255, kTitleFieldY = 110, kTitleFieldPicture = 1192, kTitleCaretPicture = 1001;
constexpr int kModes = 4;
constexpr int kTwoChoices = 2;

// A setting in the high half of a C_CHAT_EXT value.
std::uint32_t HighHalf(int value) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16; }

}  // namespace

// ---- sending ----

void GChatMode::SendEmpty(std::uint16_t id)
{
    // All the senders fill the one message object of the application. SetMessage, the body and the
    // send must follow each other without another message being started in between.
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(id);
    message.SendMessage1(kChannelGame, kPlain);
}

void GChatMode::SendByte(std::uint16_t id, std::uint8_t value)
{
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(id);
    message.Body().PutU8(value);
    message.SendMessage1(kChannelGame, kEnciphered);
}

void GChatMode::SendWord(std::uint16_t id, std::uint16_t value)
{
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(id);
    message.Body().PutU16(value);
    message.SendMessage1(kChannelGame, kEnciphered);
}

void GChatMode::SendExt(std::uint8_t subCode, std::uint32_t value)
{
    // The body is five bytes, the sub-code and then a 32-bit value, the same layout that OnChatExt
    // reads.
    CMessage& message = *g_pApp->m_pMessage;
    message.SetMessage(C_CHAT_EXT);
    message.Body().PutU8(subCode);
    message.Body().PutU32(value);
    message.SendMessage1(kChannelGame, kEnciphered);
}

void GChatMode::SendGameModeExt()
{
    const CBattleSettings& settings = g_pApp->m_Settings;
    SendGameModeExt(settings.m_iGameMode, settings.m_iBossMask);
}

void GChatMode::SendGameModeExt(int mode, int bossMask)
{
    std::uint32_t value = HighHalf(mode);
    // A mode of 2 gives 0x00020000. If that is boss mode, bosses in slots 0 and 4 add 0x11; for
    // other modes the low half stays 0.
    if (mode == kBossMode) value |= static_cast<std::uint16_t>(bossMask);
    SendExt(kExtGameMode, value);
}

void GChatMode::CloseGameConnection()
{
    CGameApp& app = *g_pApp;
    if (app.m_pSocketGame && app.m_pSocketGame->IsOpen()) app.m_pSocketGame->Close();
}

// ---- buttons ----

void GChatMode::OnExitButton()
{
    SendEmpty(C_CHAT_WAIT);
    EnableGroups(false);
    CBattleSettings& settings = g_pApp->m_Settings;
    // Settings and working copies are cleared together, so that the choices of this room are not
    // carried into the next one.
    settings.m_iGameMode = settings.m_iGameSpeed = settings.m_iTeamDamage = settings.m_iBossMask = 0;
    m_iModeSel = m_iSpeedSel = m_iDamageSel = m_iBossSel = 0;
}

void GChatMode::OnShopButton()
{
    SendEmpty(C_CHAT_SHOP);
    EnableGroups(false);
}

void GChatMode::OnStartButton()
{
    int map = g_pApp->m_pServerData->m_iMapIndex;
    const int maps = MapCount();
    // With 10 maps and a random number of 25 the result is 1 + 25 % 9 = 8, so the draw covers maps
    // 1 to 9. The test for more than one map guards the remainder against dividing by zero.
    if (map == 0 && platform::Random() % kKeepRandomMapOneIn != 0 && maps > 1) map = 1 + platform::Random() % (maps - 1);
    SendWord(C_CHAT_START, static_cast<std::uint16_t>(map));
    EnableGroups(false);
}

void GChatMode::OnReadyButton()
{
    // Sends the state that is wanted, not a request to toggle. The own flag changes only when
    // OnChatReady brings the answer.
    SendByte(C_CHAT_READY, g_pApp->m_pServerData->m_bMyReady ? 0 : 1);
    EnableTeamButtons(false);
    EnableChar(false);
    EnableRoomButtons(false);
}

void GChatMode::SelectFirstTank()
{
    if (OwnTank() == 0) return;
    EnableChar(false);
    SendByte(C_CHAT_CHARACTER, 0);
}

void GChatMode::SelectTank(int id)
{
    const int tank = id - kFirstTankButton;
    // Asking for the tank already held would change nothing and only lock the buttons until the
    // answer came.
    if (tank == OwnTank()) return;
    SendByte(C_CHAT_CHARACTER, static_cast<std::uint8_t>(tank));
    EnableChar(false);
}

void GChatMode::OnTeamButton(int id)
{
    if (m_iTeamCooldown > 0) return;
    // One counter serves both the team buttons and the no-team button, so switching between them
    // does not get round the wait.
    m_iTeamCooldown = kTeamCooldownTicks;
    EnableTeamButtons(false);
    SendByte(C_CHAT_TEAM, static_cast<std::uint8_t>(id - kFirstTeamButton));
}

void GChatMode::OnNoTeamButton()
{
    if (m_iTeamCooldown > 0) return;
    m_iTeamCooldown = kTeamCooldownTicks;
    EnableTeamButtons(false);
    SendByte(C_CHAT_TEAM, kNoTeamValue);
}

void GChatMode::OnItemButton()
{
    if (Profile().roomRequestCooldowns) {
        if (m_iItemCooldown > 0) return;
        m_iItemCooldown = kItemCooldownTicks;
    }
    // An option of 0 asks for 1, and any other stored option asks for 0.
    SendByte(C_CHAT_ITEM, g_pApp->m_pServerData->m_byRoomOption == 0 ? 1 : 0);
    EnableRoomButtons(false);
}

void GChatMode::OnPrevSpeed()
{
    g_pApp->m_pButtons->Enable(kStartButton, 0);
    // Steps between the two speeds: 0 becomes 1 and anything else becomes 0. Only the working copy
    // changes; the setting waits for OnChatExt, which also brings the master's start button up to
    // date.
    m_iSpeedSel = m_iSpeedSel == 0 ? 1 : 0;
    SendExt(kExtGameSpeed, HighHalf(m_iSpeedSel));
}

// ---- the room title ----

void GChatMode::OnTitleButton()
{
    CGameApp& app = *g_pApp;
    m_bTitleEditOpen = 1;
    app.m_pTextFields->AddField(kTitleField, kTitleFieldX, kTitleFieldY, kTitleFieldPicture, kTitleCaretPicture,
                                kTitleBytes, 0);
    app.m_pTextFields->Focus(kTitleField);
    EnableGroups(false);
    app.m_pButtons->RemoveButton(kPrevSpeedButton);
}

void GChatMode::CommitTitle()
{
    CGameApp& app = *g_pApp;
    if (Profile().roomRequestCooldowns) {
        if (m_iTitleCooldown > 0) return;
        m_iTitleCooldown = kTitleCooldownTicks;
    }
    if (!m_bTitleEditOpen) return;
    // The title may be changed once per room, refused or not.
    app.m_pServerData->m_bTitleEdit = 0;
    m_bTitleEditOpen = 0;
    char title[kTitleBytes + 1] = {};
    // The text has to be fetched before the field is removed on the next line.
    app.m_pTextFields->GetText(kTitleField, title, sizeof title);
    app.m_pTextFields->RemoveField(kTitleField);
    app.m_pEdit->SetLimit(kChatLineLimit);
    // Nothing is sent for a refused title, so no answer would switch the groups on again; it is
    // done here.
    if (CheckAbuse(title)) {
        EnableGroups(true);
        return;
    }
    CMessage& message = *app.m_pMessage;
    message.SetMessage(C_CHAT_TITLE);
    const std::size_t length = std::strlen(title);
    message.Body().PutBytes(title, length);
    // The field always has its full length: a title of 7 bytes is followed by 13 zeros. The buffer
    // limits the title to kTitleBytes, so the subtraction cannot wrap.
    message.Body().PutZeros(kTitleBytes - length);
    message.SendMessage1(kChannelGame, kPlain);
    AddPrevSpeedButton();
}

void GChatMode::CancelTitleEdit()
{
    if (!m_bTitleEditOpen) return;
    CGameApp& app = *g_pApp;
    app.m_pTextFields->RemoveField(kTitleField);
    // Cancelling sends nothing, so the groups come back at once. m_bTitleEdit is left alone, which
    // keeps the one permitted change available.
    EnableGroups(true);
    app.m_pEdit->SetLimit(kChatLineLimit);
    m_bTitleEditOpen = 0;
    AddPrevSpeedButton();
}

// ---- drop-down lists ----

void GChatMode::OnMapChoice(int index)
{
    // The first program takes the map count itself as a choice too (it sends map 0 then); the second
    // tests nothing and sends any choice modulo the map count.
    const int maps = MapCount();
    if (Profile().roomListRangeTest) {
        if (index < 0 || index > maps || maps <= 0) {
            // A choice outside the list ends the game connection instead of being ignored or
            // corrected.
            CloseGameConnection();
            return;
        }
    } else if (index < 0 || maps <= 0) {
        return;
    }
    // With 10 maps a choice of 10 goes out as 0 and one of 12 as 2. Both paths above have made
    // sure that the map count is positive.
    SendWord(C_CHAT_STAGE, static_cast<std::uint16_t>(index % maps));
    EnableRoomButtons(false);
}

void GChatMode::OnModeChoice(int index)
{
    if (Profile().roomListRangeTest && (index < 0 || index >= kModes)) {
        CloseGameConnection();
        return;
    }
    m_iModeSel = index;
    // Boss mode starts from a fresh mask with one boss per team, whatever the working copy held
    // before.
    if (index == kBossMode) m_iBossSel = FirstSlotOfEachTeam(SlotTableOf(*g_pApp->m_pServerData));
    // Sends the working copies and not the stored settings, which still hold the old mode until
    // the server answers.
    SendGameModeExt(m_iModeSel, m_iBossSel);
}

void GChatMode::OnSpeedChoice(int index) { OnTwoWayChoice(index, m_iSpeedSel, kExtGameSpeed); }

void GChatMode::OnDamageChoice(int index) { OnTwoWayChoice(index, m_iDamageSel, kExtTeamDamage); }

// The reference selects which working copy is changed, speed or damage, and the sub-code must name
// the same setting.
void GChatMode::OnTwoWayChoice(int index, int& workingCopy, std::uint8_t subCode)
{
    if (Profile().roomListRangeTest && (index < 0 || index >= kTwoChoices)) {
        CloseGameConnection();
        return;
    }
    workingCopy = index;
    SendExt(subCode, HighHalf(index));
}
