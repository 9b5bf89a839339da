// File layout of the input-method dictionaries, shared by the dictionary libraries and the generator.
//   table file (.tab): records back to back, little-endian: i32 key offset into the string pool, then
//     `candidates` u16 candidate offsets relative to the key offset; 0 ends a record's list.
//   string file (.dat): a header, then groups of 20 bytes of which four bytes at fixed places are the
//     string pool's next four bytes; the pool is a sequence of zero-terminated strings.
#pragma once

#include <array>
#include <cstddef>

struct DictionaryShape {
    int records;               // records in the table file
    int candidates;            // candidate offsets a record
    const char* stringFile;    // "wenlex\data-tav.dat"
    const char* tableFile;
    bool associated;           // the associated-phrase dictionary: one key a lookup, no syllable list

    constexpr int RecordSize() const { return 4 + 2 * candidates; }
    constexpr std::size_t TableSize() const { return static_cast<std::size_t>(records) * RecordSize(); }
};

inline constexpr DictionaryShape kPhoneticDictionary{1400, 140, "wenlex\\data-tav.dat", "wenlex\\data-tav.tab",
                                                     false};
inline constexpr DictionaryShape kRadicalDictionary{13000, 10, "wenlex\\data-ru.dat", "wenlex\\data-ru.tab", false};
inline constexpr DictionaryShape kPhraseDictionary{4800, 500, "wenlex\\data-rusk.dat", "wenlex\\data-rusk.tab",
                                                   true};

inline constexpr std::size_t kStringFileHeaderSize = 6;
inline constexpr std::size_t kStringGroupSize = 20;
inline constexpr std::size_t kStringGroupKept = 4;
// Where in each group the pool's bytes stand, in pool order.
inline constexpr std::array<std::size_t, kStringGroupKept> kStringGroupPlaces = {3, 8, 13, 17};
