#include "platform/script_driver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/event_lines.h"
#include "platform/key_table.h"
#include "platform/png_file.h"
#include "platform/window.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest)
{
    rest = Trim(rest);
    std::size_t n = 0;
    while (n < rest.size() && !IsBlank(rest[n])) ++n;
    const std::string_view word = rest.substr(0, n);
    rest.remove_prefix(n);
    rest = Trim(rest);
    return word;
}

bool ParseNumber(std::string_view word, int low, int high, int& out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) return false;
    out = value;
    return true;
}

constexpr int kMaxTicks = kMaxWaitTicks;

// The milliseconds of a count of ticks (up to kMaxWaitTicks, more than 32 bits hold).
constexpr std::uint64_t Ticks(int count) { return static_cast<std::uint64_t>(count) * kTickMilliseconds; }

constexpr int kMaxScreenId = 1000000;
constexpr int kMaxPlayers = 8;
constexpr int kMaxSkippedCommands = 1000000;
constexpr int kMaxAimError = 1000;

}  // namespace

bool ScriptDriver::Load(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot read the script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool ScriptDriver::Parse(std::string_view text, std::string_view name, std::string* error)
{
    m_name = name;
    m_commands.clear();
    m_next = 0;
    m_started = m_finished = m_failed = false;
    m_screenFolder.clear();
    m_screenPending = m_screenSeen = -1;
    m_screenShots = 0;
    m_receivedTaken.clear();
    m_aimHeld = {};
    // Labels by name (their command's index), and the gotos to resolve once every label is known.
    std::map<std::string, int, std::less<>> labels;
    std::vector<std::pair<std::size_t, std::string>> gotos;   // the jump's command and its word
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t eol = text.find('\n');
        std::string_view rest = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        rest = Trim(rest);
        if (rest.empty() || rest.front() == '#') continue;

        auto fail = [&](const std::string& message) {
            if (error) *error = m_name + ":" + std::to_string(lineNumber) + ": " + message;
            m_commands.clear();
            return false;
        };
        Command command{};
        command.line = lineNumber;
        const std::string word(NextWord(rest));
        using Op = Command::Op;
        auto number = [&](const char* what, int low, int high, int& out) {
            const std::string_view w = NextWord(rest);
            if (w.empty()) return fail(word + ": " + what + " is missing");
            if (!ParseNumber(w, low, high, out))
                return fail(word + ": " + what + " must be a number from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", not \"" + std::string(w) + "\"");
            return true;
        };
        auto key = [&]() {
            const std::string_view w = NextWord(rest);
            if (w.empty()) return fail(word + ": the key name is missing");
            command.key = FindKeyByName(w);
            if (!command.key) return fail(word + ": no key is called \"" + std::string(w) + "\"");
            return true;
        };

        if (word == "wait") {
            command.op = Op::Wait;
            if (!number("the tick count", 0, kMaxTicks, command.a)) return false;
        } else if (word == "wait-screen") {
            command.op = Op::WaitScreen;
            if (!number("the screen id", 0, kMaxScreenId, command.a)) return false;
            command.b = kDefaultScreenWaitTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.b)) return false;
        } else if (word == "wait-recv") {
            command.op = Op::WaitRecv;
            const std::string_view w = NextWord(rest);
            unsigned id = 0;
            const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), id, 16);
            if (w.empty() || ec != std::errc() || end != w.data() + w.size() || id > 0xFFFF)
                return fail("wait-recv: the message id must be four hexadecimal digits, not \"" + std::string(w) + "\"");
            command.a = static_cast<int>(id);
            command.b = kDefaultScreenWaitTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.b)) return false;
        } else if (word == "wait-turn") {
            command.op = Op::WaitTurn;
            command.b = kDefaultTurnWaitTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.b)) return false;
        } else if (word == "aim") {
            command.op = Op::Aim;
            const std::string_view target = NextWord(rest);
            if (target == "nearest") {
                command.aim.target = AimRequest::kNearest;
            } else if (target == "drawn") {
                command.aim.target = AimRequest::kDrawn;
            } else if (target == "weakest") {
                command.aim.target = AimRequest::kWeakest;
            } else if (!ParseNumber(target, 0, kMaxPlayers - 1, command.aim.target)) {
                return fail("aim: the target must be \"nearest\", \"weakest\", \"drawn\" or a slot from 0 to " +
                            std::to_string(kMaxPlayers - 1) + ", not \"" + std::string(target) + "\"");
            }
            if (!number("the error", 0, kMaxAimError, command.aim.error)) return false;
            const std::string_view w = NextWord(rest);
            const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), command.aim.seed);
            if (w.empty() || ec != std::errc() || end != w.data() + w.size())
                return fail("aim: the seed must be a number from 0 to 4294967295, not \"" + std::string(w) + "\"");
            command.b = kDefaultAimTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.b)) return false;
        } else if (word == "wait-room") {
            command.op = Op::WaitRoom;
            if (!number("the player count", 1, kMaxPlayers, command.a)) return false;
            command.b = kDefaultRoomWaitTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.b)) return false;
        } else if (word == "click-until-screen") {
            command.op = Op::ClickUntilScreen;
            if (!number("x", 0, kFrameWidth - 1, command.a) || !number("y", 0, kFrameHeight - 1, command.b) ||
                !number("the screen id", 0, kMaxScreenId, command.c))
                return false;
            command.d = kDefaultRoomWaitTicks;
            if (!rest.empty() && !number("the tick count", 0, kMaxTicks, command.d)) return false;
        } else if (word == "skip-unless-screen") {
            command.op = Op::SkipUnlessScreen;
            if (!number("the screen id", 0, kMaxScreenId, command.a) ||
                !number("the command count", 0, kMaxSkippedCommands, command.b))
                return false;
        } else if (word == "expect-screen") {
            command.op = Op::ExpectScreen;
            if (!number("the screen id", 0, kMaxScreenId, command.a)) return false;
        } else if (word == "move" || word == "click") {
            command.op = word == "move" ? Op::Move : Op::Click;
            if (!number("x", 0, kFrameWidth - 1, command.a) || !number("y", 0, kFrameHeight - 1, command.b))
                return false;
        } else if (word == "key" || word == "keydown" || word == "keyup") {
            command.op = word == "key" ? Op::Key : (word == "keydown" ? Op::KeyDown : Op::KeyUp);
            if (!key()) return false;
        } else if (word == "type") {
            command.op = Op::Type;
            if (rest.empty()) return fail("type: the text is missing");
            command.text = rest;
            rest = {};
        } else if (word == "snapshot") {
            command.op = Op::Snapshot;
            command.text = NextWord(rest);
            if (command.text.empty()) return fail("snapshot: the file name is missing");
            // Relative to the folder the program was started from, whatever folder it works in later.
            std::error_code error;
            if (const auto absolute = std::filesystem::absolute(command.text, error); !error)
                command.text = absolute.string();
        } else if (word == "snapshot-screens") {
            command.op = Op::SnapshotScreens;
            command.text = NextWord(rest);
            if (command.text.empty()) return fail("snapshot-screens: the folder is missing");
            std::error_code error;
            if (const auto absolute = std::filesystem::absolute(command.text, error); !error)
                command.text = absolute.string();
        } else if (word == "label" || word == "goto") {
            command.op = word == "label" ? Op::Label : Op::Goto;
            command.text = NextWord(rest);
            if (command.text.empty()) return fail(word + ": the label name is missing");
            if (command.op == Op::Goto) {
                gotos.emplace_back(m_commands.size(), word);
            } else if (!labels.try_emplace(command.text, static_cast<int>(m_commands.size())).second) {
                return fail("label: \"" + command.text + "\" is already a label");
            }
        } else if (word == "if-screen" || word == "if-room-only" || word == "if-master" || word == "if-ready") {
            command.op = word == "if-screen"      ? Op::IfScreen
                         : word == "if-room-only" ? Op::IfRoomOnly
                         : word == "if-master"    ? Op::IfMaster
                                                  : Op::IfReady;
            if (command.op == Op::IfScreen && !number("the screen id", 0, kMaxScreenId, command.a)) return false;
            // The words left: the players (if-room-only), then the label.
            std::vector<std::string> words;
            for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest)) words.emplace_back(w);
            if (words.empty()) return fail(word + ": the label name is missing");
            command.text = words.back();
            words.pop_back();
            if (command.op == Op::IfRoomOnly) {
                if (words.empty()) return fail(word + ": the players are missing");
                command.players = std::move(words);
            } else if (!words.empty()) {
                return fail(word + ": unexpected \"" + words.front() + "\"");
            }
            gotos.emplace_back(m_commands.size(), word);
        } else if (word == "quit") {
            command.op = Op::Quit;
        } else {
            return fail("unknown command \"" + word + "\"");
        }
        if (!rest.empty()) return fail(word + ": unexpected \"" + std::string(rest) + "\"");
        m_commands.push_back(std::move(command));
    }
    for (const auto& [i, word] : gotos) {
        Command& command = m_commands[i];
        const auto label = labels.find(command.text);
        if (label == labels.end()) {
            if (error)
                *error = m_name + ":" + std::to_string(command.line) + ": " + word + ": no label is called \"" +
                         command.text + "\"";
            m_commands.clear();
            return false;
        }
        command.target = label->second;
    }
    return true;
}

void ScriptDriver::Fail(Window& window, const Command& command, const std::string& message)
{
    m_error = "script " + m_name + ":" + std::to_string(command.line) + ": " + message;
    std::fprintf(stderr, "%s\n", m_error.c_str());
    m_failed = true;
    Finish(window);
}

void ScriptDriver::Finish(Window& window)
{
    m_finished = true;
    window.Destroy();
}

bool ScriptDriver::HoldAimKeys(Window& window, const AimKeys& keys)
{
    bool changed = false;
    const auto hold = [&](bool AimKeys::*key, const char* name) {
        if (keys.*key == m_aimHeld.*key) return;
        if (const KeyInfo* info = FindKeyByName(name)) window.KeyEvent(*info, keys.*key, false, KeyText::UsLayout);
        m_aimHeld.*key = keys.*key;
        changed = true;
    };
    hold(&AimKeys::left, "Left");
    hold(&AimKeys::right, "Right");
    hold(&AimKeys::up, "Up");
    hold(&AimKeys::down, "Down");
    hold(&AimKeys::space, "Space");
    return changed;
}

void ScriptDriver::SnapshotScreens(Window& window)
{
    if (m_screenFolder.empty()) return;
    const int screen = CurrentScreen();
    const std::uint32_t now = Milliseconds();
    const bool changed = screen != m_screenSeen;
    if (m_screenPending >= 0 && (changed || now - m_screenSince >= kScreenSnapshotTicks * kTickMilliseconds)) {
        const DisplayBackend* display = window.Display();
        if (display && !display->LastPresented().Empty()) {
            char name[48];
            std::snprintf(name, sizeof name, "%02d-screen-%d.png", ++m_screenShots, m_screenPending);
            std::string error;
            if (!WritePng(m_screenFolder + "/" + name, display->LastPresented(), &error))
                std::fprintf(stderr, "script %s: snapshot-screens: %s\n", m_name.c_str(), error.c_str());
        }
        m_screenPending = -1;
    }
    if (changed) {
        m_screenSeen = screen;
        m_screenPending = screen;
        m_screenSince = now;
    }
}

ScriptDriver::Progress ScriptDriver::Step(Window& window)
{
    using Op = Command::Op;
    SnapshotScreens(window);
    while (!m_finished) {
        if (m_next >= m_commands.size()) {
            Finish(window);
            break;
        }
        const Command& command = m_commands[m_next];
        const std::uint32_t now = Milliseconds();
        if (!m_started) {
            m_started = true;
            m_elapsed = 0;
            m_lastReading = now;
            m_nextClick = 0;
            m_aimBegins = true;
        }
        // The clock's 32 bits wrap sooner (after 49 days) than the longest wait ends: the time the command
        // has waited is summed from one reading to the next.
        m_elapsed += now - m_lastReading;
        m_lastReading = now;
        const std::uint64_t elapsed = m_elapsed;
        bool injected = false;
        switch (command.op) {
        case Op::Wait:
            if (elapsed < Ticks(command.a)) return Progress::Waiting;
            break;
        case Op::WaitScreen:
            if (CurrentScreen() == command.a) break;
            if (elapsed >= Ticks(command.b)) {
                Fail(window, command, "screen " + std::to_string(command.a) + " did not come within " +
                                          std::to_string(command.b) + " ticks (the screen is " +
                                          std::to_string(CurrentScreen()) + ")");
                return Progress::Finished;
            }
            return Progress::Waiting;
        case Op::WaitRecv: {
            const auto id = static_cast<std::uint16_t>(command.a);
            std::uint32_t& taken = m_receivedTaken[id];
            if (ReceivedCount(id) > taken) {
                ++taken;
                break;
            }
            if (elapsed >= Ticks(command.b)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(id));
                Fail(window, command, "no frame " + std::string(hex) + " within " + std::to_string(command.b) + " ticks");
                return Progress::Finished;
            }
            return Progress::Waiting;
        }
        case Op::WaitTurn: {
            if (!m_turnProbe) {
                Fail(window, command, "wait-turn: this program has no battle to wait in");
                return Progress::Finished;
            }
            if (m_turnProbe() != ScriptTurn::Waiting) break;
            if (elapsed >= Ticks(command.b)) {
                Fail(window, command, "the own turn did not come within " + std::to_string(command.b) +
                                          " ticks (the screen is " + std::to_string(CurrentScreen()) + ")");
                return Progress::Finished;
            }
            return Progress::Waiting;
        }
        case Op::Aim: {
            if (!m_aimProbe) {
                Fail(window, command, "aim: this program has no battle to aim in");
                return Progress::Finished;
            }
            const AimKeys keys = m_aimProbe(command.aim, m_aimBegins);
            m_aimBegins = false;
            if (keys.done) {
                injected = HoldAimKeys(window, AimKeys{});
                break;
            }
            if (elapsed >= Ticks(command.b)) {
                HoldAimKeys(window, AimKeys{});
                Fail(window, command, "the shot was not fired within " + std::to_string(command.b) + " ticks");
                return Progress::Finished;
            }
            return HoldAimKeys(window, keys) ? Progress::Busy : Progress::Waiting;
        }
        case Op::WaitRoom: {
            if (!m_roomViewProbe) {
                Fail(window, command, "wait-room: this program has no room to wait in");
                return Progress::Finished;
            }
            const RoomView view = m_roomViewProbe();
            const int players = view.known ? static_cast<int>(view.players.size()) : 0;
            if (players >= command.a) break;
            if (elapsed >= Ticks(command.b)) {
                Fail(window, command, std::to_string(command.a) + " players did not come within " +
                                          std::to_string(command.b) + " ticks (the room shows " +
                                          std::to_string(players) + ", the screen is " +
                                          std::to_string(CurrentScreen()) + ")");
                return Progress::Finished;
            }
            return Progress::Waiting;
        }
        case Op::SkipUnlessScreen:
            if (CurrentScreen() != command.a)
                m_next += std::min<std::size_t>(static_cast<std::size_t>(command.b), m_commands.size() - m_next - 1);
            break;
        case Op::ClickUntilScreen:
            if (CurrentScreen() == command.c) break;
            if (elapsed >= Ticks(command.d)) {
                Fail(window, command, "screen " + std::to_string(command.c) + " did not come within " +
                                          std::to_string(command.d) + " ticks of clicks (the screen is " +
                                          std::to_string(CurrentScreen()) + ")");
                return Progress::Finished;
            }
            if (elapsed < m_nextClick) return Progress::Waiting;
            m_nextClick = elapsed + Ticks(kClickRepeatTicks);
            window.MouseMove(command.a, command.b);
            window.MouseButtonEvent(MouseButton::Left, true, false, command.a, command.b);
            window.MouseButtonEvent(MouseButton::Left, false, false, command.a, command.b);
            return Progress::Busy;
        case Op::ExpectScreen:
            if (CurrentScreen() != command.a) {
                Fail(window, command, "expected screen " + std::to_string(command.a) + ", the screen is " +
                                          std::to_string(CurrentScreen()));
                return Progress::Finished;
            }
            break;
        case Op::Move:
            window.MouseMove(command.a, command.b);
            injected = true;
            break;
        case Op::Click:
            window.MouseMove(command.a, command.b);
            window.MouseButtonEvent(MouseButton::Left, true, false, command.a, command.b);
            window.MouseButtonEvent(MouseButton::Left, false, false, command.a, command.b);
            injected = true;
            break;
        case Op::Key:
            window.KeyEvent(*command.key, true, false, KeyText::UsLayout);
            window.KeyEvent(*command.key, false, false, KeyText::UsLayout);
            injected = true;
            break;
        case Op::KeyDown:
        case Op::KeyUp:
            window.KeyEvent(*command.key, command.op == Op::KeyDown, false, KeyText::UsLayout);
            injected = true;
            break;
        case Op::Type:
            window.TextInput(command.text);
            injected = true;
            break;
        case Op::Snapshot: {
            const DisplayBackend* display = window.Display();
            if (!display || display->LastPresented().Empty()) {
                Fail(window, command, "snapshot: no frame has been presented yet");
                return Progress::Finished;
            }
            std::string error;
            if (!WritePng(command.text, display->LastPresented(), &error)) {
                Fail(window, command, "snapshot: " + error);
                return Progress::Finished;
            }
            break;
        }
        case Op::SnapshotScreens: {
            std::error_code error;
            std::filesystem::create_directories(command.text, error);
            if (error) {
                Fail(window, command, "snapshot-screens: cannot make " + command.text + ": " + error.message());
                return Progress::Finished;
            }
            m_screenFolder = command.text;
            m_screenSeen = -1;
            SnapshotScreens(window);
            break;
        }
        case Op::Label:
            break;
        case Op::Goto:
            m_next = static_cast<std::size_t>(command.target);
            m_started = false;
            return Progress::Waiting;
        case Op::IfScreen:
        case Op::IfRoomOnly:
        case Op::IfMaster:
        case Op::IfReady: {
            bool jump = false;
            if (command.op == Op::IfScreen) {
                jump = CurrentScreen() == command.a;
            } else {
                if (!m_roomViewProbe) {
                    Fail(window, command, "this program has no room to look at");
                    return Progress::Finished;
                }
                const RoomView view = m_roomViewProbe();
                if (command.op == Op::IfMaster) {
                    jump = view.known && view.master;
                } else if (command.op == Op::IfReady) {
                    jump = view.known && view.ready;
                } else {
                    jump = view.known && std::all_of(view.players.begin(), view.players.end(), [&](const std::string& p) {
                               return std::find(command.players.begin(), command.players.end(), p) != command.players.end();
                           });
                }
            }
            if (!jump) break;
            m_next = static_cast<std::size_t>(command.target);
            m_started = false;
            return Progress::Waiting;
        }
        case Op::Quit:
            Finish(window);
            return Progress::Finished;
        }
        ++m_next;
        m_started = false;
        if (injected) return Progress::Busy;
    }
    return Progress::Finished;
}

}  // namespace platform
