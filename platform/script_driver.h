// The scripted driver: input for a program run from a script file (headless mode, end-to-end tests).
//
// One command per line; blank lines and lines starting with '#' are skipped:
//   wait TICKS               let TICKS ticks pass
//   wait-screen ID [TICKS]   wait until screen ID is current (reported through ReportEvent); fail after
//                            TICKS ticks (default 600)
//   wait-room N [TICKS]      wait until the room screen shows at least N players, as the program's room
//                            probe tells; fail after TICKS ticks (default 2000) or without a probe
//   click-until-screen X Y ID [TICKS]
//                            click at (X, Y) now and every 10 ticks until screen ID is current (a button
//                            that comes on only once other players have done their part); fail after
//                            TICKS ticks (default 2000)
//   expect-screen ID         fail unless screen ID is current
//   wait-recv ID [TICKS]     wait until a frame with message id ID (hexadecimal, as "recv" lines print it)
//                            has arrived that no earlier wait-recv of that id took; fail after TICKS
//                            ticks (default 600). Frames are counted from the program's start.
//   snapshot-screens DIR     from now on, write a snapshot of every screen the program shows, 20 ticks after
//                            it came (or when it goes sooner), as DIR/NN-screen-ID.png (NN counts from 01)
//   wait-turn [TICKS]        wait until the own turn of a battle is open for input, as the program's turn
//                            probe tells; it returns as well once the battle has been left (then at once,
//                            until the next battle begins), so the rest of a turn's commands go to
//                            whatever screen follows. Fail after TICKS ticks (default 6000) or when the
//                            program installed no probe
//   aim TARGET ERROR SEED [TICKS]
//                            aim the own tank at an enemy and fire, as a person would with the keys: turn
//                            it (Left or Right), set its angle (Up, Down) and hold Space until the power
//                            is reached. TARGET is "nearest" (the living enemy nearest in x), "weakest"
//                            (the one with the fewest hit points left, the nearest of those), "drawn" (one
//                            of the living enemies drawn from SEED) or a slot 0-7; the shot comes down up
//                            to ERROR pixels (0-1000) beside the target, drawn from SEED (0-4294967295).
//                            The program's aim probe plans the shot and names the keys to hold at every
//                            step; the command ends once the shot is fired or the own turn is no longer
//                            open (at once when it is not open). Fail after TICKS ticks (default 1000) or
//                            when the program installed no probe
//   skip-unless-screen ID N  unless screen ID is current, skip the next N commands (the rest of a turn's
//                            commands once the battle is over)
//   move X Y                 move the mouse to (X, Y) of the 640 x 480 frame
//   click X Y                move there, press and release the left button
//   key NAME                 press and release a key (names of key_table.h); typed characters as on a US
//                            keyboard, control characters as a desktop's text translation gives them
//   keydown NAME, keyup NAME press or release a key
//   type TEXT                the rest of the line (UTF-8) as typed text: WM_CHAR bytes in the window's
//                            code page, no key messages
//   snapshot FILE.png        write the last presented frame as a PNG (a relative name is taken from the
//                            folder the script was read in)
//   label NAME               a place in the script that goto can name (does nothing itself)
//   goto NAME                go on at label NAME, before or after this line (a loop: a player that plays
//                            game after game); the jump gives the main loop one idle step, so a loop
//                            without waits cannot hold the program
//   if-screen ID NAME        go on at label NAME when screen ID is current, else at the next line
//   if-room-only PLAYER... NAME
//                            go on at label NAME when the room screen is current, its state has come in
//                            this visit and every player it shows is one of the PLAYERs (a player who
//                            follows another sees that the other has left), as the program's room view
//                            tells; else at the next line
//   if-master NAME           go on at label NAME when the room's state has come and the own player is its
//                            master
//   if-ready NAME            go on at label NAME when the room's state has come and the own player is
//                            ready
//                            (A jump of these gives the main loop one idle step, as goto's does; the room
//                            conditions fail the script when the program installed no room view.)
//   quit                     destroy the window (WM_DESTROY, then the program's quit message)
// The end of the script acts as quit.
//
// A tick is one 50 ms step of the game clock (platform::Milliseconds), the step of the game's main loop.
// With --fast the clock is virtual and moves one tick each time the main loop would wait, so `wait 20`
// is twenty main-loop steps however fast they run; otherwise it is one second of real time.
//
// A command that fails (or a script that does not parse) is reported on standard error as
// "script FILE:LINE: message"; the driver then destroys the window and the program ends with
// kScriptFailedExit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;
struct KeyInfo;

inline constexpr std::uint32_t kTickMilliseconds = 50;
inline constexpr int kDefaultScreenWaitTicks = 600;
inline constexpr int kDefaultTurnWaitTicks = 6000;
inline constexpr int kDefaultRoomWaitTicks = 2000;
inline constexpr int kDefaultAimTicks = 1000;
inline constexpr int kClickRepeatTicks = 10;
// The longest wait a command may ask for (about 58 days: as good as no limit).
inline constexpr int kMaxWaitTicks = 100000000;
inline constexpr int kScreenSnapshotTicks = 20;
inline constexpr int kScriptFailedExit = 3;

// What `aim` asks of the program: the enemy (a slot, or one of the choices below), the largest error in
// pixels and the seed of its draws.
struct AimRequest {
    static constexpr int kNearest = -1;
    static constexpr int kDrawn = -2;
    static constexpr int kWeakest = -3;
    int target = kNearest;
    int error = 0;
    std::uint32_t seed = 0;
};

// The keys `aim` holds down at one step (every other of them is up); done ends the command.
struct AimKeys {
    bool left = false, right = false, up = false, down = false, space = false;
    bool done = false;
    bool operator==(const AimKeys&) const = default;
};

// What the program's room screen shows, for the room conditions of a script.
struct RoomView {
    bool known = false;                 // the room screen is current and its state has come in this visit
    std::vector<std::string> players;   // the names of its occupied slots
    bool master = false;                // the own player is the room's master
    bool ready = false;                 // the own player is ready
};

// What the program says of its battle for `wait-turn`.
enum class ScriptTurn {
    Waiting,     // no battle yet, or another player's turn
    OwnTurn,     // the own turn is open for input
    Left,        // the battle has been left (or the own player is out of the turns for good)
};

class ScriptDriver {
public:
    using TurnProbe = std::function<ScriptTurn()>;
    using RoomViewProbe = std::function<RoomView()>;
    // The program's answer for `aim`: the keys to hold now; `begin` is set on the command's first call.
    using AimProbe = std::function<AimKeys(const AimRequest& request, bool begin)>;

    enum class Progress {
        Waiting,    // a command waits for time or a screen: the loop may idle
        Busy,       // input was injected: the loop should dispatch it before idling
        Finished,   // the script ended (or failed) and asked the window to go
    };

    // Reads and parses the file; false with `error` ("FILE:LINE: message") when it does not parse.
    bool Load(const std::string& path, std::string* error);
    bool Parse(std::string_view text, std::string_view name, std::string* error);

    // The main loop calls this when it has nothing else to do. Runs commands until one must wait or has
    // injected input.
    Progress Step(Window& window);

    // The program's answer for `wait-turn`; it lives above this floor, so the program installs it.
    void SetTurnProbe(TurnProbe probe) { m_turnProbe = std::move(probe); }
    // The program's answer for `aim`.
    void SetAimProbe(AimProbe probe) { m_aimProbe = std::move(probe); }
    // The program's answer for `wait-room` and the room conditions (`if-room-only`, `if-master`, `if-ready`).
    void SetRoomViewProbe(RoomViewProbe probe) { m_roomViewProbe = std::move(probe); }

    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    std::size_t CommandCount() const { return m_commands.size(); }

private:
    struct Command {
        enum class Op { Wait, WaitScreen, ExpectScreen, WaitRecv, WaitTurn, WaitRoom, Aim, ClickUntilScreen, SkipUnlessScreen, SnapshotScreens, Move, Click, Key, KeyDown, KeyUp, Type, Snapshot, Label, Goto, IfScreen, IfRoomOnly, IfMaster, IfReady, Quit } op;
        int line = 0;
        int target = 0;                   // goto and the conditions: the command a jump goes on at
        std::vector<std::string> players; // if-room-only
        int a = 0;
        int b = 0;
        int c = 0;
        int d = 0;
        const KeyInfo* key = nullptr;
        std::string text;
        AimRequest aim;
    };

    void Fail(Window& window, const Command& command, const std::string& message);
    void Finish(Window& window);

    std::string m_name;
    std::vector<Command> m_commands;
    std::size_t m_next = 0;
    bool m_started = false;          // m_next's command has begun
    std::uint32_t m_lastReading = 0; // the clock when it last looked
    std::uint64_t m_elapsed = 0;     // milliseconds since it began
    bool m_finished = false;
    bool m_failed = false;
    std::string m_error;
    // Frames of each message id that wait-recv commands have taken.
    std::map<std::uint16_t, std::uint32_t> m_receivedTaken;
    TurnProbe m_turnProbe;
    AimProbe m_aimProbe;
    RoomViewProbe m_roomViewProbe;
    AimKeys m_aimHeld;               // aim: the keys it holds down
    bool m_aimBegins = false;        // aim: the next probe call is the command's first
    // Presses and releases the keys whose state differs from m_aimHeld; true when any changed.
    bool HoldAimKeys(Window& window, const AimKeys& keys);
    std::uint64_t m_nextClick = 0;   // click-until-screen: elapsed milliseconds of its next click
    // snapshot-screens: the folder, the screen waiting for its snapshot (-1 none), when it came, and the
    // snapshots written.
    std::string m_screenFolder;
    int m_screenPending = -1;
    int m_screenSeen = -1;
    std::uint32_t m_screenSince = 0;
    int m_screenShots = 0;
    void SnapshotScreens(Window& window);
};

}  // namespace platform
