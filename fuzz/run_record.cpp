// The reader of run records (--replay FILE) on arbitrary bytes: a file it accepts splits into records
// that lie within the file, begin with the start and end with the end, and written again give the same
// bytes; anything else is refused with a reason.
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    std::vector<platform::RunRecord> records;
    std::string error;
    if (!platform::ParseRunLog(bytes, records, &error)) {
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
