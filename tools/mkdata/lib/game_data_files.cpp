/*
 * Turns game tables and player settings into the byte layouts of the local data files.
 * BuildGameDataFiles stores a GameDataSet as four blocks, places each one XORed with its own key
 * in a container filled with noise, and returns the unkeyed blocks as companion files too.
 * WriteGameDataFiles starts writing only after the whole set has been built. The builders of the
 * player's files are independent of the set; they return bytes and leave the writing to their
 * caller.
 */
#include "tools/mkdata/lib/game_data_files.h"

#include <algorithm>

#include "platform/random.h"

using namespace gametables;

namespace datagen {
namespace {

constexpr int kTankTypes = 13;
constexpr int kShopItems = 36;
constexpr int kDemoStages = 20;
constexpr int kMacroRows = 8;
constexpr int kFriendRows = 10;
// Row 0 of macro.dat holds the greeting and rows 1-8 the macros, so the friends take rows 9-18. It
// has to move if kMacroRows changes.
constexpr int kFirstFriendRow = 9;

// The items fired as an item shot, which acts where it lands: those of the area effects (2, 6-14, 28,
// 30, 31, 33, 34), the one that moves its shooter (29) and those that start something at the impact
// (18, 21, 32). Every other item acts when it is used.
bool IsShotItem(int index)
{
    return index == 2 || (index >= 6 && index <= 14) || index == 18 || index == 21 || (index >= 28 && index <= 34);
}

// The fire shot (15) and the tornado pass (35) change the shot of the turn they are used in.
bool ActsOnTheTurnsShot(int index) { return index == 15 || index == 35; }

// Lays texts out in fixed rows of a zeroed table, starting at `firstRow`. Texts beyond the last
// row are dropped without an error, and rows without a text stay zero. The field is one byte
// shorter than the row, which keeps a zero at the end of even the longest text.
Bytes Rows(const std::vector<std::string>& texts, std::size_t rows, std::size_t rowSize, std::size_t firstRow = 0)
{
    Bytes table(rows * rowSize, 0);
    for (std::size_t i = 0; i < texts.size() && firstRow + i < rows; ++i) {
        const Bytes field = TextField(texts[i], rowSize - 1);
        std::copy(field.begin(), field.end(), table.begin() + static_cast<long>((firstRow + i) * rowSize));
    }
    return table;
}

}  // namespace

GameDataSet DefaultGameDataSet()
{
    GameDataSet set;
    set.keys = {0x5A, 0xC3, 0x96, 0x3F};
    for (int type = 1; type <= kTankTypes; ++type) {
        CharacterRecord& r = set.characters[static_cast<std::size_t>(type - 1)];
        // `%` and `*` bind equally and work from the left, so this is 70 + (type % 4) * 5: type 1
        // gives 75, type 3 gives 85 and type 4 gives 70 again.
        r.angleTop = 70 + type % 4 * 5;
        r.angleBottom = 10 + type % 5 * 5;
        r.hitPoints = 900 + type * 30;
        r.movePerTurn = 60 + type * 3;
        r.turnDelay = 600 + type * 20;
        r.defence = 20 + type * 5;
        r.powerLimit = 80 + type % 4 * 8;
        r.weapon1Damage = 200 + type * 15;
        r.weapon1Radius = 30 + type % 6 * 5;
        r.weapon2Damage = 250 + type * 14;
        r.weapon2Radius = 35 + type % 7 * 5;
        for (int k = 0; k < kAnimations; ++k) r.animLoops[static_cast<std::size_t>(k)] = 1 + (type + k) % 6;
        r.armour = static_cast<std::uint8_t>(type % 16);
        // The remainder is 0-6, so adding 1 keeps the bits within 1-7 and never zero: type 7 gives
        // 1 and type 13 gives 7.
        r.weapon1HitBits = static_cast<std::uint8_t>(1 + type % 7);
        r.weapon2HitBits = static_cast<std::uint8_t>(1 + (type + 3) % 7);
    }
    // The spare last row repeats tank type 1 instead of staying at its defaults.
    set.characters[kCharacterRows - 1] = set.characters[0];
    for (int i = 0; i < kShopItems; ++i) {
        ItemRecord& item = set.items[static_cast<std::size_t>(i)];
        item.price = 100 + 50 * i;
        item.value = 1 + i % 3;
        item.shellItem = static_cast<std::uint8_t>(IsShotItem(i));
        // Every fifth item ends its user's turn, but not one whose effect is for the turn's own shot.
        item.endsTurn = static_cast<std::uint8_t>(i % 5 == 0 && !ActsOnTheTurnsShot(i));
    }
    // The random stage takes record 0, so that "Stage n" stands at index n. With 21 names the
    // stored count comes out as 20.
    set.stageNames.push_back("Random stage");
    for (int s = 1; s <= kDemoStages; ++s) set.stageNames.push_back("Stage " + std::to_string(s));
    set.gameConstants = {100, 50, 10, 5, 10, 20, 30, 40, 50, 60, 0, 70, 0};
    // The cast keeps the low byte only, so the pattern wraps: index 36 gives 252 and index 37
    // gives 3.
    for (std::size_t i = 0; i < set.charInfo.size(); ++i) set.charInfo[i] = static_cast<std::uint8_t>(i * 7);
    return set;
}

// Returns the files, or an empty list when a block is refused; `error` may be null. No file is
// touched here.
std::vector<NamedFile> BuildGameDataFiles(const GameDataSet& set, std::string* error)
{
    Bytes characters(kCharacterTableSize, 0);
    for (int row = 0; row < kCharacterRows; ++row) set.characters[static_cast<std::size_t>(row)].Store(&characters[row * kCharacterRowSize]);
    Bytes items(kItemTableSize, 0);
    for (int i = 0; i < kItemRecords; ++i) set.items[static_cast<std::size_t>(i)].Store(&items[i * kItemRecordSize]);

    // At least one record is written, so an empty list still gives one blank name and a count of 0
    // rather than -1.
    const std::size_t stageRecords = std::max<std::size_t>(set.stageNames.size(), 1);
    Bytes stages;
    for (std::size_t i = 0; i < stageRecords; ++i) PutBytes(stages, TextField(i < set.stageNames.size() ? set.stageNames[i] : "", kStageRecordSize));
    // A given stageCount is stored as it is, without comparing it with the number of names.
    const std::int32_t stageCount = set.stageCount.value_or(static_cast<std::int32_t>(stageRecords - 1));
    // The count stands in plain form in front of the packed names, so it is not part of the packed
    // data.
    Bytes stageBlock;
    PutI32(stageBlock, stageCount);
    PutBytes(stageBlock, PackBlock(stages));

    Bytes constants;
    for (const std::int32_t c : set.gameConstants) PutI32(constants, c);
    const Bytes gameBlock = set.packedGameConstants ? PackBlock(constants) : constants;

    // The position in this array is the block number k, which also picks the key, the length
    // field, the container offset and the companion's name. All of these must keep the same order.
    const Bytes blocks[kContainerBlocks] = {PackBlock(characters), stageBlock, PackBlock(items), gameBlock};
    const char* const names[kContainerBlocks] = {"character.dat", "stage.dat", "item.dat", "game.dat"};

    Bytes container(kContainerSize);
    platform::RandomGenerator noise(set.fillerSeed);
    // Noise goes over the whole container first; the keys, lengths and blocks then overwrite their
    // places. Doing it later would destroy them. The seed comes from the set, so equal sets give
    // equal files.
    for (auto& b : container) b = static_cast<std::uint8_t>(noise.Next());
    for (int k = 0; k < kContainerBlocks; ++k) {
        const Bytes& block = blocks[k];
        // Besides blocks over the capacity, a packed game block of exactly kGameConstantsSize
        // bytes is refused, because its length could not be told from that of the plain form.
        if (block.size() > kBlockCapacity || (set.packedGameConstants && k == kGameBlock && block.size() == kGameConstantsSize)) {
            if (error) *error = std::string(names[k]) + ": its block does not fit (" + std::to_string(block.size()) + " bytes)";
            return {};
        }
        const std::uint8_t key = set.keys[static_cast<std::size_t>(k)];
        container[kContainerKeysOffset + static_cast<std::size_t>(k)] = key;
        WriteI32(&container[kContainerLengthsOffset + 4 * static_cast<std::size_t>(k)], static_cast<std::int32_t>(block.size()));
        // Each byte is XORed with the block's one-byte key, and the same step restores it: 0x10
        // under key 0x5A becomes 0x4A. Bytes after the block keep their noise, so the length field
        // is needed to find its end.
        for (std::size_t i = 0; i < block.size(); ++i) container[kBlockOffsets[static_cast<std::size_t>(k)] + i] = block[i] ^ key;
    }

    std::vector<NamedFile> files;
    files.push_back({"newlobby_cha.i16", container});
    files.push_back({"charinfo.dat", PackBlock(set.charInfo)});
    // The companion files say by their length how much of the block is used; their bytes are the
    // block's own, as the installation ships them.
    for (int k = 0; k < kContainerBlocks; ++k) files.push_back({names[k], blocks[k]});
    return files;
}

bool WriteGameDataFiles(const std::filesystem::path& dir, const GameDataSet& set, std::string* error)
{
    const auto files = BuildGameDataFiles(set, error);
    // A successful build always holds six files, so an empty list can only mean failure, and
    // `error` has been set by then.
    if (files.empty()) return false;
    for (const auto& file : files)
        if (!WriteDataFile(dir / file.name, file.bytes, error)) return false;
    return true;
}

Bytes BuildRandomDat(const PlayerOptions& options)
{
    Bytes out;
    PutI32(out, kRandomDatNewForm);
    // The marker comes before the options, where the old form has the vibration value. The order
    // of the four options is part of the format and the same in both forms.
    for (const std::int32_t v : {options.vibration, options.teamColour, options.music, options.effects}) PutI32(out, v);
    const Bytes owner = PackBlock(TextField(options.owner, kOptionOwnerSize));
    // The packed owner varies in length, so its size goes in front of it.
    PutU32(out, static_cast<std::uint32_t>(owner.size()));
    PutBytes(out, owner);
    return out;
}

Bytes BuildOldRandomDat(const PlayerOptions& options)
{
    Bytes out;
    for (const std::int32_t v : {options.vibration, options.teamColour, options.music, options.effects}) PutI32(out, v);
    return out;
}

// Places each record at index * 6, so index 2 starts at byte 12. Indices outside the table are
// skipped silently, and of two records with the same index the later one wins.
Bytes HitRateTable(const std::vector<HitRate>& records)
{
    Bytes table(kHitRateTableSize, 0);
    for (const HitRate& r : records) {
        if (r.index < 0 || r.index >= kHitRateRecords) continue;
        Bytes record;
        PutU16(record, r.count);
        PutU32(record, r.ticks);
        std::copy(record.begin(), record.end(), table.begin() + static_cast<long>(r.index * kHitRateRecordSize));
    }
    return table;
}

// Each check byte is the sum of one record's six bytes, modulo 256. Count 300 and ticks 1000 give
// 44 + 1 + 232 + 3 = 280, stored as 24. Records that a short table does not hold completely keep a
// check byte of 0.
Bytes HitRateSums(const Bytes& table)
{
    Bytes sums(kHitRateRecords, 0);
    for (std::size_t i = 0; i < sums.size() && (i + 1) * kHitRateRecordSize <= table.size(); ++i) {
        unsigned sum = 0;
        for (std::size_t k = 0; k < kHitRateRecordSize; ++k) sum += table[i * kHitRateRecordSize + k];
        sums[i] = static_cast<std::uint8_t>(sum);
    }
    return sums;
}

Bytes BuildHitRateDat(const Bytes& table) { return PackBlock(table); }

Bytes BuildHitRateChk(const Bytes& sums) { return PackBlock(sums); }

Bytes BuildExcludedList(const std::vector<std::string>& ids)
{
    return PackBlock(Rows(ids, kExcludedEntries, kExcludedEntrySize));
}

Bytes BuildMacroFile(const std::string& greeting, const std::vector<std::string>& macros, const std::vector<std::string>& friends)
{
    // Makes the full table with the greeting in row 0; the macros and friends are then copied over
    // later rows. The copies are not checked against the table, so kOptionTextRows must cover rows
    // 0-18.
    Bytes table = Rows({greeting}, kOptionTextRows, kMacroRowSize);
    const Bytes macroRows = Rows(macros, kMacroRows, kMacroRowSize);
    std::copy(macroRows.begin(), macroRows.end(), table.begin() + static_cast<long>(kMacroRowSize));
    const Bytes friendRows = Rows(friends, kFriendRows, kMacroRowSize);
    // With 61-byte rows the friends start at byte 549.
    std::copy(friendRows.begin(), friendRows.end(), table.begin() + static_cast<long>(kFirstFriendRow * kMacroRowSize));
    return PackBlock(table);
}

// These names start at row 0. BuildMacroFile drops names after its tenth, so the caller has to
// split a longer list between the two.
Bytes BuildAddMacroFile(const std::vector<std::string>& friends)
{
    return PackBlock(Rows(friends, kAddMacroRows, kMacroRowSize));
}

}  // namespace datagen
