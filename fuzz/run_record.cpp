// The reader of run records (--replay FILE) on arbitrary bytes: a file it accepts splits into records
// that lie within the file, begin with the start and end with the end, and written again give the same
// bytes; anything else is refused with a reason. The same bytes in a file, read record by record as a
// replay reads them, are accepted or refused alike, with the same reason.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/run_log.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The file the bytes are written to for the replay's reader: one per process, removed at its end.
struct Scratch {
    Scratch()
    {
        char name[] = "/tmp/fuzz-run-record-XXXXXX";
        const int fd = ::mkstemp(name);
        Require(fd >= 0);
        ::close(fd);
        path = name;
    }
    ~Scratch() { ::unlink(path.c_str()); }
    std::string path;
};

const std::string& ScratchFile()
{
    static const Scratch scratch;
    return scratch.path;
}

void RequireFileReaderAgrees(std::span<const std::uint8_t> bytes, bool parsed, const std::string& error)
{
    const std::string& path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
    std::string read;
    const auto log = platform::RunLog::Replay(path, &read);
    Require((log != nullptr) == parsed);
    Require(parsed || read == path + ": " + error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    std::vector<platform::RunRecord> records;
    std::string error;
    const bool parsed = platform::ParseRunLog(bytes, records, &error);
    RequireFileReaderAgrees(bytes, parsed, error);
    if (!parsed) {
        Require(!error.empty() && records.empty());
        return 0;
    }
    Require(records.size() >= 2);
    Require(records.front().kind == platform::RunRecordKind::Start);
    Require(records.back().kind == platform::RunRecordKind::End);
    platform::RunStartFields fields;
    Require(platform::ParseRunStart(records.front().payload, fields));

    std::vector<std::uint8_t> again(bytes.begin(), bytes.begin() + platform::kRunLogHeaderSize);
    for (const platform::RunRecord& record : records) {
        Require(record.payload.empty() ||
                (record.payload.data() >= data && record.payload.data() + record.payload.size() <= data + size));
        PutU32(again, static_cast<std::uint32_t>(record.payload.size()));
        again.push_back(static_cast<std::uint8_t>(record.kind));
        again.insert(again.end(), record.payload.begin(), record.payload.end());
        PutU32(again, platform::RunRecordCheck(record.kind, record.payload));
    }
    Require(again.size() == size && std::equal(again.begin(), again.end(), data));
    return 0;
}
