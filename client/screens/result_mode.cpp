/*
 * Runs the screen shown after a battle, from entry to the switch to the next screen. Entry loads
 * two picture files, adds the leave button and starts a tick countdown together with a clock. Keys
 * and the automatic timeout do not send anything themselves: they post a click, and the event loop
 * in Update turns it into the C_PLAY_CHAT request. The server's reply then either enables the
 * button again or changes the screen. Drawing goes through the player slots first and the gift
 * second, because the row pass finds the gift's receiver and the gift pass uses up what it found.
 */
#include "client/screens/result_mode.h"

#include <algorithm>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/colours.h"
#include "client/battle/battle.h"
#include "client/base/debug_print.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/socket.h"
#include "client/screens/back_to_room.h"
#include "client/screens/back_to_wait.h"
#include "client/screens/button_table.h"
#include "client/screens/digit_pictures.h"
#include "client/screens/screen_widgets.h"
#include "platform/window.h"

namespace {

constexpr int kInfoPictures = 900;
constexpr int kInfoFramesPerPicture = 4;
constexpr int kScreenPictures = 1000;
constexpr int kWonBackground = 1000;
constexpr int kLostBackground = 1001;
constexpr ButtonSpec kLeave = {GResultMode::kLeaveButton, 572, 452, 1002, 4, 5, nullptr};
constexpr int kBannerPictures = 1043;       // + winner team
constexpr int kBannerX = 345, kBannerY = 118;
constexpr int kWinnerTankPictures = 1005;   // + tank type
constexpr int kOtherTankPictures = 1018;
constexpr int kTankX = 90;
// The digit's character code is added to this base: '0' (48) gives picture 1033 and '9' (57) gives
// 1042, the last one before the banners at 1043.
constexpr int kPrizeDigits = 985;           // + character code
constexpr int kPrizeColumns = 6, kPrizeX = 250, kPrizeStep = 10;
constexpr int kStageEventPicture = 1051;
constexpr int kStageEventX = 325;
constexpr int kBarPicture = 1032;
constexpr int kBarX = 360;
constexpr int kMarkPictures = 200, kGradePictures = 100;
// With a mark the two pictures start at 120 and 132; a grade alone starts at 126, halfway between
// them.
constexpr int kMarkX = 120, kGradeWithMarkX = 132, kGradeX = 126, kGradeRise = 6;
constexpr int kNameX = 141, kGuildRise = 19, kGuildNameRise = 18, kNameRise = 2, kLoneNameRise = 10;
constexpr int kGiftX = 354, kGiftY = 141;
constexpr int kGiftMarker = 1072, kGiftMarkerX = 316, kGiftMarkerY = 454;
constexpr int kRowY = 159, kRowStep = 35;
constexpr std::uint16_t kBlack = 0;
constexpr std::uint16_t kDepthScreen = CSpanCompositor::kDepthScreen;

struct GiftEntry {
    int value;
    int picture;
};
// The pictures do not follow the order of the values, so a table is needed instead of a base and
// an offset.
constexpr GiftEntry kGiftPictures[] = {{1130, 1077}, {1131, 1076}, {1132, 1078}, {1133, 1053}, {1134, 1069}};

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }

// A name in black with its coloured copy one pixel to the left.
void DrawName(CGraphicsManager& graphics, const char* name, int y, std::uint16_t colour)
{
    graphics.DrawText(kNameX, y, name, kBlack, kDepthScreen, nullptr);
    graphics.DrawText(kNameX - 1, y, name, colour, kDepthScreen, nullptr);
}

}  // namespace

// A prize of 12000 gives 2 bars, and 200 / 2 = 100 is cut to a step of 36. A prize of 50000 gives
// 10 bars with a step of 20. The cap on the count keeps the step at 1 or more.
PrizeBars GResultMode::PrizeBarsOf(int prize)
{
    const int count = std::min(prize / kPrizePerBar, kMaxBars);
    // A prize below 5000 or a negative one ends here with zero bars, which also keeps the division
    // below from a zero divisor.
    if (count <= 0) return {};
    return {count, std::min(kBarSpan / count, kMaxBarStep)};
}

int GResultMode::GiftPicture(int giftValue)
{
    for (const GiftEntry& entry : kGiftPictures)
        if (entry.value == giftValue) return entry.picture;
    return -1;
}

// Member initialisers run once per object, so the state of a visit is set again here; a gift
// picture left from an earlier visit would otherwise be drawn.
void GResultMode::SetGameMode()
{
    CGameApp& app = App();
    Data().m_iScreenTimer = kShopTimerTicks;
    m_iAutoLeaveTicks = 0;
    m_iGiftPicture = -1;
    m_iGiftRow = -1;
    m_bConnectionClosed = 0;
    app.m_iInfoFrames = kInfoFramesPerPicture * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Result!!.i16");
    AddButton(kLeave);
    m_piLeaveTimer = std::make_unique<int>(kLeaveTimerTicks);
    // The clock must run before it is read. Start and last reading get the same value, so the
    // first Update has a valid base for its elapsed and backward tests.
    m_Clock.Start();
    m_iClockStart = m_iClockLast = m_Clock.Seconds();
}

void GResultMode::EndGameMode()
{
    LeaveScreenWidgets({kInfoPictures, kScreenPictures});
    m_piLeaveTimer.reset();
}

void GResultMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    CGameApp& app = App();
    CServerData& data = Data();
    switch (id) {
    case S_PLAY_CHAT:
        if (size < 1) return;
        DebugPrint("S_PLAY_CHAT!!!!!!!! \n");
        if (body[0] == 1) {
            // Update disabled the button when it sent the request. A first byte of 1 keeps the
            // player here and lets him ask again; the leave countdown is not restarted.
            app.m_pButtons->Enable(kLeaveButton, 1);
            return;
        }
        app.m_iReadyReminder = kReadyReminderTicks;
        BackToRoom(app);
        return;
    case S_CHAT_WAIT:
        BackToWaitingRoom(app);
        return;
    case S_PLAY_MASTER:
        if (size < 1) return;
        // This can only give the master role, never take it away: a message naming another slot
        // changes nothing.
        if (!data.m_bIAmMaster && body[0] == data.m_iMySlot) data.m_bIAmMaster = 1;
        return;
    default:
        return;
    }
}

void GResultMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM)
{
    const bool enter = message == platform::WM_KEYDOWN && wParam == platform::VK_RETURN;
    const bool ctrlX = message == platform::WM_KEYUP && wParam == 'X' && CtrlHeld();
    if (enter || ctrlX) PostClickIfEnabled(kLeaveButton);
}

void GResultMode::Update()
{
    CGameApp& app = App();

    // The test follows the increment, so the click comes on the 301st update. It is posted
    // directly, without the enabled check the keys go through, and the loop below can take it in
    // the same update.
    if (++m_iAutoLeaveTicks > kAutoLeaveTicks) {
        app.m_pEvents->Post(kUiEventClick, kLeaveButton, 0);
        m_iAutoLeaveTicks = 0;
    }

    if (m_piLeaveTimer) {
        int& timer = *m_piLeaveTimer;
        // No answer about 200 ticks after button 1 went dead: the connection goes, and its loss ends the
        // screen.
        if (timer < kCloseBelowTimer && !m_bConnectionClosed) {
            app.m_pSocketGame->Close();
            m_bConnectionClosed = 1;
        }
        // One variable counts two phases. From 400 down to 1 the button is usable; on reaching 0
        // it is disabled and the value jumps to -1, because 0 would stop the count. The negative
        // part measures the wait: -201 is reached 200 updates later, and the next update closes
        // the connection.
        if (timer != 0) {
            --timer;
            const int now = m_Clock.Seconds();
            // More than 30 seconds since entry, or a clock that went backwards, ends the usable
            // phase early. The timer > 0 test is essential: without it an expired clock would set
            // the wait back to -1 on each update and the close limit would not be reached.
            if ((now > m_iClockStart + kLeaveSeconds || now < m_iClockLast) && timer > 0) timer = 0;
            m_iClockLast = now;
            if (timer == 0) {
                app.m_pButtons->Enable(kLeaveButton, 0);
                timer = -1;
            }
        }
    }

    CUiEventQueue& events = *app.m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        const bool leave = event->m_nKind == kUiEventClick && event->m_nId == kLeaveButton;
        // What is needed from the event is read before Remove, so nothing touches it afterwards.
        // Events other than the leave click are dropped.
        events.Remove(event);
        if (!leave) continue;
        app.m_pButtons->Enable(kLeaveButton, 0);
        app.m_pMessage->SetMessage(C_PLAY_CHAT);
        app.m_pMessage->SendMessage1(0, 0);
    }
}

void GResultMode::DrawRow(int slot, int y)
{
    CGameApp& app = App();
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CServerData& data = Data();
    const int tank = data.m_abyPlayerTank[slot];

    if (data.m_abyPlayerTeam[slot] == data.m_byWinnerTeam) {
        graphics.DrawPicture(kWinnerTankPictures + tank, kTankX, y, kDepthScreen, 0, nullptr);
        DrawDigitPictures(graphics, data.m_iWinnerPrize, kPrizeColumns, kPrizeDigits, kPrizeX, kPrizeStep, y,
                          kDepthScreen);
        const bool stageEvent = app.m_Settings.m_byStageEvent != 0;
        if (stageEvent) graphics.DrawPicture(kStageEventPicture, kStageEventX, y, kDepthScreen, 0, nullptr);
        const PrizeBars bars = PrizeBarsOf(data.m_iWinnerPrize);
        // With a stage event each bar gets a second one half a step to its right. A prize of 15000
        // draws bars at 360, 396 and 432, and the event adds 378, 414 and 450.
        for (int i = 0; i < bars.count; ++i) {
            graphics.DrawPicture(kBarPicture, kBarX + i * bars.step, y, kDepthScreen, 0, nullptr);
            if (stageEvent)
                graphics.DrawPicture(kBarPicture, kBarX + bars.step / 2 + i * bars.step, y, kDepthScreen, 0, nullptr);
        }
    } else {
        graphics.DrawPicture(kOtherTankPictures + tank, kTankX, y, kDepthScreen, 0, nullptr);
    }

    const int grade = data.m_abyPlayerA[slot];
    if (const int mark = data.m_abyPlayerB[slot]) {
        graphics.DrawPicture(kMarkPictures + mark, kMarkX, y - kGradeRise, kDepthScreen, 0, nullptr);
        graphics.DrawPicture(kGradePictures + grade, kGradeWithMarkX, y - kGradeRise, kDepthScreen, 0, nullptr);
    } else {
        graphics.DrawPicture(kGradePictures + grade, kGradeX, y - kGradeRise, kDepthScreen, 0, nullptr);
    }

    // The battle team is the server's raw byte: its colour is looked up bounded.
    const std::uint16_t nameColour = TeamColour(data.m_abyPlayerTeam[slot]);
    const char* guild = data.m_aszPlayerGuild[slot];
    if (guild[0] && guild[0] != ' ') {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                graphics.DrawText(kNameX + dx, y - kGuildRise + dy, guild, kBlack, kDepthScreen, nullptr);
        graphics.DrawText(kNameX, y - kGuildNameRise, guild, GuildColour(data.m_abyPlayerD[slot]), kDepthScreen,
                          nullptr);
        DrawName(graphics, data.m_aszPlayerName[slot], y - kNameRise, nameColour);
    } else {
        DrawName(graphics, data.m_aszPlayerName[slot], y - kLoneNameRise, nameColour);
    }

    const CBattle& battle = *app.m_pBattle;
    // The compare is limited to the size of the gift name's field. If several rows match, the last
    // slot stays in m_iGiftRow.
    if (battle.m_iGiftValue > kGiftRowAbove &&
        std::strncmp(data.m_aszPlayerName[slot], battle.m_szGiftName, sizeof battle.m_szGiftName) == 0)
        m_iGiftRow = slot;
}

// Uses up the gift once: the first frame with a matching row turns the value into a picture, then
// name and value are cleared. Later frames find no row, but m_iGiftPicture keeps its value and the
// gift stays visible. An unlisted value leaves the picture as it was.
void GResultMode::DrawGift()
{
    CGameApp& app = App();
    CBattle& battle = *app.m_pBattle;
    if (m_iGiftRow >= 0) {
        DebugPrint("GiftValue : %d\n", battle.m_iGiftValue);
        if (const int picture = GiftPicture(battle.m_iGiftValue); picture >= 0) m_iGiftPicture = picture;
        battle.m_szGiftName[0] = '\0';
        battle.m_iGiftValue = 0;
    }
    // The gift item is the picker's slot: its picture sits on that slot's row.
    if (m_iGiftPicture >= 0 && battle.m_iGiftItem >= 0 && battle.m_iGiftItem < CServerData::kSlots) {
        app.m_pGraphics->DrawPicture(m_iGiftPicture, kGiftX, kGiftY + kRowStep * battle.m_iGiftItem, kDepthScreen, 0,
                                     nullptr);
        app.m_pGraphics->DrawPicture(kGiftMarker, kGiftMarkerX, kGiftMarkerY, kDepthScreen, 0, nullptr);
    }
}

void GResultMode::Draw()
{
    CGameApp& app = App();
    if (!app.m_bActive) return;
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CServerData& data = Data();
    graphics.BeginFrame(0);
    graphics.DrawPicture(data.m_bOwnTeamWon ? kWonBackground : kLostBackground, 0, 0, kDepthBackground, 0, nullptr);
    graphics.DrawPicture(kBannerPictures + data.m_byWinnerTeam, kBannerX, kBannerY, kDepthScreen, 0, nullptr);

    // The row is searched afresh in each frame; a row kept from the last one would make DrawGift
    // read the cleared value again.
    m_iGiftRow = -1;
    for (int slot = 0; slot < CServerData::kSlots; ++slot) {
        if (data.m_abyPlayerA[slot] == CServerData::kNotInBattle || data.m_abyTeam[slot] == CServerData::kNoTeam)
            continue;
        // The position comes from the slot and not from a running count, so skipped slots leave
        // gaps: slot 3 is at 159 + 3 * 35 = 264.
        DrawRow(slot, kRowY + kRowStep * slot);
    }
    DrawGift();
}
