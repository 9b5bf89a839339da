/*
 * Keeps a binary record of what a run takes from outside (clock readings, input, messages, values)
 * and feeds it back so that the run can be repeated. A recording log frames each item through
 * Write; a replaying log loads and checks the whole file first, then hands out its records in
 * order through Take, with m_next as the shared position. The program must ask for the same kinds
 * in the same order as it did when recorded, and the first difference ends the process through
 * Fail. Finish closes the sequence by writing the end record or by comparing the exit status with
 * it. Code without a log at hand goes through LoggedValue and LoggedText, which use the active log
 * only on the thread that made it and otherwise call the live source.
 */
#include "platform/run_log.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/le_reader.h"
#include "platform/le_writer.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

// Not an owning pointer: whoever sets it must set it back to null before the log is destroyed,
// since ThreadRunLog calls into whatever it points to.
std::atomic<RunLog*> g_active{nullptr};

// The phrases are worded to fit inside the messages of Record, Take and Fail, as in "record 7 is a
// clock reading where an input event was due".
const char* KindName(RunRecordKind kind)
{
    switch (kind) {
    case RunRecordKind::Start: return "the start";
    case RunRecordKind::Clock: return "a clock reading";
    case RunRecordKind::Input: return "an input event";
    case RunRecordKind::Sent: return "a message from another thread";
    case RunRecordKind::Posted: return "a message posted by another thread";
    case RunRecordKind::SentEnd: return "the end of a look at the queue";
    case RunRecordKind::PumpEnd: return "the end of a pump of system events";
    case RunRecordKind::Step: return "a script step";
    case RunRecordKind::Idle: return "an idle decision";
    case RunRecordKind::Value: return "a value from outside";
    case RunRecordKind::End: return "the end";
    }
    return "an unknown record";
}

// The payload size a kind must have: exactly `size`, or at least it when `open`.
struct PayloadSize {
    std::size_t size;
    bool open;
};

// Tests the raw byte before it is cast to the enumeration. The test is a plain range, so End has
// to stay the highest kind: one numbered above it would be refused on reading.
bool KnownKind(std::uint8_t kind) { return kind >= 1 && kind <= static_cast<std::uint8_t>(RunRecordKind::End); }

// The sizes must agree with the writers below. Input is 1 byte of event and five 4-byte arguments,
// 21, then its text; Sent and Posted are 4 + 8 + 8 = 20; Value is 1 byte of tag and an 8-byte
// number, 9. Later code reads these fixed parts without checking the size again.
PayloadSize SizeOf(RunRecordKind kind)
{
    switch (kind) {
    case RunRecordKind::Start: return {4, true};
    case RunRecordKind::Clock: return {4, false};
    case RunRecordKind::Input: return {21, true};
    case RunRecordKind::Sent: return {20, true};
    case RunRecordKind::Posted: return {20, false};
    case RunRecordKind::SentEnd:
    case RunRecordKind::PumpEnd: return {0, false};
    case RunRecordKind::Step: return {2, false};
    case RunRecordKind::Idle: return {1, false};
    case RunRecordKind::Value: return {9, true};
    case RunRecordKind::End: return {4, false};
    }
    // Reached only by a value outside the enumeration, which KnownKind turns away before a record
    // gets this far.
    return {0, false};
}

}  // namespace

// Covers the kind byte and then the payload, but not the length. Write and the checker both call
// it, so a change to the order or the coverage makes existing records unreadable.
std::uint32_t RunRecordCheck(RunRecordKind kind, std::span<const std::uint8_t> payload)
{
    const auto k = static_cast<Bytef>(kind);
    // A record without payload is checked by its kind alone. The payload step is skipped for it
    // because crc32 given a null buffer returns its starting value and would drop the kind from
    // the sum.
    uLong crc = crc32(0L, &k, 1);
    // zlib takes lengths as uInt: payloads are far below its limit (kMaxRunRecordPayload).
    if (!payload.empty()) crc = crc32(crc, payload.data(), static_cast<uInt>(payload.size()));
    return static_cast<std::uint32_t>(crc);
}

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) { PutLe(out, v); }

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) { PutLe(out, v); }

std::uint64_t TakeU64(LeReader& in)
{
    // The low half is read in a statement of its own: the operands of | may be evaluated in either
    // order, and both calls move the same reader.
    const std::uint64_t low = in.U32();
    return low | static_cast<std::uint64_t>(in.U32()) << 32;
}

// The length goes first, so a text may hold any bytes, zeros included. ParseRunStart reads this
// form back.
void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::size_t ThisThreadHash() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

}  // namespace

// The payload is a count, then a name and a value per field, each with its length in front. One
// field "a" = "bc" takes 4 + (4 + 1) + (4 + 2) = 15 bytes. Bytes left over make it invalid as
// well. After a false return `out` may hold the fields read before the damage.
bool ParseRunStart(std::span<const std::uint8_t> payload, RunStartFields& out)
{
    out.clear();
    LeReader in(payload);
    const std::uint32_t count = in.U32();
    // The count comes from the file and may be far too large; the loop ends at the first failed
    // read rather than running it out.
    for (std::uint32_t i = 0; i < count && !in.Failed(); ++i) {
        const auto name = in.Bytes(in.U32());
        const auto value = in.Bytes(in.U32());
        if (in.Failed()) break;
        out.emplace_back(std::string(name.begin(), name.end()), std::string(value.begin(), value.end()));
    }
    return !in.Failed() && in.Remaining() == 0;
}

// The first field of that name wins. A missing field and one with an empty value look the same to
// the caller.
std::string RunStartField(const RunStartFields& fields, const std::string& name)
{
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

namespace {

// The checks of a record file in file order, as its parts are read: the header, each record's head before
// its payload is read, each whole record, and the end of the file. The reasons are those a replay prints.
class RunLogChecker {
public:
    bool Header(std::span<const std::uint8_t> header, std::string& error) const
    {
        // The size is tested first, so the comparison never reads past the end of a short file.
        if (header.size() < kRunLogHeaderSize || std::memcmp(header.data(), kRunLogMagic, sizeof kRunLogMagic) != 0) {
            error = "not a run record (its header is missing)";
            return false;
        }
        LeReader in(header.subspan(sizeof kRunLogMagic));
        // Only the exact version is accepted, older ones included among those refused, as nothing
        // here converts between layouts.
        if (const std::uint32_t version = in.U32(); version != kRunLogVersion) {
            error = "a run record of version " + std::to_string(version) + ", not " + std::to_string(kRunLogVersion);
            return false;
        }
        return true;
    }

    // A record's head: its length and kind, before the payload is read.
    bool Head(std::size_t at, std::uint32_t length, std::uint8_t kind, std::string& error) const
    {
        // The length limit is what bounds the read that follows. Success is judged by `error`
        // being empty, here and in Record and End, so the caller must pass in an empty string.
        if (length > kMaxRunRecordPayload) error = Where(at) + " has a bad length (" + std::to_string(length) + ")";
        else if (!KnownKind(kind)) error = Where(at) + " is of an unknown kind (" + std::to_string(kind) + ")";
        return error.empty();
    }

    bool Record(std::size_t at, RunRecordKind kind, std::span<const std::uint8_t> payload, std::uint32_t check,
                std::string& error)
    {
        const std::string where = Where(at);
        const PayloadSize size = SizeOf(kind);
        // The order matters: with a wrong check sum neither the size nor the contents mean
        // anything, so that is reported first. The start's fields are parsed last, when the record
        // is known to be the first one and of sufficient size.
        if (check != RunRecordCheck(kind, payload)) error = where + " is damaged (its check sum differs)";
        else if (payload.size() < size.size || (!size.open && payload.size() != size.size))
            error = where + " (" + KindName(kind) + ") has a payload of the wrong size (" +
                    std::to_string(payload.size()) + " bytes)";
        else if (m_count == 0 && kind != RunRecordKind::Start) error = "the record does not begin with the start";
        else if (m_count > 0 && kind == RunRecordKind::Start) error = where + " is a second start";
        else if (m_ended) error = where + " follows the end";
        else if (RunStartFields fields; kind == RunRecordKind::Start && !ParseRunStart(payload, fields))
            error = "the start record's fields are damaged";
        if (!error.empty()) return false;
        ++m_count;
        // Since a record after the end is refused, this is true only while the end is the last
        // record accepted, which is what End tests.
        m_ended = kind == RunRecordKind::End;
        return true;
    }

    bool End(std::string& error) const
    {
        if (m_count == 0) error = "the record holds no start";
        else if (!m_ended) error = "the file is cut short: the record has no end";
        return error.empty();
    }

    static std::string Where(std::size_t at) { return "the record at byte " + std::to_string(at); }

private:
    std::size_t m_count = 0;
    bool m_ended = false;
};

// With the check sum these frame every record: a clock reading takes 5 + 4 + 4 = 13 bytes in the
// file, a mark without payload 9.
constexpr std::size_t kRecordHeadSize = 5;    // u32 length, u8 kind
constexpr std::size_t kRecordCheckSize = 4;   // u32 check sum

}  // namespace

// The payloads in `out` are views into `bytes`, which must outlive them. Any failure empties
// `out`, so a caller never sees the good part of a damaged file; `error` may be null.
bool ParseRunLog(std::span<const std::uint8_t> bytes, std::vector<RunRecord>& out, std::string* error)
{
    out.clear();
    std::string problem;
    const auto fail = [&] {
        if (error) *error = problem;
        out.clear();
        return false;
    };
    RunLogChecker checker;
    // Handing over fewer bytes than a header is fine: the checker answers with its own reason. The
    // skip after it relies on this check having passed.
    if (!checker.Header(bytes.first(std::min(bytes.size(), kRunLogHeaderSize)), problem)) return fail();
    LeReader in(bytes);
    in.Skip(kRunLogHeaderSize);
    while (in.Remaining() > 0) {
        const std::size_t at = in.Offset();
        if (in.Remaining() < kRecordHeadSize) {
            problem = "the file is cut short: " + RunLogChecker::Where(at) + " has no whole head";
            return fail();
        }
        const std::uint32_t length = in.U32();
        const std::uint8_t kind = in.U8();
        if (!checker.Head(at, length, kind, problem)) return fail();
        // The sum is made in size_t after Head has capped the length, so it cannot wrap round to a
        // small number.
        if (in.Remaining() < static_cast<std::size_t>(length) + kRecordCheckSize) {
            problem = "the file is cut short: " + RunLogChecker::Where(at) + " is not whole";
            return fail();
        }
        const auto payload = in.Bytes(length);
        const auto k = static_cast<RunRecordKind>(kind);
        if (!checker.Record(at, k, payload, in.U32(), problem)) return fail();
        out.push_back(RunRecord{k, payload});
    }
    if (!checker.End(problem)) return fail();
    return true;
}

// Opening with "wb" empties an existing file at once. The calling thread becomes the log's thread,
// the one OnLogThread recognises.
std::unique_ptr<RunLog> RunLog::Record(const std::string& path, const RunStartFields& start, std::string* error)
{
    std::unique_ptr<RunLog> log(new RunLog());
    log->m_path = path;
    log->m_file = std::fopen(path.c_str(), "wb");
    if (!log->m_file) {
        if (error) *error = path + ": cannot write the record (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // Has to come before the first write to the stream. With a 64 KiB buffer, a run that is killed
    // loses its last records, and a later reading reports the file as cut short.
    std::setvbuf(log->m_file, nullptr, _IOFBF, 1 << 16);
    std::fwrite(kRunLogMagic, 1, sizeof kRunLogMagic, log->m_file);
    std::vector<std::uint8_t> version;
    PutU32(version, kRunLogVersion);
    std::fwrite(version.data(), 1, version.size(), log->m_file);
    std::vector<std::uint8_t> payload;
    PutU32(payload, static_cast<std::uint32_t>(start.size()));
    for (const auto& [name, value] : start) {
        PutText(payload, name);
        PutText(payload, value);
    }
    log->Write(RunRecordKind::Start, payload);
    log->m_start = start;
    log->m_threadHash = ThisThreadHash();
    return log;
}

// Does the checks of ParseRunLog while reading, so a damaged file is given up at its first bad
// record instead of being loaded whole.
bool RunLog::ReadRecords(RegularFile& file, std::string& error)
{
    RunLogChecker checker;
    // Appends up to `count` bytes to m_bytes and trims it to what arrived. `got` below `count` is
    // not an error here: the callers take it as the end of the file.
    const auto read = [&](std::size_t count, std::size_t& got) {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + count);
        const bool ok = file.Read(std::span<std::uint8_t>(m_bytes).subspan(at), got, &error);
        m_bytes.resize(at + (ok ? got : 0));
        return ok;
    };
    m_bytes.reserve(static_cast<std::size_t>(file.Size()));
    std::size_t got = 0;
    if (!read(kRunLogHeaderSize, got) || !checker.Header(m_bytes, error)) return false;
    // Record by record: a head, then its payload and check sum, each bounded before it is read.
    struct Place {
        RunRecordKind kind;
        std::size_t payloadAt;
        std::size_t size;
    };
    // Offsets are kept, not spans: m_bytes may be moved when it grows, which would leave earlier
    // spans dangling.
    std::vector<Place> places;
    const auto bytes = [this](std::size_t from) { return std::span<const std::uint8_t>(m_bytes).subspan(from); };
    while (true) {
        const std::size_t at = m_bytes.size();
        if (!read(kRecordHeadSize, got)) return false;
        // No bytes at all at a record boundary is the regular end of the file; 1 to 4 bytes are a
        // head cut short.
        if (got == 0) break;
        if (got < kRecordHeadSize) {
            error = "the file is cut short: " + RunLogChecker::Where(at) + " has no whole head";
            return false;
        }
        LeReader head(bytes(at));
        const std::uint32_t length = head.U32();
        const std::uint8_t kind = head.U8();
        if (!checker.Head(at, length, kind, error)) return false;
        if (!read(static_cast<std::size_t>(length) + kRecordCheckSize, got)) return false;
        if (got < static_cast<std::size_t>(length) + kRecordCheckSize) {
            error = "the file is cut short: " + RunLogChecker::Where(at) + " is not whole";
            return false;
        }
        const auto payload = bytes(at + kRecordHeadSize).first(length);
        LeReader check(bytes(at + kRecordHeadSize + length));
        const auto k = static_cast<RunRecordKind>(kind);
        if (!checker.Record(at, k, payload, check.U32(), error)) return false;
        places.push_back(Place{k, at + kRecordHeadSize, length});
    }
    if (!checker.End(error)) return false;
    // The bytes no longer move: the records point into them.
    m_records.reserve(places.size());
    for (const Place& p : places)
        m_records.push_back(RunRecord{p.kind, bytes(p.payloadAt).first(p.size)});
    // front() exists because End has refused a file without a start. The fields were parsed once
    // for checking and are now kept in m_start.
    return ParseRunStart(m_records.front().payload, m_start);
}

std::unique_ptr<RunLog> RunLog::Replay(const std::string& path, std::string* error)
{
    std::unique_ptr<RunLog> log(new RunLog());
    log->m_path = path;
    std::string problem;
    auto file = RegularFile::Open(path, kMaxRunLogBytes, &problem);
    if (!file) problem = "the file " + problem;
    if (!file || !log->ReadRecords(*file, problem)) {
        if (error) *error = path + ": " + problem;
        return nullptr;
    }
    // Record 0 is the start, already read into m_start, so the replay begins with the one after
    // it.
    log->m_next = 1;
    log->m_threadHash = ThisThreadHash();
    return log;
}

// Closing the stream also writes out what is still buffered. A replaying log has no file.
RunLog::~RunLog()
{
    if (m_file) std::fclose(m_file);
}

bool RunLog::OnLogThread() const { return ThisThreadHash() == m_threadHash; }

// Does nothing on a log without a file. The layout is length, kind, payload, check sum, as the two
// readers above expect it.
void RunLog::Write(RunRecordKind kind, std::span<const std::uint8_t> payload)
{
    if (!m_file) return;
    std::vector<std::uint8_t> head;
    PutU32(head, static_cast<std::uint32_t>(payload.size()));
    head.push_back(static_cast<std::uint8_t>(kind));
    std::vector<std::uint8_t> tail;
    PutU32(tail, RunRecordCheck(kind, payload));
    std::fwrite(head.data(), 1, head.size(), m_file);
    if (!payload.empty()) std::fwrite(payload.data(), 1, payload.size(), m_file);
    std::fwrite(tail.data(), 1, tail.size(), m_file);
}

// Never returns, and Take, TakeValue and Finish rely on that: they go on as if the test had
// passed.
void RunLog::Fail(const std::string& message) const
{
    // _Exit flushes no streams, so the output so far is pushed out by hand, ahead of the message.
    std::fflush(stdout);
    std::fprintf(stderr, "replay %s: %s\n", m_path.c_str(), message.c_str());
    std::fflush(stderr);
    // Other threads may still hold parts of the program: nothing more of it runs.
    std::_Exit(kReplayFailedExit);
}

// Only looks: the record stays next. It is false once the records have run out.
bool RunLog::NextIs(RunRecordKind kind) const { return m_next < m_records.size() && m_records[m_next].kind == kind; }

// Moves on by one record, which is why messages about a record already taken name m_next - 1. The
// end is never handed out here, even when asked for; Finish reads it. The returned payload points
// into the log's own bytes.
RunRecord RunLog::Take(RunRecordKind kind)
{
    if (m_next >= m_records.size() || m_records[m_next].kind == RunRecordKind::End)
        Fail(std::string("the replay wants ") + KindName(kind) + " after the recorded run had ended (record " +
             std::to_string(m_next) + ")");
    const RunRecord& record = m_records[m_next];
    if (record.kind != kind)
        Fail(std::string("the replay went another way than the recorded run: record ") + std::to_string(m_next) +
             " is " + KindName(record.kind) + " where " + KindName(kind) + " was due");
    ++m_next;
    return record;
}

// Recording and replay treat Quiet() alike: the one writes no record, the other consumes none and
// repeats the last reading. If only one side did so, all later records would be out of step.
std::uint32_t RunLog::Clock(const std::function<std::uint32_t()>& live)
{
    if (Recording()) {
        const std::uint32_t now = live();
        if (!Quiet()) {
            std::vector<std::uint8_t> payload;
            PutU32(payload, now);
            Write(RunRecordKind::Clock, payload);
        }
        return now;
    }
    if (Quiet()) return m_lastClock;
    LeReader in(Take(RunRecordKind::Clock).payload);
    m_lastClock = in.U32();
    return m_lastClock;
}

// payload[0] is there because the checker has refused a Value record under 9 bytes. What is
// returned starts with the 8-byte number, followed by the text if there is one.
std::span<const std::uint8_t> RunLog::TakeValue(RunValue tag)
{
    const std::span<const std::uint8_t> payload = Take(RunRecordKind::Value).payload;
    if (const std::uint8_t recorded = payload[0]; recorded != static_cast<std::uint8_t>(tag))
        Fail("the replay went another way than the recorded run: record " + std::to_string(m_next - 1) +
             " holds value " + std::to_string(recorded) + " where value " +
             std::to_string(static_cast<int>(tag)) + " was due");
    return payload.subspan(1);
}

std::int64_t RunLog::Value(RunValue tag, const std::function<std::int64_t()>& live)
{
    // What a script looks at while it steps is its own business: a replay never steps it.
    if (Quiet()) return live();
    if (Recording()) {
        const std::int64_t value = live();
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(tag)};
        // The cast keeps the bits, so a negative value survives the way through the file: -1 is
        // stored as eight 0xFF bytes and read back as -1.
        PutU64(payload, static_cast<std::uint64_t>(value));
        Write(RunRecordKind::Value, payload);
        return value;
    }
    LeReader in(TakeValue(tag));
    return static_cast<std::int64_t>(TakeU64(in));
}

namespace {

// The text cut to kMaxRunText bytes, before a UTF-8 character that would not fit whole.
std::optional<std::string> CutText(std::optional<std::string> text)
{
    if (!text || text->size() <= kMaxRunText) return text;
    // The byte at `end` is the first one dropped. If it continues a character, the cut moves back
    // to that character's first byte: were C3 A9 split by the limit, `end` would go from A9 to C3
    // and both bytes would go.
    std::size_t end = kMaxRunText;
    while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
    text->resize(end);
    return text;
}

}  // namespace

std::optional<std::string> RunLog::Text(RunValue tag, const std::function<std::optional<std::string>()>& live)
{
    if (Quiet()) return CutText(live());
    if (Recording()) {
        // Cut before it is both written and returned, so the recorded run works with the same text
        // the replay will get.
        const std::optional<std::string> text = CutText(live());
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(tag)};
        // The number tells a missing text from an empty one: none is stored as 0, "" as 1 with
        // nothing after it, "ab" as 1 and two bytes, 11 in all with the tag. It also keeps the
        // record at the 9 bytes a Value needs.
        PutU64(payload, text ? 1 : 0);
        if (text) payload.insert(payload.end(), text->begin(), text->end());
        Write(RunRecordKind::Value, payload);
        return text;
    }
    LeReader in(TakeValue(tag));
    if (TakeU64(in) == 0) return std::nullopt;
    // A replayed text is bounded as a live one is.
    const auto bytes = in.Bytes(in.Remaining());
    return CutText(std::string(bytes.begin(), bytes.end()));
}

// All five arguments are written even when unused, so the text starts at byte 21 and needs no
// length: it runs to the end of the payload.
void RunLog::WriteInput(RunInput input, const std::array<std::int32_t, 5>& args, std::string_view text)
{
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(input)};
    for (const std::int32_t a : args) PutU32(payload, static_cast<std::uint32_t>(a));
    payload.insert(payload.end(), text.begin(), text.end());
    Write(RunRecordKind::Input, payload);
}

// Both parameters are widened to 64 bits, so the layout does not depend on their size. The
// message's time is left out; ReplayedMessage fills it in. `extra` must be empty for Posted, whose
// payload is exactly 20 bytes, or the file is refused on reading.
void RunLog::WriteMessage(RunRecordKind kind, const Message& message, std::span<const std::uint8_t> extra)
{
    std::vector<std::uint8_t> payload;
    PutU32(payload, message.message);
    PutU64(payload, static_cast<std::uint64_t>(message.wParam));
    PutU64(payload, static_cast<std::uint64_t>(message.lParam));
    payload.insert(payload.end(), extra.begin(), extra.end());
    Write(kind, payload);
}

// For the kinds without payload, SentEnd and PumpEnd; another kind written this way fails the size
// check on reading.
void RunLog::WriteMark(RunRecordKind kind) { Write(kind, {}); }

// Fits Idle, the one kind whose payload is exactly one byte.
void RunLog::WriteByte(RunRecordKind kind, std::uint8_t value) { Write(kind, std::span<const std::uint8_t>(&value, 1)); }

// Progress is stored in one byte, so values from 0 to 255 are kept as they are.
void RunLog::WriteStep(int progress, bool destroy)
{
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(progress), static_cast<std::uint8_t>(destroy ? 1 : 0)};
    Write(RunRecordKind::Step, payload);
}

// Call it last: a record written after the end makes the whole file unreadable. In a replay the
// end must be exactly the next record, so inputs left unused count as a difference too, as does
// another status.
int RunLog::Finish(int status)
{
    if (Recording()) {
        std::vector<std::uint8_t> payload;
        PutU32(payload, static_cast<std::uint32_t>(status));
        Write(RunRecordKind::End, payload);
        std::fflush(m_file);
        return status;
    }
    if (m_next >= m_records.size() || m_records[m_next].kind != RunRecordKind::End)
        Fail("the replay ended at record " + std::to_string(m_next) + " of " + std::to_string(m_records.size()) +
             ", before the recorded run did");
    LeReader in(m_records[m_next].payload);
    if (const std::int32_t recorded = in.I32(); recorded != status)
        Fail("the replay went another way than the recorded run: it ended with status " + std::to_string(status) +
             " where the recorded run ended with " + std::to_string(recorded));
    return status;
}

// The last record is the end, as the checker made sure. A log that holds no records, as while
// recording, gives 0.
int RunLog::RecordedStatus() const
{
    if (m_records.empty()) return 0;
    return LeReader(m_records.back().payload).I32();
}

// A second call for the same message number replaces the first pair. Recording and replay need
// matching pairs, since what the reader puts into the record is what the writer gets back.
void RunLog::SetPayload(std::uint32_t message, PayloadReader reader, PayloadWriter writer)
{
    m_payloads[message] = {std::move(reader), std::move(writer)};
}

std::vector<std::uint8_t> RunLog::ReadPayload(const Message& message) const
{
    const auto found = m_payloads.find(message.message);
    return found == m_payloads.end() ? std::vector<std::uint8_t>{} : found->second.first(message);
}

// `record` must be a Sent or Posted one, just taken: the first 20 bytes are read as the message
// and a failure names m_next - 1. Extra bytes go to the writer set for that message, and a refusal
// ends the replay; without a writer they are ignored.
Message RunLog::ReplayedMessage(const RunRecord& record)
{
    LeReader in(record.payload);
    Message message;
    message.message = in.U32();
    message.wParam = static_cast<WPARAM>(TakeU64(in));
    message.lParam = static_cast<LPARAM>(TakeU64(in));
    // The record has no time of its own, so the message gets the last clock reading replayed.
    message.time = m_lastClock;
    const auto extra = record.payload.subspan(20);
    const auto found = m_payloads.find(message.message);
    if (found != m_payloads.end() && !found->second.second(message, extra))
        Fail("record " + std::to_string(m_next - 1) + " carries a payload of " + std::to_string(extra.size()) +
             " bytes that message " + std::to_string(message.message) + " cannot carry");
    return message;
}

// The release here pairs with the acquire in ActiveRunLog: a thread that sees the pointer also
// sees the log as it was when set.
void SetActiveRunLog(RunLog* log) { g_active.store(log, std::memory_order_release); }

RunLog* ActiveRunLog() { return g_active.load(std::memory_order_acquire); }

// Other threads get null, so what they read is neither recorded nor replayed. Their timing varies
// between runs, and their records would land in no fixed order.
RunLog* ThreadRunLog()
{
    RunLog* log = ActiveRunLog();
    return log && log->OnLogThread() ? log : nullptr;
}

std::int64_t LoggedValue(RunValue tag, const std::function<std::int64_t()>& live)
{
    RunLog* log = ThreadRunLog();
    return log ? log->Value(tag, live) : live();
}

// The text is cut even without a log, so a run behaves the same whether or not it is recorded.
std::optional<std::string> LoggedText(RunValue tag, const std::function<std::optional<std::string>()>& live)
{
    RunLog* log = ThreadRunLog();
    return log ? log->Text(tag, live) : CutText(live());
}

}  // namespace platform
