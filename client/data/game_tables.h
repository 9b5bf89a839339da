// Layouts of the local game-data files and their records (little-endian), shared by the game data
// loader and by the data generator that writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gametables {

// newlobby_cha.i16: four keyed blocks at fixed places. Bytes 0-3 are the keys, the four block
// lengths (i32) are at byte 500, block k starts at kBlockOffsets[k] and is stored XOR its key byte.
inline constexpr std::size_t kContainerSize = 16470;
inline constexpr std::size_t kContainerKeysOffset = 0;
inline constexpr std::size_t kContainerLengthsOffset = 500;
inline constexpr int kContainerBlocks = 4;
inline constexpr std::array<std::size_t, kContainerBlocks> kBlockOffsets = {1000, 3000, 5000, 7000};
inline constexpr std::size_t kBlockCapacity = 2000;
inline constexpr int kCharacterBlock = 0;   // packed character table
inline constexpr int kStageBlock = 1;       // i32 stage count, then the packed stage list
inline constexpr int kItemBlock = 2;        // packed item table
inline constexpr int kGameBlock = 3;        // the game constants, plain or packed

// Tables as they unpack.
inline constexpr int kCharacterRows = 14;
inline constexpr std::size_t kCharacterRowSize = 99;
inline constexpr std::size_t kCharacterTableSize = kCharacterRows * kCharacterRowSize;   // 1386
inline constexpr int kItemRecords = 100;
inline constexpr std::size_t kItemRecordSize = 10;
inline constexpr std::size_t kItemTableSize = kItemRecords * kItemRecordSize;             // 1000
inline constexpr std::size_t kStageRecordSize = 34;
inline constexpr std::size_t kCharInfoSize = 1920;
inline constexpr int kGameConstants = 13;
inline constexpr std::size_t kGameConstantsSize = kGameConstants * 4;                    // 52
inline constexpr int kAnimations = 13;

// Player files.
inline constexpr int kExcludedEntries = 100;
inline constexpr std::size_t kExcludedEntrySize = 13;
inline constexpr std::size_t kExcludedListSize = kExcludedEntries * kExcludedEntrySize;   // 1300
inline constexpr int kOptionTextRows = 19;
inline constexpr int kAddMacroRows = 10;
inline constexpr std::size_t kMacroRowSize = 61;
inline constexpr std::size_t kOptionTextSize = kOptionTextRows * kMacroRowSize;          // 1159
inline constexpr std::size_t kAddMacroSize = kAddMacroRows * kMacroRowSize;              // 610
inline constexpr std::size_t kOptionOwnerSize = 13;
inline constexpr std::int32_t kRandomDatNewForm = -1;      // first int of random.dat in its current form
inline constexpr int kHitRateRecords = 1000;
inline constexpr std::size_t kHitRateRecordSize = 6;       // u16 count, u32 ticks
inline constexpr std::size_t kHitRateTableSize = kHitRateRecords * kHitRateRecordSize;   // 6000

// One row of the character table: the values of one tank type.
struct CharacterRecord {
    std::int32_t angleTop = 0;          // upper bound of the aim angle
    std::int32_t angleBottom = 0;       // lower bound of the aim angle
    std::int32_t hitPoints = 0;
    std::int32_t movePerTurn = 0;
    std::int32_t turnDelay = 0;
    std::int32_t defence = 0;
    std::int32_t powerLimit = 0;
    std::int32_t weapon1Damage = 0;
    std::int32_t weapon1Radius = 0;
    std::int32_t weapon2Damage = 0;
    std::int32_t weapon2Radius = 0;
    std::array<std::int32_t, kAnimations> animLoops{};
    std::uint8_t armour = 0;
    std::uint8_t weapon1HitBits = 0;
    std::uint8_t weapon2HitBits = 0;

    static CharacterRecord Parse(const std::uint8_t* row);   // kCharacterRowSize bytes
    void Store(std::uint8_t* row) const;
};

// One record of the item table.
struct ItemRecord {
    std::int32_t price = 0;
    std::int32_t value = 0;             // turns an effect lasts, or its amount
    std::uint8_t endsTurn = 0;          // using the item ends the turn
    std::uint8_t shellItem = 0;         // the item is fired as an item shot

    static ItemRecord Parse(const std::uint8_t* record);     // kItemRecordSize bytes
    void Store(std::uint8_t* record) const;
};

void WriteI32(std::uint8_t* p, std::int32_t v);

}  // namespace gametables
