/*
 * Draws the battle panel from the state of the battle and of one tank, and moves the chat line as
 * it does so. Draw chooses between the normal panel and a dimmed one for spectators; both are
 * built from the same small drawing steps, with a flag that says whether pictures are blended.
 * Values are read afresh on every draw, so nothing has to be told when the wind, the angle or the
 * hit points change. The chat line is the exception: SlideChatLine sets its start step and
 * direction, and each draw moves it one step while the battle's chat flag is set. That flag is
 * shared with the battle and is cleared here when the line has closed.
 */
#include "client/battle/battle_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/base/make_color.h"
#include "client/battle/battle.h"
#include "client/battle/game_angles.h"
#include "client/battle/tank.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"
#include "client/widgets/edit_host.h"

namespace {

constexpr std::uint16_t kDepth = 10000;
const std::uint16_t kDim = MakeColor565(30, 0, 0);   // what blended panel pictures are averaged with
constexpr std::uint16_t kItemDim = 0;                 // slots of items the battle does not allow

constexpr int kPanelPicture = 1000, kPanelX = 0, kPanelY = 377;
constexpr int kChatLinePicture = 1001, kChatLineX = 148, kChatTextX = 153, kChatTextDy = 5;
constexpr int kCaretPicture = 1002, kCharWidth = 6;
constexpr int kEditWidth = 640, kEditHeight = 20;
constexpr int kTeamPicture = 1155, kTeamX = 147, kTeamY = 392;
constexpr int kTypePicture = 1162, kTypeX = 165, kTypeY = 395;
constexpr int kHubPicture = 1054;
constexpr int kPowerMarkPicture = 1037, kPowerMarkY = 436;
constexpr int kLastPowerPicture = 1038, kLastPowerY = 455;
constexpr int kModeMarkPicture = 1208, kModeMarkX = 1, kModeMarkY = 455;
constexpr int kItemPictures = 2399;                    // + item id
constexpr int kItemPickPicture = 2436;
constexpr int kItemSlotX = 204, kItemSlotDx = 28, kItemSlotY = 391;
constexpr int kItemSlots = 4;
// The item pictures run from 2400 for id 1 to 2435 for id 36; the next picture is the pick mark,
// so a higher id would show something else.
constexpr int kMaxItemId = 36;
constexpr int kSpecialWeaponMode = 3;
constexpr int kTeams = 8;

// Hit points, power and move points all start at this column; a full bar of 320 pixels ends at
// column 545.
constexpr int kBarX = 226;
// Hit points: the shown value as a box, the current value as a bar over it.
constexpr int kHpTop = 422, kHpBoxHeight = 12, kHpBodyTop = 423, kHpBodyRows = 10, kHpBottom = 433;
constexpr int kPowerTop = 440, kPowerBodyTop = 441, kPowerBodyRows = 11, kPowerBottom = 452;
constexpr int kMoveFullTop = 459, kMoveFullBodyTop = 460, kMoveFullBodyRows = 10, kMoveFullBottom = 470;
constexpr int kMoveTop = 458, kMoveBodyTop = 459, kMoveBodyRows = 11, kMoveBottom = 470;

// The left end is exclusive: a bar for wind to the left stops at column 73 and one to the right
// begins at 75, which leaves the dial's centre column 74 free.
constexpr int kWindLeftEnd = 74, kWindRightStart = 75;
constexpr int kWindTop = 469, kWindBodyTop = 470, kWindBodyRows = 6, kWindBottom = 476;

constexpr int kDialX = 74, kDialY = 427;
constexpr int kBoundRadius = 40;
constexpr int kShotInner = 20, kShotOuter = 48;
constexpr int kSlopeRadius = 43;
constexpr int kHorizonX = 27, kHorizonLength = 95;
constexpr double kHalfTurn = 3.141592;

constexpr int kAngleX = 78, kSlopeX = 48, kFigureDx = 7, kFigureY = 445;
constexpr int kMinusY = 444, kMinusLength = 5, kMinusDx = 4;
constexpr int kDelayX = 392, kDelayDx = 10, kDelayY = 407;
constexpr int kTimerX = 592, kTimerDx = 17, kTimerY = 434;
constexpr int kTicksPerSecond = 20, kFastTicksPerSecond = 25, kFastTimerMax = 15;

const std::uint16_t kWhite = MakeColor565(255, 255, 255);
const std::uint16_t kDialColour = MakeColor565(215, 171, 91);
const std::uint16_t kShotColour = MakeColor565(251, 51, 39);
const std::uint16_t kSlopeColour = MakeColor565(251, 91, 67);

// The order here is box, bottom, body, top, while Bar takes top, body, bottom; DrawBars picks the
// fields by name to put them in Bar's order.
struct BarColours {
    std::uint16_t box, bottom, body, top;
};
const BarColours kHpLow = {MakeColor565(251, 155, 131), MakeColor565(187, 23, 7), MakeColor565(219, 35, 19),
                           MakeColor565(251, 123, 99)};
const BarColours kHpNormal = {MakeColor565(71, 127, 51), MakeColor565(95, 151, 35), MakeColor565(183, 235, 91),
                              MakeColor565(255, 255, 255)};
const std::array<std::uint16_t, 3> kPowerColours = {MakeColor565(251, 91, 67), MakeColor565(187, 23, 7),
                                                    MakeColor565(155, 15, 0)};   // top, body, bottom
const std::array<std::uint16_t, 3> kMoveFullColours = {MakeColor565(207, 175, 111), MakeColor565(143, 115, 63),
                                                       MakeColor565(95, 75, 39)};
const std::array<std::uint16_t, 3> kMoveColours = {MakeColor565(143, 115, 63), MakeColor565(207, 175, 111),
                                                   MakeColor565(247, 215, 159)};
const std::array<std::uint16_t, 3> kWindColours = {MakeColor565(47, 103, 31), MakeColor565(103, 151, 75),
                                                   MakeColor565(167, 199, 135)};
// Lines and boxes are drawn in plain colours without blending, so the spectator panel gets its
// darker wind bar from this second set.
const std::array<std::uint16_t, 3> kWindDimColours = {MakeColor565(7, 63, 1), MakeColor565(63, 111, 35),
                                                      MakeColor565(127, 159, 95)};

// A bar of `length` pixels from the panel's bar column: a top line, body rows and a bottom line.
void Bar(CGraphicsManager& g, int length, int top, int bodyTop, int bodyRows, int bottom,
         const std::array<std::uint16_t, 3>& colours)
{
    if (length <= 0) return;
    g.DrawHLine(kBarX, bottom, length, colours[2], kDepth, nullptr);
    g.FillBox(kBarX, bodyTop, length, bodyRows, colours[1], kDepth, nullptr);
    g.DrawHLine(kBarX, top, length, colours[0], kDepth, nullptr);
}

// value x 320 / full, within 0..320; a full value of 0 or less shows nothing.
int BarLength(long long value, long long full)
{
    // This also keeps the division below from a zero divisor. 750 of 1000 gives 240 pixels; 1200
    // of 1000 would give 384 and is held at 320; 1 of 1000 rounds down to no bar. The product is
    // taken in long long, so large values do not overflow before the division.
    if (full <= 0 || value <= 0) return 0;
    return static_cast<int>(std::min<long long>(value * CBattleHud::kBarLength / full, CBattleHud::kBarLength));
}

// The point at `radius` from the dial's centre in the direction of `degrees`.
int DialX(double degrees, int radius) { return kDialX + static_cast<int>(std::cos(degrees * kRadiansPerDegree) * radius); }
// Subtracted because screen rows grow downward while angles turn upward: 0 degrees at radius 40 is
// the point (114, 427), and 90 degrees lies above the centre.
int DialY(double degrees, int radius) { return kDialY - static_cast<int>(std::sin(degrees * kRadiansPerDegree) * radius); }

}  // namespace

bool IsPowerModeItem(int itemId)
{
    constexpr int kPowerModeItems[] = {25, 26, 33, 36};
    return std::find(std::begin(kPowerModeItems), std::end(kPowerModeItems), itemId) != std::end(kPowerModeItems);
}

// Just the reference is kept, so the battle must outlive its panel.
CBattleHud::CBattleHud(CBattle& battle) : m_Battle(battle) {}

void CBattleHud::SlideChatLine(bool open)
{
    // Opening starts at the last step, row 480, and counts down. It does not set the chat flag:
    // without the flag DrawChatLine returns at once and the line stays hidden.
    if (open) {
        m_iSlideStep = kChatSteps - 1;
        m_iSlideDir = -1;
        return;
    }
    // With the flag cleared the next draw skips the line, so closing shows no slide. The step and
    // direction stay as set below until the next call, so a caller that opens the line again must
    // pass true and not merely set the flag.
    m_Battle.m_bChatOpen = 0;
    m_iSlideStep = 0;
    m_iSlideDir = 1;
}

void CBattleHud::Draw(CEditHost* edit)
{
    CGraphicsManager* g = m_Battle.Ports().pGraphics;
    if (!g) return;
    // Without a tank, both branches leave the bare panel: no wind, items or chat line, and the
    // chat line's slide does not advance.
    if (m_Battle.m_bSpectating) {
        Picture(*g, kPanelPicture, kPanelX, kPanelY, true);
        if (m_pTank) DrawSpectatorPanel(*g, *m_pTank, edit);
        return;
    }
    Picture(*g, kPanelPicture, kPanelX, kPanelY, false);
    if (m_pTank) DrawPanel(*g, *m_pTank, edit);
}

// Leaves out what belongs to aiming and to the turn: the bars, the dial's lines and figures, the
// timer and the power markers. The hub is drawn here directly because DrawDial, which draws it
// otherwise, is not called.
void CBattleHud::DrawSpectatorPanel(CGraphicsManager& g, const CTank& tank, CEditHost* edit)
{
    DrawTeamAndType(g, tank, true);
    DrawWind(g, kWindDimColours);
    Picture(g, kHubPicture, kDialX, kDialY, true);
    DrawChatLine(g, edit);
    DrawDelay(g, true);
    DrawItemSlots(g, true);
    if (m_Battle.Settings().m_iGameMode == kSpecialWeaponMode) Picture(g, kModeMarkPicture, kModeMarkX, kModeMarkY, true);
}

void CBattleHud::DrawPanel(CGraphicsManager& g, const CTank& tank, CEditHost* edit)
{
    DrawTeamAndType(g, tank, false);
    DrawBars(g, tank);
    DrawWind(g, kWindColours);

    char text[16];
    // Padding to three places keeps the figures right-aligned: 45 becomes a blank and two digits
    // at columns 85 and 92.
    std::snprintf(text, sizeof text, "%3d", tank.m_iAngle);
    DrawFigure(g, text, kAngleDigits, kAngleX, kFigureDx, kFigureY, false);
    std::snprintf(text, sizeof text, "%3d", tank.m_iSlope);
    DrawFigure(g, text, kAngleDigits, kSlopeX, kFigureDx, kFigureY, false);
    DrawDial(g, tank);
    DrawChatLine(g, edit);
    DrawDelay(g, false);
    DrawTimer(g, tank);
    DrawItemSlots(g, false);
    if (m_Battle.Settings().m_iGameMode == kSpecialWeaponMode) Picture(g, kModeMarkPicture, kModeMarkX, kModeMarkY, false);
    Picture(g, kPowerMarkPicture, m_Battle.m_iPowerMarkX, kPowerMarkY, false);
    Picture(g, kLastPowerPicture, m_Battle.m_iLastPowerX, kLastPowerY, false);
}

void CBattleHud::DrawTeamAndType(CGraphicsManager& g, const CTank& tank, bool blended) const
{
    // An observer's team (200) and a type outside the table have no picture.
    if (tank.m_iTeam >= 0 && tank.m_iTeam < kTeams) Picture(g, kTeamPicture + tank.m_iTeam, kTeamX, kTeamY, blended);
    // Types count from 1, so the first type's picture is 1163; teams count from 0 and start at
    // their base picture itself.
    if (tank.m_iType >= 1 && tank.m_iType <= CTank::kTypeCount) Picture(g, kTypePicture + tank.m_iType, kTypeX, kTypeY, blended);
}

void CBattleHud::DrawBars(CGraphicsManager& g, const CTank& tank) const
{
    const BarColours& hp = tank.IsLowHp() ? kHpLow : kHpNormal;
    // The shown value is eased toward the real one, so after a hit the box reaches past the
    // shorter bar for a while and makes the loss visible.
    const int shown = BarLength(m_iShownHp, tank.m_iMaxHp);
    if (shown > 0) g.FillBox(kBarX, kHpTop, shown, kHpBoxHeight, hp.box, kDepth, nullptr);
    // Hit points are stored as a negative number that rises to 0 at death, hence the sign change:
    // -750 with a maximum of 1000 gives 240 pixels. It is widened first so that negating the
    // lowest int cannot overflow.
    Bar(g, BarLength(-static_cast<long long>(tank.m_iHp), tank.m_iMaxHp), kHpTop, kHpBodyTop, kHpBodyRows, kHpBottom,
        {hp.top, hp.body, hp.bottom});

    Bar(g, BarLength(tank.m_iShotPower, tank.m_iPowerLimit), kPowerTop, kPowerBodyTop, kPowerBodyRows, kPowerBottom,
        kPowerColours);

    // Points beyond one turn's worth show a full dark bar with the rest over it.
    const int points = tank.m_iMovePoints, perTurn = tank.m_iMovePerTurn;
    if (points > perTurn)
        Bar(g, kBarLength, kMoveFullTop, kMoveFullBodyTop, kMoveFullBodyRows, kMoveFullBottom, kMoveFullColours);
    // Guards the remainder, which would otherwise divide by zero for a tank with no move points
    // per turn.
    if (perTurn > 0)
        Bar(g, BarLength(points % perTurn, perTurn), kMoveTop, kMoveBodyTop, kMoveBodyRows, kMoveBottom, kMoveColours);
}

void CBattleHud::DrawWind(CGraphicsManager& g, const std::array<std::uint16_t, 3>& colours) const
{
    const int wind = m_Battle.m_iWind;
    if (wind == 0) return;
    const int width = std::abs(wind);
    // One unit of wind is one pixel. Wind -10 covers columns 64 to 73 and wind 10 covers 75 to 84,
    // so both grow away from the centre.
    const int x = wind < 0 ? wind + kWindLeftEnd : kWindRightStart;
    g.DrawHLine(x, kWindTop, width, colours[0], kDepth, nullptr);
    g.FillBox(x, kWindBodyTop, width, kWindBodyRows, colours[1], kDepth, nullptr);
    g.DrawHLine(x, kWindBottom, width, colours[2], kDepth, nullptr);
}

void CBattleHud::DrawDial(CGraphicsManager& g, const CTank& tank) const
{
    // The two limits of the shot angle run from the centre out to radius 40; the current shot
    // angle below spans radius 20 to 48, so its tip stands out beyond them.
    for (const int bound : {tank.m_iShotAngleTop, tank.m_iShotAngleBottom})
        g.DrawLine(kDialX, kDialY, DialX(bound, kBoundRadius), DialY(bound, kBoundRadius), kDialColour, kDepth, nullptr);
    g.DrawLine(DialX(tank.m_iShotAngle, kShotInner), DialY(tank.m_iShotAngle, kShotInner),
               DialX(tank.m_iShotAngle, kShotOuter), DialY(tank.m_iShotAngle, kShotOuter), kShotColour, kDepth, nullptr);
    // The slope's line runs through the centre, drawn below it as the ground lies.
    const double s = tank.m_iSlope * kRadiansPerDegree;
    const auto slopeX = [](double a) { return kDialX + static_cast<int>(kSlopeRadius * std::cos(a)); };
    // Added, not subtracted as in DialY: a positive slope lowers the line's right end. The other
    // end is the same point half a turn on, which is in radians here.
    const auto slopeY = [](double a) { return kDialY + static_cast<int>(kSlopeRadius * std::sin(a)); };
    g.DrawLine(slopeX(s), slopeY(s), slopeX(s + kHalfTurn), slopeY(s + kHalfTurn), kSlopeColour, kDepth, nullptr);
    // Runs from column 27 to 121, 47 pixels to either side of the centre.
    g.DrawHLine(kHorizonX, kDialY, kHorizonLength, kWhite, kDepth, nullptr);
    // Drawn after the lines, at the point where they meet.
    Picture(g, kHubPicture, kDialX, kDialY, false);
}

void CBattleHud::DrawTimer(CGraphicsManager& g, const CTank& tank) const
{
    if (tank.m_iTurnTimer < 0) return;   // stopped
    int seconds = tank.m_iTurnTimer / kTicksPerSecond;
    // 400 ticks show as 20 at normal speed; at the fast setting they make 16, held at 15.
    if (m_Battle.Settings().m_iGameSpeed) seconds = std::min(tank.m_iTurnTimer / kFastTicksPerSecond, kFastTimerMax);
    char text[16];
    std::snprintf(text, sizeof text, "%02d", seconds);
    DrawFigure(g, std::string_view(text).substr(0, 2), kTimerDigits, kTimerX, kTimerDx, kTimerY, false);
}

void CBattleHud::DrawDelay(CGraphicsManager& g, bool blended) const
{
    if (m_iShownDelay == -1) return;
    char text[16];
    // Right-aligned in five places: 850 has its digits at columns 412, 422 and 432.
    std::snprintf(text, sizeof text, "%5d", m_iShownDelay);
    DrawFigure(g, std::string_view(text).substr(0, 5), kDelayDigits, kDelayX, kDelayDx, kDelayY, blended);
}

void CBattleHud::DrawItemSlots(CGraphicsManager& g, bool spectating) const
{
    const CServerData& data = m_Battle.ServerData();
    const bool powerMode = m_Battle.Settings().m_iGameMode == kPowerGameMode;
    for (int slot = 0; slot < kItemSlots; ++slot) {
        const int id = data.m_aiItemSlot[slot];
        const int x = kItemSlotX + kItemSlotDx * slot;
        // Any other id counts as an empty slot and gets no icon, but the pick mark below can still
        // be drawn on it.
        if (id >= 1 && id <= kMaxItemId) {
            // Tested before the item rules, so a spectator sees every icon blended alike, whether
            // or not the item may be used.
            if (spectating)
                Picture(g, kItemPictures + id, x, kItemSlotY, true);
            else if (data.m_byItemsOn == 0 || (powerMode && !IsPowerModeItem(id)))
                g.DrawPictureBlended(kItemPictures + id, x, kItemSlotY, kItemDim, kDepth, 0, nullptr);
            else
                g.DrawPicture(kItemPictures + id, x, kItemSlotY, kDepth, 0, nullptr);
        }
        if (!spectating && slot == m_Battle.m_iItemSlotPick) g.DrawPicture(kItemPickPicture, x, kItemSlotY, kDepth, 0, nullptr);
    }
}

void CBattleHud::DrawChatLine(CGraphicsManager& g, CEditHost* edit)
{
    if (!m_Battle.m_bChatOpen) return;
    // The row is taken before the step moves, so an opening line is drawn at 480, 475, 465, 460
    // and then rests at 458. The clamp keeps the index inside the table, as the step is a public
    // field.
    const int y = kChatRows[static_cast<std::size_t>(std::clamp(m_iSlideStep, 0, kChatSteps - 1))];
    const int direction = m_iSlideDir;
    m_iSlideStep += direction;
    if (direction == -1 && m_iSlideStep <= 0) {
        m_iSlideStep = 0;
        m_Battle.m_bChatOpen = 1;
        m_iSlideDir = 0;
    } else if (m_iSlideStep >= kChatSteps) {
        // Held at the last step, since 5 would lie outside the table. The line is still drawn this
        // once, at row 480.
        m_iSlideStep = kChatSteps - 1;
        m_Battle.m_bChatOpen = 0;
        m_iSlideDir = 0;
    }

    g.DrawPicture(kChatLinePicture, kChatLineX, y, kDepth, 0, nullptr);
    // Left after the slide has advanced, so the line opens and closes the same way without an edit
    // line.
    if (!edit) return;
    char text[CEditHost::kTextBuffer];
    edit->GetText(text, sizeof text);
    g.DrawText(kChatTextX, y + kChatTextDy, text, kWhite, kDepth, nullptr);
    // Assumes a fixed character width of 6 pixels: caret position 10 lies at column 213.
    const int caretX = kChatTextX + kCharWidth * edit->GetCaret();
    g.DrawPicture(kCaretPicture, caretX, y + kChatTextDy, kDepth, 0, nullptr);
    // Repeated on each draw, so the edit line follows both the caret and the sliding row.
    edit->MoveWindow(caretX, y + kChatTextDy, kEditWidth, kEditHeight);
}

void CBattleHud::DrawFigure(CGraphicsManager& g, std::string_view text, int base, int x0, int dx, int y,
                            bool blended) const
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x = x0 + dx * static_cast<int>(i);
        // Made unsigned so that a byte above 127 cannot give a negative picture offset.
        const auto c = static_cast<unsigned char>(text[i]);
        // A blank still uses up its place, which is what keeps padded numbers aligned.
        if (c == ' ') continue;
        if (c == '-') {
            // The line starts 4 pixels left of the character's place. For an angle of -5 the sign
            // begins at column 81 and the digit stands at 92.
            g.DrawHLine(x - kMinusDx, kMinusY, kMinusLength, kDialColour, kDepth, nullptr);
            continue;
        }
        // The character code itself is the offset: a timer digit 7 has code 55 and shows picture
        // 979 + 55 = 1034.
        Picture(g, base + c, x, y, blended);
    }
}

void CBattleHud::Picture(CGraphicsManager& g, int id, int x, int y, bool blended) const
{
    if (blended)
        g.DrawPictureBlended(id, x, y, kDim, kDepth, 0, nullptr);
    else
        g.DrawPicture(id, x, y, kDepth, 0, nullptr);
}
