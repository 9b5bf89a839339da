// The room's messages from the game server: the room state in its three forms, one handler per setting
// the players change, the chat lines, the master's hand-over, and the answers that take the player to
// the shop, the waiting room or the battle. The first program reduces every room value into its range;
// the second keeps them as they arrive, so every use below is bounded to the room's tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/base/wire_text.h"
#include "client/net/body_reader.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/back_to_wait.h"
#include "client/screens/chat_kick.h"
#include "client/screens/ime_window.h"
#include "client/screens/room_rules.h"
#include "client/screens/room_screen.h"
#include "client/screens/room_texts.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/system_texts.h"
#include "client/variant/build_profile.h"

namespace {

// OnChatItem gives the same value the same meaning for the room option.
constexpr std::uint8_t kUnchanged = 255;        // a team or tank value that changes nothing
// Keeps the low three bits, so 8 becomes 0 and 13 becomes 5.
constexpr std::uint8_t kTeamMask = 7;
// The refusal is a value of the money field itself, which is why OnChatShop reads that field as
// signed.
constexpr int kShopRefused = -1;
constexpr std::uint8_t kConfirmRefused = 1;
constexpr std::uint16_t kMapNotStored = 0xFFFF;  // second program: a map index it does not store
constexpr int kSuperMode = 1;
constexpr int kWaitRefusedDialog = 341, kDialogSeconds = 3;
constexpr std::size_t kGuildChatMax = 127;
constexpr char kCommandRefused = 'E';
// Normal and ready pictures of the tank buttons: 1022 + 4k normal, button id + 1168 while ready.
constexpr int kTankButtonPicture = 1022, kTankButtonPictureStep = 4, kReadyTankPictureOffset = 1168;

// Handlers ask this only when they store or show a value, so reading the body is the same for both
// programs.
bool Reduce() { return Profile().reduceRoomValues; }

// Guards every use of a received number as an index into the slot tables or as a shift count for
// the boss mask.
bool IsSlot(int slot) { return slot >= 0 && slot < GChatMode::kSlots; }

std::uint8_t RoomTeam(std::uint8_t team)
{
    // The no-team value is tested before the mask, because masking would cut it to three bits like
    // a real team. With reduction 9 becomes 1; without it 9 stays 9.
    if (!Reduce() || team == CServerData::kNoTeam) return team;
    return static_cast<std::uint8_t>(team & kTeamMask);
}

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }

// The body of the messages about one slot: the slot and one byte. False for a short body and for a
// slot outside 0..7.
bool ReadSlotByte(const std::uint8_t* body, std::size_t size, int& slot, std::uint8_t& value)
{
    // Both bytes are read before the reader is asked whether it failed. The outputs are therefore
    // written even when the result is false, and callers must use them only after true.
    CBodyReader reader(body, size);
    slot = reader.ReadU8();
    value = reader.ReadU8();
    return !reader.Failed() && IsSlot(slot);
}

}  // namespace

void GChatMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    // A null body is accepted only with size 0, an answer that OnChatWait and OnChatStart take as
    // a refusal. After this test a handler may read body[0] as soon as it has seen that the size
    // is at least 1.
    if (size < 0 || (size > 0 && !body)) return;
    const std::size_t n = static_cast<std::size_t>(size);
    switch (id) {
    case S_LGIN_SYSTEXT: OnSysText(body, n); break;
    case S_LOBY_CONFIRM: OnLobyConfirm(body, n); break;
    case S_LOBY_WAIT: OnLobyWait(body, n); break;
    case S_WAIT_SCHAT: OnWhisper(body, n); break;
    case S_WAIT_GUILDCHAT: OnGuildChat(body, n); break;
    case S_CHAT_SHOP: OnChatShop(body, n); break;
    case S_CHAT_WAIT: OnChatWait(body, n); break;
    case S_CHAT_STATUS: OnChatStatus(body, n); break;
    case S_CHAT_STATUS_EXT: OnChatStatusExt(body, n); break;
    case S_CHAR_NEWSLOT: OnNewSlot(body, n); break;
    case S_CHAT_START: OnChatStart(body, n); break;
    case S_CHAT_MASTER: OnChatMaster(body, n); break;
    case S_CHAT_SLOT: OnChatSlot(body, n); break;
    case S_CHAT_CHATTING: OnChatChatting(body, n); break;
    case S_CHAT_CHARACTER: OnChatCharacter(body, n); break;
    case S_CHAT_TEAM: OnChatTeam(body, n); break;
    case S_CHAT_STAGE: OnChatStage(body, n); break;
    case S_CHAT_NUMBER: OnChatNumber(body, n); break;
    case S_CHAT_ITEM: OnChatItem(body, n); break;
    case S_CHAT_READY: OnChatReady(body, n); break;
    case S_CHAT_TITLE: OnChatTitle(body, n); break;
    case S_CHAT_EXT: OnChatExt(body, n); break;
    case S_PLAY_COMMAND: OnCommandReply(body, n); break;
    default: break;
    }
}

std::string_view GChatMode::SysText(int entry) { return SystemText(App().m_pGameData->m_iLanguage, entry); }

// ---- shared steps of the handlers ----

void GChatMode::TakeOthersRole(bool readyTip)
{
    // Sets the widgets for a player who is not the master: ready button, no item button, no lists.
    // OnChatMaster makes the opposite change when the role comes to this player.
    ShowReadyButton(readyTip);
    App().m_pButtons->Enable(kItemButton, 0);
    EnableLists(false);
}

void GChatMode::AfterRoomState()
{
    // Both room state handlers end here, and only after the body was parsed, so a body the parser
    // refuses leaves the button groups as they were.
    EnableTeamButtons(true);
    EnableChar(true);
    EnableRoomButtons(true);
    AutoPickTeam();
}

void GChatMode::ReannounceAsMaster()
{
    // Only the master speaks for the room; without this test each client would send the mode after
    // a slot or team change.
    if (!Data().m_bIAmMaster) return;
    // The mask is refilled before sending, since the change just handled may have altered who
    // plays in which team. SendGameModeExt reads it from the settings, so the order matters.
    if (App().m_Settings.m_iGameMode == kBossMode) FillBossMask();
    SendGameModeExt();
}

// ---- the room state ----

void GChatMode::OnChatStatus(const std::uint8_t* body, std::size_t size)
{
    CServerData& data = Data();
    // This form carries the members only. It leaves m_bSettingsKnown alone, so OnChatSlot still
    // waits for the full state.
    if (!data.ParseRoomMembers(body, size)) return;
    if (!data.m_bIAmMaster) TakeOthersRole(true);
    AfterRoomState();
}

void GChatMode::OnChatStatusExt(const std::uint8_t* body, std::size_t size)
{
    CGameApp& app = App();
    CServerData& data = Data();
    // The full state has come, readable or not: the slots' own statuses apply from now on.
    m_bSettingsKnown = 1;
    if (!data.ParseRoomInfo(body, size)) return;
    const CBattleSettings& settings = app.m_Settings;
    // These are the working copies that the lists change before the server has answered. The full
    // state overwrites them, so a choice that was never confirmed does not survive it.
    m_iModeSel = settings.m_iGameMode;
    m_iSpeedSel = settings.m_iGameSpeed;
    m_iDamageSel = settings.m_iTeamDamage;
    m_iBossSel = settings.m_iBossMask;
    // The lists clamp a value outside their rows.
    app.m_ComboBoxes.Select(kModeList, settings.m_iGameMode);
    app.m_ComboBoxes.Select(kSpeedList, settings.m_iGameSpeed);
    app.m_ComboBoxes.Select(kDamageList, settings.m_iTeamDamage);
    app.m_ComboBoxes.Select(kMapList, data.m_iMapIndex);
    if (!data.m_bIAmMaster) TakeOthersRole(Profile().roomReadyTipOnFullState);
    AfterRoomState();
}

void GChatMode::OnNewSlot(const std::uint8_t* body, std::size_t size)
{
    CServerData& data = Data();
    if (!data.ParseSlotUpdate(body, size)) return;
    // body[0] is taken as the slot only once ParseSlotUpdate has accepted the body. The chat line
    // is wiped so that a newcomer does not appear with the words of the player before.
    std::memset(m_aszSlotLine[body[0]], 0, kSlotLineBytes);
    // Hands back the stored on/off flag instead of true, so a change in some slot does not by
    // itself switch on a group that is waiting for an answer.
    EnableRoomButtons(m_bRoomButtonsOn != 0);
    data.ComputeTeamPrizes();
    ReannounceAsMaster();
}

void GChatMode::OnChatSlot(const std::uint8_t* body, std::size_t size)
{
    int slot = 0;
    std::uint8_t status = 0;
    // Until the full state has come, single slot updates are dropped. OnChatShop clears the flag
    // again, so the same holds after a visit to the shop.
    if (!m_bSettingsKnown || !ReadSlotByte(body, size, slot, status)) return;
    CServerData& data = Data();
    data.m_abySlotStatus[slot] = status;
    if (status == 0) std::memset(data.m_aszName[slot], 0, sizeof data.m_aszName[slot]);
    // The ready flag falls with any status message, not only when the slot becomes empty, so the
    // player has to be announced as ready anew.
    data.m_abyReady[slot] = 0;
    EnableRoomButtons(m_bRoomButtonsOn != 0);
    data.ComputeTeamPrizes();
    ReannounceAsMaster();
}

void GChatMode::OnChatMaster(const std::uint8_t* body, std::size_t size)
{
    if (size < 1) return;
    CGameApp& app = App();
    CServerData& data = Data();
    CPushButtonList& buttons = *app.m_pButtons;
    // A byte of 10 gives slot 2 with reduction and stays 10 without it.
    const std::uint8_t master = Reduce() ? static_cast<std::uint8_t>(body[0] % kSlots) : body[0];
    data.m_iMasterSlot = master;
    app.m_iMasterCountdown = kCountdownTicks;
    // The second program keeps any byte as the master slot; only a real slot has a ready flag to clear.
    if (IsSlot(master)) data.m_abyReady[master] = 0;

    // The comparison is with the own slot and not with the former role, so a player who has just
    // lost the mastership is also moved to the other role here.
    if (data.m_iMySlot != master) {
        data.m_bIAmMaster = 0;
        TakeOthersRole(false);
        return;
    }
    // Must be set before ReannounceAsMaster at the end, which does nothing for a player who is not
    // the master.
    data.m_bIAmMaster = 1;
    ShowStartButton(kRoomTipStartGame);
    data.m_bMyReady = 0;
    // A player who was ready has the tank and team buttons switched off and the ready pictures on
    // them. Becoming master ends the readiness without an answer passing through OnChatReady, so
    // both are undone here.
    for (int id = kFirstTankButton; id <= kLastTankButton; ++id) buttons.Enable(id, 1);
    for (int id = kFirstTeamButton; id <= kLastTeamButton; ++id) buttons.Enable(id, 1);
    for (const int id : {kNoTeamButton, kExitButton, kShopButton}) buttons.Enable(id, 1);
    // Pictures go up in steps of four from the first button: the third tank button gets 1022 + 4 *
    // 2 = 1030.
    for (int id = kFirstTankButton; id <= kLastTankButton; ++id)
        buttons.SetPicture(id, kTankButtonPicture + kTankButtonPictureStep * (id - kFirstTankButton));
    EnableRoomButtons(true);
    EnableLists(true);
    ReannounceAsMaster();
}

// ---- one setting at a time ----

void GChatMode::OnChatTeam(const std::uint8_t* body, std::size_t size)
{
    int slot = 0;
    std::uint8_t team = 0;
    if (!ReadSlotByte(body, size, slot, team)) return;
    CGameApp& app = App();
    CServerData& data = Data();
    // A boss mark does not follow its player into another team. For slot 3 a mask of 10 (slots 1
    // and 3) becomes 2. The shift is in range because ReadSlotByte has tested the slot.
    app.m_Settings.m_iBossMask &= ~(1 << slot);
    if (team != kUnchanged) {
        data.m_abyTeam[slot] = RoomTeam(team);
        EnableRoomButtons(m_bRoomButtonsOn != 0);
        data.ComputeTeamPrizes();
    }
    // This runs for an unchanged team too: OnTeamButton and OnNoTeamButton switched the buttons
    // off, and a refused request must give them back.
    if (slot == data.m_iMySlot) EnableTeamButtons(true);
    ReannounceAsMaster();
}

void GChatMode::OnChatCharacter(const std::uint8_t* body, std::size_t size)
{
    int slot = 0;
    std::uint8_t tank = 0;
    if (!ReadSlotByte(body, size, slot, tank)) return;
    CServerData& data = Data();
    // The value 255 keeps the stored tank, but the own slot still gets its tank buttons back
    // below, since SelectTank switched them off when it asked.
    if (tank != kUnchanged) data.m_abyTankType[slot] = Reduce() ? static_cast<std::uint8_t>(tank % kTankValues) : tank;
    if (slot == data.m_iMySlot) EnableChar(true);
}

void GChatMode::OnChatReady(const std::uint8_t* body, std::size_t size)
{
    int slot = 0;
    std::uint8_t value = 0;
    if (!ReadSlotByte(body, size, slot, value)) return;
    CServerData& data = Data();
    // With reduction 3 counts as ready and 2 as not ready; without it any value other than 0
    // counts as ready.
    const std::uint8_t ready = Reduce() ? static_cast<std::uint8_t>(value & 1) : value;
    data.m_abyReady[slot] = ready;
    EnableRoomButtons(m_bRoomButtonsOn != 0);
    // For another player only the flag and the room buttons change; what follows concerns the own
    // widgets.
    if (slot != data.m_iMySlot) return;

    data.m_bMyReady = ready;
    EnableRoomButtons(true);
    // Team and tank are locked while the player is ready. The room buttons come on in both cases,
    // because OnReadyButton switched them off and they are needed to take the readiness back.
    EnableTeamButtons(!ready);
    EnableChar(!ready);
    CPushButtonList& buttons = *App().m_pButtons;
    for (int id = kFirstTankButton; id <= kLastTankButton; ++id)
        buttons.SetPicture(id, ready ? id + kReadyTankPictureOffset
                                     : kTankButtonPicture + kTankButtonPictureStep * (id - kFirstTankButton));
}

void GChatMode::OnChatStage(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint16_t map = reader.ReadU16();
    if (reader.Failed()) return;
    CServerData& data = Data();
    if (Reduce()) {
        const int maps = MapCount();
        // With 10 maps an index of 12 is stored as 2. The test for an empty map table keeps the
        // remainder from dividing by zero.
        data.m_iMapIndex = maps > 0 ? map % maps : 0;
    } else if (map != kMapNotStored) {
        data.m_iMapIndex = map;
    }
    // The list shows the stored index; the second program's list is still asked to show what came.
    App().m_ComboBoxes.Select(kMapList, Reduce() ? data.m_iMapIndex : map);
    // The other players have only the list to update; the start button belongs to the master.
    if (!data.m_bIAmMaster) return;
    EnableRoomButtons(true);
    UpdateStartButton();
}

// The message is recognised but has no effect in the room.
void GChatMode::OnChatNumber(const std::uint8_t*, std::size_t) {}

void GChatMode::OnChatItem(const std::uint8_t* body, std::size_t size)
{
    if (size < 1) return;
    CGameApp& app = App();
    CServerData& data = Data();
    // Comes before the option is looked at, so that an answer of 255, which changes nothing, still
    // returns the buttons OnItemButton switched off.
    if (data.m_bIAmMaster) EnableRoomButtons(true);
    const std::uint8_t option = body[0];
    if (option != kUnchanged) data.m_byRoomOption = option;
    // Without items there is no super mode: every client, master or not, announces the normal mode.
    if (option == 0 && app.m_Settings.m_iGameMode == kSuperMode) {
        app.m_Settings.m_iGameMode = 0;
        m_iModeSel = 0;
        // The value holds the mode in its high half and the boss mask in its low half, so 0 means
        // mode 0 without bosses.
        SendExt(kExtGameMode, 0);
    }
}

void GChatMode::OnChatExt(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint8_t subCode = reader.ReadU8();
    const std::uint32_t value = reader.ReadU32();
    if (reader.Failed()) return;
    CGameApp& app = App();
    CBattleSettings& settings = app.m_Settings;
    // A value of 0x00020005 gives setting 2. In boss mode the low half, 5, then marks slots 0 and
    // 2 as bosses.
    const int setting = static_cast<int>(value >> 16);
    switch (subCode) {
    case kExtGameSpeed:
        settings.m_iGameSpeed = m_iSpeedSel = setting;
        app.m_ComboBoxes.Select(kSpeedList, setting);
        break;
    case kExtTeamDamage:
        settings.m_iTeamDamage = m_iDamageSel = setting;
        app.m_ComboBoxes.Select(kDamageList, setting);
        break;
    case kExtGameMode:
        settings.m_iGameMode = m_iModeSel = setting;
        app.m_ComboBoxes.Select(kModeList, setting);
        // The mask is replaced only when boss mode arrives; any other mode leaves the stored mask
        // as it is.
        if (setting == kBossMode) settings.m_iBossMask = m_iBossSel = static_cast<int>(value & 0xFFFF);
        break;
    default: break;
    }
    // An unknown sub-code also gets this far, so the master's start button is brought up to date
    // whatever the message carried.
    if (!Data().m_bIAmMaster) return;
    if (Profile().roomSettingRefreshesButtons) EnableRoomButtons(true);
    UpdateStartButton();
}

void GChatMode::OnChatTitle(const std::uint8_t* body, std::size_t size)
{
    CServerData& data = Data();
    // Done before the size test: an empty body leaves the title alone, yet the master must get
    // back the groups that stayed off after CommitTitle sent its request.
    if (data.m_bIAmMaster) {
        EnableTeamButtons(true);
        EnableChar(true);
        EnableRoomButtons(true);
    }
    if (size == 0) return;
    // The title field is 20 bytes; a shorter body is padded with zeros.
    std::memset(data.m_szRoomTitleIn, 0, sizeof data.m_szRoomTitleIn);
    // The smaller of the two sizes keeps the read inside the body and inside the field: a body of
    // 30 bytes gives its first 20, one of 6 gives all 6.
    CopyTextCut(data.m_szRoomTitleIn, kTitleBytes + 1, reinterpret_cast<const char*>(body),
                std::min<std::size_t>(size, kTitleBytes));
}

// ---- chat ----

void GChatMode::OnChatChatting(const std::uint8_t* body, std::size_t size)
{
    CGameApp& app = App();
    CServerData& data = Data();
    // Commands hidden among the chat lines are sorted out first. Only a frame reported as a line
    // goes on to be shown, and being kicked merely sets the closing flag.
    switch (ReadChatChatting(body, size, data.m_szMyName)) {
    case ChatFrame::Ignored:
    case ChatFrame::KickOther: return;
    case ChatFrame::KickSelf: app.m_bClosing = 1; return;
    case ChatFrame::Line: break;
    }
    // The first byte is the slot and the rest is text. The size - 1 below would wrap for an empty
    // body, so ReadChatChatting must not report one as a line.
    const int slot = body[0];
    if (!IsSlot(slot)) return;
    const char* text = reinterpret_cast<const char*>(body + 1);
    const std::size_t length = size - 1;
    SetSlotChatLine(text, slot, length);

    // Seven fixed characters with the two-digit slot, a name of up to kNameBufferSize and the
    // terminator fill this array exactly, so the length reported by snprintf stays inside it.
    char head[kNameBufferSize + 8];
    // The precision bounds the read of a name that may lack a terminator, and the width pads it to
    // 12. Slot 3 with the name Fox gives "[03, Fox", nine blanks and "] ".
    const int headLength = std::snprintf(head, sizeof head, "[%02d, %-12.*s] ", slot,
                                         static_cast<int>(FieldLength(data.m_aszName[slot], kNameBufferSize)),
                                         data.m_aszName[slot]);
    // A failed snprintf returns a negative number, which becomes an empty head instead of a huge
    // length.
    std::string line(head, static_cast<std::size_t>(std::max(headLength, 0)));
    // The text is appended by length, since the body does not have to end in a zero.
    line.append(text, length);
    data.AddChatHistory(line.data(), static_cast<int>(line.size()));
}

void GChatMode::OnWhisper(const std::uint8_t* body, std::size_t size)
{
    CGameApp& app = App();
    CServerData& data = Data();
    const char* text = reinterpret_cast<const char*>(body);
    // Bytes 1-12 name the sender, padded with blanks; a line too short to hold them names nobody.
    if (size >= 1 + kWireNameSize) {
        const std::string_view field(text + 1, kWireNameSize);
        // The name ends at the first blank or the first zero, whichever comes sooner. If there is
        // no blank, find returns its largest value and the other length wins.
        const std::string_view sender = field.substr(0, std::min(field.find(' '), FieldLength(field.data(), kWireNameSize)));
        // A whisper from an excluded player leaves no trace: no line, no history entry and no name
        // to reply to.
        if (app.m_pGameData->FindExcludedId(sender)) return;
        char name[kNameBufferSize] = {};
        std::memcpy(name, field.data(), kWireNameSize);
        // Turning the blanks into zeros ends the stored name at its padding. The buffer starts out
        // as zeros, which also ends a name that uses all 12 bytes.
        std::replace(std::begin(name), std::end(name), ' ', '\0');
        data.PushWhisperSender(name);
    }
    SetOwnChatLine(text, size);
    data.AddChatHistory(text, static_cast<int>(size));
}

void GChatMode::OnGuildChat(const std::uint8_t* body, std::size_t size)
{
    // A line that is too long is dropped whole and not cut. Unlike a whisper, guild chat is not
    // added to the history here.
    if (size < 1 || size > kGuildChatMax) return;
    SetOwnChatLine(reinterpret_cast<const char*>(body), size);
}

void GChatMode::OnCommandReply(const std::uint8_t* body, std::size_t size)
{
    // The first byte alone decides: a refusal shows the client's own text, and any other reply is
    // shown as it came.
    if (size >= 1 && body[0] == kCommandRefused) {
        SetOwnChatLine(SysText(kSysTextBadCommand));
        return;
    }
    SetOwnChatLine(reinterpret_cast<const char*>(body), size);
}

void GChatMode::OnSysText(const std::uint8_t* body, std::size_t size)
{
    if (size < 1) return;
    CServerData& data = Data();
    // Set for both outcomes, before the result is looked at, since either one answers the pending
    // report.
    data.m_bReportAnswered = 1;
    if (body[0] == 0) {
        SetOwnChatLine(SysText(kSysTextReportTaken));
        return;
    }
    // A failed report lowers the count by one, while one that was taken leaves it as it is.
    --data.m_iReportCount;
    SetOwnChatLine(SysText(kSysTextReportFailed));
}

// ---- leaving the room ----

void GChatMode::OnChatShop(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::int32_t money = reader.ReadI32();
    if (reader.Failed()) return;
    CGameApp& app = App();
    CServerData& data = Data();
    data.m_iShopMoney = money;
    if (money == kShopRefused) {
        // A refusal keeps the player in the room, so the groups that OnShopButton switched off are
        // given back.
        EnableTeamButtons(true);
        EnableChar(true);
        EnableRoomButtons(true);
        return;
    }
    ParkImeWindow(app, kImeParkRoom);
    data.SetMoney(money);
    app.m_bShopFromRoom = 1;
    app.RequestMode(kModeShop);
    // The room may change while the player is in the shop. Slot updates are ignored from here
    // until the next full state.
    m_bSettingsKnown = 0;
}

void GChatMode::OnChatWait(const std::uint8_t*, std::size_t size)
{
    // An empty body refuses the exit and returns the groups OnExitButton switched off. With any
    // other body the player leaves, and its content is not read.
    if (size == 0) {
        EnableRoomButtons(true);
        EnableTeamButtons(true);
        EnableChar(true);
        return;
    }
    Data().m_iReportCount = 0;
    BackToWaitingRoom(App());
}

void GChatMode::OnLobyWait(const std::uint8_t* body, std::size_t size)
{
    if (size < 1 || body[0] == 0) return;
    OpenPictureDialog(kWaitRefusedDialog, kDialogSeconds);
}

void GChatMode::OnLobyConfirm(const std::uint8_t* body, std::size_t size)
{
    if (size < 1) return;
    CGameApp& app = App();
    // Only the value 1 is a refusal. Any other byte makes the client ask for the waiting room, and
    // a refusal of that request arrives in OnLobyWait.
    if (body[0] == kConfirmRefused) {
        if (Profile().directErrorEntry)
            app.EnterErrorDirect(kErrorConfirmRefused);
        else
            app.FailToErrorScreen(kErrorConfirmRefused);
        return;
    }
    app.m_pMessage->SetMessage(C_LOBY_WAIT);
    app.m_pMessage->SendMessage1(0, 0);
}

void GChatMode::OnChatStart(const std::uint8_t* body, std::size_t size)
{
    CGameApp& app = App();
    // Happens for a refused start as well, so a half-typed chat line is lost in both cases.
    app.m_pEdit->ClearText();
    if (size == 0) {
        EnableRoomButtons(true);
        EnableTeamButtons(true);
        EnableChar(true);
        return;
    }
    // The change to the loading mode is asked for only when the start data could be read.
    if (!Data().ParseGameStart(body, size)) return;
    app.RequestMode(kModeLoading);
    ParkImeWindow(app, kImeParkRoom);
}
