// The turn cycle: the room master's set-up, the turn every client applies, the start and end of a turn,
// the countdowns of a turn start, the end of a shot with the second-shot hand-shake, a player out, and
// the weather and column starters.
#include <algorithm>
#include <cstdint>

#include "client/base/debug_print.h"
#include "client/battle/battle.h"
#include "client/battle/hazards.h"
#include "client/battle/map_objects.h"
#include "client/battle/relay_codec.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"

namespace {

constexpr int kMaxWind = 35;
constexpr int kWindSteps = 6;              // the wind moves 0..5 a set-up
constexpr int kFlipAfterFrom = 5, kFlipAfterSpread = 20;
constexpr int kFlipAtEdgeChance = 4;
constexpr int kStageEventChance = 5;
constexpr int kRainChance = 25;
constexpr int kDarknessChance = 50;
constexpr int kTornadoChance = 40;
constexpr int kFireWallChance = 20;
constexpr int kDropChance = 20;
constexpr int kBonusKinds = 10;            // bonus bytes from 10 on are always dropped
constexpr int kColumnMargin = 100, kColumnFrom = 50;     // column x = rand() % (width - 100) + 50
constexpr int kMeteorMargin = 200, kMeteorFrom = 100;    // meteor centre = rand() % (width - 200) + 100
constexpr int kMeteorNearTankChance = 3;
constexpr int kNearTankSpread = 51, kNearTankFrom = -20;  // x + rand() % 51 - 20
// Drawing slots until one holds a tank ends once every slot has come up; the generator's three bits
// used here cycle through every value well within this many draws.
constexpr int kSlotDrawLimit = 1 << 20;

constexpr std::uint32_t kBattleStartSeed = 1;   // the generator's state when the program starts
constexpr int kFifthTurnInARow = 4;        // the repeat count of a slot's fifth turn in a row
constexpr int kTurnTicks = 401;
constexpr int kSkipButton = 7;
constexpr std::uint16_t kPassOut = 0xFFFF;
constexpr int kPoisonDamage = 40, kPoisonDamageArmoured = 20;
constexpr std::uint8_t kPoisonArmourBit = 1 << 3;
constexpr int kSoundOwnTeamDead = 12, kSoundOtherDead = 13;
constexpr int kSoundTornado = 31, kSoundFireWall = 32;
constexpr int kBaseDelayConstant = 11;     // c11
constexpr int kNoTypeDelayExtra = 100;
// Bounds on the ticks run at once: falls end within a few dozen ticks, a shot within its flight cap.
constexpr int kSettleTickLimit = 2000;
constexpr int kSettleRounds = 4;
constexpr int kFinishTickLimit = 20000;

void Down(int& turns)
{
    if (turns > 0) --turns;
}

}  // namespace

// ---- state ----

void CBattle::ResetTurnState()
{
    // Whatever an earlier battle left in the battle's generator, every client starts this one from the
    // same state.
    m_Random.Seed(kBattleStartSeed);
    m_bStageEventArmed = 0;
    m_iWindDrift = 1;
    m_iWindFlipCountdown = 0;
    m_iReadyTicks = 0;
    m_byQuietSetup = 0;
    m_iDeferredBonus = 0;
    m_byJackpotEnabled = 1;
    m_iJackpotSlot = 0;
    m_iJackpotCount = 0;
    m_iLastTurnSlot = -1;
    m_iSameTurnCount = 0;
    m_iLeafTick = 0;
    m_TurnData = {};
    m_iTurnNumber = 0;
    m_iShotNumber = 0;
    m_bSimulating = 0;
    m_bSettling = 0;
    m_bSecondShotDue = 0;
    m_bEndReported = 0;
    m_Heard.clear();
    m_bDarknessLifted = 0;
    m_bTornadoIdle = m_bFireWallIdle = 0;
    m_bMapEventActive = 0;
    m_iRainTurns = m_iTintTurns = m_iTornadoTurns = m_iFireWallTurns = 0;
}

int CBattle::LivingTanks() const
{
    int living = 0;
    for (const CTank* tank = FirstTank(); tank; tank = NextTank(tank))
        if (InPlay(*tank)) ++living;
    return living;
}

void CBattle::ShowStagePalette()
{
    if (m_Ports.pScreen) m_Ports.pScreen->SetPalette(WhiteMode() ? m_aStagePaletteFx : m_aStagePalette);
}

int CBattle::SlotWithTankFrom(int from) const
{
    for (int i = 0; i < kSlots; ++i) {
        const int slot = ((from + i) % kSlots + kSlots) % kSlots;
        if (Tank(slot)) return slot;
    }
    return -1;
}

int CBattle::NearTankX(const CTank& tank, platform::RandomGenerator& random) const
{
    const int x = tank.m_iX + random.Next() % kNearTankSpread + kNearTankFrom;
    // 0 would mean "none" and the turn data holds no negative x: kept on the stage.
    return std::clamp(x, 1, std::max(m_pTerrain->Width() - 1, 1));
}

// ---- set-up ----

void CBattle::OnSetupRequest(std::span<const std::uint8_t> body)
{
    if (body.empty()) return;
    int bonus = body[0];
    if (m_byQuietSetup && bonus != 0) m_iDeferredBonus = bonus;
    if (!ServerData().m_bIAmMaster) return;
    if (m_iDeferredBonus != 0 && !m_byQuietSetup) {
        DebugPrint("deferred bonus %d instead of %d\n", m_iDeferredBonus, bonus);
        bonus = m_iDeferredBonus;
        m_iDeferredBonus = 0;
    }
    SendTurnSetup(bonus);
}

void CBattle::SendTurnSetup(int bonus)
{
    // The quiet flag, the drop count, the kept bonus and the jackpot flag change when the turn comes
    // back (ApplyTurnInfo), on every client alike.
    CTurnData setup;
    setup.iWind = m_iWind;
    if (m_byQuietSetup) {
        const auto body = setup.Encode();
        Send(C_PLAY_SETUP, body);
        return;
    }
    platform::RandomGenerator& random = m_LocalRandom;
    const CServerData& data = ServerData();
    const int kind = Settings().m_byStageEvent;
    const int width = m_pTerrain->Width();
    const int living = LivingTanks();

    const bool stageEvent = (kind == 1 || kind == 2) && random.Next() % kStageEventChance == 0;

    const auto flipDrift = [&] {
        m_iWindFlipCountdown = random.Next() % kFlipAfterSpread + kFlipAfterFrom;
        m_iWindDrift = -m_iWindDrift;
    };
    int wind = m_iWind + random.Next() % kWindSteps * m_iWindDrift;
    if (wind < -kMaxWind || wind > kMaxWind) {
        wind = std::clamp(wind, -kMaxWind, kMaxWind);
        if (random.Next() % kFlipAtEdgeChance == 0) flipDrift();
    }
    if (--m_iWindFlipCountdown <= 0) flipDrift();
    setup.iWind = wind;

    if (m_iRainTurns == 0 && random.Next() % kRainChance == 0) setup.iRainTurns = living + 1;
    if (data.m_wStage != 0 && m_iTintTurns == 0 && random.Next() % kDarknessChance == 0) setup.iDarkTurns = living + 1;

    const int columnRange = width - kColumnMargin;
    if (m_iTornadoTurns == 0 && !Tornado() && random.Next() % kTornadoChance == 0 && columnRange > 0) {
        setup.iTornadoX = random.Next() % columnRange + kColumnFrom;
        setup.iTornadoTurns = living + 1;
    }
    if (m_iFireWallTurns == 0 && !FireWall()) {
        const int r = random.Next() % kFireWallChance;
        if ((r == 0 || data.m_wStage == 0) && columnRange > 0) {
            setup.iFireWallX = random.Next() % columnRange + kColumnFrom;
            setup.iFireWallTurns = living + 1;
        }
    }

    if (!(bonus != 0 && m_byJackpotEnabled) && bonus < kBonusKinds && random.Next() % kDropChance == 0 &&
        data.m_byItemsOn != 0 && m_iJackpotCount < 2 * data.m_byPlayerCount) {
        const int slot = SlotWithTankFrom(m_iJackpotSlot);
        if (slot >= 0) {
            m_iJackpotSlot = (slot + 1) % kSlots;
            setup.iDropX = NearTankX(*Tank(slot), random);
        }
    }

    if (stageEvent && kind == 2) {
        setup.iEventValue = random.Next();
    } else if (stageEvent) {
        if (random.Next() % kMeteorNearTankChance != 0) {
            if (width > kMeteorMargin) setup.iEventValue = random.Next() % (width - kMeteorMargin) + kMeteorFrom;
        } else if (FirstTank()) {
            int slot = random.Next() % kSlots;
            for (int draws = 1; !Tank(slot) && draws < kSlotDrawLimit; ++draws) slot = random.Next() % kSlots;
            if (const CTank* tank = Tank(slot)) setup.iEventValue = NearTankX(*tank, random);
        }
    }

    if ((bonus != 0 && m_byJackpotEnabled) || bonus >= kBonusKinds) {
        setup.iBonusKind = bonus;
        if (width > 0) setup.iBonusX = random.Next() % width;
    }
    const auto body = setup.Encode();
    Send(C_PLAY_SETUP, body);
}

// ---- turn ----

bool CBattle::ApplyTurnInfo(std::span<const std::uint8_t> body)
{
    const std::optional<CTurnData> turn = CTurnData::Parse(body);
    if (!turn) return false;
    // The turn before is over on every client now, also where it ended without this client hearing of
    // it (a turn passed or an item that ended it): its events run with no turn tank everywhere.
    EndTurnOfTurnTank();
    m_bSimulating = 0;
    ResetSecondShot();
    // The turn and its events start from the same battle on every client, as a shot does: a tank still
    // falling here, each client at its own point of the fall, falls on to its end first (meeting the mines
    // and boxes in its way where every client meets them), then what was heard applies.
    SettleTanksForSimulation();

    // The room master's set-up values, as the room master keeps them: a set-up after a quiet one is
    // full; a full one that places or starts something, or that finds a column on the field, makes the
    // next one quiet.
    if (m_byQuietSetup)
        m_byQuietSetup = 0;
    else
        m_byQuietSetup = turn->PlacesSomething() || Tornado() || FireWall() ? 1 : 0;
    if (turn->iDropX != 0) ++m_iJackpotCount;
    if (turn->iBonusKind != 0) {
        m_iDeferredBonus = 0;
        m_byJackpotEnabled = 0;
    }

    ++m_iTurnNumber;
    m_iWind = turn->iWind;
    if (turn->iRainTurns != 0) StartRain(turn->iRainTurns);
    if (turn->iDarkTurns != 0) StartDarkness(turn->iDarkTurns);
    m_TurnData = *turn;
    if (!RunPendingEvent(0)) StartTurn(turn->iSlot);
    return true;
}

void CBattle::EndTurnOfTurnTank()
{
    if (!m_pTurnTank) return;
    m_pTurnTank->m_bHasTurn = 0;
    m_pTurnTank->m_iTurnTimer = CTank::kTimerStopped;
    m_pTurnTank = nullptr;
}

void CBattle::StartTurn(int slot)
{
    m_bTornadoIdle = m_bFireWallIdle = 1;
    m_iSameTurnCount = slot == m_iLastTurnSlot ? m_iSameTurnCount + 1 : 0;
    m_iLastTurnSlot = slot;
    if (m_iSameTurnCount == kFifthTurnInARow) {
        LeaveBattle();
        if (m_Ports.pScreen) m_Ports.pScreen->Close();
        return;
    }
    EndTurnCountdowns();
    EndTurnOfTurnTank();

    CTank* own = m_pMyTank;
    const auto passOut = [this] {
        const std::uint8_t pass[] = {kPassOut >> 8, kPassOut & 0xFF};
        Send(C_PLAY_PASS, pass);
        Send(C_PLAY_DEAD);
    };
    CTank* tank = Tank(slot);
    m_pTurnTank = tank;
    if (!tank) {
        if (slot != ServerData().m_iMySlot)
            Send(C_PLAY_DEAD);
        else
            passOut();
        return;
    }
    tank->m_iMoveRelays = 0;
    // A tank that fell out of the world is out as a dead one is.
    if (tank->m_bDead || tank->m_bRemoved) {
        if (tank == own) passOut();
        return;
    }
    tank->m_bCanAct = 1;
    tank->m_iShotPower = 0;
    tank->m_bHasTurn = 1;
    tank->m_iTurnTimer = kTurnTicks;
    tank->m_iMoveRelayCount = 0;
    tank->m_bItemShotArmed = 0;
    tank->m_bFireShot = tank->m_bGasShot = 0;
    tank->m_bItemUsed = ServerData().m_byItemsOn == 0 ? 1 : 0;
    tank->m_iArmedItem = -1;
    for (int* turns : {&tank->m_iShieldTurns, &tank->m_iInvisibleTurns, &tank->m_iAngleLockTurns,
                       &tank->m_iImmobileTurns, &tank->m_iHalfPowerTurns, &tank->m_iFlipTurns, &tank->m_iWaveTurns,
                       &tank->m_iLookAlikeTurns})
        Down(*turns);
    if (tank->m_iDarkTurns > 0 && --tank->m_iDarkTurns == 0 && tank == own && m_iTintTurns == 0) ShowStagePalette();
    Down(tank->m_iPowerShotTurns);
    Down(tank->m_iDoubleMoveTurns);
    if (tank->m_iImmobileTurns > 0)
        tank->m_iMovePoints = 0;
    else
        tank->m_iMovePoints = tank->m_iDoubleMoveTurns > 0 ? 2 * tank->m_iMovePerTurn : tank->m_iMovePerTurn;
    EnableButton(kSkipButton, tank == own ? 1 : 0);
    const bool seen = !Darkness() || tank == own || (own && tank->m_iTeam == own->m_iTeam);
    if (m_bCameraFollow && !(own && own->m_iLookAlikeTurns) && seen)
        m_pTerrain->SetCameraTarget(tank->m_iX, tank->m_iY, 0);
}

void CBattle::EndTurnCountdowns()
{
    const CTank* own = m_pMyTank;
    Down(m_iRainTurns);
    if (m_iTintTurns > 0 && --m_iTintTurns == 0 && !(own && own->m_iDarkTurns)) ShowStagePalette();
    Down(m_iFireWallTurns);
    Down(m_iTornadoTurns);
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) {
        tank->m_bShielded = 0;
        tank->m_bFired = 0;
        Down(tank->m_iItem22Turns);
        Down(tank->m_iWeatherGuardTurns);
        if (tank->m_iItem23Turns != 0) --tank->m_iItem23Turns;
        tank->m_bTornadoPass = 0;
        if (!tank->m_bPoisoned) continue;
        if (InPlay(*tank) && -tank->m_iHp > tank->m_iHpWarn) {
            tank->SetAnim(CTank::kPoisoned, 0);
            // The same rule as every harm: hit points that reach 0 put the tank out.
            HurtTank(*tank, (tank->m_byArmour & kPoisonArmourBit) ? kPoisonDamageArmoured : kPoisonDamage);
        } else {
            tank->m_bPoisoned = 0;
        }
    }
    StepGroundHazards();
}

// ---- end of a shot ----

void CBattle::EndShot(int sub, int hit)
{
    if (m_Ports.pTurns) {
        m_Ports.pTurns->EndShot(sub, hit);
        return;
    }
    if (hit && HandOnShotMark(sub)) return;
    CTank* turn = m_pTurnTank;
    CTank* own = m_pMyTank;

    if (turn && turn->m_bDoubleShot && hit) {
        // Each client waits for the hand-shake at its own pace: the first shot's falls run meanwhile, as
        // any ticks do, and what is heard waits for the end of the second shot.
        EndSimulation();
        if (turn == own)
            SendRelay(CRelayEncoder(RoomNumber()).SecondShot(turn->m_bDead || turn->m_bRemoved).Bytes());
        MeetSecondShotHalf(kFirstShotEnded);
        return;
    }

    int delay = 0;
    if (own) {
        delay = !hit && own->m_iType == 0 ? m_GameData.m_aiGameDat[kBaseDelayConstant] + kNoTypeDelayExtra
                                          : own->ComputeDelay();
    }
    EndSimulation();
    if (turn) turn->m_bHasTurn = 0;
    m_pTurnTank = nullptr;
    if (turn && turn == own) {
        std::uint8_t body[2];
        CBodyWriter writer(body, sizeof body);
        writer.PutU16(static_cast<std::uint16_t>(std::clamp(delay, 0, 0xFFFF)));
        Send(hit ? C_PLAY_SHOTEND : C_PLAY_PASS, {writer.Data(), writer.Size()});
        own->m_iTurnTimer = CTank::kTimerStopped;
    } else {
        // Another player's shot, or the turn's events (the meteor shower ends with no turn tank).
        m_iReadyTicks = 1;
    }
}

void CBattle::EndSimulation()
{
    if (m_bSimulating) m_bSettling = 1;
    m_bSimulating = 0;
}

void CBattle::MeetSecondShotHalf(int half)
{
    CTank* own = m_pMyTank;
    if (!own) return;
    int& mark = own->m_bSecondShotReady;
    if (mark == kNoHalf || mark == half) {
        mark = half;
        return;
    }
    // Both halves: the shooter's word is the half that is not the end here.
    const int word = half == kFirstShotEnded ? mark : half;
    mark = kNoHalf;
    if (word == kShooterOutHeard) {
        // No second shot: every client reports ready once its first shot has ended.
        m_iReadyTicks = 1;
        return;
    }
    // The end here may come inside the last impact, before its crater and damage: the second shot goes
    // when the tick is over (Tick), or at once when the word came between ticks.
    m_bSecondShotDue = 1;
}

bool CBattle::AwaitingSecondShot() const { return m_pMyTank && m_pMyTank->m_bSecondShotReady == kFirstShotEnded; }

void CBattle::ResetSecondShot()
{
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) tank->m_bSecondShotReady = kNoHalf;
    m_bSecondShotDue = 0;
}

void CBattle::FireSecondShot()
{
    m_bSecondShotDue = 0;
    CTank* shooter = m_pTurnTank;
    if (!shooter) return;
    // The first shot's last impact is over; the falls and meetings it started run to their end here, as
    // on a client whose word came later and ran them as ticks. What was heard since the first shot's fire
    // still waits: it applies where the second shot has ended.
    SettleTicks();
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) tank->m_bShielded = 0;
    SnapTanksToGround();
    shooter->m_bDoubleShot = 0;
    shooter->SetAnim(CTank::kFiring, 1);
    BeginShot(*shooter);
}

void CBattle::BeginShot(CTank& shooter)
{
    // The firing animation advances on the next tick on every client, whatever phase each was in, so
    // the shot leaves on the same tick everywhere.
    shooter.m_bAnimPhase = 1;
    m_bSimulating = 1;
    m_bSettling = 0;
    ++m_iShotNumber;
    if (m_Ports.pScreen) m_Ports.pScreen->ReportDigest(m_iShotNumber, Digest());
}

void CBattle::FinishBattle()
{
    if (m_bEndReported || !m_pTerrain->HasStage()) return;
    m_bEndReported = 1;
    // The game is over: the rest runs for the digest alone, so nothing goes to the server, nothing is
    // played and no key is read.
    const CBattlePorts ports = m_Ports;
    m_Ports.pSink = nullptr;
    m_Ports.pSound = nullptr;
    m_Ports.pKeys = nullptr;
    for (int tick = 0; tick < kFinishTickLimit && SimulationRunning(); ++tick) Tick();
    SettleAll();
    m_Ports = ports;
    if (m_Ports.pScreen) m_Ports.pScreen->ReportEndDigest(Digest());
}

// ---- players ----

void CBattle::OnPlayerDead(int slot)
{
    CTank* tank = Tank(slot);
    if (!tank) return;
    if (HoldingHeard()) {
        m_Heard.push_back({slot, 1, 0, 0, 0});
    } else {
        MarkDead(*tank);
    }
    if (tank->IsObserver()) return;
    const CTank* own = m_pMyTank;
    PlaySound(own && tank->m_iTeam == own->m_iTeam ? kSoundOwnTeamDead : kSoundOtherDead);
}

bool CBattle::IsDeathHeard(int slot) const
{
    const CTank* tank = Tank(slot);
    if (!tank) return false;
    const std::uint8_t pending = PendingDeaths();
    if ((pending & (1u << slot)) != 0 || tank->m_bDead || tank->m_iAnim == CTank::kDead) return true;
    // A boss's death heard during a shot takes its living team mates with it once the shot is over: their
    // deaths count as heard from then on.
    for (int other = 0; other < kSlots; ++other) {
        if ((pending & (1u << other)) == 0) continue;
        if (const CTank* boss = Tank(other); boss && BossRuleTakes(*boss, *tank)) return true;
    }
    return false;
}

bool CBattle::BossRuleTakes(const CTank& fallen, const CTank& mate)
{
    return fallen.m_iEmote >= 0 && &mate != &fallen && mate.m_iTeam == fallen.m_iTeam && InPlay(mate);
}

void CBattle::MarkDead(CTank& tank)
{
    tank.SetAnim(CTank::kDead, 1);
    tank.m_bDead = 1;
    ApplyBossRule(tank);
}

void CBattle::ApplyBossRule(const CTank& boss)
{
    // Every client applies it where it applies the boss's death, so the team mates' hit points and
    // states agree everywhere; each mate's own client reports its death.
    for (CTank* mate = FirstTank(); mate; mate = NextTank(mate)) {
        if (!BossRuleTakes(boss, *mate)) continue;
        mate->m_iHp = 0;
        MarkDead(*mate);
        if (mate == m_pMyTank) Send(C_PLAY_DEAD);
    }
}

std::uint8_t CBattle::PendingDeaths() const
{
    std::uint8_t slots = 0;
    for (const CHeard& h : m_Heard)
        if (h.bDeath) slots |= static_cast<std::uint8_t>(1u << h.iSlot);
    return slots;
}

bool CBattle::HoldingHeard() const { return SimulationRunning() || m_bSettling || AwaitingSecondShot(); }

void CBattle::ApplyHeard()
{
    std::vector<CHeard> heard;
    heard.swap(m_Heard);
    for (const CHeard& h : heard) {
        CTank* tank = Tank(h.iSlot);
        if (!tank) continue;
        if (h.bDeath)
            MarkDead(*tank);
        else if (!tank->m_bLocal)
            ApplyPosition(*tank, h.iX, h.iY, h.bFacingRight);
    }
}

bool CBattle::Settled() const
{
    for (const CTank* tank = FirstTank(); tank; tank = NextTank(tank))
        if (!tank->IsSettled()) return false;
    for (CDrawObject* o = m_pWorld->First(); o; o = m_pWorld->Next(o)) {
        if (o->m_bFinished) continue;
        switch (o->m_nType) {
        case worldtype::kGroundObject:
            if (static_cast<CGroundObject*>(o)->WillAct()) return false;
            break;
        case worldtype::kGasCloud:
        case worldtype::kGroundFire:
            if (!static_cast<CAreaHazard*>(o)->Rests()) return false;
            break;
        case worldtype::kColumn:
            if (static_cast<CColumnObject*>(o)->AppearsAlone()) return false;
            break;
        default: break;
        }
    }
    return true;
}

void CBattle::SettleTicks()
{
    for (int tick = 0; tick < kSettleTickLimit && !Settled(); ++tick) m_pWorld->TickAll();
}

void CBattle::ReachSettledPoint()
{
    ApplyHeard();
    // A position applied may put a tank over a gap: it settles next, and what is heard meanwhile waits.
    m_bSettling = Settled() ? 0 : 1;
}

void CBattle::SettleAll()
{
    for (int round = 0; round < kSettleRounds; ++round) {
        SettleTicks();
        if (!m_bSettling && m_Heard.empty()) return;
        ReachSettledPoint();
    }
}

void CBattle::SettleTanksForSimulation()
{
    SettleAll();
    SnapTanksToGround();
}

// ---- weather and columns ----

void CBattle::StartRain(int turns) { m_iRainTurns = turns; }

void CBattle::StartDarkness(int turns)
{
    m_iTintTurns = turns;
    m_bDarknessLifted = 0;
    ShowStagePalette();
}

void CBattle::StartFireWall(int turns, int x)
{
    if (m_Ports.pTurns)
        m_Ports.pTurns->StartFireWall(turns, x);
    else
        StartColumn(false, turns, x, 0);
}

void CBattle::StartTornado(int turns, int x)
{
    if (m_Ports.pTurns)
        m_Ports.pTurns->StartTornado(turns, x);
    else
        StartColumn(true, turns, x, 0);
}

void CBattle::StartColumn(bool tornado, int turns, int x, int justPlaced)
{
    // The turns count even when one of its kind already stands: the standing one lasts them.
    (tornado ? m_iTornadoTurns : m_iFireWallTurns) = turns;
    PlaySound(tornado ? kSoundTornado : kSoundFireWall, 1);
    if (tornado)
        SpawnTornado(x, justPlaced);
    else
        SpawnFireWall(x, justPlaced);
}
