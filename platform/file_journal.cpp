/*
 * Replaces a group of files through a checksummed journal. ReplaceTogether checks every target,
 * writes the journal and hands over to FinishJournal, which writes the files and deletes the
 * journal last. After an interruption, ReadJournal verifies what was left and returns entries that
 * can be passed to FinishJournal again. Writing the journal is the turning point: before it no
 * target has changed, after it the new contents can be recovered.
 */
#include "platform/file_journal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_facts.h"
#include "platform/le_reader.h"
#include "platform/le_writer.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace platform {
namespace {

// Layout (little-endian): "QVJ1", u32 entry count, per entry u16 name length, the name, u32 byte count,
// the bytes; then u32 FNV-1a of everything before it.
constexpr std::uint8_t kMagic[4] = {'Q', 'V', 'J', '1'};
constexpr std::uint32_t kFnvBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// The XOR comes before the multiplication, and the product wraps at 32 bits. Changing either would
// make existing journals fail their check. Empty input gives the basis.
std::uint32_t Fnv1a(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = kFnvBasis;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

// Names are appended to the journal's folder, so a slash or a dot name could lead out of it, and a
// NUL would cut the path short in system calls.
bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::vector<std::uint8_t>> Encode(const std::vector<JournalEntry>& entries, std::string* error)
{
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutLe<std::uint32_t>(out, static_cast<std::uint32_t>(entries.size()));
    for (const JournalEntry& entry : entries) {
        // The size limits keep the narrowing casts below from losing bits, which would make the
        // stored lengths disagree with the data.
        if (!PlainName(entry.name) || entry.name.size() > UINT16_MAX || entry.bytes.size() > UINT32_MAX) {
            if (error) *error = "cannot journal " + entry.name;
            return std::nullopt;
        }
        PutLe<std::uint16_t>(out, static_cast<std::uint16_t>(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        PutLe<std::uint32_t>(out, static_cast<std::uint32_t>(entry.bytes.size()));
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    // Must come last, as it covers all bytes so far. One entry named "a" with two bytes gives 4 +
    // 4 + 2 + 1 + 4 + 2 + 4 = 21 bytes in all.
    PutLe<std::uint32_t>(out, Fnv1a(out.data(), out.size()));
    return out;
}

std::optional<std::vector<JournalEntry>> Decode(const std::vector<std::uint8_t>& bytes,
                                                const std::vector<std::string>& names)
{
    // Twelve bytes is the smallest journal: magic, a count of zero and the checksum. The test also
    // keeps the subtraction below from wrapping.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const std::size_t body = bytes.size() - 4;
    // The reader returns a signed value, so the computed hash is cast to match before comparing.
    if (LeReader::I32At(bytes, body) != static_cast<std::int32_t>(Fnv1a(bytes.data(), body))) return std::nullopt;
    LeReader in(bytes.data(), body);
    in.Skip(sizeof kMagic);
    if (in.U32() != names.size()) return std::nullopt;
    std::vector<JournalEntry> entries;
    for (const std::string& expected : names) {
        const auto name = in.Bytes(in.U16());
        // The failure test comes first, so a name cut short by the end of the data is never
        // compared.
        if (in.Failed() || std::string(name.begin(), name.end()) != expected) return std::nullopt;
        const auto contents = in.Bytes(in.U32());
        if (in.Failed()) return std::nullopt;
        entries.push_back({expected, {contents.begin(), contents.end()}});
    }
    // Bytes left after the last entry mean the layout does not match, even though the checksum
    // does.
    if (in.Remaining() != 0) return std::nullopt;
    return entries;
}

}  // namespace

bool ReplaceTogether(const std::string& journalPath, const std::vector<JournalEntry>& entries, std::string* error)
{
    const std::string folder = FolderOf(journalPath);
    // All targets are checked before the journal is written, so a refusal on the last one still
    // leaves every file untouched.
    for (const JournalEntry& entry : entries)
        if (!MayReplace(folder + "/" + entry.name, error)) return false;
    const auto journal = Encode(entries, error);
    if (!journal || !ReplaceFileContents(journalPath, *journal, error)) return false;
    return FinishJournal(journalPath, entries, error);
}

std::optional<std::vector<JournalEntry>> ReadJournal(const std::string& journalPath, const std::vector<std::string>& names,
                                                     bool* damaged, std::string* error)
{
    if (damaged) *damaged = false;
    FileRefusal why = FileRefusal::None;
    std::string readError;
    const auto bytes = ReadRegularFile(journalPath, kMaxJournalBytes, &why, &readError);
    if (!bytes) {
        // A missing journal is the normal case, so neither error nor damaged is set.
        if (why == FileRefusal::Missing) return std::nullopt;
        if (error) *error = readError;
        // Other read failures leave damaged false, so a journal that merely could not be read this
        // time is not offered for removal.
        if (damaged) *damaged = why == FileRefusal::TooLarge || why == FileRefusal::Link;
        return std::nullopt;
    }
    auto entries = Decode(*bytes, names);
    if (!entries) {
        if (error) *error = journalPath + " is damaged";
        if (damaged) *damaged = true;
    }
    return entries;
}

void RemoveJournal(const std::string& journalPath)
{
    // unlink never removes a folder; a pipe or a device at the name is the user's and stays.
    const FileFacts facts = InspectFile(journalPath);
    if ((facts.regular || facts.link) && ::unlink(journalPath.c_str()) == 0) FileStep("removed", journalPath);
}

bool FinishJournal(const std::string& journalPath, const std::vector<JournalEntry>& entries, std::string* error)
{
    const std::string folder = FolderOf(journalPath);
    // Each entry carries the whole contents, so repeating this after a partial run gives the same
    // files. Stopping at the first failure keeps the journal for another try.
    for (const JournalEntry& entry : entries)
        if (!ReplaceFileContents(folder + "/" + entry.name, entry.bytes, error)) return false;
    // A journal that is already gone counts as removed.
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT) {
        if (error) *error = "cannot remove " + journalPath + ": " + std::strerror(errno);
        return false;
    }
    FileStep("removed", journalPath);
    return true;
}

}  // namespace platform
