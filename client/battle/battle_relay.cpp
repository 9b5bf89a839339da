// The relay messages as every client receives them (the sender's own echo included), and the items: what
// a used item does, the item shot's fire, the item thief.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/base/game_settings.h"
#include "client/battle/battle.h"
#include "client/battle/map_objects.h"
#include "client/battle/relay_codec.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"

namespace {

constexpr int kItemSlots = 4;
constexpr int kMaxItemId = 36;
constexpr int kWeatherTurnsConstant = 2;   // c2: turns of the weather an item starts
constexpr int kThiefItem = 23;
constexpr int kEavesdropItem = 22;

// Item indexes with an effect of their own when used.
enum UsedItem {
    kSmallHeal = 0,
    kBigHeal = 1,
    kTeamHeal = 3,
    kShield = 4,
    kInvisible = 5,
    kFireShot = 15,
    kGasShot = 16,
    kDoubleMove = 17,
    kRain = 19,
    kDarkness = 20,
    kEavesdrop = kEavesdropItem,
    kThief = kThiefItem,
    kSecondShot = 24,
    kPowerShots = 25,
    kWindTurn = 26,
    kWeatherGuard = 27,
    kTornadoPass = 35,
};

void Flash(CTank& tank, int item)
{
    tank.m_iArmedItem = item;
    tank.m_iItemFlash = 1;
    tank.SetAnim(CTank::kItemUsed, 0);
}

// Hit points are kept negated: a heal lowers the value, never below minus the maximum.
void Heal(CTank& tank, int amount)
{
    tank.m_iHp = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(tank.m_iHp) - amount,
                                                         -static_cast<std::int64_t>(tank.m_iMaxHp)));
    tank.ShowDamage(amount, 1);
}

}  // namespace

void CBattle::OnRelayMessage(std::uint16_t id, std::span<const std::uint8_t> body)
{
    if (id != S_PLAY_RELAY && id != S_PLAY_ITEMRELAY) return;
    const std::optional<CReceivedRelay> received = UnscrambleRelay(body, CurrentSettings().relayTable);
    if (!received) return;
    CTank* tank = Tank(received->iSlot);
    if (!tank) return;
    const std::optional<CRelayMessage> relay = CRelayDecoder(RoomNumber()).Decode(received->body.Bytes());
    if (!relay) return;
    // 106 travels only as an item relay, every other sub-code only as a relay.
    if ((relay->iCode == kRelayItemUse) != (id == S_PLAY_ITEMRELAY)) return;
    switch (relay->iCode) {
    case kRelaySecondShotOut: MeetSecondShotHalf(kShooterOutHeard); return;
    case kRelaySecondShot: OnSecondShotRelay(); return;
    case kRelayPosition: OnPositionRelay(*tank, *relay); return;
    case kRelaySteal: ShowItemStolen(*tank); return;
    case kRelayItemShot: OnItemShotFired(*tank, *relay); return;
    case kRelayItemUse: OnItemUsed(*tank, *relay); return;
    case kRelayFire: OnFireRelay(*tank, *relay); return;
    case kRelayWalk:
        // The tank's own client walks it itself.
        if (!tank->m_bLocal) tank->m_iTargetX = relay->iX;
        return;
    default: return;
    }
}

void CBattle::OnPositionRelay(CTank& tank, const CRelayMessage& relay)
{
    if (tank.m_bLocal) return;
    if (HoldingHeard()) {
        m_Heard.push_back({TankSlot(&tank), 0, relay.iX, relay.iY, relay.bFacingRight});
        return;
    }
    ApplyPosition(tank, relay.iX, relay.iY, relay.bFacingRight);
}

void CBattle::ApplyPosition(CTank& tank, int x, int y, int facingRight)
{
    tank.m_iX = tank.m_iTargetX = x;
    tank.m_bFacingRight = facingRight != 0 ? 1 : 0;
    // A tank out of the world stays out, at its row, wherever its fall here took it.
    if (tank.m_bRemoved) return;
    tank.m_iY = y;
    if (tank.m_iY > CTank::kLastWorldRow) {
        tank.LeaveWorld();
        return;
    }
    // Its own client met the mines and boxes here in a tick; this client meets them now, before another
    // message of the same update moves the tank on.
    std::vector<CGroundObject*> objects;
    for (CDrawObject* o = m_pWorld->First(); o; o = m_pWorld->Next(o))
        if (o->m_nType == worldtype::kGroundObject && !o->m_bFinished) objects.push_back(static_cast<CGroundObject*>(o));
    for (CGroundObject* object : objects) object->Meet(tank);
}

void CBattle::OnFireRelay(CTank& tank, const CRelayMessage& relay)
{
    SettleTanksForSimulation();
    ResetSecondShot();
    tank.m_iStepFraction = 0;
    tank.m_bItemShotArmed = 0;
    tank.m_bFired = 1;
    tank.m_iX = tank.m_iTargetX = relay.iX;
    tank.m_iY = relay.iY;
    tank.m_bFirstWeapon = relay.bFirstWeapon != 0 ? 1 : 0;
    tank.m_bFacingRight = relay.bFacingRight != 0 ? 1 : 0;
    tank.m_iShotAngle = relay.iAngle;
    tank.m_iShotPower = relay.iPower;
    tank.m_bRageShot = relay.bRage != 0 ? 1 : 0;
    tank.SetAnim(CTank::kFiring, 1);
    BeginShot(tank);
}

void CBattle::OnSecondShotRelay()
{
    // The shot's own end here came first: the second shot goes now; else it goes once that end's tick is
    // over.
    MeetSecondShotHalf(kSecondShotHeard);
    if (m_bSecondShotDue) FireSecondShot();
}

CTank* CBattle::Thief() const
{
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank))
        if (InPlay(*tank) && tank->m_iItem23Turns != 0) return tank;
    return nullptr;
}

void CBattle::StealItem(CTank& thief, const CRelayMessage& relay)
{
    if (&thief == m_pMyTank) {
        thief.GetItem(relay.iItem);
        SendRelay(CRelayEncoder(RoomNumber()).Steal(relay.byItemWire).Bytes());
    } else if (m_pMyTank) {
        // The user's item went to the thief: the user may act again.
        m_pMyTank->m_bCanAct = 1;
    }
    Flash(thief, kThiefItem);
    if (m_bCameraFollow) m_pTerrain->SetCameraTarget(thief.m_iX, thief.m_iY, 0);
}

void CBattle::ShowItemStolen(CTank& thief) { Flash(thief, kThiefItem); }

void CBattle::OnItemShotFired(CTank& tank, const CRelayMessage& relay)
{
    if (CTank* thief = Thief()) {
        StealItem(*thief, relay);
        CTank* own = m_pMyTank;
        if (own && own->m_bHasTurn) {
            own->SendPosition(own->m_iY);
            EndShot(0, 0);
        }
        return;
    }
    // As for a weapon's fire: a tank still walking or falling here, each client at its own point of the
    // move, settles first, so the item flies over the same tanks on every client.
    SettleTanksForSimulation();
    ResetSecondShot();
    tank.m_bItemShotArmed = 1;
    tank.m_iX = tank.m_iTargetX = relay.iX;
    tank.m_iY = relay.iY;
    tank.m_iArmedItem = relay.iItem;
    tank.m_bFacingRight = relay.bFacingRight != 0 ? 1 : 0;
    tank.m_iShotAngle = relay.iAngle;
    tank.m_iShotPower = relay.iPower;
    tank.SetAnim(CTank::kFiring, 1);
    BeginShot(tank);
}

void CBattle::OnItemUsed(CTank& sender, const CRelayMessage& relay)
{
    CTank* own = m_pMyTank;
    if (CTank* thief = Thief()) {
        StealItem(*thief, relay);
        if (own && own->m_bHasTurn) own->SendPosition(own->m_iY);
        return;
    }
    const int item = relay.iItem;
    sender.m_bItemUsed = 1;
    sender.m_iArmedItem = item;
    if (item != kEavesdropItem && item != kThiefItem) Flash(sender, item);

    const gametables::ItemRecord record = m_GameData.ReadItemRecord(item);
    const int value = record.value;
    const int weatherTurns = m_GameData.m_aiGameDat[kWeatherTurnsConstant];
    const auto team = [&](auto&& act) {
        for (CTank* tank = FirstTank(); tank; tank = NextTank(tank))
            if (InPlay(*tank) && tank->m_iTeam == sender.m_iTeam) act(*tank);
    };
    switch (item) {
    case kSmallHeal: Heal(sender, sender.m_iMaxHp / 5); break;
    case kBigHeal: Heal(sender, static_cast<int>(static_cast<std::int64_t>(sender.m_iMaxHp) * 4 / 10)); break;
    case kTeamHeal:
        team([&](CTank& tank) {
            Heal(tank, tank.m_iMaxHp / 5);
            Flash(tank, item);
        });
        break;
    case kShield: sender.m_iShieldTurns = value; break;
    case kInvisible: sender.m_iInvisibleTurns = value; break;
    case kFireShot: sender.m_bFireShot = 1; break;
    case kGasShot: sender.m_bGasShot = 1; break;
    case kDoubleMove:
        sender.m_iDoubleMoveTurns = value;
        sender.m_iMovePoints = sender.m_iImmobileTurns > 0 ? 0 : 2 * sender.m_iMovePerTurn;
        break;
    case kRain: StartRain(weatherTurns); break;
    case kDarkness: StartDarkness(weatherTurns); break;
    case kEavesdrop: team([&](CTank& tank) { tank.m_iItem22Turns = value; }); break;
    case kThief: sender.m_iItem23Turns = value; break;
    case kSecondShot: sender.m_bDoubleShot = 1; break;
    case kPowerShots: sender.m_iPowerShotTurns = value; break;
    case kWindTurn: m_iWind = -m_iWind; break;
    case kWeatherGuard:
        team([&](CTank& tank) {
            tank.m_iWeatherGuardTurns = value;
            Flash(tank, item);
        });
        if (own && own->m_iTeam == sender.m_iTeam && m_iTintTurns != 0) {
            m_bDarknessLifted = 1;
            ShowStagePalette();
        }
        break;
    case kTornadoPass: sender.m_bTornadoPass = 1; break;
    default: break;   // shell items act when their shot lands
    }

    if (!record.endsTurn) return;
    if (&sender == own) {
        // Where the tank stands goes first; the delay is taken while the timer still counts.
        sender.SendPosition(sender.m_iY);
        const int delay = sender.ComputeDelay();
        sender.m_bHasTurn = 0;
        sender.m_iTurnTimer = CTank::kTimerStopped;
        std::uint8_t body[2];
        CBodyWriter writer(body, sizeof body);
        writer.PutU16(static_cast<std::uint16_t>(std::clamp(delay, 0, 0xFFFF)));
        Send(C_PLAY_SHOTEND, {writer.Data(), writer.Size()});
    } else {
        Send(C_PLAY_READY);
    }
}

void CBattle::UseItem(int slot)
{
    if (slot < 0 || slot >= kItemSlots) return;
    const int id = ServerData().m_aiItemSlot[slot];
    CTank* own = m_pMyTank;
    if (id < 1 || id > kMaxItemId || !own) return;
    const int item = id - 1;
    own->m_bItemUsed = 1;
    const CTank* thief = Thief();
    const gametables::ItemRecord record = m_GameData.ReadItemRecord(item);
    if (own == m_pTurnTank) own->m_bCanAct = record.endsTurn && !record.shellItem ? 0 : 1;
    if (!record.shellItem || thief) {
        Send(C_PLAY_ITEMRELAY, CRelayEncoder(RoomNumber()).ItemUse(item).Bytes());
        return;
    }
    CTank* shooter = m_pTurnTank ? m_pTurnTank : own;
    shooter->m_bItemShotArmed = 1;
    shooter->m_iArmedItem = item;
}
