// The tank's drawing: body, turn marker and item flash, hit-point bar, names, floating number and the
// effect pictures over it, and the developer's aim path.
#include <algorithm>
#include <cstdio>

#include "client/base/colours.h"
#include "client/base/text_field.h"
#include "client/battle/aim_aid.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/render/graphics_manager.h"
#include "client/variant/build_profile.h"

namespace {

constexpr std::uint16_t kTankDepth = 1000;
constexpr int kBodyRaise = 1;                 // the body is drawn one row above the ground line
constexpr int kAboveTank = 50;                // turn marker, item flash and floating number
constexpr int kMarkerPicture = 1350;
constexpr int kItemFlashPicture = 2150;
constexpr int kShieldPicture = 1750;
constexpr int kGradePicture = 100;
constexpr int kEventItemPicture = 4000;
constexpr int kEmotePicture = 1176;
constexpr int kInvisibleLevel = 2;
constexpr std::uint16_t kAimPathColour = 20;
constexpr std::uint16_t kAimPathDepth = 10000;

constexpr int kBarBelow = 5;                  // the bar goes 5 px under the tank ...
constexpr int kBarAbove = 45;                 // ... or 45 px over it when that row is below 330
constexpr int kBarLowestRow = 330;
constexpr int kBarHeight = 6;
constexpr int kBarWidthPerMille = 30;         // bar width: maximum hit points x 30 / 1000
// The pulse's period in draws and the draw within it at which the colour turns back.
constexpr int kPulseFrames = 30;
constexpr int kPulseRise = 15;

constexpr int kGuildRow = 10;                 // below the bar row
constexpr int kNameRowUnderGuild = 23;
constexpr int kGradeRowUnderGuild = 17;
constexpr int kNameIndent = 17;

constexpr int kEventItemsAbove = 45;
constexpr int kEventItemStep = 36;
constexpr int kGiftAbove = 60;
constexpr int kGiftFrames = 120;
constexpr int kGiftOpeningFrames = 15;
constexpr int kGiftBoxPictures[] = {2330, 2334, 2338};
constexpr int kEmoteLeft = 12;
constexpr int kEmoteAbove = 68;

// 600 itself falls between the two limits: it shows without a sign but still in white, while 601
// shows without a sign in the money colour.
constexpr int kMoneyColourFrom = 601;         // numbers above 600 are money
constexpr int kUnsignedFrom = 600;            // and from 600 on they show no sign

const std::uint16_t kWhite = MakeColor565(255, 255, 255);
const std::uint16_t kBlack = MakeColor565(0, 0, 0);
const std::uint16_t kBarLowShown = MakeColor565(60, 0, 0);
const std::uint16_t kBarShown = MakeColor565(11, 87, 11);
const std::uint16_t kBarCurrent = MakeColor565(71, 127, 51);
const std::uint16_t kDamageColour = MakeColor565(251, 51, 39);
const std::uint16_t kMoneyColour = MakeColor565(103, 151, 75);

// One pulse lasts 30 draws: red climbs from 101 at f = 0 to 251 at f = 15, then drops by 10 a draw
// to 111 at f = 29, after which the count wraps to 101.
std::uint16_t PulseColour(int drawCount)
{
    const int f = drawCount % kPulseFrames;
    if (f <= kPulseRise) return MakeColor565(101 + 10 * f, 26 + 5 * f, 14 + 5 * f);
    return MakeColor565(401 - 10 * f, 196 - 5 * f, 164 - 5 * f);
}

}  // namespace

// Drawing also moves state on: the draw counter here, the eased bar in EaseHpBar, and the gift and
// emote frames in DrawEffects. Calling this twice in a frame would run those twice as fast.
void CTank::Draw(CGraphicsManager* g)
{
    if (m_bRemoved || IsObserver() || !g) return;
    ++m_iDrawCount;
    const CBattle& b = m_Battle;
    const CTank* own = b.m_pMyTank;
    // While the own tank has look-alike turns every tank shows the own tank's pictures, names and points.
    const bool lookAlike = own && own->m_iLookAlikeTurns;
    // Only what identifies a tank comes from shown: type, team, rank, names and hit points.
    // Position, animation, tilt, facing, the floating number and the effects stay those of this
    // tank.
    const CTank& shown = lookAlike ? *own : *this;
    const int sx = m_iX - b.m_pTerrain->m_iViewX;
    const int sy = m_iY - b.m_pTerrain->m_iViewY;
    // With sy = 325 the bar would start at row 330, which is still allowed; with sy = 326 it would
    // start at 331, so it moves to 326 - 45 = 281. The names hang from the same row and move
    // along.
    const int barRow = sy + kBarBelow > kBarLowestRow ? sy - kBarAbove : sy + kBarBelow;

    // This compares the real teams, not the team of shown, so look-alike turns don't change who is
    // hidden. Without an own tank nobody counts as the other team and nothing is hidden.
    const bool otherTeam = own && m_iTeam != own->m_iTeam;
    if (otherTeam && (b.Darkness() || m_iInvisibleTurns)) {
        // The bar keeps easing while the tank is hidden, so it doesn't reappear with a stale
        // length. Gift and emote frames stand still meanwhile, because DrawEffects isn't reached.
        EaseHpBar(shown);
        return;
    }

    const int body = PictureId(shown.m_iType, m_iAnim, m_iAnimFrame, m_iTilt);
    const int by = sy - kBodyRaise;
    // Invisibility comes before the team colour option. Another team's invisible tank has already
    // returned above, so the translucent body is seen for the own tank and its team, or when there
    // is no own tank.
    if (m_iInvisibleTurns)
        g->DrawPictureTranslucent(body, sx, by, kInvisibleLevel, m_bFacingRight, this);
    else if (b.GameData().m_iOptTeamColour)
        g->DrawPictureBlended(body, sx, by, TeamShade(shown.m_iTeam), kTankDepth, m_bFacingRight, this);
    else
        g->DrawPicture(body, sx, by, kTankDepth, m_bFacingRight, this);

    // With look-alike pictures the marker would still single out the tank whose turn it is, so it
    // is left out. Each marker picture lasts two steps of the frame counter.
    if (m_bHasTurn && !lookAlike)
        g->DrawPicture(kMarkerPicture + m_iTurnMarkFrame / 2, sx, sy - kAboveTank, kTankDepth, 0, this);
    // Each item owns five pictures in a row: item 2 with a flash count of 9 gives 2150 + 10 + 2 =
    // 2162. The count has to stay below 20, or the picture runs into the next item's. The second
    // test keeps out -1, no armed item.
    if (m_iItemFlash > 0 && m_iArmedItem >= 0)
        g->DrawPicture(kItemFlashPicture + 5 * m_iArmedItem + m_iItemFlash / 4, sx, sy - kAboveTank, kTankDepth, 0,
                       this);

    DrawHpBar(g, shown, sx, barRow);
    DrawNames(g, shown, sx, barRow);
    DrawNumber(g, sx, sy);
    DrawEffects(g, sx, sy, barRow);
    if (b.m_bAimAid && m_bLocal && !IsFalling() && !m_bFired) DrawAimPath(g);
}

// The path's points are in world coordinates, so the view offset is taken off each one. Every line
// starts where the previous one ended, the first at the muzzle; an empty path draws nothing.
void CTank::DrawAimPath(CGraphicsManager* g)
{
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    int fromX = MuzzleX() - terrain.m_iViewX, fromY = MuzzleY() - terrain.m_iViewY;
    for (const CAimPoint& p : AimPath(*this, m_Battle.m_iPowerMarkX, m_Battle.m_iWind, terrain.Width())) {
        const int toX = p.x - terrain.m_iViewX, toY = p.y - terrain.m_iViewY;
        g->DrawLine(fromX, fromY, toX, toY, kAimPathColour, kAimPathDepth, this);
        fromX = toX;
        fromY = toY;
    }
}

int CTank::HpBarWidth(const CTank& shown)
{
    // The product is formed in 64 bits so that a large maximum can't overflow. 1000 points give 30
    // px, and fractions are cut off: 1050 points give 31.
    return static_cast<int>(static_cast<long long>(shown.m_iMaxHp) * kBarWidthPerMille / 1000);
}

int CTank::HpBarCurrent(const CTank& shown)
{
    // No maximum, no bar: nothing is divided by 0.
    if (shown.m_iMaxHp <= 0) return 0;
    const long long width = HpBarWidth(shown);
    // m_iHp holds the points negated, hence the minus: -400 of 1000 gives 30 x 400 / 1000 = 12 px.
    // Widening before negating keeps even the smallest int valid. The clamp leaves an empty bar
    // for a positive m_iHp and a full one for points above the maximum.
    return static_cast<int>(std::clamp<long long>(width * -static_cast<long long>(shown.m_iHp) / shown.m_iMaxHp, 0, width));
}

// The eased length belongs to this tank even when shown is another one. A fall from 30 px to 12 px
// goes from 60 to 24 half pixels and so takes 36 draws.
void CTank::EaseHpBar(const CTank& shown)
{
    // Half pixels: up at once, down one step a frame.
    const int target = 2 * HpBarCurrent(shown);
    if (m_iHpBarShown < target)
        m_iHpBarShown = target;
    else if (m_iHpBarShown > target)
        --m_iHpBarShown;
}

// The frame lies one pixel outside the bar on each side. For a width of 30 at sx = 100, the side
// lines are at 84 and 115 and the filling covers 85 to 114.
void CTank::DrawHpBar(CGraphicsManager* g, const CTank& shown, int sx, int barRow)
{
    EaseHpBar(shown);
    const int width = HpBarWidth(shown);
    const int left = sx - width / 2 - 1;
    g->DrawHLine(left, barRow, width + 2, kWhite, kTankDepth, this);
    g->DrawHLine(left, barRow + kBarHeight - 1, width + 2, kWhite, kTankDepth, this);
    g->DrawVLine(left, barRow + 1, kBarHeight - 2, kWhite, kTankDepth, this);
    g->DrawVLine(left + width + 1, barRow + 1, kBarHeight - 2, kWhite, kTankDepth, this);
    const bool low = shown.IsLowHp();
    // The eased bar goes first and the current one over it, so just-lost points remain visible as
    // a darker strip on the right until the easing catches up.
    g->FillBox(left + 1, barRow + 1, m_iHpBarShown / 2, kBarHeight - 2, low ? kBarLowShown : kBarShown, kTankDepth,
               this);
    g->FillBox(left + 1, barRow + 1, HpBarCurrent(shown), kBarHeight - 2, low ? PulseColour(m_iDrawCount) : kBarCurrent,
               kTankDepth, this);
}

void CTank::DrawNames(CGraphicsManager* g, const CTank& shown, int sx, int barRow) const
{
    // The length is bounded by the field's size, so a name that fills all 16 bytes needs no
    // terminator. It is passed on to DrawText for the same reason.
    const int length = static_cast<int>(FieldLength(shown.m_szName, sizeof shown.m_szName));
    // Centres grade picture and name together, counting 6 px per character: half the name is 3 px
    // each, and 8 is about half of the 17 px indent. Eight characters put the grade at sx - 32 and
    // the name at sx - 15.
    const int x0 = sx - 3 * length - 8;
    const char* guild = shown.m_szGuild;
    // A guild name that starts with a space counts as none, like an empty one.
    const bool hasGuild = guild[0] != '\0' && guild[0] != ' ';
    int nameRow = barRow + kGuildRow;
    int gradeRow = barRow + kGuildRow;
    if (hasGuild) {
        // A 3 x 3 outline in black under the guild's colour.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                g->DrawText(x0 + kNameIndent + dx, barRow + kGuildRow + dy, guild, kBlack, kTankDepth, nullptr);
        g->DrawText(x0 + kNameIndent, barRow + kGuildRow, guild, GuildColour(shown.m_byGuildColour),
                    kTankDepth, nullptr);
        // The name moves below the guild line, and the grade picture sits at a row between the
        // two.
        nameRow = barRow + kNameRowUnderGuild;
        gradeRow = barRow + kGradeRowUnderGuild;
    }
    // The black copy, one pixel to the right, must come first: the coloured name then covers it
    // except for a thin shadow.
    g->DrawText(x0 + kNameIndent, nameRow, shown.m_szName, kBlack, kTankDepth, nullptr, length);
    g->DrawText(x0 + kNameIndent - 1, nameRow, shown.m_szName, TeamColour(shown.m_iTeam), kTankDepth,
                nullptr, length);
    g->DrawPicture(kGradePicture + shown.m_iRank, x0, gradeRow, kTankDepth, 0, nullptr);
}

void CTank::DrawNumber(CGraphicsManager* g, int sx, int sy) const
{
    // A rise of 0 or less means no number is showing; ShowDamage starts one by setting it to 1. An
    // amount of 0 is never drawn.
    if (m_iDamageShown == 0 || m_iDamageRise <= 0) return;
    char text[16];
    const int length =
        std::snprintf(text, sizeof text, m_iDamageShown >= kUnsignedFrom ? "%d" : "%+d", m_iDamageShown);
    const std::uint16_t colour = m_iDamageShown >= kMoneyColourFrom ? kMoneyColour
                                 : m_iDamageShown > 0                ? kWhite
                                                                     : kDamageColour;
    g->DrawText(sx - 4 * length, sy - kAboveTank - m_iDamageRise, text, colour, kTankDepth, nullptr);
}

void CTank::DrawEffects(CGraphicsManager* g, int sx, int sy, int barRow)
{
    if (m_bShieldFlash) g->DrawPicture(kShieldPicture + m_iShieldFlashCount % 5, sx, sy, kTankDepth, 0, this);
    if (!Profile().eventItemPrizes) {
        for (int i = 0; i < m_iChinese_event; ++i)
            g->DrawPicture(kEventItemPicture, sx + kEventItemStep * (m_iChinese_event - i) - 90,
                           barRow - kEventItemsAbove, kTankDepth, 0, this);
    }
    // The range test also guards the index into the three box pictures. Frames 0 to 15 show the
    // closed set of four, four frames each; after that each kind loops over its own pictures. Kind
    // 1 at frame 16 shows 1217 + 8 = 1225.
    if (m_iGiftAnim >= 0 && m_iGiftAnim < 3) {
        const int f = m_iGiftFrame;
        int picture = kGiftBoxPictures[m_iGiftAnim] + f / 4 % 4;
        if (f > kGiftOpeningFrames) {
            if (m_iGiftAnim == 0) picture = 1209 + f / 2 % 7;
            if (m_iGiftAnim == 1) picture = 1217 + f / 2 % 12;
            if (m_iGiftAnim == 2) picture = 1229 + f / 8 % 2;
        }
        g->DrawPicture(picture, sx, sy - kGiftAbove, kTankDepth, 0, this);
        // The frame advances after drawing, so frame 119 is the last one shown before the gift
        // ends.
        if (++m_iGiftFrame >= kGiftFrames) m_iGiftAnim = -1;
    }
    if (m_iEmote >= 0) {
        // Each emote has four pictures of four frames each, repeated for as long as m_iEmote stays
        // at 0 or above.
        g->DrawPicture(kEmotePicture + 4 * m_iEmote + m_iEmoteFrame / 4 % 4, sx - kEmoteLeft, sy - kEmoteAbove,
                       kTankDepth, 0, this);
        ++m_iEmoteFrame;
    }
}
