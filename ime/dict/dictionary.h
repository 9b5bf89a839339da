// One input-method dictionary: the records of its table file over the string pool of its string file,
// exact lookup, segmentation of a typed code into known syllables, and learning of the chosen candidates.
// The same class serves the phonetic, radical-code and associated-phrase dictionaries (their shapes).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ime/dict/dictionary_format.h"

class CDictionary {
public:
    static constexpr int kSegments = 100;
    static constexpr int kSlotSize = 16;       // a key or candidate text: at most 15 bytes and a terminator
    static constexpr int kSyllableSize = 8;
    static constexpr int kInputSize = 128;

    explicit CDictionary(const DictionaryShape& shape);

    // init: clears everything and loads the two files (relative to the working folder).
    int Init();
    // find_na of the phonetic and radical-code dictionaries: splits `input` at the syllables of the list.
    int FindSegments(const char* input, const char (*syllables)[kSyllableSize]);
    // find_na of the associated-phrase dictionary: the follow-ups of one key; 1 found, -1 not found.
    int FindPhrases(const char* key);
    int Segments() const { return m_iSegments; }
    // Segment s, candidate j at (s x candidates + j) x 16 bytes.
    const char* Candidates() const { return m_aszCandidates.data(); }
    const char* SegmentKeys() const { return &m_aszSegmentKey[0][0]; }
    // Release: frees the pool and writes the table file back when it was loaded and this run changed it
    // (a choice learnt, or a file whose size was not the record area's).
    int Release();
    // Get_HU1: the first candidate of the first record with this key, or null; notes the key.
    const char* FirstCandidate(const char* key);
    // Get_HU1_key: the same answer, without the note.
    const char* FirstCandidateOf(const char* key) const;
    // Set_SI_HU: moves each segment's chosen candidate to the front of its record.
    int Learn(const int* choices);

    // Loading from bytes (what Init does with the files' contents).
    void Clear();
    void LoadStrings(std::span<const std::uint8_t> stringFile);
    void LoadTable(std::span<const std::uint8_t> tableFile);

    const DictionaryShape& Shape() const { return m_shape; }
    std::span<const std::uint8_t> Records() const { return m_aRecords; }
    int SegmentRecord(int s) const { return m_aiSegmentRecord[s]; }
    std::span<const char> Pool() const { return {m_pPool.get(), static_cast<std::size_t>(m_iPoolSize)}; }
    bool TableLoaded() const { return m_bTableLoaded; }
    bool TableChanged() const { return m_bTableChanged; }

private:
    static constexpr std::size_t kKeyOffsetSize = 4;   // the i32 before a record's candidate offsets

    std::span<const std::uint8_t> RecordBytes(int record) const;
    std::int32_t KeyOffset(int record) const;
    int CandidateOffset(int record, int j) const;
    void SetCandidateOffset(int record, int j, int offset);
    bool KeyEquals(int record, const char* key) const;
    int FindRecord(const char* key) const;
    // The pool string at `pos`, or null when it does not lie wholly inside the pool.
    const char* PoolString(std::int64_t pos) const;
    char* CandidateSlot(int segment, int j) { return &m_aszCandidates[(static_cast<std::size_t>(segment) * m_shape.candidates + j) * kSlotSize]; }
    void AddRecordSegment(const char* key, int record);
    void AddPassedByte(char c);
    void ClearResults();

    const DictionaryShape m_shape;
    char m_szInput[kInputSize] = {};
    int m_iInputLen = 0;
    std::vector<std::uint8_t> m_aRecords;
    std::unique_ptr<char[]> m_pPool;
    int m_iPoolSize = 0;
    int m_iSegments = 0;
    char m_aszSegmentKey[kSegments][kSlotSize] = {};
    std::vector<char> m_aszCandidates;
    char m_aszSyllables[kSegments][kSyllableSize] = {};
    int m_aiSegmentRecord[kSegments] = {};
    bool m_bTableLoaded = false;
    bool m_bTableChanged = false;   // the records differ from the table file as it was read
    std::string m_sTablePath;   // the table file that was read, written back by Release
};
