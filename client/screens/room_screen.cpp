// The room's entry and exit, its per-tick logic and the rules that switch its widgets on and off.
#include "client/screens/room_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "client/app/game_app.h"
#include "client/net/message_ids.h"
#include "client/screens/button_table.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/room_rules.h"
#include "client/screens/room_texts.h"
#include "client/screens/screen_widgets.h"
#include "client/variant/build_profile.h"
#include "platform/random.h"

namespace {

// Both base numbers are used twice: SetGameMode loads the picture files under them and EndGameMode
// hands them to LeaveScreenWidgets, so entry and exit must keep sharing these constants.
constexpr int kInfoPictures = 900;
constexpr int kScreenPictures = 1000;
// Multiplies what LoadPictureFile returns: a return of 10 gives an m_iInfoFrames of 40.
constexpr int kInfoFramesPerPicture = 4;
constexpr int kMarked = CPushButton::kLatched;   // the own team's and tank's buttons

// Buttons: position, picture and sounds (hover, click).
constexpr ButtonSpec kExit = {GChatMode::kExitButton, 572, 452, 1002, 4, 5, kRoomTipExit};
constexpr ButtonSpec kShop = {GChatMode::kShopButton, 480, 452, 1006, 0, 1, kRoomTipShop};
constexpr ButtonSpec kTitle = {GChatMode::kTitleButton, 183, 452, 1171, 0, 1, kRoomTipTitle};
constexpr ButtonSpec kStart = {GChatMode::kStartButton, 0, 452, 1010, 0, 1, kRoomTipStart};
constexpr ButtonSpec kReady = {GChatMode::kReadyButton, 0, 452, 1143, 0, 1, kRoomTipReady};
constexpr ButtonSpec kFirstTank = {GChatMode::kFirstTankButton, 312, 352, 1022, 2, 3, nullptr};
constexpr ButtonSpec kNoTeam = {GChatMode::kNoTeamButton, 306, 327, 1237, 2, 3, nullptr};
constexpr ButtonSpec kItems = {GChatMode::kItemButton, 92, 452, 1139, 2, 3, kRoomTipItems};
constexpr ButtonSpec kPrevSpeed = {GChatMode::kPrevSpeedButton, 362, 76, 1245, 2, 3, nullptr};
// Tank values 1..12 in two rows of six; teams 0..7 in one row.
constexpr int kTankButtonX = 12, kTankButtonDx = 50, kTankButtonY = 352, kTankButtonDy = 49, kTanksPerRow = 6;
// Each button's pictures start four after the previous button's: tank value 1 at 1026, value 12 at
// 1026 + 4 * 11 = 1070, and team 0 follows directly at 1074.
constexpr int kTankButtonPicture = 1026, kButtonPictures = 4;
constexpr int kTeamButtonX = 9, kTeamButtonDx = 37, kTeamButtonY = 326, kTeamButtonPicture = 1074;
constexpr int kTankSounds[2] = {2, 3};

// Drop-down lists: box, base picture, list position and width.
struct ListSpec {
    int id, x, y, picture, listX, listY, width;
};
constexpr ListSpec kModeListSpec = {GChatMode::kModeList, 390, 350, 1241, 390, 300, 239};
constexpr ListSpec kMapListSpec = {GChatMode::kMapList, 390, 326, 1241, 390, 120, 239};
constexpr ListSpec kSpeedListSpec = {GChatMode::kSpeedList, 382, 67, 1248, 382, 67, 116};
constexpr ListSpec kDamageListSpec = {GChatMode::kDamageList, 511, 67, 1255, 511, 67, 118};
// EnableLists walks this array, so a list left out of it would not follow the master's rights.
constexpr int kLists[] = {GChatMode::kMapList, GChatMode::kModeList, GChatMode::kSpeedList, GChatMode::kDamageList};

// The random statistics of tank value 0 (the random tank).
constexpr int kRandomBarRange = 90;
// The remainder is 0 to 15, so any combination of the four lowest icon bits can come up.
constexpr int kRandomIconRange = 16;

// Each name is added with its position as its number, so the order of the names decides the
// numbers; entry 0 starts selected.
void AddList(const ListSpec& l, std::span<const std::string_view> names)
{
    CComboBoxList& lists = g_pApp->m_ComboBoxes;
    lists.AddComboBox(l.id, l.x, l.y, l.picture, l.listX, l.listY, l.width);
    // A string_view need not end in a zero byte, so a temporary std::string supplies the C string;
    // it lives only until the end of this statement.
    for (std::size_t i = 0; i < names.size(); ++i) lists.AddString(l.id, std::string(names[i]).c_str(), static_cast<int>(i));
    lists.Select(l.id, 0);
}

// The button of a tank value or a team, 0 for a value outside the buttons.
int TankButton(int tank) { return tank >= 0 && tank < GChatMode::kTankValues ? GChatMode::kFirstTankButton + tank : 0; }
int TeamButton(int team)
{
    // The no-team value lies outside 0..7; without this case it would give 0 and the no-team
    // button would not be marked.
    if (team == CServerData::kNoTeam) return GChatMode::kNoTeamButton;
    return team >= 0 && team < kRoomTeams ? GChatMode::kFirstTeamButton + team : 0;
}

// A countdown that fires once: it counts on below 0 (without wrapping) and reports the tick it is 0.
bool CountDown(int& value)
{
    // Starting at 600, the 600th call returns true. A counter already at 0 goes to -1 and stays
    // silent until it is set above 0 again.
    if (value > INT_MIN) --value;
    return value == 0;
}

}  // namespace

int GChatMode::OwnSlot(const CServerData& data)
{
    // Callers index eight-entry arrays with the result, so they have to test for -1 first.
    return data.m_iMySlot >= 0 && data.m_iMySlot < kSlots ? data.m_iMySlot : -1;
}

int GChatMode::MapCount() { return g_pApp->m_pGameData->MapCountInTable(); }

void GChatMode::EnableLists(bool on)
{
    for (const int id : kLists) g_pApp->m_ComboBoxes.SetEnabled(id, on ? 1 : 0);
}

int GChatMode::OwnTank() const
{
    const CServerData& data = *g_pApp->m_pServerData;
    const int own = OwnSlot(data);
    return own < 0 ? -1 : data.m_abyTankType[own];
}

// Order matters: the widgets are created before the enabling calls that act on them, and the ready
// flag is cleared before those calls because they read it. The request for the room's status goes
// out once all of this is in place.
void GChatMode::SetGameMode()
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;

    // Makes the next Update copy the settings into the working copies and announce the game mode,
    // if the player is the master.
    m_bAnnounceMode = 1;
    m_MacroTiming.Reset();

    app.m_iInfoFrames = kInfoFramesPerPicture * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Chat!!.i16");

    AddButtons();
    m_iBossFrame = 0;
    AddLists();

    std::memset(m_aszSlotLine, 0, sizeof m_aszSlotLine);
    app.m_pEdit->ClearText();
    app.m_pEdit->SetLimit(kChatLineLimit);
    if (data.m_bIAmMaster) EnableLists(true);

    std::fill(std::begin(m_aiStatBar), std::end(m_aiStatBar), 0);
    m_iStatIcons = 0;
    std::fill(std::begin(m_aiPrizeShown), std::end(m_aiPrizeShown), 0);
    std::fill(std::begin(m_awSlotLineColour), std::end(m_awSlotLineColour), std::uint16_t{0});
    // EnableTeamButtons and EnableChar treat a ready player as locked, so a flag left set here
    // would keep both groups off.
    data.m_bMyReady = 0;

    EnableTeamButtons(true);
    EnableChar(true);
    EnableRoomButtons(true);

    m_bPrefixPending = 1;
    m_bTitleEditOpen = 0;
    m_iTick = 0;
    m_bStartPossible = 0;

    SendEmpty(C_CHAT_STATUS);

    m_bSettingsKnown = 0;
    m_iTeamCooldown = m_iTitleCooldown = m_iItemCooldown = 0;
}

void GChatMode::AddButtons()
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    const CServerData& data = *g_pApp->m_pServerData;

    AddButton(kExit);
    AddButton(kShop);
    AddButton(kTitle);
    buttons.Enable(kTitleButton, 0);
    // Start and Ready share the position (0, 452), so only the one that fits the player's role is
    // added.
    AddButton(data.m_bIAmMaster ? kStart : kReady);
    AddButton(kFirstTank);
    // k = 7 is tank value 8: button 4 + 1 + 7 = 12, second column of the second row at x = 12 + 50
    // = 62 and y = 352 + 49 = 401, picture 1026 + 28 = 1054.
    for (int k = 0; k < kLastTankButton - kFirstTankButton; ++k)
        buttons.AddButton(kFirstTankButton + 1 + k, kTankButtonX + kTankButtonDx * (k % kTanksPerRow),
                          kTankButtonY + kTankButtonDy * (k / kTanksPerRow), kTankButtonPicture + kButtonPictures * k,
                          kTankSounds[0], kTankSounds[1], nullptr);
    for (int k = 0; k < kRoomTeams; ++k)
        buttons.AddButton(kFirstTeamButton + k, kTeamButtonX + kTeamButtonDx * k, kTeamButtonY,
                          kTeamButtonPicture + kButtonPictures * k, kTankSounds[0], kTankSounds[1], nullptr);
    AddButton(kNoTeam);
    AddButton(kItems);

    const int own = OwnSlot(data);
    if (own < 0) return;
    // A teamless player fails this test and gets no mark here; on room entry the later
    // EnableTeamButtons(true) marks the no-team button for him.
    if (data.m_abyTeam[own] < kRoomTeams) buttons.SetState(kFirstTeamButton + data.m_abyTeam[own], kMarked);
    if (const int tank = TankButton(data.m_abyTankType[own])) buttons.SetState(tank, kMarked);
}

void GChatMode::ShowStartButton(const char* tip)
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    buttons.RemoveButton(kStartButton);
    buttons.RemoveButton(kReadyButton);
    buttons.AddButton(kStart.id, kStart.x, kStart.y, kStart.picture, kStart.hoverSound, kStart.clickSound, tip);
}

void GChatMode::ShowReadyButton(bool withTip)
{
    CPushButtonList& buttons = *g_pApp->m_pButtons;
    buttons.RemoveButton(kStartButton);
    buttons.RemoveButton(kReadyButton);
    buttons.AddButton(kReady.id, kReady.x, kReady.y, kReady.picture, kReady.hoverSound, kReady.clickSound,
                      withTip ? kReady.tip : nullptr);
}

void GChatMode::AddLists()
{
    CGameData& game = *g_pApp->m_pGameData;
    AddList(kModeListSpec, GameModeNames());

    // The list is set before the map count and the stage names are read from the same game data
    // object.
    game.SetMapList(Profile().roomMaps);
    // Maps beyond the rows a list can hold are left out.
    const int maps = std::min(MapCount(), CComboBox::kRows);
    CComboBoxList& lists = g_pApp->m_ComboBoxes;
    lists.AddComboBox(kMapListSpec.id, kMapListSpec.x, kMapListSpec.y, kMapListSpec.picture, kMapListSpec.listX,
                      kMapListSpec.listY, kMapListSpec.width);
    for (int i = 0; i < maps; ++i) lists.AddString(kMapList, std::string(game.StageName(i)).c_str(), i);
    lists.Select(kMapList, 0);

    AddList(kSpeedListSpec, GameSpeedNames());
    AddList(kDamageListSpec, TeamDamageNames());
    // The lists start switched off; SetGameMode turns them on for the master.
    EnableLists(false);
}

void GChatMode::EndGameMode()
{
    CGameApp& app = *g_pApp;
    app.m_pEdit->ClearText();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures});
    // The room empties the drop-down lists itself; that also forgets the current and the last-opened list.
    app.m_ComboBoxes.ClearItems();
}

// One tick of the room. Cooldowns run down first, then the boss mask is trimmed and a pending
// announcement sent, then countdowns and shown numbers advance. Widget events come last, so a
// cooldown started by a click keeps its full length until the next tick.
void GChatMode::Update()
{
    CGameApp& app = *g_pApp;
    CServerData& data = *app.m_pServerData;
    CBattleSettings& settings = app.m_Settings;

    for (int* cooldown : {&m_iTeamCooldown, &m_iTitleCooldown, &m_iItemCooldown})
        if (*cooldown > 0) --*cooldown;
    if (settings.m_iGameMode == kBossMode) TrimBossMask();

    if (m_bAnnounceMode) {
        m_bAnnounceMode = 0;
        if (data.m_bIAmMaster) {
            // Filling changes only the application's mask, so it has to happen before m_iBossSel
            // is copied below and before SendGameModeExt reads the settings.
            if (settings.m_iGameMode == kBossMode) FillBossMask();
            m_iModeSel = settings.m_iGameMode;
            m_iSpeedSel = settings.m_iGameSpeed;
            m_iDamageSel = settings.m_iTeamDamage;
            m_iBossSel = settings.m_iBossMask;
            SendGameModeExt();
        }
    }

    if (m_iChatCooldown > 0) --m_iChatCooldown;
    ++m_iTick;

    RunCountdowns();
    CompletePrefix();
    UpdateStats();
    UpdatePrizes();
    // Runs through 0..19 and starts over.
    m_iCaretBlink = (m_iCaretBlink + 1) % kCaretBlinkTicks;
    HandleUiEvents();
}

void GChatMode::RunCountdowns()
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;

    // EnableRoomButtons(false) switches the Start button off but leaves m_bStartPossible alone, so
    // the master's countdown goes on while the widgets are locked around a request.
    if (app.m_pButtons->IsEnabled(kStartButton) || m_bStartPossible) {
        // CountDown stands left of the && so that the counter moves whatever the role; only the
        // master acts on it.
        if (CountDown(app.m_iMasterCountdown) && data.m_bIAmMaster) {
            SendEmpty(C_CHAT_WAIT);
            // Locks the room after the request; the exit button stays usable, since
            // EnableRoomButtons keeps it on in both cases.
            EnableGroups(false);
        }
    }
    // Being ready only pauses this reminder: the counter keeps its value and goes on from there
    // once the flag is cleared.
    if (!data.m_bIAmMaster && !data.m_bMyReady) {
        if (CountDown(app.m_iReadyReminder)) {
            SendEmpty(C_CHAT_WAIT);
            EnableGroups(false);
        }
    }
}

void GChatMode::CompletePrefix()
{
    // The flag stays set until CompleteChatPrefix succeeds, so the attempt is repeated every tick.
    if (m_bPrefixPending && CompleteChatPrefix(*g_pApp->m_pEdit, *g_pApp->m_pServerData)) m_bPrefixPending = 0;
}

void GChatMode::UpdateStats()
{
    CGameApp& app = *g_pApp;
    const int tank = OwnTank();
    // The random tank draws new numbers every tick and skips the easing. After a change to another
    // tank the bars ease from the last random values.
    if (tank == 0) {
        for (int& bar : m_aiStatBar) bar = platform::Random() % kRandomBarRange;
        m_iStatIcons = platform::Random() % kRandomIconRange;
        return;
    }
    // Tank value v shows row v - 1 of the character table; a value outside the table shows nothing.
    StatTargets targets;
    if (tank < kTankValues) targets = StatTargetsOf(app.m_pGameData->ReadCharacterRecord(tank));
    // Bars approach their targets stepwise, for example from 0 toward 80 with a first step of 10,
    // while the icons below switch at once.
    for (int k = 0; k < kStatBars; ++k) m_aiStatBar[k] = EaseToward(m_aiStatBar[k], targets.bars[static_cast<std::size_t>(k)]);
    m_iStatIcons = targets.icons;
}

void GChatMode::UpdatePrizes()
{
    const CServerData& data = *g_pApp->m_pServerData;
    for (int s = 0; s < kSlots; ++s) {
        // An empty slot keeps its last shown number, so the next player there starts easing from
        // it.
        if (!data.m_abySlotStatus[s]) continue;
        const int team = data.m_abyTeam[s];
        // Team 200 gets the target 0 instead of being used as an index into the prizes.
        const int target = team < kRoomTeams ? data.m_aiTeamPrize[team] : 0;
        m_aiPrizeShown[s] = EaseToward(m_aiPrizeShown[s], target);
    }
}

void GChatMode::HandleUiEvents()
{
    CUiEventQueue& events = *g_pApp->m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // The fields are copied first because the event is removed before its handler runs and
        // must not be read afterwards.
        const int kind = event->m_nKind, id = event->m_nId, value = event->m_nValue;
        events.Remove(event);
        switch (kind) {
        case kUiEventClick: OnClickEvent(id); break;
        case kUiEventComboChoice: OnListEvent(id, value); break;
        case kUiEventFieldsDone: CommitTitle(); break;
        case kUiEventFieldEscape: CancelTitleEdit(); break;
        default: break;
        }
    }
}

void GChatMode::OnClickEvent(int id)
{
    // The lower bound is exclusive: button 4, tank value 0, has its own handler in the switch
    // below.
    if (id > kFirstTankButton && id <= kLastTankButton) {
        SelectTank(id);
        return;
    }
    if (id >= kFirstTeamButton && id <= kLastTeamButton) {
        OnTeamButton(id);
        return;
    }
    switch (id) {
    case kExitButton: OnExitButton(); break;
    case kShopButton: OnShopButton(); break;
    case kStartButton: OnStartButton(); break;
    case kFirstTankButton: SelectFirstTank(); break;
    case kItemButton: OnItemButton(); break;
    case kReadyButton: OnReadyButton(); break;
    case kTitleButton: OnTitleButton(); break;
    case kNoTeamButton: OnNoTeamButton(); break;
    case kPrevSpeedButton: OnPrevSpeed(); break;
    default: break;
    }
}

void GChatMode::OnListEvent(int id, int index)
{
    switch (id) {
    case kMapList: OnMapChoice(index); break;
    case kModeList: OnModeChoice(index); break;
    case kSpeedList: OnSpeedChoice(index); break;
    case kDamageList: OnDamageChoice(index); break;
    default: break;
    }
}

// ---- enabling rules ----

void GChatMode::EnableGroups(bool on)
{
    EnableRoomButtons(on);
    EnableTeamButtons(on);
    EnableChar(on);
}

void GChatMode::UpdateStartButton()
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;
    CPushButtonList& buttons = *app.m_pButtons;
    if (!data.m_bIAmMaster) {
        m_bStartPossible = 0;
        buttons.Enable(kStartButton, 0);
        buttons.Enable(kItemButton, 0);
        return;
    }
    buttons.Enable(kItemButton, 1);
    // Two against two, with everyone in the room and all but the master ready, gives 1; two
    // against one gives 0.
    m_bStartPossible = StartAllowed(SlotTableOf(data), data.m_iMasterSlot) ? 1 : 0;
    buttons.Enable(kStartButton, m_bStartPossible);
}

void GChatMode::UpdateReadyButton()
{
    g_pApp->m_pButtons->Enable(kReadyButton, TeamedPlayerInGame(SlotTableOf(*g_pApp->m_pServerData)) ? 0 : 1);
}

void GChatMode::EnableRoomButtons(bool on)
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;
    CPushButtonList& buttons = *app.m_pButtons;
    if (data.m_bIAmMaster) {
        if (on) {
            UpdateStartButton();
        } else {
            buttons.Enable(kStartButton, 0);
            buttons.Enable(kItemButton, 0);
        }
        EnableLists(on);
        buttons.Enable(kReadyButton, 0);
        buttons.Enable(kExitButton, 1);
        buttons.Enable(kShopButton, on ? 1 : 0);
        // The title button needs m_bTitleEdit as well as the master's role.
        buttons.Enable(kTitleButton, on && data.m_bTitleEdit ? 1 : 0);
    } else {
        buttons.Enable(kStartButton, 0);
        buttons.Enable(kItemButton, 0);
        buttons.Enable(kTitleButton, 0);
        EnableLists(false);
        buttons.Enable(kExitButton, 1);
        if (on) {
            // A ready player cannot go to the shop, but the Ready button itself is decided without
            // regard to his own flag.
            buttons.Enable(kShopButton, data.m_bMyReady ? 0 : 1);
            UpdateReadyButton();
        } else {
            buttons.Enable(kShopButton, 0);
            buttons.Enable(kReadyButton, 0);
        }
    }
    // Keeps the requested state, unlike m_bTeamButtonsOn, which also takes the ready flag into
    // account.
    m_bRoomButtonsOn = on ? 1 : 0;
}

void GChatMode::EnableTeamButtons(bool on)
{
    CGameApp& app = *g_pApp;
    const CServerData& data = *app.m_pServerData;
    CPushButtonList& buttons = *app.m_pButtons;
    // A ready player's team is locked: even a call with true switches the buttons off until the
    // flag is cleared.
    const bool effective = on && !data.m_bMyReady;
    for (int id = kFirstTeamButton; id <= kLastTeamButton; ++id) buttons.Enable(id, effective ? 1 : 0);
    buttons.Enable(kNoTeamButton, effective ? 1 : 0);
    if (effective) {
        const int own = OwnSlot(data);
        if (const int team = own < 0 ? 0 : TeamButton(data.m_abyTeam[own])) buttons.SetState(team, kMarked);
    } else {
        buttons.SetState(kNoTeamButton, kMarked);
    }
    m_bTeamButtonsOn = effective ? 1 : 0;
}

void GChatMode::EnableChar(bool on)
{
    CGameApp& app = *g_pApp;
    CPushButtonList& buttons = *app.m_pButtons;
    const bool effective = on && !app.m_pServerData->m_bMyReady;
    for (int id = kFirstTankButton; id <= kLastTankButton; ++id) buttons.Enable(id, effective ? 1 : 0);
    if (!effective) return;
    if (const int tank = TankButton(OwnTank())) buttons.SetState(tank, kMarked);
}

void GChatMode::AddPrevSpeedButton()
{
    AddButton(kPrevSpeed);
    // EnableRoomButtons does not touch this button, so the role at this moment decides its state.
    g_pApp->m_pButtons->Enable(kPrevSpeedButton, g_pApp->m_pServerData->m_bIAmMaster ? 1 : 0);
}

// ---- boss marks ----

void GChatMode::TrimBossMask()
{
    CBattleSettings& settings = g_pApp->m_Settings;
    // The :: is required: inside the class the plain name finds this member, which takes no
    // arguments. If slots 1 and 3 share a team and both are marked, only slot 1 keeps its mark.
    settings.m_iBossMask = ::TrimBossMask(SlotTableOf(*g_pApp->m_pServerData), settings.m_iBossMask);
    m_iBossSel = settings.m_iBossMask;
}

void GChatMode::FillBossMask()
{
    CBattleSettings& settings = g_pApp->m_Settings;
    // A team in slots 2 and 5 without a boss gets slot 2 marked. The working copy m_iBossSel is
    // not updated here, unlike in TrimBossMask, so a caller that needs it must copy the mask.
    settings.m_iBossMask = ::FillBossMask(SlotTableOf(*g_pApp->m_pServerData), settings.m_iBossMask);
}
