#include "platform/run_log.h"

#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/le_reader.h"

namespace platform {
namespace {

std::atomic<RunLog*> g_active{nullptr};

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

bool KnownKind(std::uint8_t kind) { return kind >= 1 && kind <= static_cast<std::uint8_t>(RunRecordKind::End); }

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
    return {0, false};
}

}  // namespace

std::uint32_t RunRecordCheck(RunRecordKind kind, std::span<const std::uint8_t> payload)
{
    const auto k = static_cast<Bytef>(kind);
    uLong crc = crc32(0L, &k, 1);
    // zlib takes lengths as uInt: payloads are far below its limit (kMaxRunRecordPayload).
    if (!payload.empty()) crc = crc32(crc, payload.data(), static_cast<uInt>(payload.size()));
    return static_cast<std::uint32_t>(crc);
}

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t TakeU64(LeReader& in)
{
    const std::uint64_t low = in.U32();
    return low | static_cast<std::uint64_t>(in.U32()) << 32;
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::size_t ThisThreadHash() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

}  // namespace

bool ParseRunStart(std::span<const std::uint8_t> payload, RunStartFields& out)
{
    out.clear();
    LeReader in(payload);
    const std::uint32_t count = in.U32();
    for (std::uint32_t i = 0; i < count && !in.Failed(); ++i) {
        const auto name = in.Bytes(in.U32());
        const auto value = in.Bytes(in.U32());
        if (in.Failed()) break;
        out.emplace_back(std::string(name.begin(), name.end()), std::string(value.begin(), value.end()));
    }
    return !in.Failed() && in.Remaining() == 0;
}

std::string RunStartField(const RunStartFields& fields, const std::string& name)
{
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

bool ParseRunLog(std::span<const std::uint8_t> bytes, std::vector<RunRecord>& out, std::string* error)
{
    out.clear();
    const auto fail = [&](const std::string& message) {
        if (error) *error = message;
        out.clear();
        return false;
    };
    if (bytes.size() < kRunLogHeaderSize || std::memcmp(bytes.data(), kRunLogMagic, sizeof kRunLogMagic) != 0)
        return fail("not a run record (its header is missing)");
    LeReader in(bytes);
    in.Skip(sizeof kRunLogMagic);
    if (const std::uint32_t version = in.U32(); version != kRunLogVersion)
        return fail("a run record of version " + std::to_string(version) + ", not " + std::to_string(kRunLogVersion));
    while (in.Remaining() > 0) {
        const std::size_t at = in.Offset();
        const std::string where = "the record at byte " + std::to_string(at);
        if (in.Remaining() < 5) return fail("the file is cut short: " + where + " has no whole head");
        const std::uint32_t length = in.U32();
        const std::uint8_t kind = in.U8();
        if (length > kMaxRunRecordPayload) return fail(where + " has a bad length (" + std::to_string(length) + ")");
        if (!KnownKind(kind)) return fail(where + " is of an unknown kind (" + std::to_string(kind) + ")");
        if (in.Remaining() < static_cast<std::size_t>(length) + 4)
            return fail("the file is cut short: " + where + " is not whole");
        const auto payload = in.Bytes(length);
        const std::uint32_t crc = in.U32();
        const auto k = static_cast<RunRecordKind>(kind);
        if (crc != RunRecordCheck(k, payload)) return fail(where + " is damaged (its check sum differs)");
        const PayloadSize size = SizeOf(k);
        if (payload.size() < size.size || (!size.open && payload.size() != size.size))
            return fail(where + " (" + KindName(k) + ") has a payload of the wrong size (" +
                        std::to_string(payload.size()) + " bytes)");
        if (out.empty() && k != RunRecordKind::Start) return fail("the record does not begin with the start");
        if (!out.empty() && k == RunRecordKind::Start) return fail(where + " is a second start");
        if (!out.empty() && out.back().kind == RunRecordKind::End) return fail(where + " follows the end");
        if (k == RunRecordKind::Start) {
            RunStartFields fields;
            if (!ParseRunStart(payload, fields)) return fail("the start record's fields are damaged");
        }
        out.push_back(RunRecord{k, payload});
    }
    if (out.empty()) return fail("the record holds no start");
    if (out.back().kind != RunRecordKind::End) return fail("the file is cut short: the record has no end");
    return true;
}

std::unique_ptr<RunLog> RunLog::Record(const std::string& path, const RunStartFields& start, std::string* error)
{
    std::unique_ptr<RunLog> log(new RunLog());
    log->m_path = path;
    log->m_file = std::fopen(path.c_str(), "wb");
    if (!log->m_file) {
        if (error) *error = path + ": cannot write the record (" + std::strerror(errno) + ")";
        return nullptr;
    }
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

std::unique_ptr<RunLog> RunLog::Replay(const std::string& path, std::string* error)
{
    std::unique_ptr<RunLog> log(new RunLog());
    log->m_path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot read the record";
        return nullptr;
    }
    log->m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string problem;
    if (!ParseRunLog(log->m_bytes, log->m_records, &problem) || !ParseRunStart(log->m_records[0].payload, log->m_start)) {
        if (error) *error = path + ": " + problem;
        return nullptr;
    }
    log->m_next = 1;
    log->m_threadHash = ThisThreadHash();
    return log;
}

RunLog::~RunLog()
{
    if (m_file) std::fclose(m_file);
}

bool RunLog::OnLogThread() const { return ThisThreadHash() == m_threadHash; }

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

void RunLog::Fail(const std::string& message) const
{
    std::fflush(stdout);
    std::fprintf(stderr, "replay %s: %s\n", m_path.c_str(), message.c_str());
    std::fflush(stderr);
    // Other threads may still hold parts of the program: nothing more of it runs.
    std::_Exit(kReplayFailedExit);
}

bool RunLog::NextIs(RunRecordKind kind) const { return m_next < m_records.size() && m_records[m_next].kind == kind; }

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
        const std::optional<std::string> text = CutText(live());
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(tag)};
        PutU64(payload, text ? 1 : 0);
        if (text) payload.insert(payload.end(), text->begin(), text->end());
        Write(RunRecordKind::Value, payload);
        return text;
    }
    LeReader in(TakeValue(tag));
    if (TakeU64(in) == 0) return std::nullopt;
    const auto bytes = in.Bytes(in.Remaining());
    return std::string(bytes.begin(), bytes.end());
}

void RunLog::WriteInput(RunInput input, const std::array<std::int32_t, 5>& args, std::string_view text)
{
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(input)};
    for (const std::int32_t a : args) PutU32(payload, static_cast<std::uint32_t>(a));
    payload.insert(payload.end(), text.begin(), text.end());
    Write(RunRecordKind::Input, payload);
}

void RunLog::WriteMessage(RunRecordKind kind, const Message& message, std::span<const std::uint8_t> extra)
{
    std::vector<std::uint8_t> payload;
    PutU32(payload, message.message);
    PutU64(payload, static_cast<std::uint64_t>(message.wParam));
    PutU64(payload, static_cast<std::uint64_t>(message.lParam));
    payload.insert(payload.end(), extra.begin(), extra.end());
    Write(kind, payload);
}

void RunLog::WriteMark(RunRecordKind kind) { Write(kind, {}); }

void RunLog::WriteByte(RunRecordKind kind, std::uint8_t value) { Write(kind, std::span<const std::uint8_t>(&value, 1)); }

void RunLog::WriteStep(int progress, bool destroy)
{
    const std::uint8_t payload[2] = {static_cast<std::uint8_t>(progress), static_cast<std::uint8_t>(destroy ? 1 : 0)};
    Write(RunRecordKind::Step, payload);
}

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
    return in.I32();
}

void RunLog::SetPayload(std::uint32_t message, PayloadReader reader, PayloadWriter writer)
{
    m_payloads[message] = {std::move(reader), std::move(writer)};
}

std::vector<std::uint8_t> RunLog::ReadPayload(const Message& message) const
{
    const auto found = m_payloads.find(message.message);
    return found == m_payloads.end() ? std::vector<std::uint8_t>{} : found->second.first(message);
}

Message RunLog::ReplayedMessage(const RunRecord& record)
{
    LeReader in(record.payload);
    Message message;
    message.message = in.U32();
    message.wParam = static_cast<WPARAM>(TakeU64(in));
    message.lParam = static_cast<LPARAM>(TakeU64(in));
    message.time = m_lastClock;
    const auto extra = record.payload.subspan(20);
    const auto found = m_payloads.find(message.message);
    if (found != m_payloads.end() && !found->second.second(message, extra))
        Fail("record " + std::to_string(m_next - 1) + " carries a payload of " + std::to_string(extra.size()) +
             " bytes that message " + std::to_string(message.message) + " cannot carry");
    return message;
}

void SetActiveRunLog(RunLog* log) { g_active.store(log, std::memory_order_release); }

RunLog* ActiveRunLog() { return g_active.load(std::memory_order_acquire); }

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

std::optional<std::string> LoggedText(RunValue tag, const std::function<std::optional<std::string>()>& live)
{
    RunLog* log = ThreadRunLog();
    return log ? log->Text(tag, live) : CutText(live());
}

}  // namespace platform
