// Scenario commands of the main lobby as a game server answers it: the requests on entering, the
// options (loaded and saved), board pages, posts and writes, ranking pages and dates, and the way on
// to the waiting room. Each takes the client's next request on CONN, checks that it is the one due,
// logs what it asked, and answers.
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "client/base/text_field.h"
#include "client/data/lzh_codec.h"
#include "client/net/body_reader.h"
#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "client/screens/option_block.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/game_bodies.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

constexpr std::size_t kName = 12;

// A body built field by field.
using Answer = gamepeer::BodyBuilder;

bool ParseNumber(const std::string& text, long long low, long long high, long long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

std::string NameOf(CBodyReader& reader) { return reader.ReadTextString(kName); }

// The client's next request on words[1], which must be one of `ids`; its body as the server reads it.
std::string Take(ScenarioContext& context, const std::vector<std::string>& words, std::initializer_list<std::uint16_t> ids,
                 PeerConnection*& connection, PeerFrame& request)
{
    connection = context.Connection(words[1]);
    if (!connection) return "no connection called \"" + words[1] + "\"";
    if (auto e = ReceiveClientFrame(*connection, context.TimeoutMs(), request); !e.empty()) return e;
    context.Log("recv " + words[1] + " " + MessageName(request.id));
    for (const std::uint16_t id : ids)
        if (request.id == id) return {};
    std::string due;
    for (const std::uint16_t id : ids) due += (due.empty() ? "" : " or ") + MessageName(id);
    return MessageName(request.id) + " where " + due + " was due";
}

std::string Reply(ScenarioContext& context, PeerConnection& connection, const std::string& name, std::uint16_t id,
                  const std::vector<std::uint8_t>& body)
{
    if (!connection.WriteFrame(id, body)) return "the frame could not be sent";
    context.Log("sent " + name + " " + MessageName(id));
    return {};
}

// lobby-enter CONN [MONEY]: the lobby's entry requests: the rank of the name it asks for (logged as
// "rank NAME"), answered with place 1, and the money (default 10000).
std::string LobbyEnter(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: lobby-enter CONN [MONEY]";
    long long money = 10000;
    if (words.size() > 2 && !ParseNumber(words[2], -2147483648LL, 2147483647LL, money)) return "MONEY is not a number";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_RANKING}, connection, request); !e.empty()) return e;
    CBodyReader reader(request.body.data(), request.body.size());
    const std::string name = NameOf(reader);
    context.Log("rank \"" + name + "\"");
    if (auto e = Take(context, words, {C_WAIT_SHOP}, connection, request); !e.empty()) return e;

    if (auto e = Reply(context, *connection, words[1], S_LOBY_RANKING, gamepeer::RankingBody({{name, 1000}})); !e.empty())
        return e;
    return Reply(context, *connection, words[1], S_WAIT_SHOP, gamepeer::I32Body(static_cast<std::int32_t>(money)));
}

// lobby-options CONN [stored]: C_OPTION_LOAD answered with the defaults (flag -1), or with stored
// options: greeting "hello", macro 1 "good game", friend 1 "buddy", switches 1 0 1 1.
std::string LobbyOptions(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: lobby-options CONN [stored]";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_OPTION_LOAD}, connection, request); !e.empty()) return e;
    Answer answer;
    if (words.size() > 2 && words[2] == "stored") {
        COptionValues values;
        CopyTextField(values.aOptionText[0], sizeof values.aOptionText[0], "hello");
        CopyTextField(values.aOptionText[1], sizeof values.aOptionText[1], "good game");
        CopyTextField(values.aOptionText[9], sizeof values.aOptionText[9], "buddy");
        CLzhCodec codec;
        answer->PutI16(0);
        if (!WriteOptionBlocks(*answer, codec, values)) return "the options do not fit a frame";
    } else {
        answer->PutI16(kOptionsNotStored);
    }
    return Reply(context, *connection, words[1], S_OPTION_LOAD, answer.Take());
}

// lobby-options-save CONN: C_OPTION_SAVE read back ("options GREETING V T M E" is logged) and acknowledged.
std::string LobbyOptionsSave(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: lobby-options-save CONN";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_OPTION_SAVE}, connection, request); !e.empty()) return e;
    CBodyReader reader(request.body.data(), request.body.size());
    CLzhCodec codec;
    COptionValues values;
    if (!ReadOptionBlocks(reader, codec, values) || reader.Remaining() != 0) return "a malformed C_OPTION_SAVE body";
    const char* greeting = values.aOptionText[0];
    context.Log("options \"" + std::string(greeting, FieldLength(greeting, sizeof values.aOptionText[0])) + "\" " +
                std::to_string(values.iVibration) + " " + std::to_string(values.iTeamColour) + " " +
                std::to_string(values.iMusic) + " " + std::to_string(values.iEffects));
    return Reply(context, *connection, words[1], S_OPTION_SAVE, {0});
}

// lobby-board CONN COUNT: a page request answered with COUNT posts (at most 15), numbered down from the
// one before the asked number (from 100 for the newest page). Logs "board NUMBER FILTER".
std::string LobbyBoard(ScenarioContext& context, const std::vector<std::string>& words)
{
    long long count = 0;
    if (words.size() < 3 || !ParseNumber(words[2], 0, 15, count)) return "usage: lobby-board CONN COUNT (0 to 15)";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_BOARDLIST, C_LOBY_BOARDNEXT}, connection, request); !e.empty()) return e;
    CBodyReader reader(request.body.data(), request.body.size());
    const std::int32_t asked = reader.ReadI32();
    const std::string filter = NameOf(reader);
    context.Log("board " + std::to_string(asked) + " \"" + filter + "\"");
    const std::int32_t first = asked == -1 || asked > 101 ? 100 : asked - 1;
    Answer page;
    page->PutU8(static_cast<std::uint8_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string title = "post " + std::to_string(first - i);
        page->PutI32(first - i);
        page->PutText("writer" + std::to_string(i % 3), kName);
        page->PutU8(static_cast<std::uint8_t>(title.size()));
        page->PutString(title);
        page->PutU16(2024);
        for (const int v : {3, 7, 12, 30}) page->PutU8(static_cast<std::uint8_t>(v));
        page->PutU16(static_cast<std::uint16_t>(i));
    }
    return Reply(context, *connection, words[1], S_LOBY_BOARDLIST, page.Take());
}

// lobby-post CONN WRITER TEXT: a post request answered with the asked post ("post N", written by
// WRITER, content TEXT; \r and \n escapes allowed in quotes); -100 when TEXT is "-". Logs "post N".
std::string LobbyPost(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 4) return "usage: lobby-post CONN WRITER TEXT";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_BOARDREAD, C_LOBY_BOARDPREV, C_LOBY_BOARDNEXTPOST}, connection, request);
        !e.empty())
        return e;
    CBodyReader reader(request.body.data(), request.body.size());
    const std::int32_t asked = reader.ReadI32();
    context.Log("post " + std::to_string(asked));
    Answer post;
    if (words[3] == "-") {
        post->PutI32(-100);
        return Reply(context, *connection, words[1], S_LOBY_BOARDREAD, post.Take());
    }
    std::string text = words[3];
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos && at + 1 < text.size(); ++at)
        if (text[at + 1] == 'r' || text[at + 1] == 'n') text.replace(at, 2, text[at + 1] == 'r' ? "\r" : "\n");
    const std::string title = "post " + std::to_string(asked);
    post->PutI32(asked);
    post->PutText(words[2], kName);
    post->PutU8(static_cast<std::uint8_t>(title.size()));
    post->PutString(title);
    post->PutU16(2024);
    for (const int v : {3, 7, 12, 30}) post->PutU8(static_cast<std::uint8_t>(v));
    post->PutU16(1);
    post->PutU16(static_cast<std::uint16_t>(text.size()));
    post->PutString(text);
    return Reply(context, *connection, words[1], S_LOBY_BOARDREAD, post.Take());
}

// lobby-write CONN [RESULT]: C_LOBY_BOARDWRITE read back ("write NUMBER TITLE-LENGTH CONTENT-LENGTH
// TITLE" is logged) and answered with RESULT (default 0, accepted).
std::string LobbyWrite(ScenarioContext& context, const std::vector<std::string>& words)
{
    long long result = 0;
    if (words.size() < 2 || (words.size() > 2 && !ParseNumber(words[2], 0, 255, result)))
        return "usage: lobby-write CONN [RESULT]";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_BOARDWRITE}, connection, request); !e.empty()) return e;
    CBodyReader reader(request.body.data(), request.body.size());
    const std::int32_t number = reader.ReadI32();
    const std::size_t titleLength = reader.ReadU8();
    const std::string title = reader.ReadTextString(titleLength);
    const std::size_t contentLength = reader.ReadU16();
    if (reader.Failed() || !reader.Skip(contentLength)) return "a malformed C_LOBY_BOARDWRITE body";
    context.Log("write " + std::to_string(number) + " " + std::to_string(titleLength) + " " +
                std::to_string(contentLength) + " \"" + title + "\"");
    return Reply(context, *connection, words[1], S_LOBY_BOARDWRITE, {static_cast<std::uint8_t>(result)});
}

// lobby-ranking CONN COUNT: a ranking request (find, page or search) answered with COUNT places from 1
// (at most 15; 0 sends an empty body). Logs "ranking NAME".
std::string LobbyRanking(ScenarioContext& context, const std::vector<std::string>& words)
{
    long long count = 0;
    if (words.size() < 3 || !ParseNumber(words[2], 0, 15, count)) return "usage: lobby-ranking CONN COUNT (0 to 15)";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_RANKFIND, C_LOBY_RANKPAGE, C_LOBY_RANKING}, connection, request);
        !e.empty())
        return e;
    CBodyReader reader(request.body.data(), request.body.size());
    context.Log("ranking \"" + NameOf(reader) + "\"");
    std::vector<gamepeer::RankingRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"rank" + std::to_string(i + 1), 100000 - 1000 * i, static_cast<std::uint8_t>(12 - i % 13)});
    return Reply(context, *connection, words[1], S_LOBY_RANKING, count > 0 ? gamepeer::RankingBody(rows) : std::vector<std::uint8_t>{});
}

// lobby-rankdate CONN MONTH DAY [VALUE...]: C_LOBY_RANKDATE answered with the date and its values.
std::string LobbyRankDate(ScenarioContext& context, const std::vector<std::string>& words)
{
    long long month = 0, day = 0;
    if (words.size() < 4 || !ParseNumber(words[2], 0, 255, month) || !ParseNumber(words[3], 0, 255, day) ||
        words.size() - 4 > 255)
        return "usage: lobby-rankdate CONN MONTH DAY [VALUE...]";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_RANKDATE}, connection, request); !e.empty()) return e;
    Answer date;
    date->PutU8(static_cast<std::uint8_t>(month));
    date->PutU8(static_cast<std::uint8_t>(day));
    date->PutU8(static_cast<std::uint8_t>(words.size() - 4));
    for (std::size_t i = 4; i < words.size(); ++i) {
        long long value = 0;
        if (!ParseNumber(words[i], -2147483648LL, 2147483647LL, value)) return "\"" + words[i] + "\" is not a value";
        date->PutI32(static_cast<std::int32_t>(value));
    }
    // The date without values still has its fourth byte.
    if (words.size() == 4) date->PutU8(0);
    return Reply(context, *connection, words[1], S_LOBY_RANKDATE, date.Take());
}

// lobby-to-wait CONN [RESULT]: C_LOBY_WAIT answered with RESULT (default 0: on to the waiting room).
std::string LobbyToWait(ScenarioContext& context, const std::vector<std::string>& words)
{
    long long result = 0;
    if (words.size() < 2 || (words.size() > 2 && !ParseNumber(words[2], 0, 255, result)))
        return "usage: lobby-to-wait CONN [RESULT]";
    PeerConnection* connection = nullptr;
    PeerFrame request;
    if (auto e = Take(context, words, {C_LOBY_WAIT}, connection, request); !e.empty()) return e;
    return Reply(context, *connection, words[1], S_LOBY_WAIT, {static_cast<std::uint8_t>(result)});
}

const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"lobby-enter", "CONN [MONEY]",
                              "answer the lobby's entry requests: the asked rank (logs \"rank NAME\") and the money",
                              LobbyEnter}),
    ScenarioCommandRegistrar({"lobby-options", "CONN [stored]",
                              "answer C_OPTION_LOAD with the defaults, or with stored options", LobbyOptions}),
    ScenarioCommandRegistrar({"lobby-options-save", "CONN",
                              "read C_OPTION_SAVE (logs \"options GREETING V T M E\") and acknowledge it",
                              LobbyOptionsSave}),
    ScenarioCommandRegistrar({"lobby-board", "CONN COUNT",
                              "answer a board page request with COUNT posts (logs \"board NUMBER FILTER\")",
                              LobbyBoard}),
    ScenarioCommandRegistrar({"lobby-post", "CONN WRITER TEXT",
                              "answer a post request with a post of WRITER holding TEXT (\"-\": no such post)",
                              LobbyPost}),
    ScenarioCommandRegistrar({"lobby-write", "CONN [RESULT]",
                              "read C_LOBY_BOARDWRITE (logs \"write NUMBER TITLE-LEN CONTENT-LEN TITLE\") and answer",
                              LobbyWrite}),
    ScenarioCommandRegistrar({"lobby-ranking", "CONN COUNT",
                              "answer a ranking request with COUNT places (logs \"ranking NAME\")", LobbyRanking}),
    ScenarioCommandRegistrar({"lobby-rankdate", "CONN MONTH DAY [VALUE...]", "answer C_LOBY_RANKDATE",
                              LobbyRankDate}),
    ScenarioCommandRegistrar({"lobby-to-wait", "CONN [RESULT]",
                              "answer C_LOBY_WAIT (0, the default, leads on to the waiting room)", LobbyToWait}),
};

}  // namespace
