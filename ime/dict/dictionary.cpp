/*
 * Looks up keys in a table of fixed-size records whose offsets point into a string pool, and turns
 * an input into segments with candidate lists. Init loads the pool and the table; FindSegments or
 * FindPhrases then fills the results, noting the record behind each segment. Learn uses those
 * notes to move chosen candidates to the front, so it has to follow the find its choices refer to.
 * Release frees the pool and saves a changed table.
 */
#include "ime/dict/dictionary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ime/base/ime_file.h"
#include "ime/base/ime_text.h"
#include "platform/le_reader.h"

namespace {

// Passed-through punctuation offers its full-width form first.
struct Punctuation {
    char ascii;
    const char* wide;
};
// A passed byte not listed here offers only itself.
constexpr Punctuation kPunctuation[] = {{'.', "\xA1\x43"}, {'!', "\xA1\x54"}, {'?', "\xA1\x53"}};

}  // namespace

CDictionary::CDictionary(const DictionaryShape& shape)
    : m_shape(shape),
      m_aRecords(shape.TableSize()),
      m_aszCandidates(static_cast<std::size_t>(kSegments) * shape.candidates * kSlotSize)
{
}

// Also drops the changed flag and the learnt order, so Release has to run before another Init if
// learning is to be kept.
void CDictionary::Clear()
{
    std::memset(m_szInput, 0, sizeof m_szInput);
    m_iInputLen = 0;
    std::fill(m_aRecords.begin(), m_aRecords.end(), 0);
    m_pPool.reset();
    m_iPoolSize = 0;
    ClearResults();
    std::memset(m_aszSyllables, 0, sizeof m_aszSyllables);
    m_bTableLoaded = false;
    m_bTableChanged = false;
    m_sTablePath.clear();
}

void CDictionary::ClearResults()
{
    std::memset(m_aszSegmentKey, 0, sizeof m_aszSegmentKey);
    std::fill(m_aszCandidates.begin(), m_aszCandidates.end(), 0);
    std::fill(std::begin(m_aiSegmentRecord), std::end(m_aiSegmentRecord), 0);
    m_iSegments = 0;
}

// Returns 1 even when a file is missing. Without a table file the loaded flag stays false, and
// Release then writes nothing.
int CDictionary::Init()
{
    Clear();
    std::vector<std::uint8_t> bytes;
    // A missing string file leaves the pool empty: no key is found.
    if (ime::ReadFileBytes(ime::FilePath(m_shape.stringFile), bytes)) LoadStrings(bytes);
    const std::string table = ime::FilePath(m_shape.tableFile);
    // One byte more than the record area tells a longer file from one of the full size.
    if (ime::ReadFileBytes(table, bytes, static_cast<std::int64_t>(m_aRecords.size()) + 1)) {
        LoadTable(bytes);
        m_bTableLoaded = true;
        // A file of another size is written back at the record area's size even when nothing is learnt.
        m_bTableChanged = bytes.size() != m_aRecords.size();
        // Release may run after the working folder has changed; it writes back the file it read.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(table, error);
        m_sTablePath = error ? table : absolute.string();
    }
    return 1;
}

// Each group of kStringGroupSize bytes yields kStringGroupKept pool bytes, taken from the
// positions in kStringGroupPlaces. A file shorter than its header leaves the pool empty.
void CDictionary::LoadStrings(std::span<const std::uint8_t> stringFile)
{
    m_pPool.reset();
    m_iPoolSize = 0;
    if (stringFile.size() < kStringFileHeaderSize) return;
    const std::span<const std::uint8_t> body = stringFile.subspan(kStringFileHeaderSize);
    const std::size_t poolSize = body.size() / (kStringGroupSize / kStringGroupKept);
    if (poolSize > static_cast<std::size_t>(INT32_MAX)) return;
    m_pPool = std::make_unique<char[]>(poolSize);   // zero-filled; a part group at the end stays zero
    m_iPoolSize = static_cast<int>(poolSize);
    const std::size_t groups = body.size() / kStringGroupSize;
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t k = 0; k < kStringGroupKept; ++k)
            m_pPool[g * kStringGroupKept + k] = static_cast<char>(body[g * kStringGroupSize + kStringGroupPlaces[k]]);
}

// A short file leaves the remaining records zero, as Clear set them; the excess of a long one is
// ignored.
void CDictionary::LoadTable(std::span<const std::uint8_t> tableFile)
{
    std::memcpy(m_aRecords.data(), tableFile.data(), std::min(tableFile.size(), m_aRecords.size()));
}

// After this no key is found until Init, because the pool is empty. A failed write keeps the
// changed flag, so a later Release tries again, though the return value is 1 either way.
int CDictionary::Release()
{
    m_pPool.reset();
    m_iPoolSize = 0;
    // Only a table this run changed is written: a run that changed nothing must not put back what it
    // read over what another copy of the program has written since.
    if (m_bTableLoaded && m_bTableChanged && ime::ReplaceFile(m_sTablePath, m_aRecords)) m_bTableChanged = false;
    return 1;
}

std::span<const std::uint8_t> CDictionary::RecordBytes(int record) const
{
    const auto size = static_cast<std::size_t>(m_shape.RecordSize());
    return std::span<const std::uint8_t>(m_aRecords).subspan(static_cast<std::size_t>(record) * size, size);
}

std::int32_t CDictionary::KeyOffset(int record) const { return platform::LeReader::I32At(RecordBytes(record), 0); }

// Candidate offsets are 16-bit and count from the record's key, not from the pool start: a key at
// 1000 with offset 5 has its text at 1005. Zero ends the list.
int CDictionary::CandidateOffset(int record, int j) const
{
    return platform::LeReader::U16At(RecordBytes(record), kKeyOffsetSize + 2 * static_cast<std::size_t>(j));
}

// Stores the low byte first, matching how CandidateOffset reads it: 0x1234 becomes 34 12. The
// offset must fit in 16 bits.
void CDictionary::SetCandidateOffset(int record, int j, int offset)
{
    std::uint8_t* p = &m_aRecords[static_cast<std::size_t>(record) * m_shape.RecordSize() + kKeyOffsetSize + 2 * j];
    p[0] = static_cast<std::uint8_t>(offset & 0xFF);
    p[1] = static_cast<std::uint8_t>(offset >> 8);
}

// Returns a string only if its terminator lies inside the pool, so callers can copy it without a
// length.
const char* CDictionary::PoolString(std::int64_t pos) const
{
    if (pos < 0 || pos >= m_iPoolSize) return nullptr;
    const char* s = m_pPool.get() + pos;
    return std::memchr(s, '\0', static_cast<std::size_t>(m_iPoolSize - pos)) ? s : nullptr;
}

// The terminator is compared too, so a pool key "ab" does not equal "abc". The 64-bit index keeps
// offset + i from overflowing.
bool CDictionary::KeyEquals(int record, const char* key) const
{
    const std::int64_t offset = KeyOffset(record);
    if (offset < 0) return false;
    for (std::int64_t i = 0;; ++i) {
        if (offset + i >= m_iPoolSize) return false;   // the key runs past the pool: never equal
        const char c = m_pPool[offset + i];
        if (c != key[i]) return false;
        if (c == '\0') return true;
    }
}

// Scans from record 0, so of two records with the same key the lower-numbered one wins.
int CDictionary::FindRecord(const char* key) const
{
    for (int r = 0; r < m_shape.records; ++r)
        if (KeyEquals(r, key)) return r;
    return -1;
}

const char* CDictionary::FirstCandidateOf(const char* key) const
{
    if (!key) return nullptr;
    const int r = FindRecord(key);
    if (r < 0) return nullptr;
    const int first = CandidateOffset(r, 0);
    if (first == 0) return nullptr;
    return PoolString(static_cast<std::int64_t>(KeyOffset(r)) + first);
}

// Unlike FirstCandidateOf, this also notes the key in the first free syllable slot. When the slots
// are full the key is not noted, but the lookup is the same.
const char* CDictionary::FirstCandidate(const char* key)
{
    if (key) {
        for (auto& entry : m_aszSyllables) {
            if (entry[0] == '\0') {
                ime::CopyText(entry, key);
                break;
            }
        }
    }
    return FirstCandidateOf(key);
}

// The caller makes sure that a segment is free and the record number is valid. Copying stops at
// the first zero offset or bad string, so the filled slots have no gaps.
void CDictionary::AddRecordSegment(const char* key, int record)
{
    const int s = m_iSegments++;
    ime::CopyText(m_aszSegmentKey[s], key);
    m_aiSegmentRecord[s] = record;
    const std::int64_t keyOffset = KeyOffset(record);
    for (int j = 0; j < m_shape.candidates; ++j) {
        const int offset = CandidateOffset(record, j);
        if (offset == 0) break;
        const char* text = PoolString(keyOffset + offset);
        if (!text) break;
        ime::CopyText(CandidateSlot(s, j), kSlotSize, text);
    }
}

// For '.' the wide form goes to slot 0 and '.' itself to slot 1; for 'x' slot 0 holds 'x'. Record
// -1 keeps Learn away from the segment.
void CDictionary::AddPassedByte(char c)
{
    const int s = m_iSegments++;
    m_aszSegmentKey[s][0] = c;
    m_aiSegmentRecord[s] = -1;
    int j = 0;
    for (const auto& p : kPunctuation)
        if (p.ascii == c) ime::CopyText(CandidateSlot(s, j++), kSlotSize, p.wide);
    CandidateSlot(s, j)[0] = c;
}

// Input "ab.cd" with syllables "ab" and "cd" gives three segments: "ab", the passed '.' and "cd".
// A syllable without a record uses up its input but adds no segment. Input left when kSegments is
// reached is not processed.
int CDictionary::FindSegments(const char* input, const char (*syllables)[kSyllableSize])
{
    ime::CopyText(m_szInput, input);
    m_iInputLen = static_cast<int>(std::strlen(m_szInput));
    std::memset(m_aszSyllables, 0, sizeof m_aszSyllables);
    if (syllables) {
        for (int i = 0; i < kSegments; ++i) {
            // Copying one byte less keeps the zero from the memset above as terminator.
            std::memcpy(m_aszSyllables[i], syllables[i], kSyllableSize - 1);
            // A syllable that occurs nowhere in the input is dropped.
            if (m_aszSyllables[i][0] != '\0' && !std::strstr(m_szInput, m_aszSyllables[i])) m_aszSyllables[i][0] = '\0';
        }
    }
    ClearResults();

    int p = 0;
    while (p < m_iInputLen && m_iSegments < kSegments) {
        // Only the first syllable still in the list is tried at each place.
        char* syllable = nullptr;
        for (auto& entry : m_aszSyllables) {
            if (entry[0] != '\0') {
                syllable = entry;
                break;
            }
        }
        const std::size_t len = syllable ? std::strlen(syllable) : 0;
        if (syllable && std::strncmp(m_szInput + p, syllable, len) == 0) {
            char key[kSyllableSize];
            // The key is copied first because syllable points into the list, and emptying that
            // slot is what makes the next syllable current.
            std::memcpy(key, syllable, kSyllableSize);
            syllable[0] = '\0';
            p += static_cast<int>(len);
            const int record = FindRecord(key);
            if (record >= 0) AddRecordSegment(key, record);
        } else {
            // A syllable that does not match here stays current: for "abcd" with "cd" listed
            // before "ab", 'a' and 'b' pass singly, "cd" matches, and "ab" is not reached.
            AddPassedByte(m_szInput[p]);
            p += 1;
        }
    }
    std::memset(m_aszSyllables, 0, sizeof m_aszSyllables);
    return 1;
}

// Takes the whole input as one key. Without a record it returns -1 and leaves the results empty.
int CDictionary::FindPhrases(const char* key)
{
    ime::CopyText(m_szInput, key);
    m_iInputLen = static_cast<int>(std::strlen(m_szInput));
    ClearResults();
    const int record = FindRecord(m_szInput);
    if (record < 0) return -1;
    AddRecordSegment(m_szInput, record);
    return 1;
}

// Each choice is a candidate index for the segment at the same place. The candidate texts already
// handed out keep their old order until the next find, while the record changes at once.
int CDictionary::Learn(const int* choices)
{
    if (!m_shape.associated) std::memset(m_aszSyllables, 0, sizeof m_aszSyllables);
    if (!choices) return 1;
    for (int i = 0; i < m_iSegments; ++i) {
        const int n = choices[i];
        // A choice of 0 ends the learning for all later segments too, whereas an unusable one
        // skips just its own segment.
        if (n == 0) break;
        const int r = m_aiSegmentRecord[i];
        // Record 0 and passed-through characters never learn; nor does a choice past the record's list.
        if (r <= 0 || n < 0 || n >= m_shape.candidates || CandidateOffset(r, n) == 0) continue;
        const int chosen = CandidateOffset(r, n);
        // Shifting from the chosen place down reads each offset before it is overwritten: with
        // offsets 10, 20, 30 and n = 2 the record becomes 30, 10, 20.
        for (int j = n; j > 0; --j) SetCandidateOffset(r, j, CandidateOffset(r, j - 1));
        SetCandidateOffset(r, 0, chosen);
        m_bTableChanged = true;
    }
    return 1;
}
