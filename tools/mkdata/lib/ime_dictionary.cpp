/*
 * Turns a text list into the two files of an input-method dictionary. ParseImeDictList splits the
 * lines into keys and candidates, BuildImeDictionary puts their texts in one pool and records
 * where each begins, and BuildImeStringFile spreads that pool over padded groups.
 * WriteImeDictionary picks the shape for a kind and writes both files, which belong together
 * because the table's offsets point into the pool of the same build.
 */
#include "tools/mkdata/lib/ime_dictionary.h"

#include <sstream>

#include "platform/code_page.h"
#include "tools/mkdata/lib/ime_package.h"

namespace {

constexpr std::uint8_t kStringHeader[kStringFileHeaderSize] = {'W', 'L', 'X', 'D', 1, 0};
constexpr int kMaxCandidateOffset = 0xFFFF;

// Stores the low `bytes` bytes of `v`, lowest first: 0x1234 in two bytes becomes 34 12. It
// overwrites in place, so `out` must already reach at + bytes.
void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string FileName(std::string_view path)
{
    // The shape's paths are separated by backslashes, which std::filesystem does not split on
    // Linux, so the last part is cut out by hand. A path without one is returned whole.
    const std::size_t slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<std::uint8_t> BuildImeStringFile(const std::vector<std::uint8_t>& pool)
{
    std::vector<std::uint8_t> out(std::begin(kStringHeader), std::end(kStringHeader));
    // Rounds up, so a part-filled group is still written. At four kept bytes a group, a 10-byte
    // pool takes three groups (60 bytes after the header); an empty pool gives the header alone.
    const std::size_t groups = (pool.size() + kStringGroupKept - 1) / kStringGroupKept;
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint8_t group[kStringGroupSize];
        // The bytes the loader drops carry a pattern, so a reader that takes the wrong ones fails.
        for (std::size_t i = 0; i < kStringGroupSize; ++i) group[i] = static_cast<std::uint8_t>(0xA5 ^ (g * 31 + i * 7));
        // Has to follow the pattern fill, as it overwrites the kept places. Past the end of the
        // pool they become zero, not pattern.
        for (std::size_t k = 0; k < kStringGroupKept; ++k) {
            const std::size_t at = g * kStringGroupKept + k;
            group[kStringGroupPlaces[k]] = at < pool.size() ? pool[at] : 0;
        }
        out.insert(out.end(), std::begin(group), std::end(group));
    }
    return out;
}

// Lays out pool and table together, in the order of the entries. When it fails, `files` may hold a
// partly filled table and must not be used.
bool BuildImeDictionary(const DictionaryShape& shape, const std::vector<ImeDictEntry>& entries, ImeDictFiles& files,
                        std::string& error)
{
    if (entries.size() > static_cast<std::size_t>(shape.records)) {
        error = "at most " + std::to_string(shape.records) + " records";
        return false;
    }
    std::vector<std::uint8_t> pool;
    // The table always has its full size, whatever the number of entries.
    files.table.assign(shape.TableSize(), 0);
    for (std::size_t r = 0; r < entries.size(); ++r) {
        const ImeDictEntry& e = entries[r];
        if (e.candidates.size() > static_cast<std::size_t>(shape.candidates)) {
            error = "key \"" + e.key + "\": at most " + std::to_string(shape.candidates) + " candidates";
            return false;
        }
        const std::size_t keyOffset = pool.size();
        const std::size_t record = r * shape.RecordSize();
        // The key's offset counts from the start of the pool and takes four bytes. The candidates'
        // offsets count from the key, so they fit in two.
        PutLe(files.table, record, static_cast<std::uint32_t>(keyOffset), 4);
        pool.insert(pool.end(), e.key.begin(), e.key.end());
        pool.push_back(0);
        for (std::size_t j = 0; j < e.candidates.size(); ++j) {
            // For key "su3" the first candidate is at 4, after the key and its zero byte; if that
            // is one two-byte character, the next is at 7. An offset is therefore never 0, and a
            // zero slot means no candidate.
            const std::size_t offset = pool.size() - keyOffset;
            if (offset > kMaxCandidateOffset) {
                error = "key \"" + e.key + "\": candidates too long for 16-bit offsets";
                return false;
            }
            PutLe(files.table, record + 4 + 2 * j, static_cast<std::uint32_t>(offset), 2);
            pool.insert(pool.end(), e.candidates[j].begin(), e.candidates[j].end());
            pool.push_back(0);
        }
    }
    files.strings = BuildImeStringFile(pool);
    return true;
}

bool ParseImeDictList(std::string_view text, bool fromUtf8, std::vector<ImeDictEntry>& entries, std::string& error)
{
    platform::CodePageConverter toBig5("UTF-8", "BIG5");
    if (fromUtf8 && !toBig5.Valid()) {
        error = "the system cannot convert UTF-8 to BIG5";
        return false;
    }
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    // The list replaces what `entries` held. On a later error it keeps the lines read so far.
    entries.clear();
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) {
            if (fromUtf8) {
                const auto converted = toBig5.Convert(w);
                if (!converted) {
                    error = "line " + std::to_string(lineNumber) + ": \"" + w + "\" has no Big5 form";
                    return false;
                }
                w = *converted;
            }
            words.push_back(w);
        }
        // A word read with >> is never empty, so looking at its first character is safe once the
        // line has words. A key without candidates is accepted.
        if (words.empty() || words[0][0] == '#') continue;
        entries.push_back({words[0], std::vector<std::string>(words.begin() + 1, words.end())});
    }
    return true;
}

const DictionaryShape* ImeDictShape(std::string_view kind)
{
    if (kind == "tav") return &kPhoneticDictionary;
    if (kind == "ru") return &kRadicalDictionary;
    if (kind == "rusk") return &kPhraseDictionary;
    return nullptr;
}

bool WriteImeDictionary(const std::filesystem::path& dir, std::string_view kind, const std::vector<ImeDictEntry>& entries,
                        std::string& error)
{
    const DictionaryShape* shape = ImeDictShape(kind);
    if (!shape) {
        error = "dictionary kind is tav, ru or rusk";
        return false;
    }
    ImeDictFiles files;
    // The chain stops at the first failure, so nothing is written for entries that do not fit the
    // shape.
    return BuildImeDictionary(*shape, entries, files, error) &&
           WriteImeFile(dir / FileName(shape->stringFile), files.strings, error) &&
           WriteImeFile(dir / FileName(shape->tableFile), files.table, error);
}
