/*
 * Plays a whole battle between several clients and one server in a single process, then plays what
 * the master's client heard back on one client alone. In each step the clients take their inboxes,
 * press the script's keys and tick; what they sent then goes to the server, whose answers fill the
 * inboxes for the next step. The live battle and the replay share the same start-up and the same
 * message delivery, so their digests can be compared shot by shot. The replay has no server and no
 * keys: the recorded messages and their ticks are all that drives it.
 */
#include "tests/battle/replay_harness.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "client/base/game_settings.h"
#include "client/battle/shell.h"
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "platform/window_messages.h"

namespace replay {

using battlebed::BattleBed;
using battlebed::BedTurns;
using battlebed::RecordingScreen;
using battlebed::SentFrame;

// The order matters: stage and game data come first, then the players and the bag, and only then
// are the tanks created from them. The battle's own fields are set last, since they need the
// finished tanks.
void StartBattle(BattleBed& bed, const BattleSetup& setup, int ownSlot, bool replay)
{
    EXPECT_TRUE(bed.LoadStage());
    if (setup.gameData) {
        datagen::GameDataSet data = datagen::DefaultGameDataSet();
        setup.gameData(data);
        bed.WriteGameData(data);
    }
    CServerData& data = bed.ServerData();
    for (const Player& p : setup.players) {
        bed.AddPlayer(p.slot, p.type, p.x, p.team);
        // Just the own player's items go in, because the server data holds a single bag: this
        // client's.
        if (p.slot == ownSlot) std::copy(p.items.begin(), p.items.end(), data.m_aiItemSlot);
    }
    data.m_wStage = setup.stage;
    data.m_byItemsOn = 1;
    // A replay draws nothing of its own: the set-ups it saw are in its frames.
    data.m_bIAmMaster = !replay && ownSlot == setup.master ? 1 : 0;
    bed.Settings().m_byStageEvent = setup.stageEvent;
    EXPECT_TRUE(bed.CreatePlayers(ownSlot));
    CBattle& battle = bed.Battle();
    // No keys are pressed in a replay, so the own tank is not treated as locally played; its moves
    // have to come from the recorded messages.
    if (replay && battle.m_pMyTank) battle.m_pMyTank->m_bLocal = 0;
    // Bit n of bossMask stands for slot n, so a mask of 5 picks slots 0 and 2.
    for (const Player& p : setup.players)
        if (setup.bossMask & (1 << p.slot)) battle.Tank(p.slot)->m_iEmote = p.team;
    // What the play screen's set-up starts the battle with.
    battle.m_bStageEventArmed = 1;
    battle.m_iWind = 0;
    battle.m_iWindDrift = 1;
    battle.m_iWindFlipCountdown = 10;
    battle.m_iJackpotSlot = 0;
    battle.m_bTurnArmed = 1;
    if (setup.stageEvent == 3) battle.PlaceRandomMines();
    // Seeded after the rest of the start-up, so later draws from this generator begin at the same
    // point for the same masterSeed.
    battle.m_LocalRandom.Seed(setup.masterSeed);
}

void Deliver(CBattle& battle, std::uint16_t id, std::span<const std::uint8_t> body)
{
    switch (id) {
    case S_PLAY_SETUP: battle.OnSetupRequest(body); return;
    case S_PLAY_TURN:
        // A refused turn message leaves the shot tank and the armed flag as they were.
        if (!battle.ApplyTurnInfo(body)) return;
        battle.m_pShotTank = nullptr;
        battle.m_bTurnArmed = 1;
        return;
    case S_PLAY_DEAD:
        if (!body.empty()) battle.OnPlayerDead(body[0]);
        return;
    case S_PLAY_RELAY:
    case S_PLAY_ITEMRELAY: battle.OnRelayMessage(id, body); return;
    case S_PLAY_GAMEOVER: battle.FinishBattle(); return;
    default: return;
    }
}

// ---- the live battle ----

namespace {

// Where a shot of this power from the tank comes down, roughly (the player's eye, not the battle's walk).
int LandingX(const CBattle& battle, const CTank& tank, int power)
{
    const CShell::Velocity v = CShell::StartVelocity(tank.m_iShotAngle, power);
    // Counted in hundredths of a pixel, from 12 pixels ahead of the tank and 20 above it. A tank
    // at (900, 700) facing right starts its shot at 91200, 68000.
    std::int64_t x = (tank.m_bFacingRight ? tank.m_iX + 12 : tank.m_iX - 12) * 100LL;
    std::int64_t y = (tank.m_iY - 20) * 100LL;
    std::int64_t vx = v.vx, vy = v.vy;
    const CTerrain& terrain = *battle.m_pTerrain;
    for (int tick = 0; tick < 2000; ++tick) {
        x += vx;
        y += vy;
        vx += battle.m_iWind;
        vy += CShell::kGravity;
        const int px = static_cast<int>(x / 100), py = static_cast<int>(y / 100);
        // A shot that leaves the field still returns its x, so a wild miss can be compared with a
        // near one.
        if (px < -100 || px > terrain.Width() + 100 || py >= CTerrain::kRows) return px;
        // Ground counts only on the way down; otherwise a shot could end at the slope it has just
        // left.
        if (vy > 0 && terrain.PixelAt(px, py) != 0) return px;
    }
    return static_cast<int>(x / 100);
}

// The power whose shot lands nearest the target x.
int AimedPower(const CBattle& battle, const CTank& tank, int targetX)
{
    int best = tank.m_iPowerLimit, bestMiss = 1 << 30;
    // Tries every power from 5 to the limit. On equal misses the lower power stays, because only a
    // smaller miss replaces it; a limit below 5 skips the loop and is returned as it is.
    for (int power = 5; power <= tank.m_iPowerLimit; ++power) {
        const int miss = std::abs(LandingX(battle, tank, power) - targetX);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = power;
        }
    }
    return best;
}

}  // namespace

// One player at the table: its client, the messages waiting for it, and how far it has got in its
// plan. The phases run in the order listed and start again at kItem with each turn.
struct LiveBattle::Seat {
    enum Phase { kItem, kWalk, kAim, kCharge, kWait };

    int slot = 0;
    std::unique_ptr<BattleBed> bed;
    std::vector<Frame> inbox;
    // An index into the sink's list, so that list may only grow during a live battle; clearing it
    // would make the server miss frames.
    std::size_t seen = 0;   // sent frames the server has taken
    bool planActive = false;
    TurnPlan plan;
    Phase phase = kItem;
    int phaseTick = 0;
    int turnsPlayed = 0;
};

LiveBattle::LiveBattle(const BattleSetup& setup, Script script) : m_Setup(setup), m_Script(std::move(script))
{
    for (const Player& p : setup.players) {
        auto client = std::make_unique<Seat>();
        client->slot = p.slot;
        client->bed = std::make_unique<BattleBed>(BedTurns::kOwn);
        StartBattle(*client->bed, setup, p.slot, false);
        // The count is read before the client is added: with a stagger of 3 the clients start 0, 3
        // and 6 ticks in. Their clocks differ from then on, as those of separate machines do.
        client->bed->Tick(static_cast<int>(m_Clients.size()) * setup.staggerTicks);
        m_Clients.push_back(std::move(client));
    }
}

LiveBattle::~LiveBattle() = default;

BattleBed& LiveBattle::Bed(int slot)
{
    for (auto& c : m_Clients)
        if (c->slot == slot) return *c->bed;
    return *m_Clients.front()->bed;
}

const std::vector<RecordingScreen::Digest>& LiveBattle::Digests(int slot) { return Bed(slot).screen.digests; }

// The server is made on the first call, so playedTurns counts only there and later calls carry the
// same battle on. tickCap is held against all steps so far, not those of one call; reaching it
// returns false.
bool LiveBattle::Run(int playedTurns, int tickCap)
{
    if (!m_pServer) {
        std::vector<gamepeer::BattlePlayer> players;
        for (const Player& p : m_Setup.players) players.push_back({p.slot, static_cast<std::uint8_t>(p.team)});
        m_pServer = std::make_unique<gamepeer::GameBattle>(players, m_Setup.master, playedTurns,
                                                           BattleBed::kRoom, static_cast<BattleOutput&>(*this));
        // Every client has loaded the battle (the play screen's camera tour reports it).
        for (const Player& p : m_Setup.players) m_pServer->Ready(p.slot);
    }
    while (m_pServer->CurrentPhase() != gamepeer::GameBattle::Phase::GameOver) {
        if (m_iTick >= tickCap) return false;
        Step();
    }
    // Every client hears the game over (and reports its end digest).
    if (!m_bOverHeard) {
        m_bOverHeard = true;
        Step();
    }
    return true;
}

// All clients tick before the server hears any of them, so an answer reaches everyone in the next
// step, whatever their order in the list.
void LiveBattle::Step()
{
    for (auto& client : m_Clients) {
        CBattle& battle = client->bed->Battle();
        std::vector<Frame> inbox;
        // Swapped out first, so this step works on a fixed batch and the inbox is empty for the
        // server's next answers.
        inbox.swap(client->inbox);
        for (Frame& frame : inbox) {
            // Stamped when heard, not when sent, because Replay needs to know how many ticks came
            // before the message.
            frame.tick = m_iTick;
            if (client->slot == m_Setup.master) m_Recorded.push_back(frame);
            Deliver(battle, frame.id, frame.body);
        }
        // The keys have to be set before the tick that reads them.
        Drive(*client);
        client->bed->Tick();
    }
    for (auto& client : m_Clients) {
        const std::vector<SentFrame>& sent = client->bed->sink.frames;
        while (client->seen < sent.size()) {
            const SentFrame frame = sent[client->seen++];
            Serve(client->slot, frame);
        }
    }
    ++m_iTick;
}

void LiveBattle::Drive(Seat& client)
{
    BattleBed& bed = *client.bed;
    CBattle& battle = bed.Battle();
    bed.keys.held.clear();
    CTank* own = battle.m_pMyTank;
    // Losing the turn drops the plan, so the next turn asks the script for a new one.
    if (!own || !own->m_bHasTurn || battle.m_pTurnTank != own) {
        client.planActive = false;
        return;
    }
    if (!client.planActive) {
        client.plan = m_Script(client.slot, client.turnsPlayed++);
        client.planActive = true;
        client.phase = Seat::kItem;
        client.phaseTick = 0;
    }
    const TurnPlan& plan = client.plan;
    // After an item that ends the turn the player waits: for the turn's end, or for its item stolen.
    if (client.phase != Seat::kItem && !own->m_bCanAct) return;
    // Holds one key for one step per call and returns false when the time is up. The sign picks
    // the key: -4 holds the negative key for four steps. 0 is false at once, so the phases fall
    // through within one step.
    const auto hold = [&](int ticks, int positiveKey, int negativeKey) {
        if (client.phaseTick >= std::abs(ticks)) return false;
        bed.keys.held.insert(ticks > 0 ? positiveKey : negativeKey);
        ++client.phaseTick;
        return true;
    };
    switch (client.phase) {
    case Seat::kItem:
        // Moved on before the item is used, so an item is tried once a turn.
        client.phase = Seat::kWalk;
        if (plan.itemSlot >= 0) {
            battle.UseItem(plan.itemSlot);
            bed.ServerData().m_aiItemSlot[plan.itemSlot] = 0;
            return;
        }
        [[fallthrough]];
    case Seat::kWalk:
        if (hold(plan.walkTicks, platform::VK_RIGHT, platform::VK_LEFT)) return;
        client.phase = Seat::kAim;
        client.phaseTick = 0;
        [[fallthrough]];
    case Seat::kAim:
        if (hold(plan.aimTicks, platform::VK_UP, platform::VK_DOWN)) return;
        client.phase = Seat::kCharge;
        client.phaseTick = 0;
        [[fallthrough]];
    case Seat::kCharge:
        if (plan.chargeTicks == 0) {
            // The skip button.
            battle.EndShot(0, 0);
            battle.SendRelay(CRelayEncoder(battle.RoomNumber()).Position(own->m_iX, own->m_iY, own->m_bFacingRight).Bytes());
            client.phase = Seat::kWait;
            return;
        }
        own->m_bFirstWeapon = plan.firstWeapon;
        // The aim is taken once, before the first tick of the charge, with the wind and ground of
        // that moment.
        if (client.phaseTick == 0 && plan.targetSlot >= 0) {
            const CTank* target = battle.Tank(plan.targetSlot);
            if (target && (target->m_iX > own->m_iX) != (own->m_bFacingRight != 0)) {
                // Turned first: a press against the facing only turns the tank.
                bed.keys.held.insert(target->m_iX > own->m_iX ? platform::VK_RIGHT : platform::VK_LEFT);
                // phaseTick is still 0, so the next step checks the facing again before any
                // charging starts.
                return;
            }
            // Written into the seat's copy of the plan, which `plan` refers to, so the hold below
            // sees it. The power found is used as the number of ticks to hold the key.
            client.plan.chargeTicks = target ? AimedPower(battle, *own, target->m_iX) : plan.chargeTicks;
        }
        // Once hold returns false no key is down, since Drive cleared them all at its start; that
        // step is the release.
        if (hold(plan.chargeTicks, platform::VK_SPACE, platform::VK_SPACE)) return;
        client.phase = Seat::kWait;
        return;
    case Seat::kWait: return;
    }
}

void LiveBattle::SendToSlot(int slot, std::uint16_t id, const gamepeer::Body& body)
{
    gamepeer::Body sent = body;
    // The battle's bonus bytes come with the set-up requests the script names.
    if (id == S_PLAY_SETUP) {
        // Looked up by the running count of set-up messages sent, whichever slot they go to; the
        // byte found replaces the first of the body.
        const auto bonus = m_Setup.bonusAtSetup.find(m_iSetups++);
        if (bonus != m_Setup.bonusAtSetup.end() && !sent.empty()) sent[0] = static_cast<std::uint8_t>(bonus->second);
    }
    for (auto& client : m_Clients)
        if (client->slot == slot) client->inbox.push_back({0, id, sent});
}

void LiveBattle::Serve(int slot, const SentFrame& frame)
{
    gamepeer::GameBattle& server = *m_pServer;
    switch (frame.id) {
    case C_PLAY_READY: server.Ready(slot); return;
    case C_PLAY_SETUP: server.Setup(slot, frame.body); return;
    case C_PLAY_SHOTEND:
    case C_PLAY_PASS: {
        // High byte first, so 3 and 32 make 800. A body too short to carry a delay counts as 0.
        const std::uint16_t delay =
            frame.body.size() >= 2 ? static_cast<std::uint16_t>(frame.body[0] << 8 | frame.body[1]) : 0;
        server.TurnDone(slot, frame.id == C_PLAY_SHOTEND, delay);
        return;
    }
    case C_PLAY_DEAD: server.Dead(slot); return;
    case C_PLAY_RELAY:
    case C_PLAY_ITEMRELAY: {
        // The server gets the plain body to read and a scrambled copy to pass on, since clients
        // unscramble each relay they receive.
        gamepeer::Body wire = frame.body;
        ScrambleRelayBody(wire.data(), wire.size(), CurrentSettings().relayTable);
        server.Relay(slot, frame.id, frame.body, wire);
        return;
    }
    case C_PLAY_CHAT: server.Leave(slot); return;
    default: return;
    }
}

// ---- replay ----

std::vector<RecordingScreen::Digest> Replay(const BattleSetup& setup, const std::vector<Frame>& recorded,
                                            const ReplayOptions& options)
{
    std::vector<Frame> frames = recorded;
    // A death moves to the tick of the message before it, so no tick passes between the two.
    // Deaths in a row follow along: ticks 40, 55 and 60 with deaths at the last two become 40, 40
    // and 40. The first frame has none before it and stays.
    if (options.deathsEarly)
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (frames[i].id == S_PLAY_DEAD) frames[i].tick = frames[i - 1].tick;
    BattleBed bed(BedTurns::kOwn);
    StartBattle(bed, setup, options.ownSlot, true);
    CBattle& battle = bed.Battle();
    std::mt19937 jitter(options.jitterSeed);
    int tick = 0;
    for (std::size_t i = 0; i < frames.size();) {
        const int at = frames[i].tick;
        for (; tick < at; ++tick) bed.Tick();
        // Extra ticks go in only between shots, from 0 up to and including maxExtraTicks. They are
        // not added to `tick`, so they delay the rest of the replay and do not eat into the
        // recorded gaps.
        if (options.jitterSeed != 0 && !battle.SimulationRunning())
            bed.Tick(static_cast<int>(jitter() % static_cast<std::uint32_t>(options.maxExtraTicks + 1)));
        // Messages of the same tick are delivered without a tick between them, as Step does.
        for (; i < frames.size() && frames[i].tick == at; ++i) Deliver(battle, frames[i].id, frames[i].body);
    }
    // Gives a shot still in the air after the last message time to come down and report.
    bed.Tick(options.ticksAfter);
    return bed.screen.digests;
}

}  // namespace replay
