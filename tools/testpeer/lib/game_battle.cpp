/*
 * Referees one battle: it checks the players' messages against the phase and the sender, and
 * passes the results to those still in the battle. Loading gives way to Setup once all are ready,
 * the master's answer starts a Turn, and each finished turn leads back to Setup until the game is
 * due to end. Ready, TurnDone and Leave meet in CheckTurnEnd, which decides when a turn is
 * finished. They share the slot states, the master and the turn flags, so a state change has to
 * come before the call that evaluates it.
 */
#include "tools/testpeer/lib/game_battle.h"

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "client/net/body_reader.h"
#include "client/net/message_ids.h"
#include "tools/testpeer/lib/item_deal.h"

namespace gamepeer {

namespace {

constexpr std::size_t kTurnDataSize = 16;       // C_PLAY_SETUP; S_PLAY_TURN adds the turn's slot
constexpr std::uint8_t kNoBonus = 0;            // S_PLAY_SETUP's bonus byte
constexpr std::uint8_t kItemUsed = 106;         // the one sub-code of C_PLAY_ITEMRELAY
constexpr std::uint8_t kShotStolen = 76;
constexpr std::uint8_t kFire = 121;
constexpr std::uint8_t kItemShot = 91;
constexpr std::size_t kReportSize = 5;          // winner team, prize

// Relay sub-codes only the turn's player sends while its turn runs, and those any player may send
// (a tank that stops, falls or picks something up, a thief that took an item).
constexpr std::uint8_t kTurnRelays[] = {31, 46, kItemShot, kFire, 136};
constexpr std::uint8_t kAnyPlayerRelays[] = {61, kShotStolen};

bool Among(std::uint8_t code, std::span<const std::uint8_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// Players with an invalid slot are skipped. One without a team is in the battle and gets its
// messages but does not count as alive, so it gets no turn. When the given master is not in the
// battle, another is chosen and announced from here.
GameBattle::GameBattle(const std::vector<BattlePlayer>& players, int master, int maxTurns, int roomNumber,
                       BattleOutput& out, std::uint32_t seed)
    : m_out(out), m_roomNumber(roomNumber), m_master(master), m_maxTurns(maxTurns), m_seed(seed)
{
    for (const BattlePlayer& p : players) {
        if (!Valid(p.slot)) continue;
        SlotState& s = m_slots[static_cast<std::size_t>(p.slot)];
        s.present = true;
        s.inBattle = true;
        s.alive = p.team != kNoTeam;
        s.team = p.team;
    }
    if (!InBattle(m_master)) ChooseMaster();
}

std::string GameBattle::Tag() const { return std::to_string(m_roomNumber); }

// Returns false so that a handler can log and reject in one statement.
bool GameBattle::Refuse(const std::string& what, int slot, const std::string& why)
{
    Log("refused " + what + " room " + Tag() + " slot " + std::to_string(slot) + ": " + why);
    return false;
}

void GameBattle::SendAll(std::uint16_t id, const Body& body)
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (InBattle(slot)) m_out.SendToSlot(slot, id, body);
}

bool GameBattle::Empty() const
{
    return std::none_of(m_slots.begin(), m_slots.end(), [](const SlotState& s) { return s.inBattle; });
}

std::array<bool, GameBattle::kSlots> GameBattle::AliveFlags() const
{
    std::array<bool, kSlots> alive{};
    for (int slot = 0; slot < kSlots; ++slot) alive[static_cast<std::size_t>(slot)] = Alive(slot);
    return alive;
}

// Leave clears inBattle but not present, so a player who left keeps the team here, and a team
// whose members all left still enters the verdict with no living tank.
std::array<std::uint8_t, GameBattle::kSlots> GameBattle::Teams() const
{
    std::array<std::uint8_t, kSlots> teams{};
    for (int slot = 0; slot < kSlots; ++slot) {
        const SlotState& s = m_slots[static_cast<std::size_t>(slot)];
        teams[static_cast<std::size_t>(slot)] = s.present ? s.team : kNoTeam;
    }
    return teams;
}

// Searches the slots after the given one, wraps round and tries that slot itself last; a negative
// value starts at slot 0. With slots 0 and 2 alive, after 0 gives 2 and after 2 gives 0. The
// result is -1 when nobody lives.
int GameBattle::NextLivingSlot(const std::array<bool, kSlots>& alive, int after)
{
    for (int step = 1; step <= kSlots; ++step) {
        const int slot = ((after < 0 ? -1 : after) + step) % kSlots;
        if (alive[static_cast<std::size_t>(slot)]) return slot;
    }
    return -1;
}

// Counts a team once however many tanks it has left: two living tanks of team 1 and one of team 2
// give 2.
int GameBattle::LivingTeams(const std::array<std::uint8_t, kSlots>& teams, const std::array<bool, kSlots>& alive)
{
    std::array<bool, 256> seen{};
    int count = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::uint8_t team = teams[static_cast<std::size_t>(slot)];
        if (team == kNoTeam || !alive[static_cast<std::size_t>(slot)] || seen[team]) continue;
        seen[team] = true;
        ++count;
    }
    return count;
}

// Finds the team with the most living tanks and draws among equals. If teams 0, 1 and 2 have 2, 1
// and 2 living, tied ends as 0 and 2, and the first draw modulo 2 picks one. The same seed and
// state give the same winner again. When every tank is out, all present teams tie at 0.
GameBattle::Verdict GameBattle::DecideWinner(const std::array<std::uint8_t, kSlots>& teams,
                                             const std::array<bool, kSlots>& alive, std::uint32_t seed)
{
    std::array<int, 256> living{};
    std::array<bool, 256> present{};
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::uint8_t team = teams[static_cast<std::size_t>(slot)];
        if (team == kNoTeam) continue;
        present[team] = true;
        if (alive[static_cast<std::size_t>(slot)]) ++living[team];
    }
    Verdict verdict;
    std::vector<int> tied;
    for (int team = 0; team < static_cast<int>(present.size()); ++team) {
        if (!present[static_cast<std::size_t>(team)]) continue;
        const int n = living[static_cast<std::size_t>(team)];
        // The test for an empty list lets the first team in even with no living tank, before
        // verdict.living holds a count from this loop.
        if (!tied.empty() && n < verdict.living) continue;
        if (tied.empty() || n > verdict.living) tied.clear();
        tied.push_back(team);
        verdict.living = n;
    }
    // No slot had a team, so the verdict keeps its defaults.
    if (tied.empty()) return verdict;
    verdict.tied = static_cast<int>(tied.size());
    // A generator that mixes its seed well: games of neighbouring seeds draw apart.
    std::mt19937 draw(seed);
    verdict.winner = tied.size() == 1 ? tied.front() : tied[draw() % tied.size()];
    return verdict;
}

// Players who left are not waited for, while those without a team are. The slot in except need not
// be ready; -1 leaves nobody out.
bool GameBattle::AllReady(int except) const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (slot != except && InBattle(slot) && !m_slots[static_cast<std::size_t>(slot)].ready) return false;
    return true;
}

// Picks the lowest slot still in the battle, or -1 when there is none. Clients are told just when
// this changes the master.
void GameBattle::ChooseMaster()
{
    const int previous = m_master;
    m_master = -1;
    for (int slot = 0; slot < kSlots && m_master < 0; ++slot)
        if (InBattle(slot)) m_master = slot;
    if (m_master >= 0 && m_master != previous) {
        Log("battle-master room " + Tag() + " slot " + std::to_string(m_master));
        SendAll(S_PLAY_MASTER, U8Body(static_cast<std::uint8_t>(m_master)));
    }
}

// A repeated report, or a slot without a team, finds alive already false and sends nothing.
void GameBattle::MarkDead(int slot)
{
    SlotState& s = m_slots[static_cast<std::size_t>(slot)];
    if (!s.alive) return;
    s.alive = false;
    Log("dead room " + Tag() + " slot " + std::to_string(slot));
    SendAll(S_PLAY_DEAD, U8Body(static_cast<std::uint8_t>(slot)));
}

void GameBattle::AskForSetup()
{
    if (m_master < 0) return;
    m_out.SendToSlot(m_master, S_PLAY_SETUP, U8Body(kNoBonus));
}

// A limit of 0 or less means none. Turns that ended as events do not count towards it, since
// EndTurn leaves m_playedTurns alone for them.
bool GameBattle::GameOverDue() const
{
    return LivingTeams(Teams(), AliveFlags()) <= 1 || (m_maxTurns > 0 && m_playedTurns >= m_maxTurns);
}

std::string GameBattle::Ending(int livingTeams, const Verdict& verdict)
{
    if (livingTeams == 1) return "knock-out";
    const std::string rule = livingTeams == 0 ? "every tank out" : "turn limit";
    return rule + (verdict.tied > 1 ? ": a tie drawn from the seed" : ": more living tanks");
}

void GameBattle::NextTurn()
{
    if (GameOverDue()) {
        EndGame();
        return;
    }
    m_phase = Phase::Setup;
    AskForSetup();
}

// During a turn a decisive death has to wait: NextTurn tests for the end once the turn is over.
void GameBattle::EndGameIfDueBeforeTurn()
{
    if (m_phase == Phase::Setup && GameOverDue()) EndGame();
}

void GameBattle::EndGame()
{
    m_phase = Phase::GameOver;
    const Verdict verdict = DecideWinner(Teams(), AliveFlags(), m_seed);
    m_winner = verdict.winner;
    Log("gameover room " + Tag() + " winner " + std::to_string(m_winner) + " turns " + std::to_string(m_playedTurns) +
        " (" + Ending(LivingTeams(Teams(), AliveFlags()), verdict) + ")");
    // The byte cannot carry a negative number, so a battle without a winner is sent as 0.
    SendAll(S_PLAY_GAMEOVER, U8Body(static_cast<std::uint8_t>(m_winner < 0 ? 0 : m_winner)));
}

// In Loading the last missing report leads to the first set-up; in a turn it may end the turn.
// Reports in other phases are accepted but not recorded, so they cannot count for the turn that
// follows.
bool GameBattle::Ready(int slot)
{
    if (!InBattle(slot)) return Refuse("C_PLAY_READY", slot, "not in the battle");
    if (m_phase != Phase::Loading && m_phase != Phase::Turn) return true;   // nothing waits for it
    m_slots[static_cast<std::size_t>(slot)].ready = true;
    if (m_phase == Phase::Loading) {
        if (AllReady(-1)) {
            Log("loaded room " + Tag());
            NextTurn();
        }
    } else {
        CheckTurnEnd();
    }
    return true;
}

bool GameBattle::Setup(int slot, const Body& body)
{
    // A death or departure can end the game after AskForSetup, so the master's answer may still be
    // on its way and is no error.
    if (m_phase == Phase::GameOver && slot == m_master) return true;   // the game ended before the turn
    if (m_phase != Phase::Setup) return Refuse("C_PLAY_SETUP", slot, "no set-up was asked for");
    if (slot != m_master) return Refuse("C_PLAY_SETUP", slot, "not the battle's master");
    if (body.size() < kTurnDataSize) return Refuse("C_PLAY_SETUP", slot, "short body");
    const auto alive = AliveFlags();
    // After a turn that ended as events the same player goes again if still alive, otherwise the
    // next living slot does. EndTurn sets m_lastWasEvent together with m_lastSlot, so testing the
    // flag first keeps the index valid.
    m_turnSlot = m_lastWasEvent && alive[static_cast<std::size_t>(m_lastSlot)] ? m_lastSlot
                                                                              : NextLivingSlot(alive, m_lastSlot);
    // Bytes past the first 16 are cut off, so with the slot S_PLAY_TURN has 17.
    Body turn(body.begin(), body.begin() + kTurnDataSize);
    turn.push_back(static_cast<std::uint8_t>(m_turnSlot));
    // Without this, reports from loading or from the previous turn would help to end the new one.
    for (SlotState& s : m_slots) s.ready = false;
    m_turnEnded = m_endedWithShot = m_passOut = m_shotInFlight = false;
    m_phase = Phase::Turn;
    ++m_turnCount;
    Log("turn room " + Tag() + " " + std::to_string(m_turnCount) + " slot " + std::to_string(m_turnSlot));
    SendAll(S_PLAY_TURN, turn);
    return true;
}

// Records how the turn's player finished and leaves the decision to CheckTurnEnd. delay matters
// for a pass alone, where kPassOut lets the turn end without the others even with a shell in the
// air.
bool GameBattle::TurnDone(int slot, bool shot, std::uint16_t delay)
{
    const char* what = shot ? "C_PLAY_SHOTEND" : "C_PLAY_PASS";
    if (m_phase != Phase::Turn || slot != m_turnSlot) return Refuse(what, slot, "not the turn's player");
    if (m_turnEnded) return Refuse(what, slot, "the turn already ended");
    m_turnEnded = true;
    m_endedWithShot = shot;
    m_passOut = !shot && delay == kPassOut;
    CheckTurnEnd();
    return true;
}

// Called after each report or departure that may complete a turn; while reports are missing it
// changes nothing.
void GameBattle::CheckTurnEnd()
{
    if (m_phase != Phase::Turn) return;
    if (m_turnEnded) {
        // After a shot every other client reports when its simulation of the shell ended; a pass with
        // no shell in the air ends the turn on the passing client alone.
        const bool othersReport = m_endedWithShot || (m_shotInFlight && !m_passOut);
        if (!othersReport || AllReady(m_turnSlot)) EndTurn(TurnEnd::Played);
    } else if (!InBattle(m_turnSlot)) {
        // The turn's player left before ending the turn. With no shell in the air nothing is
        // awaited; otherwise those remaining report first. Either way the turn counts as played.
        if (!m_shotInFlight || AllReady(-1)) EndTurn(TurnEnd::Played);
    } else if (AllReady(-1)) {
        // Everybody reported and the turn's player never acted: the turn's events ran (or its shot
        // ended with the shooter out, which the shooter reports as ready too).
        EndTurn(m_shotInFlight ? TurnEnd::Played : TurnEnd::Event);
    }
}

// The slot has to be saved before m_turnSlot is cleared, and NextTurn comes last because it reads
// the played count and moves to the next phase.
void GameBattle::EndTurn(TurnEnd end)
{
    if (end == TurnEnd::Played) ++m_playedTurns;
    Log("turn-end room " + Tag() + " slot " + std::to_string(m_turnSlot) +
        (end == TurnEnd::Played ? " played" : " events"));
    m_lastSlot = m_turnSlot;
    m_lastWasEvent = end == TurnEnd::Event;
    m_turnSlot = -1;
    NextTurn();
}

// A report after the end of the game is accepted without effect. In a turn the death is announced
// at once, but the game ends with the turn at the earliest.
bool GameBattle::Dead(int slot)
{
    if (!InBattle(slot)) return Refuse("C_PLAY_DEAD", slot, "not in the battle");
    if (m_phase == Phase::GameOver) return true;
    MarkDead(slot);
    EndGameIfDueBeforeTurn();
    return true;
}

// Judges the message by its plain body but forwards the wire body as it came, with the sender's
// slot in front. Everyone in the battle gets it, the sender included.
bool GameBattle::Relay(int slot, std::uint16_t id, const Body& plain, const Body& wire)
{
    const char* what = id == C_PLAY_ITEMRELAY ? "C_PLAY_ITEMRELAY" : "C_PLAY_RELAY";
    if (!InBattle(slot) || m_slots[static_cast<std::size_t>(slot)].team == kNoTeam)
        return Refuse(what, slot, "not a player of the battle");
    if (m_phase != Phase::Setup && m_phase != Phase::Turn) return Refuse(what, slot, "no turn is running");
    if (plain.empty()) return Refuse(what, slot, "empty body");
    const std::uint8_t code = plain[0];
    const bool turnOnly = id == C_PLAY_ITEMRELAY ? code == kItemUsed : Among(code, kTurnRelays);
    // An item relay has one valid sub-code, so another one is unknown at once; a plain relay may
    // still match the list open to any player.
    if (!turnOnly && (id == C_PLAY_ITEMRELAY || !Among(code, kAnyPlayerRelays)))
        return Refuse(what, slot, "unknown sub-code " + std::to_string(code));
    if (turnOnly && (m_phase != Phase::Turn || slot != m_turnSlot || m_turnEnded))
        return Refuse(what, slot, "sub-code " + std::to_string(code) + " outside the sender's turn");
    // CheckTurnEnd uses this flag to decide whether the others' reports are awaited; a stolen shot
    // takes it back.
    if (code == kFire || code == kItemShot) m_shotInFlight = true;
    if (code == kShotStolen) m_shotInFlight = false;
    Log("relay room " + Tag() + " slot " + std::to_string(slot) + " code " + std::to_string(code));
    SendAll(id == C_PLAY_ITEMRELAY ? S_PLAY_ITEMRELAY : S_PLAY_RELAY,
            Prefixed(static_cast<std::uint8_t>(slot), wire.data(), wire.size()));
    return true;
}

// Checks and logs the use; the battle's state stays as it is and nothing is sent.
bool GameBattle::ItemUsed(int slot, const Body& plain)
{
    if (!InBattle(slot) || m_slots[static_cast<std::size_t>(slot)].team == kNoTeam)
        return Refuse("C_PLAY_USEITEM", slot, "not a player of the battle");
    if (plain.empty() || plain[0] < 1 || plain[0] > kLastItemId)
        return Refuse("C_PLAY_USEITEM", slot, "no item id 1-" + std::to_string(kLastItemId));
    Log("item room " + Tag() + " slot " + std::to_string(slot) + " id " + std::to_string(plain[0]));
    return true;
}

// The master reports the result twice, C_PLAY_GAMEOVER2 before C_PLAY_GAMEOVER. The first report
// is stored, and the prize is taken once the second has the same 5 bytes: one for the team and
// four for the prize.
bool GameBattle::GameOverReport(int slot, std::uint16_t id, const Body& plain)
{
    const char* what = id == C_PLAY_GAMEOVER2 ? "C_PLAY_GAMEOVER2" : "C_PLAY_GAMEOVER";
    if (m_phase != Phase::GameOver) return Refuse(what, slot, "the game is not over");
    if (slot != m_master) return Refuse(what, slot, "not the battle's master");
    if (plain.size() < kReportSize) return Refuse(what, slot, "short body");
    const bool first = id == C_PLAY_GAMEOVER2;
    // With nothing stored yet the report must be the first kind, and with one stored it must be
    // the second.
    if (first != m_firstReport.empty() || m_reportedPrize >= 0)
        return Refuse(what, slot, "out of order");
    CBodyReader reader(plain.data(), plain.size());
    const int team = reader.ReadU8();
    const std::int64_t prize = reader.ReadI32();
    // The winner was decided in EndGame; the report can confirm it but not change it.
    if (team != m_winner) return Refuse(what, slot, "winner " + std::to_string(team) + " reported");
    const Body report(plain.begin(), plain.begin() + kReportSize);
    if (first) {
        m_firstReport = report;
        return true;
    }
    if (report != m_firstReport) return Refuse(what, slot, "differs from C_PLAY_GAMEOVER2");
    m_reportedPrize = prize;
    Log("prize room " + Tag() + " team " + std::to_string(team) + " " + std::to_string(prize));
    return true;
}

void GameBattle::Leave(int slot)
{
    if (!InBattle(slot)) return;
    // Cleared first, so that the messages below go to the others and AllReady no longer waits for
    // this slot.
    m_slots[static_cast<std::size_t>(slot)].inBattle = false;
    Log("left room " + Tag() + " slot " + std::to_string(slot));
    if (m_phase != Phase::GameOver) {
        MarkDead(slot);
        // Nobody is left to play it or to be told its end: the battle ends without a game over.
        if (Empty()) return;
    }
    if (slot == m_master) {
        ChooseMaster();
        // The old master may have left without answering; unless the new one is asked, the battle
        // would stay in Setup.
        if (m_phase == Phase::Setup) AskForSetup();
    }
    EndGameIfDueBeforeTurn();
    // The one who left may have been the last still loading, so the others must not wait for
    // another report.
    if (m_phase == Phase::Loading && !Empty() && AllReady(-1)) {
        Log("loaded room " + Tag());
        NextTurn();
    } else if (m_phase == Phase::Turn) {
        CheckTurnEnd();
    }
}

}  // namespace gamepeer
