#include "tools/playtest/play_scripts.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "platform/script_driver.h"

namespace {

// Screen coordinates of what the scripts press (the same for both programs).
constexpr const char* kServerFirstRow = "100 203";
constexpr const char* kLoginButton = "20 462";
constexpr const char* kLobbyToWait = "44 466";
constexpr const char* kFirstRoomBox = "30 90";
constexpr int kTeamButtonX = 25, kTeamButtonDx = 37, kTeamButtonY = 335;
constexpr const char* kStartOrReady = "40 462";
constexpr const char* kRoomExit = "600 464";
// The game mode's drop-down box, and its boss row (the third) once the list is open.
constexpr const char* kModeBox = "395 355";
constexpr const char* kBossModeRow = "395 342";

// Ticks a road step may take: the clock of --fast runs ahead of the other processes.
constexpr int kScreenTicks = 2000;
constexpr int kRoomTicks = 4000;
constexpr int kTurnTicks = 20000;
constexpr int kExtraBlocks = 4;   // own turns beyond the limit's share: turns of events only
constexpr int kItemKeys = 4;      // F9..F12

}  // namespace

int PlayTeam(int client, int clients) { return clients == 3 ? client - 1 : (client - 1) % 2; }

int PlayStage(const PlayPlan& plan, int mapCount)
{
    return mapCount < 2 ? 0 : 1 + static_cast<int>(plan.seed % static_cast<std::uint32_t>(mapCount - 1));
}

std::string PlayAccount(int client) { return "player" + std::to_string(client); }

std::string PlayPassword(const PlayPlan& plan, int client)
{
    std::mt19937 draw(plan.seed * 7919u + static_cast<std::uint32_t>(client));
    std::string password = "pw";
    for (int i = 0; i < 8; ++i) password += static_cast<char>('a' + draw() % 26);
    return password;
}

std::string PlayScript(const PlayPlan& plan, int client, const std::string& snapshots)
{
    // Beside a person every wait lasts as long as the person takes: the person's window is open.
    const auto ticks = [&](int limit) { return std::to_string(plan.person ? platform::kMaxWaitTicks : limit); };
    const std::string s = ticks(kScreenTicks);
    std::string out = "# playtest client " + std::to_string(client) + " of " + std::to_string(plan.clients) + "\n";
    if (!snapshots.empty()) out += "snapshot-screens " + snapshots + "/client" + std::to_string(client) + "\n";
    out += "wait-screen 12 " + s + "\nwait 5\n";
    // A row answers a click once the list is in and its probes are over (a fixed count of ticks after
    // the list); the peer, a process of its own, may answer the list late on a busy machine.
    out += "wait-screen 11 " + s + "\nwait-recv F007 " + s + "\nwait 100\n";
    out += std::string("move ") + kServerFirstRow + "\nwait 2\nclick " + kServerFirstRow + "\n";
    // The login buttons come on with the server's approval.
    out += "wait-screen 1 " + s + "\nwait-recv 1007 " + s + "\nwait 40\n";
    out += std::string("click ") + kLoginButton + "\nwait 5\n";
    out += "type " + PlayAccount(client) + "\nkey Enter\ntype " + PlayPassword(plan, client) + "\nkey Enter\n";
    out += "wait-screen 2 " + s + "\nwait 40\n";
    out += std::string("move ") + kLobbyToWait + "\nwait 3\nclick " + kLobbyToWait + "\n";
    out += "wait-screen 4 " + s + "\nwait 100\n";
    const std::string team = std::to_string(kTeamButtonX + kTeamButtonDx * PlayTeam(client, plan.clients)) + " " +
                             std::to_string(kTeamButtonY);
    const std::string r = ticks(kRoomTicks);
    // Client 1 makes a room in the waiting room and takes its team there.
    const std::string makeRoom = "keydown Control\nkey C\nkeyup Control\nwait 20\ntype Playtest\nkey Return\nkey Return\n"
                                 "wait-screen 5 " + r + "\nwait 20\nclick " + team + "\nwait 30\n";
    // Before every game: the first starts once everybody else is ready on balanced teams, the others get
    // ready (the battle's start clears the flag) and wait for the loading screen.
    std::string ready;
    if (client == 1) {
        out += makeRoom;
        ready = "wait-room " + std::to_string(plan.clients) + " " + r + "\n";
        // Reading the room past the start countdown: it puts the master out, and a new room is made.
        if (plan.roomReadTicks > 0)
            ready += "wait " + std::to_string(plan.roomReadTicks) + "\nwait-screen 4 " + r + "\nwait 100\n" + makeRoom +
                     "wait-room " + std::to_string(plan.clients) + " " + r + "\n";
        // The bosses are the first of each team, set once the teams are known. The last player in changes
        // its team after it came in, and the room's news may close the open list: the choice waits for
        // the room to settle and is made twice (a second choice of the same mode changes nothing).
        if (plan.bossMode) {
            const std::string choose = std::string("move ") + kModeBox + "\nwait 3\nclick " + kModeBox +
                                       "\nwait 10\nmove " + kBossModeRow + "\nwait 3\nclick " + kBossModeRow + "\nwait 30\n";
            ready += "wait 100\n" + choose + choose;
        }
        ready += std::string("click-until-screen ") + kStartOrReady + " 9 " + r + "\n";
    } else if (!plan.person) {
        out += std::string("move ") + kFirstRoomBox + "\nwait 3\n";
        out += std::string("click-until-screen ") + kFirstRoomBox + " 5 " + r + "\n";
        // The room's buttons come with its state: on a busy machine a click before it would be lost.
        out += "wait-room 1 " + r + "\nwait 20\nclick " + team + "\nwait 30\n";
        // Ready once the button answers (it is off while a ready goes out): a click lost to a late
        // answer is made again, never one that would take the ready back. `#` stands for the game.
        ready = std::string("label ready#\nif-ready readied#\nclick ") + kStartOrReady +
                "\nwait 20\nif-screen 9 readied#\ngoto ready#\nlabel readied#\nwait-screen 9 " + r + "\n";
    } else {
        // Beside a person the others follow the person, game after game: in the waiting room they join
        // the first room (the one the person makes or sits in); in the room they get ready, or start the
        // game as its master once the person is ready; when the person has left the room (or its start
        // countdown put the person out) they leave it too and join the person's next room.
        std::string opponents;
        for (int c = 2; c <= plan.clients; ++c) opponents += PlayAccount(c) + " ";
        out += "label waiting\n";
        out += std::string("move ") + kFirstRoomBox + "\nwait 3\n";
        out += std::string("click-until-screen ") + kFirstRoomBox + " 5 " + r + "\n";
        out += "wait-room 1 " + r + "\nwait 20\nclick " + team + "\nwait 30\n";
        out += "label room\nif-screen 9 battle\nif-screen 4 waiting\nif-room-only " + opponents + "leave\n";
        out += std::string("if-master start\nif-ready idle\nclick ") + kStartOrReady + "\nlabel idle\nwait 10\ngoto room\n";
        out += std::string("label start\nclick ") + kStartOrReady + "\nwait 10\ngoto room\n";
        out += std::string("label leave\nclick ") + kRoomExit + "\nwait-screen 4 " + r + "\nwait 20\ngoto waiting\n";
        out += "label battle\n";
    }

    std::mt19937 draw(plan.seed * 104729u + static_cast<std::uint32_t>(client));
    // The order in which the four item slots are first used: a used item leaves its slot for good.
    std::array<int, kItemKeys> slotOrder{};
    std::iota(slotOrder.begin(), slotOrder.end(), 0);
    std::shuffle(slotOrder.begin(), slotOrder.end(), draw);
    std::size_t slotsUsed = 0;
    const int blocks = plan.maxTurns + kExtraBlocks;
    const bool endless = plan.games == 0;
    const bool follows = plan.person && client != 1;
    if (endless && !follows) out += "label game\n";
    // A follower's game is one block of its loop, however many games there are.
    for (int game = 1; game <= (endless || follows ? 1 : plan.games); ++game) {
        std::string readyThisGame = ready;
        for (std::size_t at = readyThisGame.find('#'); at != std::string::npos; at = readyThisGame.find('#', at))
            readyThisGame.replace(at, 1, std::to_string(game));
        out += readyThisGame + "wait-screen 6 " + r + "\n";
        for (int b = 0; b < blocks; ++b) {
            out += "# turn block " + std::to_string(b + 1) + "\n";
            out += "wait-turn " + ticks(kTurnTicks) + "\n";
            // Once the battle is over the turn's keys would reach the result screen and the room: skip them.
            std::string turn;
            const std::string walk = draw() % 2 ? "Left" : "Right";
            const unsigned shortWalk = 1 + draw() % 15;
            const unsigned walkTicks = client == plan.walker ? static_cast<unsigned>(plan.walkTicks) : shortWalk;
            // The road's snapshot of the play screen comes before the first turn; the own first turn shows
            // the panel's timer, angle and power as well.
            if (game == 1 && b == 0 && !snapshots.empty())
                turn += "wait 5\nsnapshot " + snapshots + "/client" + std::to_string(client) + "/own-turn.png\n";
            turn += "keydown " + walk + "\nwait " + std::to_string(walkTicks) + "\nkeyup " + walk + "\n";
            // An item in four turns of five (one a turn): a slot not used yet while there is one, else the
            // drawn slot, which may hold an item picked up or stolen in the battle.
            if (const unsigned item = draw() % (kItemKeys + 1); item > 0) {
                const int slot = slotsUsed < slotOrder.size() ? slotOrder[slotsUsed++] : static_cast<int>(item) - 1;
                turn += "key F" + std::to_string(9 + slot) + "\nwait 2\n";
            }
            turn += "aim weakest " + std::to_string(plan.aimError) + " " + std::to_string(draw()) + "\n";
            out += "skip-unless-screen 6 " + std::to_string(std::count(turn.begin(), turn.end(), '\n')) + "\n" + turn;
        }
        // The result screen may already have gone while the blocks left over ran out; it leads back to
        // the room.
        out += "wait-screen 5 " + ticks(kTurnTicks) + "\nwait 30\n";
        if (follows) out += "goto room\n";
    }
    if (!follows) out += endless ? "goto game\n" : "quit\n";
    return out;
}
