// The wire commands of the scenario scripts: listening, accepting, frames in both directions,
// closing, pauses. Conversations of the broker, the login, the room and the battle build on them.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/base/game_settings.h"
#include "tools/testpeer/lib/body_pattern.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

std::string Hex4(std::uint16_t id)
{
    char text[8];
    // A 16-bit id fills at most four hex digits, so with the closing zero it takes five of the
    // eight characters.
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

std::string Describe(std::uint16_t id) { return Hex4(id) + " " + MessageName(id); }

// The whole word must be a decimal number from 0 to high; signs with a plus, blanks and trailing
// characters fail. As out may be written even on failure, callers use it only after true.
bool ParseCount(const std::string& text, long long high, long long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= high;
}

// Takes a known message name first and a 0x number otherwise, so scripts can also use ids that
// have no name. The id is left untouched when the text is neither.
bool ParseMessage(const std::string& text, std::uint16_t& id)
{
    if (const MessageInfo* info = FindMessageByName(text)) {
        id = info->id;
        return true;
    }
    // At least one digit must follow the prefix, so a bare "0x" is refused. The prefix is checked
    // and skipped by hand because from_chars does not accept it in base 16.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    // The number is read into a wider type and checked before the cast; otherwise 0x10000 would be
    // cut down to id 0.
    if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return false;
    id = static_cast<std::uint16_t>(value);
    return true;
}

// The count includes the command's own name, so "CONN SEED" is asked for as 3. It is only a
// minimum: surplus words are not reported. An empty result means there are enough words.
std::string NeedWords(const std::vector<std::string>& words, std::size_t count, const char* usage)
{
    return words.size() < count ? std::string("usage: ") + words[0] + " " + usage : std::string();
}

// Writes error only when it returns null, so a caller can go on using the same string for later
// steps.
PeerConnection* FindConnection(ScenarioContext& context, const std::string& name, std::string& error)
{
    PeerConnection* connection = context.Connection(name);
    if (!connection) error = "no connection called \"" + name + "\"";
    return connection;
}

std::string Listen(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 3, "NAME PORT"); !e.empty()) return e;
    long long port = 0;
    if (!ParseCount(words[2], 0xFFFF, port)) return "\"" + words[2] + "\" is not a port";
    platform::TcpListener& listener = context.AddListener(words[1]);
    if (!listener.Listen(static_cast<std::uint16_t>(port))) return "cannot listen on 127.0.0.1:" + words[2];
    // The port is asked of the listener, not taken from the script, since with port 0 the real
    // number is known only once it listens.
    context.Log("listen " + words[1] + " " + std::to_string(listener.Port()));
    return {};
}

std::string Accept(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 3, "LISTENER CONN"); !e.empty()) return e;
    platform::TcpListener* listener = context.Listener(words[1]);
    if (!listener) return "no listener called \"" + words[1] + "\"";
    // The named connection is added first, and its socket is what the listener fills with the
    // arriving client.
    if (!listener->Accept(context.AddConnection(words[2]).Socket(), context.TimeoutMs()))
        return "no client within " + std::to_string(context.TimeoutMs()) + " ms";
    context.Log("accept " + words[2]);
    return {};
}

// Compares the body that arrived with the one the script expects.
std::string CompareBody(const std::vector<std::uint8_t>& got, const BodyPattern& pattern, bool padded)
{
    const std::vector<std::uint8_t>& want = pattern.bytes;
    // The length test has to come first: std::equal reads as many bytes from got as want holds,
    // which would run past the end of a shorter body.
    bool match = got.size() >= want.size() && std::equal(want.begin(), want.end(), got.begin());
    // With anyRest the matching start is enough and whatever follows is accepted; otherwise the
    // length has to fit as well.
    if (match && !pattern.anyRest) {
        // Padding was worked out with the checksum counted in, but the checksum is not part of
        // got. So its size is added before PaddedLength and taken off afterwards, and the bytes
        // beyond the expected ones must all be zero.
        if (padded) {
            // Deciphered bodies end in the zeros that filled their last block.
            match = got.size() == PaddedLength(want.size() + kKeyedChecksumSize) - kKeyedChecksumSize &&
                    std::all_of(got.begin() + static_cast<std::ptrdiff_t>(want.size()), got.end(),
                                [](std::uint8_t b) { return b == 0; });
        } else {
            // A body that was not enciphered has no padding, so one extra byte is already a
            // mismatch.
            match = got.size() == want.size();
        }
    }
    if (match) return {};
    return "body [" + HexBytes(got) + "] where [" + HexBytes(want) + (pattern.anyRest ? " ..." : "") + "] was due";
}

// The words of "expect" and "send": CONN MESSAGE [FIELD...]. An empty result when they are sound.
struct FrameCommand {
    // Points at a connection held by the context. It is null until ParseFrameCommand finds one, so
    // the struct is to be used only after that function returned an empty text.
    PeerConnection* connection = nullptr;
    std::uint16_t id = 0;
    BodyPattern pattern;
};

std::string ParseFrameCommand(ScenarioContext& context, const std::vector<std::string>& words, bool forExpect,
                              FrameCommand& out)
{
    // Three words suffice because the fields are optional; a command without them has a body
    // pattern with no field words.
    if (auto e = NeedWords(words, 3, "CONN MESSAGE [FIELD...]"); !e.empty()) return e;
    std::string error;
    out.connection = FindConnection(context, words[1], error);
    if (!out.connection) return error;
    if (!ParseMessage(words[2], out.id)) return "\"" + words[2] + "\" is not a message name or 0xHEX id";
    // Fields begin at index 3, after the command, CONN and MESSAGE. The forExpect flag is true for
    // Expect and false for Send, and Raw passes false as well.
    if (!ParseBodyPattern(words, 3, forExpect, out.pattern, error)) return error;
    return {};
}

std::string Expect(ScenarioContext& context, const std::vector<std::string>& words)
{
    FrameCommand command;
    if (auto e = ParseFrameCommand(context, words, true, command); !e.empty()) return e;
    PeerConnection* connection = command.connection;
    const std::uint16_t id = command.id;
    const BodyPattern& pattern = command.pattern;
    std::string error;

    PeerFrame frame;
    if (auto e = ReadClientFrame(*connection, context.TimeoutMs(), frame); !e.empty()) return e;
    context.Log("recv " + words[1] + " " + Describe(frame.id));
    // The id is compared before the body is deciphered, so a wrong frame is shown with its bytes
    // as they are in the frame.
    if (frame.id != id) return "frame " + Describe(frame.id) + " [" + HexBytes(frame.body) + "] where " + Describe(id) + " was due";

    std::vector<std::uint8_t> body;
    bool enciphered = false;
    if (auto e = ClientBody(*connection, frame, body, enciphered); !e.empty()) return e;

    std::size_t used = 0;
    // A login in the pattern is checked field by field, not byte by byte. AcceptLogin reports in
    // used how many bytes it took from the front of the body; without a login used stays 0.
    if (pattern.login) {
        LoginFields fields;
        if (!connection->Cipher().AcceptLogin(pattern.login->kind, pattern.login->newName.has_value(), body.data(),
                                              body.size(), fields, used, error))
            return error;
        // A script that gives no new name expects an empty one. The message names only the id, so
        // the passwords that differ do not show up in it.
        if (fields.id != pattern.login->id || fields.password != pattern.login->password ||
            fields.newName != pattern.login->newName.value_or(""))
            return "login of \"" + fields.id + "\" with another password or name than the script's";
        context.Log("login " + words[1] + " " + fields.id);
    }
    // Only what follows the login part is compared: with a body of 40 bytes and 30 used, the last
    // 10 are held against the pattern. The enciphered flag chooses the padded length rule in
    // CompareBody.
    return CompareBody(std::vector<std::uint8_t>(body.begin() + static_cast<std::ptrdiff_t>(used), body.end()), pattern,
                       enciphered);
}

std::string Send(ScenarioContext& context, const std::vector<std::string>& words)
{
    FrameCommand command;
    if (auto e = ParseFrameCommand(context, words, false, command); !e.empty()) return e;
    // The pattern's bytes are handed over as the frame's body, while the id goes separately; Raw,
    // in contrast, passes no id at all.
    if (!command.connection->WriteFrame(command.id, command.pattern.bytes)) return "the frame could not be sent";
    context.Log("sent " + words[1] + " " + Describe(command.id));
    return {};
}

std::string Raw(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 3, "CONN FIELD..."); !e.empty()) return e;
    std::string error;
    PeerConnection* connection = FindConnection(context, words[1], error);
    if (!connection) return error;
    BodyPattern pattern;
    // Fields start at index 2 here, one earlier than in ParseFrameCommand, because there is no
    // MESSAGE word.
    if (!ParseBodyPattern(words, 2, false, pattern, error)) return error;
    if (!connection->WriteRaw(pattern.bytes)) return "the bytes could not be sent";
    context.Log("sent " + words[1] + " raw " + std::to_string(pattern.bytes.size()));
    return {};
}

std::string Close(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 2, "CONN"); !e.empty()) return e;
    std::string error;
    PeerConnection* connection = FindConnection(context, words[1], error);
    if (!connection) return error;
    connection->Close();
    context.Log("close " + words[1]);
    return {};
}

std::string ExpectClose(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 2, "CONN"); !e.empty()) return e;
    std::string error;
    PeerConnection* connection = FindConnection(context, words[1], error);
    if (!connection) return error;
    PeerFrame frame;
    // Calls ReadFrame directly, since the outcome has to be told apart: a close, a failure for
    // other commands, is the one success here. A frame that arrives first is taken off the
    // connection and fails the command.
    switch (connection->ReadFrame(context.TimeoutMs(), frame, error)) {
    case PeerConnection::Read::Closed: context.Log("closed " + words[1]); return {};
    case PeerConnection::Read::Frame: return "frame " + Describe(frame.id) + " arrived instead";
    case PeerConnection::Read::TimedOut: return "still open after " + std::to_string(context.TimeoutMs()) + " ms";
    // Leaves the switch so that the text in error is returned below.
    case PeerConnection::Read::Broken: break;
    }
    return error;
}

std::string Counters(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 3, "CONN SEED"); !e.empty()) return e;
    std::string error;
    PeerConnection* connection = FindConnection(context, words[1], error);
    if (!connection) return error;
    long long seed = 0;
    if (!ParseCount(words[2], 0xFF, seed)) return "\"" + words[2] + "\" is not a seed from 0 to 255";
    // One value goes to all the seeds of this connection's cipher, so the command needs a CONN
    // that an earlier accept has named. The cast keeps the value, as ParseCount held it to 0xFF.
    connection->Cipher().SetAllSeeds(static_cast<std::uint8_t>(seed));
    return {};
}

std::string Wait(ScenarioContext&, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 2, "MS"); !e.empty()) return e;
    long long ms = 0;
    // The upper bound is one hour (60 * 60 * 1000 ms). Zero is allowed and makes no pause.
    if (!ParseCount(words[1], 3600000, ms)) return "\"" + words[1] + "\" is not a number of milliseconds";
    // Blocks the thread that runs the command, so this command reads and answers nothing during
    // the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return {};
}

std::string Timeout(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (auto e = NeedWords(words, 2, "MS"); !e.empty()) return e;
    long long ms = 0;
    // Unlike in Wait, zero is refused, so this command cannot set a limit that has run out before
    // a wait begins. The bound of 3600000 also lets the value fit the int below.
    if (!ParseCount(words[1], 3600000, ms) || ms == 0) return "\"" + words[1] + "\" is not a number of milliseconds";
    // Stored in the context, so it holds for the commands after this one that ask for TimeoutMs,
    // until another timeout replaces it.
    context.SetTimeoutMs(static_cast<int>(ms));
    return {};
}

std::string Print(ScenarioContext& context, const std::vector<std::string>& words)
{
    std::string line;
    // Joins the words after the command with one blank each, and none before the first; with no
    // words an empty line is logged.
    for (std::size_t i = 1; i < words.size(); ++i) line += (i > 1 ? " " : "") + words[i];
    context.Log(line);
    return {};
}

// The handlers share one convention: an empty text means the step succeeded, and any other text is
// the reason it failed.
const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"listen", "NAME PORT", "listen on 127.0.0.1:PORT (0: a free port); prints \"listen NAME PORT\"", Listen}),
    ScenarioCommandRegistrar({"accept", "LISTENER CONN", "wait for a client; its connection is called CONN", Accept}),
    ScenarioCommandRegistrar({"expect", "CONN MESSAGE [FIELD...]",
                              "the next frame on CONN is MESSAGE with this body (deciphered, unscrambled)", Expect}),
    ScenarioCommandRegistrar({"send", "CONN MESSAGE [FIELD...]", "send a frame with this body", Send}),
    ScenarioCommandRegistrar({"raw", "CONN FIELD...", "send bytes as they stand", Raw}),
    ScenarioCommandRegistrar({"close", "CONN", "close the connection", Close}),
    ScenarioCommandRegistrar({"expect-close", "CONN", "the client closes the connection", ExpectClose}),
    ScenarioCommandRegistrar({"counters", "CONN SEED", "set the cipher counters of CONN", Counters}),
    ScenarioCommandRegistrar({"wait", "MS", "pause", Wait}),
    ScenarioCommandRegistrar({"timeout", "MS", "time limit of accept, expect and expect-close", Timeout}),
    ScenarioCommandRegistrar({"print", "TEXT...", "write the text as a line", Print}),
};

}  // namespace
