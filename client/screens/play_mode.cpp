// The play screen's entry and exit, its per-tick rules around the battle's own tick, and its button events.
#include "client/screens/play_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/local_file.h"
#include "client/base/game_settings.h"
#include "client/battle/relay_codec.h"
#include "client/battle/tank.h"
#include "client/data/mini_notice.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/render/display.h"
#include "client/screens/button_table.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/play_texts.h"
#include "client/screens/screen_widgets.h"
#include "client/sound/sound_system.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

using playtext::kTipExit;

constexpr int kSpecialWeaponMode = 3;
constexpr int kBossMode = 2;
constexpr int kRandomMinesEvent = 3;
constexpr int kStageRecordBase = 100;     // hit-rate record of stage s: 100 + s
constexpr std::uint32_t kTickMs = 50;     // play time counted per tick
constexpr int kMasterCountdown = 600;
// The same x as the left edge of the gauge that OnLeftClick tests, so the marker starts at its low
// end.
constexpr int kInitialPowerX = 226;
constexpr int kSlots = 8;
constexpr int kTeams = 8;
constexpr int kItemSlots = 4;
constexpr int kMaxHoverTicks = 10;

// Buttons in the order they are added; weapon buttons take their picture from the own tank's type.
constexpr int kWeaponPictureStep = 6;
constexpr ButtonSpec kExit = {GPlayMode::kExitButton, 598, 461, 1003, 4, 5, kTipExit};
// Each tank type has six pictures, three for each weapon button. Type 2 adds 12, which gives 1079
// for this button and 1082 for the second.
constexpr ButtonSpec kWeapon1 = {GPlayMode::kWeapon1Button, 2, 460, 1067, 2, 3, playtext::kTipWeapon1};
constexpr int kWeapon1HiddenY = 660;       // off the screen in the special-weapon mode
constexpr ButtonSpec kWeapon2 = {GPlayMode::kWeapon2Button, 122, 460, 1070, 2, 3, playtext::kTipWeapon2};
constexpr ButtonSpec kPublicChat = {GPlayMode::kPublicChatButton, 445, 397, 1015, 2, 3, playtext::kTipPublicChat};
constexpr ButtonSpec kTeamChat = {GPlayMode::kTeamChatButton, 489, 397, 1011, 2, 3, playtext::kTipTeamChat};
constexpr ButtonSpec kMiniMap = {GPlayMode::kMiniMapButton, 533, 397, 1151, 2, 3, playtext::kTipMiniMap};
constexpr ButtonSpec kSkip = {GPlayMode::kSkipButton, 582, 391, 1055, 2, 3, playtext::kTipSkip};
// These act on the own tank or its shot, so Update takes them away from a spectator. Exit, chat
// and map buttons stay.
constexpr ButtonSpec kSpectatorButtons[] = {kWeapon1, kWeapon2, kSkip};

constexpr int kLatched = CPushButton::kLatched;
constexpr int kReleased = CPushButton::kNormal;

// The battle's sounds, which its end removes.
constexpr int kBattleSounds[] = {10, 11, 12, 13, 20, 30, 31, 32, 33, 34, 35, 36, 37};
// The sounds of tank type n, counted from 1, are n * 100 to n * 100 + 5.
constexpr int kTankSounds = 6;

// Edge scrolling: the view moves this far a tick while the pointer touches an edge.
constexpr int kEdgeStep = 30;
constexpr int kEdgeLow = 1, kEdgeRight = 639, kEdgeBottom = 479;
// Cursor shapes by direction (dx + 1, dy + 1): 0 none, 1 right, 2 up-right, 3 up, 4 up-left, 5 left,
// 6 down-left, 7 down, 8 down-right.
constexpr int kEdgeCursor[3][3] = {{4, 5, 6}, {3, 0, 7}, {2, 1, 8}};

CGameApp& App() { return *g_pApp; }
CBattle& Battle() { return *g_pApp->m_pBattle; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CPushButtonList& Buttons() { return *g_pApp->m_pButtons; }

// The item box of slot i on the panel.
bool InItemBox(int slot, int x, int y) { return 204 + 28 * slot < x && x < 230 + 28 * slot && 391 < y && y < 415; }
bool InCentreHint(int x, int y) { return 165 < x && x < 190 && 395 < y && y < 413; }

void SendEmpty(std::uint16_t id) { Battle().Send(id); }

}  // namespace

// Gives -1 when the server's slot number is out of range. Callers have to test for that before
// they index a slot table.
int GPlayMode::OwnSlot()
{
    const int slot = Data().m_iMySlot;
    return slot >= 0 && slot < kSlots ? slot : -1;
}

// ---- entry and exit ----

void GPlayMode::SetGameMode()
{
    CGameApp& app = App();
    CBattle& battle = Battle();
    CServerData& data = Data();
    const CBattleSettings& settings = app.m_Settings;

    // m_bLeaving has to be cleared before the LeaveBattle calls below, which would do nothing
    // while it is still set from the last battle.
    m_Macros.Reset();
    battle.m_bSpectating = 0;
    m_iExitTurnDelay = kTurnExitDelay;
    m_bLeaving = 0;

    // The flag is used up here. The screen is still set up in full, as it keeps running until the
    // server answers the request to leave.
    if (data.m_bEndedWhileLoading) {
        data.m_bEndedWhileLoading = 0;
        LeaveBattle();
    }
    if (Profile().playSetsStagePalette)
        app.m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(battle.m_aStagePalette.data()));

    battle.CreatePlayers();
    if (settings.m_byStageEvent == kRandomMinesEvent) battle.PlaceRandomMines();
    // CreatePlayers sets the own tank, so the pointer must not be read earlier. It may be null,
    // and the code below has to allow for that.
    CTank* own = battle.m_pMyTank;
    // A refused stage has no tanks, and a slot may have none: such a player leaves the battle.
    if (!own) LeaveBattle();

    AddPlayButtons(own, settings.m_iGameMode);
    DebugPrint("SetPlayMode : \xB9\xF6\xC6\xB0 \xB8\xB8\xB5\xE9\xB1\xE2~1\n");

    battle.SpawnStartLeaves();
    // Slots with a load state other than 0 are counted out before the first turn. This needs the
    // tanks, so it follows CreatePlayers.
    for (int s = 0; s < kSlots; ++s)
        if (data.m_aiLoadState[s]) battle.OnPlayerDead(s);

    DebugPrint("SetPlayMode : \xB5\xA5\xC0\xCC\xC5\xCD \xC3\xCA\xB1\xE2\xC8\xAD\n");
    battle.m_iRainTurns = battle.m_iTintTurns = battle.m_iTornadoTurns = battle.m_iFireWallTurns = 0;
    battle.m_pHud->m_iShownDelay = -1;
    battle.m_iLeafTick = 0;
    m_bReadySent = 0;
    m_bTurnsBegun = 0;
    // RunCameraTour raises the slot before it looks at it, so -1 makes the tour begin at slot 0.
    m_iTourSlot = -1;
    battle.m_pTerrain->SetCameraTarget(0, 0, 1);

    std::memset(m_aszChatLine, 0, sizeof m_aszChatLine);
    std::memset(m_abyChatColour, 0, sizeof m_abyChatColour);
    std::fill(std::begin(m_aiChatLife), std::end(m_aiChatLife), 0);
    m_iChatNext = 0;
    m_iChatChannel = 0;
    battle.m_bChatOpen = 0;
    battle.m_bMapEventActive = 0;
    battle.m_bStageEventArmed = 1;

    app.m_pKeys->Clear();
    app.m_pEdit->m_bInput = 0;
    app.m_pEdit->ClearText();
    app.m_pEdit->SetLimit(kEditLimit);

    battle.m_iPowerMarkX = battle.m_iLastPowerX = kInitialPowerX;
    // No slot is picked until the first PickItemSlots, so a click that comes earlier uses no item.
    battle.m_iItemSlotPick = battle.m_iItemSlotHover = battle.m_iItemSlotHoverPrev = kNoItemSlot;
    battle.m_iItemHoverTicks = 0;

    // The room master's starting values of the turn set-ups: drawn on each client on its own.
    platform::RandomGenerator& random = battle.m_LocalRandom;
    // For draws that are not negative, the wind starts between -13 and 23 and its countdown
    // between 5 and 24. They come from the local generator, so clients may differ in them.
    battle.m_iWind = random.Next() % 37 - 13;
    battle.m_iWindFlipCountdown = random.Next() % 20 + 5;
    battle.m_iWindDrift = random.Next() % 2 == 0 ? 1 : -1;
    battle.m_iReadyTicks = 0;
    battle.m_iDeferredBonus = 0;
    battle.m_iJackpotSlot = random.Next() % kSlots;

    m_iChatDelay = 0;
    m_iExitStartDelay = Profile().exitStartDelay;
    battle.m_bExitEnabled = 0;
    // One-time permission for RunExitRules to enable the button when the starting wait ends.
    m_bExitEnableOnce = 1;
    m_bExitDisableOnce = 1;
    battle.m_iSameTurnCount = 0;
    battle.m_iLastTurnSlot = -1;

    // Counts this battle once for the stage. Stage 7 uses record 107, to which RunExitRules adds
    // the time played.
    app.m_pGameData->AddHitCount(kStageRecordBase + data.m_wStage, 1);

    m_bQuickPrefix = 1;
    m_bBlink = 0;
    if (own) own->m_iShake = 0;
    battle.m_iJackpotCount = 0;

    ListTeams();
    battle.m_iGiftValue = 0;
    battle.m_iGiftItem = -1;
    // The marks are written into the tanks, which have to exist by now.
    if (settings.m_iGameMode == kBossMode) SetBossMarks();

    app.m_iMasterCountdown = kMasterCountdown;
    battle.m_bTurnArmed = 1;
    battle.m_bCameraFollow = 1;

    // Clears what items may have left on any tank, so the first turn starts with no item used and
    // no second shot pending.
    for (CTank* tank = battle.FirstTank(); tank; tank = battle.NextTank(tank)) {
        tank->m_bItemUsed = 0;
        tank->m_bItemShotArmed = 0;
        tank->m_iArmedItem = -1;
        tank->m_iItem23Turns = 0;
        tank->m_bDoubleShot = 0;
        tank->m_bSecondShotReady = 0;
    }

    // On a mismatch the error screen has already been asked for, so the rest of the set-up is
    // skipped.
    if (!CheckStageFiles()) return;

    m_bSpectatorButtonsRemoved = 0;
    // Observers are spectators from the start, and the first Update removes the buttons they
    // cannot use. The flag above must be cleared for that.
    if (own && own->IsObserver()) battle.m_bSpectating = 1;
    DebugPrint("SetPlayModeEnd!!\n");
}

// Works without an own tank too: the weapon buttons then show the pictures of type 0. Update and
// the message handlers address the buttons by id and expect them to be there.
void GPlayMode::AddPlayButtons(const CTank* own, int gameMode)
{
    CPushButtonList& buttons = Buttons();
    const int type = own ? own->m_iType : 0;
    const bool special = gameMode == kSpecialWeaponMode;

    AddButton(kExit);
    ButtonSpec weapon1 = kWeapon1;
    weapon1.picture += kWeaponPictureStep * type;
    // The button is moved off the screen, not left out, so code that sets its state by id still
    // finds it.
    if (special) weapon1.y = kWeapon1HiddenY;
    AddButton(weapon1);
    ButtonSpec weapon2 = kWeapon2;
    weapon2.picture += kWeaponPictureStep * type;
    AddButton(weapon2);
    AddButton(kPublicChat);
    AddButton(kTeamChat);
    AddButton(kMiniMap);
    AddButton(kSkip);
    // Must agree with the button latched below: in the special-weapon mode both the tank and the
    // panel start on weapon 2.
    if (special && own) Battle().m_pMyTank->m_bFirstWeapon = 0;

    buttons.SetToggle(kMiniMapButton, 1, App().m_bMiniMap);
    if (App().m_bMiniMap) buttons.SetState(kMiniMapButton, kLatched);
    buttons.SetState(special ? kWeapon2Button : kWeapon1Button, kLatched);
    buttons.SetState(kPublicChatButton, kLatched);
    // Both start disabled. RunExitRules enables the exit button once its wait is over.
    buttons.Enable(kSkipButton, 0);
    buttons.Enable(kExitButton, 0);
}

// Collects the distinct teams in the order their tanks are found. Tanks of teams 3, 1, 3 and 200
// give the list 3, 1 and a count of 2. Unused places hold -1.
void GPlayMode::ListTeams()
{
    std::fill(std::begin(m_aiTeamList), std::end(m_aiTeamList), -1);
    m_iTeamCount = 0;
    for (CTank* tank = Battle().FirstTank(); tank; tank = Battle().NextTank(tank)) {
        const int team = tank->m_iTeam;
        if (team < 0 || team >= kTeams) continue;   // the observers' 200 and raw values are no team
        // Searches just the filled part. As values are limited to 0 to 7 and not repeated, the
        // list cannot outgrow kTeams.
        if (std::find(m_aiTeamList, m_aiTeamList + m_iTeamCount, team) == m_aiTeamList + m_iTeamCount)
            m_aiTeamList[m_iTeamCount++] = team;
    }
}

void GPlayMode::SetBossMarks()
{
    const int mask = App().m_Settings.m_iBossMask & 0xFF;
    // Bit s of the mask stands for slot s, so a mask of 9 marks slots 0 and 3. Slots without a
    // tank are skipped.
    for (int s = 0; s < kSlots; ++s)
        if (CTank* tank = Battle().Tank(s); tank && (mask & (1 << s))) tank->m_iEmote = Data().m_abyTeam[s];
}

// Asks the server once per battle to go back to the room. The screen changes only when
// OnBackToRoom gets the answer. Several paths may call this, and the flag keeps the request from
// being repeated.
void GPlayMode::LeaveBattle()
{
    if (m_bLeaving) return;
    m_bLeaving = 1;
    SendEmpty(C_PLAY_CHAT);
}

bool GPlayMode::CheckStageFiles()
{
    const auto& checks = CurrentSettings().stageFileChecks;
    // A profile without a table skips the check and counts as passed.
    if (checks.empty()) return true;
    DebugPrint("SetPlayMode : \xB8\xCA \xC3\xA4\xC5\xA9\xBD\xE6~ %d\n", static_cast<int>(checks.size()));
    for (std::size_t i = 0; i < checks.size(); ++i) {
        char name[32];
        // The index is padded to five digits, so entry 3 checks "stage00003f.i16". The place in
        // the table thus decides which file is read.
        std::snprintf(name, sizeof name, "stage%05df.i16", static_cast<int>(i));
        if (CGameData::FileByteSum(name, checks[i].length) != checks[i].sum) {
            // A stage file differs from the shipped one: the player is told why the battle cannot go on.
            App().FailToErrorScreen(kErrorDataMissing);
            return false;
        }
    }
    return true;
}

void GPlayMode::EndGameMode()
{
    CGameApp& app = App();
    CBattle& battle = Battle();
    CServerData& data = Data();

    battle.m_bSpectating = 0;
    // The pictures the loading screen loaded, but for the explosion sets and the event items.
    LeaveScreenWidgets({1000, 1240, 1270, 1300, 1350, 1400, 1450, 1550, 1600, 1650, 1500, 1700, 1750, 1800, 1850, 1900,
                        1950, 2000, 2050, 2100, 2150, 2400, 2450, 2500, 2550, 2600, 2650, 23900, 24900});
    battle.UnloadStage();
    for (int n = 1; n <= CTank::kTypeCount; ++n) {
        // Types count from 0 in the data and from 1 here. For n = 3 the pictures at 12000 and
        // 12900 and the sounds 300 to 305 are released. Types nobody played are skipped.
        if (!data.IsTankTypeInGame(n - 1)) continue;
        app.m_pGraphics->UnloadPictures(10000 + 1000 * (n - 1));
        app.m_pGraphics->UnloadPictures(10900 + 1000 * (n - 1));
        for (int k = 0; k < kTankSounds; ++k) app.m_pSound->RemoveEffect(n * 100 + k);
    }
    for (const int id : kBattleSounds) app.m_pSound->RemoveEffect(id);

    // The panel and the battle's pointers let go of the tanks before the world deletes them.
    battle.m_pHud->m_pTank = nullptr;
    battle.m_pMyTank = battle.m_pTurnTank = battle.m_pShotTank = nullptr;
    battle.m_pWorld->ClearAll();

    // The battle keeps text input off until the chat line opens. It is handed back switched on and
    // empty.
    app.m_pEdit->m_bInput = 1;
    app.m_pEdit->ClearText();
    app.m_pCursor->m_nShape = kCursorAnimated;
}

// ---- update ----

void GPlayMode::Update()
{
    CGameApp& app = App();
    CBattle& battle = Battle();
    CServerData& data = Data();

    // Runs once, on the first tick after m_bSpectating is set, whether by an own death or by
    // observing.
    if (battle.m_bSpectating && !m_bSpectatorButtonsRemoved) {
        RemoveButtons(kSpectatorButtons);
        m_bSpectatorButtonsRemoved = 1;
    }
    RunExitRules();

    if (m_bQuickPrefix && CompleteChatPrefix(*app.m_pEdit, data)) m_bQuickPrefix = 0;

    if (m_iChatDelay > 0) --m_iChatDelay;
    for (int& life : m_aiChatLife)
        if (life > 0) --life;

    // Runs each tick so that a click arriving before the next one finds a slot that matches the
    // pointer.
    PickItemSlots();
    EaseShownHp();
    // Clicks are carried out before the battle's tick, so a weapon change or a skip counts in the
    // same tick.
    HandleUiEvents();
    // The battle's own steps: the shake, the ready report, the camera, the leaves and the rain, the world.
    battle.Tick();

    if (!m_bTurnsBegun)
        RunCameraTour();
    else
        ScrollAtEdges();
    AddNoticeLines();
}

// Two waits govern the exit button: one from the start of the battle, and one that OnTurn restarts
// with each turn. Whichever runs out first enables it.
void GPlayMode::RunExitRules()
{
    CGameApp& app = App();
    CBattle& battle = Battle();
    CPushButtonList& buttons = Buttons();
    const CTank* own = battle.m_pMyTank;

    // Once a turn is no longer armed the button is disabled a single time. OnTurn sets the flag
    // again.
    if (!battle.m_bTurnArmed && m_iExitStartDelay == 0 && m_bExitDisableOnce) {
        buttons.Enable(kExitButton, 0);
        m_bExitDisableOnce = 0;
    }
    app.m_pGameData->AddHitTicks(kStageRecordBase + Data().m_wStage, kTickMs);
    // Listed ids skip the starting wait.
    if (IsOwnNameListed(Data().m_szMyId)) {
        m_iExitStartDelay = 0;
        battle.m_bExitEnabled = 1;
    }
    // Counts down and is tested in the same tick, so a wait of 1 ends at once. A wait of 100 lasts
    // 100 ticks, or 5 seconds at 50 ms each.
    if (m_iExitStartDelay > 0) --m_iExitStartDelay;
    if (m_iExitStartDelay == 0) {
        // Enabled once and not on every tick, so this branch does not undo a later disabling, such
        // as the one after a click on exit.
        if (m_bExitEnableOnce) buttons.Enable(kExitButton, 1);
        m_bExitEnableOnce = 0;
        battle.m_bExitEnabled = 1;
    }
    if (m_iExitTurnDelay > 0) --m_iExitTurnDelay;
    // While this wait stands at 0 the button is enabled on every tick, until OnTurn starts the
    // wait again.
    if (m_iExitTurnDelay == 0) {
        buttons.Enable(kExitButton, 1);
        battle.m_bExitEnabled = 1;
    } else if (m_iExitTurnDelay < 0) {
        m_iExitTurnDelay = -1;
    }
    // An observer holds up nobody by leaving, so the starting wait is cut short.
    if (own && own->IsObserver() && !battle.m_bExitEnabled) {
        m_iExitStartDelay = 0;
        if (m_bExitEnableOnce) buttons.Enable(kExitButton, 1);
        m_bExitEnableOnce = 0;
        battle.m_bExitEnabled = 1;
    }
}

// Gives two answers from one pointer position: the pick is a slot that may be used right now, and
// the hover is a filled slot under the pointer, usable or not. OnLeftClick acts on both.
void GPlayMode::PickItemSlots()
{
    CBattle& battle = Battle();
    const CServerData& data = Data();
    const CTank* own = battle.m_pMyTank;
    int x = 0, y = 0;
    App().m_pCursor->GetPos(&x, &y);

    battle.m_iItemSlotPick = kNoItemSlot;
    // The same turn conditions as in UseItemSlot. Here they keep a slot from being offered that a
    // click could not use.
    if (own && own->m_bHasTurn && !own->m_bItemUsed && own->m_iShotPower == 0 && data.m_byItemsOn == 1) {
        const bool powerMode = App().m_Settings.m_iGameMode == kPowerGameMode;
        for (int i = 0; i < kItemSlots; ++i) {
            const int id = data.m_aiItemSlot[i];
            // Boxes are 28 pixels apart with exclusive bounds: slot 1 covers x 233 to 257 and y
            // 392 to 414. They do not overlap, so at most one slot matches.
            if (id != 0 && InItemBox(i, x, y) && (!powerMode || IsPowerModeItem(id))) battle.m_iItemSlotPick = i;
        }
    }

    battle.m_iItemSlotHover = kNoItemSlot;
    for (int i = 0; i < kItemSlots; ++i)
        if (data.m_aiItemSlot[i] != 0 && InItemBox(i, x, y)) battle.m_iItemSlotHover = i;
    if (InCentreHint(x, y)) battle.m_iItemSlotHover = kCentreHint;
    // The count grows while the pointer rests on one place, up to 10, and falls to 0 off the
    // boxes. Moving straight from one box to the next keeps it.
    if (battle.m_iItemSlotHover == kNoItemSlot)
        battle.m_iItemHoverTicks = 0;
    else if (battle.m_iItemSlotHover == battle.m_iItemSlotHoverPrev && battle.m_iItemHoverTicks < kMaxHoverTicks)
        ++battle.m_iItemHoverTicks;
    battle.m_iItemSlotHoverPrev = battle.m_iItemSlotHover;
}

// The panel holds the hit points as a negative number. A loss shows at once, while a gain is
// approached in steps.
void GPlayMode::EaseShownHp()
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    if (!own) return;
    int& shown = battle.m_pHud->m_iShownHp;
    // With 100 points and -20 shown, the target is -100 and the first step is 80 / 8 = 10, giving
    // -30. The minimum step of 1 lets the value arrive in the end, and no step goes past the
    // target.
    const int target = -own->m_iHp;
    if (shown < target)
        shown = target;
    else if (shown > target)
        shown -= std::max((shown - target) / 8, 1);
}

void GPlayMode::HandleUiEvents()
{
    CUiEventQueue& events = *App().m_pEvents;
    // Kind and id are copied out before the event is removed, as it must not be read afterwards.
    // Events other than clicks are dropped, and those posted while a click is handled are taken in
    // the same loop.
    while (CUiEvent* event = events.Peek()) {
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        if (kind == kUiEventClick) OnClickEvent(id);
    }
}

void GPlayMode::OnClickEvent(int id)
{
    switch (id) {
    case kExitButton: OnExitButton(); break;
    case kWeapon1Button:
    case kWeapon2Button: OnWeaponButton(id); break;
    case kPublicChatButton:
    case kTeamChatButton: OnChatChannelButton(id); break;
    case kSkipButton: OnSkipButton(); break;
    case kMiniMapButton: OnMiniMapButton(); break;
    default: break;
    }
}

void GPlayMode::OnExitButton()
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    // Between turns a click on exit has no effect.
    if (!battle.m_bTurnArmed) return;
    // Dead once the server's word is heard, even while the shot that killed us still runs: leaving then
    // goes back to the room rather than giving up a battle the server already counts us out of.
    if (battle.IsDeathHeard(OwnSlot())) {
        DebugPrint("\xC4\xB3\xB8\xAF\xC5\xCD\xB0\xA1 \xC1\xD7\xBE\xEE\xC0\xD6\xB4\xD9 \n");
        SendEmpty(C_PLAY_CHAT);
    } else {
        if (m_iExitStartDelay > 0) return;
        // A player who leaves during the own turn passes it first, so the others are not left
        // waiting on someone who is gone. The pass must go out before the message that takes the
        // player out.
        if (own && own->m_bHasTurn) {
            std::uint8_t bytes[2];
            CBodyWriter pass(bytes, sizeof bytes);
            pass.PutU16(0xFFFF);
            battle.Send(C_PLAY_PASS, {pass.Data(), pass.Size()});
        }
        SendEmpty(C_PLAY_DEAD);
    }
    // Prevents a second request while the first is on its way. OnBackToRoom enables the button
    // again if the server turns it down.
    Buttons().Enable(kExitButton, 0);
}

void GPlayMode::OnWeaponButton(int id)
{
    CTank* own = Battle().m_pMyTank;
    // The weapon is fixed once the shot is fired. Returning here also leaves the buttons showing
    // the weapon in use.
    if (!own || own->m_bFired == 1) return;
    own->m_bFirstWeapon = id == kWeapon1Button ? 1 : 0;
    Buttons().SetState(kWeapon1Button, id == kWeapon1Button ? kLatched : kReleased);
    Buttons().SetState(kWeapon2Button, id == kWeapon2Button ? kLatched : kReleased);
}

void GPlayMode::OnChatChannelButton(int id)
{
    // SendChatLine reads this value to choose between team and public chat. The two buttons are
    // latched in opposite states to match it.
    m_iChatChannel = id == kTeamChatButton ? 1 : 0;
    Buttons().SetState(kPublicChatButton, id == kPublicChatButton ? kLatched : kReleased);
    Buttons().SetState(kTeamChatButton, id == kTeamChatButton ? kLatched : kReleased);
}

void GPlayMode::OnSkipButton()
{
    CBattle& battle = Battle();
    // The shot ends first, and the position relayed below is read after that, so the others get
    // the place where the tank finally stands.
    battle.EndShot(0, 0);
    Buttons().Enable(kSkipButton, 0);
    if (const CTank* own = battle.m_pMyTank)
        battle.SendRelay(CRelayEncoder(battle.RoomNumber()).Position(own->m_iX, own->m_iY, own->m_bFacingRight).Bytes());
}

void GPlayMode::OnMiniMapButton()
{
    CGameApp& app = App();
    app.m_bMiniMap = app.m_bMiniMap ? 0 : 1;
    // Replaced whole; a file that cannot be written (read-only, not a regular file) is skipped.
    const std::uint8_t value = app.m_bMiniMap ? 1 : 0;
    if (!WriteLocalFile(CGameApp::kMiniMapFile, std::span(&value, 1))) return;
    Buttons().SetState(kMiniMapButton, app.m_bMiniMap ? kLatched : kReleased);
}

// ---- camera ----

void GPlayMode::RunCameraTour()
{
    CBattle& battle = Battle();
    CTerrain& terrain = *battle.m_pTerrain;
    const CServerData& data = Data();
    // The tour goes on only when the view has reached its target, so each tank is shown in turn.
    if (terrain.m_iViewX == terrain.IdealViewX() && terrain.m_iViewY == terrain.IdealViewY()) {
        // The next slot with a player's tank; after a round without one the tour stays where it is.
        for (int tries = 0; tries < kSlots; ++tries) {
            // Passing the last slot means a full round is done, and the client reports ready once.
            // With tanks in slots 0 and 3, the third arrival runs through 4 to 7, reaches 8,
            // reports and wraps to slot 0. With no tanks at all the report still goes out.
            if (++m_iTourSlot == kSlots && !m_bReadySent) {
                m_bReadySent = 1;
                SendEmpty(C_PLAY_READY);
                DebugPrint("\xC1\xD8\xBA\xF1\xBF\xCF\xB7\xE1!!\n");
            }
            m_iTourSlot %= kSlots;
            const CTank* tank = battle.Tank(m_iTourSlot);
            // A tank whose slot has no team is passed over too.
            if (!tank || data.m_abyTeam[m_iTourSlot] == CServerData::kNoTeam) continue;
            if (battle.m_bCameraFollow) terrain.SetCameraTarget(tank->m_iX, tank->m_iY, 0);
            break;
        }
    }
    // Keys have no effect before the first turn.
    App().m_pKeys->Clear();
}

void GPlayMode::ScrollAtEdges()
{
    CGameApp& app = App();
    // Without the focus the pointer may rest at an edge for other reasons, so the view stays put.
    if (!app.m_bActive) return;
    CTerrain& terrain = *Battle().m_pTerrain;
    int x = 0, y = 0;
    app.m_pCursor->GetPos(&x, &y);
    const int dx = x <= kEdgeLow ? -1 : (x >= kEdgeRight ? 1 : 0);
    const int dy = y <= kEdgeLow ? -1 : (y >= kEdgeBottom ? 1 : 0);
    // Moves the target, not the view itself, by 30 pixels a tick on each axis, so a corner scrolls
    // diagonally.
    if (dx || dy) terrain.SetCameraTarget(terrain.m_iTargetX + kEdgeStep * dx, terrain.m_iTargetY + kEdgeStep * dy, 0);
    // A pointer at x 0 and y 200 gives dx -1 and dy 0, hence entry [0][1], shape 5 for left. Away
    // from the edges the entry is 0, which resets the shape.
    app.m_pCursor->m_nShape = kEdgeCursor[dx + 1][dy + 1];
}

void GPlayMode::AddNoticeLines()
{
    int count = 0;
    const char* lines[CMiniNotice::kMaxLines] = {};
    std::uint16_t colours[CMiniNotice::kMaxLines] = {};
    if (!g_MiniNotice.NextPlayNotice(count, lines, colours)) return;
    // The count is checked against the array size as well, and empty entries are skipped. The
    // lines go straight into the ring, past AddChatLine's filters.
    for (int i = 0; i < count && i < CMiniNotice::kMaxLines; ++i)
        if (lines[i]) PutRingLine(lines[i], kColourTicker);
}
