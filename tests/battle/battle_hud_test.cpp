// The battle panel drawn into the bed's graphics manager: every picture id it may draw is a one-pixel
// picture of its own colour, so the composed frame tells which picture went where.
#include <map>

#include "client/render/picture_frame.h"
#include "client/widgets/edit_host.h"
#include "tests/battle/battle_bed.h"
#include "tests/render/frame_test_util.h"

namespace {

using namespace battlebed;

// A colour no other drawing of the panel uses, one per picture id.
std::uint16_t ColourOf(int id) { return static_cast<std::uint16_t>(0x0800 + id); }

class BattleHudTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int id = 979; id <= 1075; ++id) AddDot(id);
        for (int id = 1155; id <= 1210; ++id) AddDot(id);
        for (int id = 2400; id <= 2436; ++id) AddDot(id);
        ASSERT_TRUE(bed.LoadStage());
        tank = bed.Place(0, 1, 300);
        ASSERT_NE(tank, nullptr);
        ASSERT_EQ(bed.Battle().m_pHud->m_pTank, tank);
    }

    void AddDot(int id)
    {
        const std::uint16_t dot[] = {ColourOf(id)};
        bed.Graphics().AddPicture(CPictureFrame::MakeRaw(id, 1, 1, dot));
    }

    // The panel alone in a fresh frame; the composed pixels.
    std::vector<std::uint16_t> Draw(CEditHost* edit = nullptr)
    {
        bed.Graphics().BeginFrame(0);
        bed.Battle().m_pHud->Draw(edit);
        return frametest::Compose(bed.Graphics());
    }

    std::uint16_t At(const std::vector<std::uint16_t>& frame, int x, int y) { return frametest::At(frame, bed.Graphics(), x, y); }

    BattleBed bed;
    CTank* tank = nullptr;
};

TEST_F(BattleHudTest, FiguresAreDrawnAsPicturesByCharacterCode)
{
    tank->m_iAngle = 45;
    tank->m_iSlope = -12;
    tank->m_iTurnTimer = 401;
    bed.Settings().m_iGameSpeed = 1;
    bed.Battle().m_pHud->m_iShownDelay = 123;
    const auto frame = Draw();

    // Angle " 45": the blank is skipped, '4' and '5' are 991 + their codes.
    EXPECT_EQ(At(frame, 85, 445), ColourOf(1043));
    EXPECT_EQ(At(frame, 92, 445), ColourOf(1044));
    EXPECT_EQ(At(frame, 78, 445), 0);
    // Slope "-12": the minus is a short line in front of its place.
    EXPECT_EQ(At(frame, 55, 445), ColourOf(991 + '1'));
    EXPECT_EQ(At(frame, 62, 445), ColourOf(991 + '2'));
    EXPECT_EQ(At(frame, 44, 444), MakeColor565(215, 171, 91));
    // A fast timer of 401 ticks shows 16 seconds capped to 15: "15".
    EXPECT_EQ(At(frame, 592, 434), ColourOf(1028));
    EXPECT_EQ(At(frame, 609, 434), ColourOf(1032));
    // Delay "  123".
    EXPECT_EQ(At(frame, 412, 407), ColourOf(1064));
    EXPECT_EQ(At(frame, 422, 407), ColourOf(1065));
    EXPECT_EQ(At(frame, 432, 407), ColourOf(1066));
    EXPECT_EQ(At(frame, 402, 407), 0);
}

TEST_F(BattleHudTest, TheTimerAtNormalSpeedAndStopped)
{
    tank->m_iTurnTimer = 401;
    auto frame = Draw();
    EXPECT_EQ(At(frame, 592, 434), ColourOf(979 + '2'));
    EXPECT_EQ(At(frame, 609, 434), ColourOf(979 + '0'));
    tank->m_iTurnTimer = CTank::kTimerStopped;
    bed.Battle().m_pHud->m_iShownDelay = -1;
    frame = Draw();
    EXPECT_EQ(At(frame, 592, 434), 0);
    EXPECT_EQ(At(frame, 432, 407), 0);
}

TEST_F(BattleHudTest, BarsWindAndMarkers)
{
    tank->m_iMaxHp = 1000;
    tank->m_iHp = -500;
    tank->m_iHpWarn = 100;
    bed.Battle().m_pHud->m_iShownHp = 750;
    tank->m_iPowerLimit = 100;
    tank->m_iShotPower = 25;
    tank->m_iMovePerTurn = 100;
    tank->m_iMovePoints = 100;
    bed.Battle().m_iWind = -10;
    bed.Battle().m_iPowerMarkX = 300;
    auto frame = Draw();
    // Hit points: the bar to 160 px over the shown box to 240 px.
    EXPECT_EQ(At(frame, 226 + 159, 427), MakeColor565(183, 235, 91));
    EXPECT_EQ(At(frame, 226 + 200, 427), MakeColor565(71, 127, 51));
    EXPECT_EQ(At(frame, 226 + 240, 427), 0);
    // Power 25 of 100: 80 px.
    EXPECT_EQ(At(frame, 226 + 79, 445), MakeColor565(187, 23, 7));
    EXPECT_EQ(At(frame, 226 + 80, 445), 0);
    // Move points equal to one turn's: an empty bar.
    EXPECT_EQ(At(frame, 226, 465), 0);
    // Wind -10: 10 px left of x 74.
    EXPECT_EQ(At(frame, 64, 472), MakeColor565(103, 151, 75));
    EXPECT_EQ(At(frame, 74, 472), 0);
    EXPECT_EQ(At(frame, 300, 436), ColourOf(1037));
    EXPECT_EQ(At(frame, 226, 455), ColourOf(1038));

    tank->m_iMovePoints = 101;
    bed.Battle().m_iWind = 0;
    frame = Draw();
    EXPECT_EQ(At(frame, 226, 465), MakeColor565(207, 175, 111)) << "one point more: the rest over a full bar";
    EXPECT_EQ(At(frame, 226 + 4, 465), MakeColor565(143, 115, 63));
    EXPECT_EQ(At(frame, 64, 472), 0) << "no wind, no bar";
}

// No maximum hit points, power limit or move points per turn: nothing is divided by zero.
TEST_F(BattleHudTest, ZeroMaximaDrawNoBars)
{
    tank->m_iMaxHp = 0;
    tank->m_iPowerLimit = 0;
    tank->m_iMovePerTurn = 0;
    tank->m_iMovePoints = 0;
    const auto frame = Draw();
    EXPECT_EQ(At(frame, 226, 427), 0);
    EXPECT_EQ(At(frame, 226, 445), 0);
}

TEST_F(BattleHudTest, ItemSlotsDimWhereTheBattleForbidsThem)
{
    CServerData& data = bed.ServerData();
    data.m_aiItemSlot[0] = 5;
    data.m_aiItemSlot[1] = 26;
    data.m_aiItemSlot[2] = 99;   // no item of the battle: nothing
    data.m_byItemsOn = 1;
    bed.Battle().m_iItemSlotPick = 1;
    auto frame = Draw();
    EXPECT_EQ(At(frame, 204, 391), ColourOf(2404));
    EXPECT_EQ(At(frame, 232, 391), ColourOf(2436)) << "the picked slot's frame over its item";
    EXPECT_EQ(At(frame, 260, 391), 0);
    bed.Settings().m_iGameMode = 1;
    bed.Battle().m_iItemSlotPick = -1;
    frame = Draw();
    EXPECT_EQ(At(frame, 204, 391), AverageColor565(ColourOf(2404), 0)) << "power mode: item 5 is dim";
    EXPECT_EQ(At(frame, 232, 391), ColourOf(2425)) << "item 26 is one of the power mode's";
}

TEST_F(BattleHudTest, TheSpectatorsPanelIsDimAndShowsNoFigures)
{
    tank->m_iAngle = 45;
    tank->m_iTeam = 2;
    bed.Battle().m_bSpectating = 1;
    bed.Battle().m_pHud->m_iShownDelay = 7;
    const auto frame = Draw();
    const std::uint16_t dim = MakeColor565(30, 0, 0);
    EXPECT_EQ(At(frame, 147, 392), AverageColor565(ColourOf(1157), dim));
    EXPECT_EQ(At(frame, 432, 407), AverageColor565(ColourOf(1015 + '7'), dim));
    EXPECT_EQ(At(frame, 85, 445), 0);
    // An observer's team has no picture.
    tank->m_iTeam = CTank::kObserverTeam;
    EXPECT_EQ(At(Draw(), 147, 392), 0);
}

TEST_F(BattleHudTest, TheChatLineSlidesUpAndClosesAtOnce)
{
    CBattleHud& hud = *bed.Battle().m_pHud;
    CEditHost edit;
    edit.SetText("hi");
    edit.SetCaret(2);
    bed.Battle().m_bChatOpen = 1;
    hud.SlideChatLine(true);
    std::vector<int> rows;
    for (int i = 0; i < 6; ++i) {
        Draw(&edit);
        rows.push_back(edit.Y() - 5);
    }
    EXPECT_EQ(rows, (std::vector<int>{480, 475, 465, 460, 458, 458}));
    EXPECT_EQ(edit.X(), 153 + 12) << "the edit line sits at the caret";
    EXPECT_EQ(bed.Battle().m_bChatOpen, 1);
    hud.SlideChatLine(false);
    EXPECT_EQ(bed.Battle().m_bChatOpen, 0);
    edit.MoveWindow(0, 0, 10, 10);
    Draw(&edit);
    EXPECT_EQ(edit.Y(), 0) << "a closed line is not drawn";
}

}  // namespace
