// The play screen's frame: the terrain (shaken by an earthquake or the vibration option), the world, the
// chat ring, the information texts, the battle panel, the item tooltip and the mini-map.
#include <algorithm>
#include <cstdio>
#include <string>

#include "client/app/game_app.h"
#include "client/base/colours.h"
#include "client/base/text_field.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/data/mini_notice.h"
#include "client/screens/play_mode.h"
#include "client/screens/play_texts.h"
#include "client/screens/room_texts.h"

namespace {

constexpr int kSlots = 8;
constexpr int kItemSlots = 4;
constexpr std::uint16_t kDepthRing = 9999;
constexpr std::uint16_t kDepthText = 10000;
constexpr std::uint16_t kDepthTooltip = 0xFFFE;
constexpr std::uint16_t kDepthColumn = 9989, kDepthGround = 9990, kDepthTank = 9991;
constexpr int kCharWidth = 6;

const std::uint16_t kBlack = MakeColor565(0, 0, 0);
const std::uint16_t kWhite = MakeColor565(255, 255, 255);
const std::uint16_t kRingColours[] = {MakeColor565(255, 255, 255), MakeColor565(255, 0, 0), MakeColor565(207, 255, 111),
                                      MakeColor565(199, 227, 255), MakeColor565(0, 0, 255), MakeColor565(142, 158, 169)};

// The chat ring: slot i at y = 10 + 16 i, shadowed one pixel to the right.
constexpr int kRingX = 20, kRingY = 10, kRingPitch = 16;

// Information texts, right-aligned at x 634 with a shadow at 635.
constexpr int kInfoRight = 634;
constexpr int kStageLineY = 330, kStageLineLowY = 345, kBonusLineY = 375, kMusicLineY = 345, kSpeedLineY = 360;
constexpr int kLastNamedStage = 13;     // stages 0..13 show their music and keep the stage line up
constexpr int kTeamBonusType = 13;     // the tank type whose players earn the team bonus anywhere
constexpr std::size_t kInfoBytes = 160;

// The item tooltip.
constexpr int kSlotTipX = 204, kSlotTipDx = 28, kSlotTipTop = 373, kHintTipX = 165, kHintTipTop = 377;
const std::uint16_t kTipColour = MakeColor565(255, 250, 240);
constexpr const char* kSlotKeys[kItemSlots] = {"[F9]", "[F10]", "[F11]", "[F12]"};

// The mini-map: a tenth of the world, 96 rows high, at the top right.
constexpr int kMapScale = 10, kMapRows = 96, kMapRight = 635, kMapTop = 5, kMapShade = 2;
const std::uint16_t kTornadoColour = MakeColor565(199, 227, 255);
const std::uint16_t kFireWallColour = MakeColor565(251, 91, 67);
const std::uint16_t kBlinkColour = MakeColor565(47, 63, 0);
const std::uint16_t kDeadColour = MakeColor565(78, 97, 111);
const std::uint16_t kHpBackColour = MakeColor565(31, 71, 7);
const std::uint16_t kHpColour = MakeColor565(183, 235, 91);
constexpr int kMapTankRadius = 2, kMapLinePitch = 12, kMapBarWidth = 72, kMapBarDy = 10;

// The two shake counters run for the whole program: the earthquake's 0..3, the vibration's 0..5.
int g_iQuakeCounter = 0;
int g_iVibrationCounter = 0;
constexpr int kQuakeSteps = 4, kVibrationSteps = 6;
// One cycle of vertical direction, up twice and down twice with a rest after each pair. The
// entries add up to 0, so the picture does not drift.
constexpr int kVibrationDy[kVibrationSteps] = {-1, -1, 0, 1, 1, 0};

CGameApp& App() { return *g_pApp; }
CBattle& Battle() { return *g_pApp->m_pBattle; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CGraphicsManager& Graphics() { return *g_pApp->m_pGraphics; }

// Black one pixel further right, then the colour.
void ShadowedText(int x, int y, std::string_view text, std::uint16_t colour, std::uint16_t depth)
{
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    // The length is passed along because a string_view need not end in a zero.
    Graphics().DrawText(x + 1, y, text.data(), kBlack, depth, nullptr, length);
    Graphics().DrawText(x, y, text.data(), colour, depth, nullptr, length);
}

void RightText(int y, std::string_view text)
{
    // Counts on a fixed character width of 6 pixels: ten characters start at 634 - 60 = 574.
    ShadowedText(kInfoRight - kCharWidth * static_cast<int>(text.size()), y, text, kWhite, kDepthText);
}

// Even counter values give -1 and odd ones 1, so a counter that grows by one each frame swings the
// picture from side to side.
int Sign(int counter) { return counter % 2 == 0 ? -1 : 1; }

// The x of the standing tornado or fire wall; false when none stands.
bool ColumnX(const CBattle& battle, bool tornado, int& x)
{
    const CColumnObject* column = tornado ? battle.Tornado() : battle.FireWall();
    if (column) x = column->m_iX;
    return column != nullptr;
}

}  // namespace

void GPlayMode::Draw()
{
    CGameApp& app = App();
    // An inactive window returns before anything moves on, so the shake counters and the
    // mini-map's blinking stand still as well.
    if (!app.m_bActive) return;
    CBattle& battle = Battle();
    Graphics().BeginFrame(0);
    DrawTerrain();
    battle.m_pWorld->DrawAll(&Graphics());
    DrawChatRing();
    DrawInfoTexts();
    battle.m_pHud->Draw(app.m_pEdit.get());
    DrawTooltip();
    if (app.m_bMiniMap) DrawMiniMap();
}

void GPlayMode::DrawTerrain()
{
    CBattle& battle = Battle();
    // Without a tank of one's own there is no shake value, and 0 leaves the terrain at rest in
    // both shaking branches.
    const int s = battle.m_pMyTank ? battle.m_pMyTank->m_iShake : 0;
    if (battle.m_bMapEventActive) {
        // Folds the value at 100 so the quake swells and then fades: 50 and 150 both give 50 and
        // shift the terrain by 5 pixels, 100 gives the peak of 10, and 200 gives 0. A map event
        // takes this branch whatever the vibration option says.
        const int b = s > 100 ? 200 - s : s;
        const int dy = b / 10 * Sign(g_iQuakeCounter);
        g_iQuakeCounter = (g_iQuakeCounter + 1) % kQuakeSteps;
        battle.DrawTerrainShaken(&Graphics(), 0, dy);
    } else if (App().m_pGameData->m_iOptVibration && s != 0) {
        // Sideways the shake alternates every frame, while up and down it follows the six-step
        // table. With s = 60 the first three frames are shifted by (-10, -6), (10, -6) and (-10,
        // 0). Below 6 the integer divisions leave no shift at all.
        const int dx = s / 6 * Sign(g_iVibrationCounter);
        const int dy = s / 10 * kVibrationDy[g_iVibrationCounter];
        g_iVibrationCounter = (g_iVibrationCounter + 1) % kVibrationSteps;
        battle.DrawTerrainShaken(&Graphics(), dx, dy);
    } else {
        battle.DrawTerrain(&Graphics());
    }
}

void GPlayMode::DrawChatRing()
{
    for (int i = 0; i < kChatLines; ++i) {
        // A line whose life has run out is skipped but its place stays empty, since y depends on
        // the slot and not on the number of lines shown.
        if (m_aiChatLife[i] == 0) continue;
        const std::string_view text(m_aszChatLine[i], FieldLength(m_aszChatLine[i], kChatLineBytes));
        const std::uint8_t code = m_abyChatColour[i];
        // The ticker's colour is worked out from the text itself. Other codes index the table, 0
        // to 5, and a code beyond it falls back to white instead of reading past the end.
        const std::uint16_t colour = code == kColourTicker ? g_MiniNotice.PlayNoticeColor(text)
                                     : code < std::size(kRingColours) ? kRingColours[code]
                                                                      : kWhite;
        ShadowedText(kRingX, kRingY + kRingPitch * i, text, colour, kDepthRing);
    }
}

// Only gathers the lines with their heights; DrawInfoTexts puts them on screen. For stage 13 the
// order from the top is stage 330, music 345, speed 360, bonus 375. From stage 14 on the music
// line is missing and the stage line moves down into its place at 345.
std::vector<GPlayMode::InfoLine> GPlayMode::InfoTexts() const
{
    const CGameApp& app = App();
    const CServerData& data = Data();
    const CBattleSettings& settings = app.m_Settings;
    const int stage = data.m_wStage;
    std::vector<InfoLine> lines;
    char text[kInfoBytes];

    if (stage == 0) {
        std::snprintf(text, sizeof text, "%s", playtext::kHiddenStage);
    } else {
        const std::string_view name = app.m_pGameData->StageName(stage);
        const std::string_view mode = SettingName(GameModeNames(), settings.m_iGameMode);
        // The names are string_views without a sure terminator, so each is printed with its length
        // as the precision.
        std::snprintf(text, sizeof text, "%.*s - %.*s", static_cast<int>(name.size()), name.data(),
                      static_cast<int>(mode.size()), mode.data());
    }
    lines.push_back({stage <= kLastNamedStage ? kStageLineY : kStageLineLowY, text});

    std::snprintf(text, sizeof text, playtext::kBonusFormat, playtext::StageBonus(stage));
    std::string bonus = text;
    bonus += "%";
    // The mark needs at least two players per team on average, rounded down: 8 players in 4 teams
    // give 2 and qualify, 3 players in 2 teams give 1 and do not. The team count is tested before
    // it is used as the divisor. In stages other than 0 the player's own tank must also be of the
    // bonus type.
    const CTank* own = Battle().m_pMyTank;
    // No teams listed, no team bonus.
    if (m_iTeamCount > 0 && data.m_byPlayerCount / m_iTeamCount > 1 && (stage == 0 || (own && own->m_iType == kTeamBonusType)))
        bonus += playtext::kTeamBonusMark;
    if (settings.m_byStageEvent != 0) bonus += playtext::kDoubleRing;
    lines.push_back({kBonusLineY, bonus});

    if (stage <= kLastNamedStage) {
        const std::string_view title = playtext::MusicTitle(data.m_iBgmId);
        std::snprintf(text, sizeof text, "BGM : %.*s", static_cast<int>(title.size()), title.data());
        lines.push_back({kMusicLineY, text});
    }

    const std::string_view speed = playtext::GameSpeedLabel(settings.m_iGameSpeed);
    const std::string_view damage = SettingName(TeamDamageNames(), settings.m_iTeamDamage);
    std::snprintf(text, sizeof text, "%.*s, %.*s", static_cast<int>(speed.size()), speed.data(),
                  static_cast<int>(damage.size()), damage.data());
    lines.push_back({kSpeedLineY, text});
    return lines;
}

void GPlayMode::DrawInfoTexts()
{
    for (const InfoLine& line : InfoTexts()) RightText(line.y, line.text);
}

void GPlayMode::DrawTooltip()
{
    const CBattle& battle = Battle();
    const int hover = battle.m_iItemSlotHover;
    // The tooltip shows only while the hover count is exactly 10, not at 10 and above.
    if (hover == kNoItemSlot || battle.m_iItemHoverTicks != 10) return;
    std::string text;
    int x = 0, top = 0;
    if (hover >= 0 && hover < kItemSlots) {
        // An item id outside the item table has no name and no tooltip.
        const std::string_view name = playtext::ItemName(Data().m_aiItemSlot[hover]);
        if (name.empty()) return;
        // The key is joined to the name and counts towards the box width below. Slot 2, for
        // example, gets "[F11]" and starts at x = 204 + 56 = 260.
        text = std::string(name) + kSlotKeys[hover];
        x = kSlotTipX + kSlotTipDx * hover;
        top = kSlotTipTop;
    } else if (hover == kCentreHint) {
        text = playtext::kCentreHint;
        x = kHintTipX;
        top = kHintTipTop;
    } else {
        return;
    }

    CGraphicsManager& g = Graphics();
    // One character more than the text leaves 3 pixels on either side, as the text starts at x +
    // 3. A box that would pass the right edge is moved left until its last column is 639: at x =
    // 600 and w = 66 it moves to 574.
    const int w = (static_cast<int>(text.size()) + 1) * kCharWidth;
    if (x + w > 639) x = 640 - w;
    // The box is 18 rows high with rounded corners: the fill is one pixel narrower on each side in
    // rows 1 and 16, and the black edges stop short of the corners. The four single pixels further
    // down close the outline diagonally and lie on the ends of these two lines, so they are drawn
    // after them.
    g.DrawHLine(x + 1, top + 1, w - 2, kTipColour, kDepthTooltip, nullptr);
    g.DrawHLine(x + 1, top + 16, w - 2, kTipColour, kDepthTooltip, nullptr);
    g.FillBox(x, top + 2, w, 14, kTipColour, kDepthTooltip, nullptr);
    g.DrawHLine(x + 2, top, w - 4, kBlack, kDepthTooltip, nullptr);
    g.DrawHLine(x + 2, top + 17, w - 4, kBlack, kDepthTooltip, nullptr);
    g.DrawVLine(x, top + 2, 14, kBlack, kDepthTooltip, nullptr);
    g.DrawVLine(x + w - 1, top + 2, 14, kBlack, kDepthTooltip, nullptr);
    for (const auto& [px, py] : {std::pair{x + 1, top + 1}, std::pair{x + 1, top + 16}, std::pair{x + w - 2, top + 1},
                                 std::pair{x + w - 2, top + 16}})
        g.DrawPixel(px, py, kBlack, kDepthTooltip, nullptr);
    g.DrawText(x + 3, top + 3, text.c_str(), kBlack, kDepthTooltip, nullptr, static_cast<int>(text.size()));
}

void GPlayMode::DrawMiniMap()
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    // Darkness hides the map.
    if (battle.m_iTintTurns != 0 || (own && own->m_iDarkTurns != 0)) return;
    CGraphicsManager& g = Graphics();
    const CTerrain& terrain = *battle.m_pTerrain;

    // Flips each time the map is drawn, so blinking follows the frame rate. Frames hidden by
    // darkness return earlier and leave both it and the stored map position as they were.
    m_bBlink = m_bBlink ? 0 : 1;
    // The map keeps its right edge at 635 and grows to the left: a terrain 1000 pixels wide gives
    // a width of 100 and a left edge at 535.
    const int width = terrain.Width() / kMapScale;
    m_iMiniMapX = kMapRight - width;
    m_iMiniMapY = kMapTop;
    const int x0 = m_iMiniMapX, y0 = m_iMiniMapY;
    g.ShadeBox(x0, y0, width, kMapRows, kBlack, kMapShade, nullptr);

    // The columns stand at whole pixels; the map shows a tenth of them.
    int x = 0;
    // Needs both turns left and a standing object, since ColumnX leaves x unchanged when there is
    // none.
    if (battle.m_iTornadoTurns > 0 && ColumnX(battle, true, x))
        g.DrawVLine(x0 + x / kMapScale, y0, kMapRows, kTornadoColour, kDepthColumn, nullptr);
    if (battle.m_iFireWallTurns > 0 && ColumnX(battle, false, x))
        g.DrawVLine(x0 + x / kMapScale, y0, kMapRows, kFireWallColour, kDepthColumn, nullptr);

    // Takes one terrain row in ten; the rows between are not looked at.
    for (int r = 0; r < CTerrain::kRows; r += kMapScale) {
        const std::uint16_t* row = terrain.SpanRow(r);
        if (!row) continue;
        const std::size_t words = row[0] / 2;   // the row's bytes, its two header words included
        const int spans = row[1];
        std::size_t at = 2;
        // After the header a row is a chain of spans, each with its start, its pixel count and
        // then the pixels. The loop condition makes sure that a span's two leading words lie
        // inside the row, and the check after the advance stops before pixels that would run past
        // its end.
        for (int k = 0; k < spans && at + 2 <= words; ++k) {
            const int s = row[at], n = row[at + 1];
            const std::uint16_t* pixels = row + at + 2;
            at += 2 + static_cast<std::size_t>(n);
            if (at > words) break;
            // Draws every tenth pixel of the span. For s = 23 and n = 50 the count is (50 - 3) /
            // 10 = 4: pixels 3, 13, 23 and 33 go to map columns 2 to 5. The last index stays below
            // n, and a span too short for a full step draws nothing.
            for (int m = 0; m < (n - s % kMapScale) / kMapScale; ++m)
                g.DrawPixel(x0 + s / kMapScale + m, y0 + r / kMapScale, pixels[s % kMapScale + kMapScale * m], kDepthGround,
                            nullptr);
        }
    }
    DrawMiniMapTanks(x0, y0);
    DrawMiniMapNames(x0, y0);
}

void GPlayMode::DrawMiniMapTanks(int x0, int y0)
{
    CBattle& battle = Battle();
    const CTank* own = battle.m_pMyTank;
    // While this holds, all tanks shown take the colour of the player's own team and blink
    // together, so the map no longer tells friend from foe or picks out the own tank.
    const bool lookAlike = own && own->m_iLookAlikeTurns != 0;
    for (int s = 0; s < kSlots; ++s) {
        const CTank* tank = battle.Tank(s);
        if (!tank || tank->IsObserver() || tank->m_bRemoved) continue;
        // An invisible tank of another team is not shown.
        if (tank->m_iInvisibleTurns > 0 && !(own && tank->m_iTeam == own->m_iTeam)) continue;
        std::uint16_t colour = TeamColour(lookAlike ? own->m_iTeam : tank->m_iTeam);
        if ((tank == own || lookAlike) && m_bBlink) colour = kBlinkColour;
        // The later test wins: a dead tank is shown in the dead colour even in a frame where it
        // would blink.
        if (tank->m_bDead) colour = kDeadColour;
        Graphics().FillCircle(x0 + tank->m_iX / kMapScale, y0 + tank->m_iY / kMapScale, kMapTankRadius, colour, kDepthTank,
                              nullptr);
    }
}

void GPlayMode::DrawMiniMapNames(int x0, int y0)
{
    CBattle& battle = Battle();
    CGraphicsManager& g = Graphics();
    int line = 0;
    // Walking the team list outside and the slots inside groups the names by team. A tank whose
    // team is not in the list gets no line. Removal and invisibility are not tested here, unlike
    // for the dots, so such tanks keep their name.
    for (int t = 0; t < m_iTeamCount; ++t) {
        for (int s = 0; s < kSlots; ++s) {
            const CTank* tank = battle.Tank(s);
            if (!tank || tank->IsObserver() || tank->m_iTeam != m_aiTeamList[t]) continue;
            const int length = static_cast<int>(FieldLength(tank->m_szName, kWireNameSize));
            const int y = y0 + kMapLinePitch * line;
            // Right-aligned against the map's left edge, with the shadow one pixel right of the
            // name: a name of five characters starts at x0 - 32 and its shadow at x0 - 31.
            g.DrawText(x0 - kCharWidth * length - 1, y, tank->m_szName, kBlinkColour, kDepthText, nullptr, length);
            g.DrawText(x0 - kCharWidth * length - 2, y, tank->m_szName, TeamColour(tank->m_iTeam), kDepthText, nullptr, length);
            g.DrawHLine(x0 - kMapBarWidth - 2, y + kMapBarDy, kMapBarWidth, kHpBackColour, kDepthText, nullptr);
            // A maximum of 0 hit points shows an empty bar.
            const long long hp = std::clamp<long long>(-static_cast<long long>(tank->m_iHp), 0, tank->m_iMaxHp);
            const int bar = tank->m_bDead || tank->m_iMaxHp <= 0 ? 0 : static_cast<int>(kMapBarWidth * hp / tank->m_iMaxHp);
            // Shares its right end with the background bar, so lost hit points uncover the
            // background from the left.
            if (bar > 0) g.DrawHLine(x0 - bar - 2, y + kMapBarDy, bar, kHpColour, kDepthText, nullptr);
            // Counts only tanks that were listed, so skipped slots leave no gap between the names.
            ++line;
        }
    }
}
