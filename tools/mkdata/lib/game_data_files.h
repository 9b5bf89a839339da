// Writers of the local game-data files: the keyed container newlobby_cha.i16 with its companion
// files (charinfo.dat, character.dat, item.dat, stage.dat, game.dat) and the player's files
// (random.dat in both forms, hitrate.dat and hitrate.chk, exid.dat, macro.dat, addmacro.dat).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/data/game_tables.h"
#include "tools/mkdata/lib/data_file.h"

namespace datagen {

struct GameDataSet {
    std::array<std::uint8_t, gametables::kContainerBlocks> keys{};
    // Row n - 1 holds tank type n; the last row is spare.
    std::array<gametables::CharacterRecord, gametables::kCharacterRows> characters{};
    std::array<gametables::ItemRecord, gametables::kItemRecords> items{};
    // Stage records 0 .. count (names, zero-padded to 34 bytes); the stored count is size - 1
    // unless stageCount says otherwise.
    std::vector<std::string> stageNames;
    std::optional<std::int32_t> stageCount;
    std::array<std::int32_t, gametables::kGameConstants> gameConstants{};
    bool packedGameConstants = false;       // game.dat then holds them packed instead of plain
    Bytes charInfo = Bytes(gametables::kCharInfoSize, 0);
    std::uint32_t fillerSeed = 1;           // noise in the container's unused bytes
};

// A complete, plausible set: 13 tank types, 36 items, a random stage and 20 stages.
GameDataSet DefaultGameDataSet();

// The six files by name; an error text instead when a packed table does not fit its block.
struct NamedFile {
    std::string name;
    Bytes bytes;
};
std::vector<NamedFile> BuildGameDataFiles(const GameDataSet& set, std::string* error = nullptr);
bool WriteGameDataFiles(const std::filesystem::path& dir, const GameDataSet& set, std::string* error = nullptr);

// random.dat: the current form (-1, four options, the packed owner id) or the old one (four options).
struct PlayerOptions {
    std::int32_t vibration = 1;
    std::int32_t teamColour = 0;
    std::int32_t music = 1;
    std::int32_t effects = 1;
    std::string owner;
};
Bytes BuildRandomDat(const PlayerOptions& options);
Bytes BuildOldRandomDat(const PlayerOptions& options);

// Statistics: the 6000-byte table of (u16 count, u32 ticks) records, hitrate.dat (it packed),
// the 1000 check bytes and hitrate.chk (them packed).
struct HitRate {
    int index;
    std::uint16_t count;
    std::uint32_t ticks;
};
Bytes HitRateTable(const std::vector<HitRate>& records);
Bytes HitRateSums(const Bytes& table);
Bytes BuildHitRateDat(const Bytes& table);
Bytes BuildHitRateChk(const Bytes& sums);

// exid.dat: up to 100 ids of up to 12 bytes.
Bytes BuildExcludedList(const std::vector<std::string>& ids);
// macro.dat: the greeting line, the eight F1-F8 macros and ten friend names (61-byte rows).
Bytes BuildMacroFile(const std::string& greeting, const std::vector<std::string>& macros,
                     const std::vector<std::string>& friends);
// addmacro.dat: ten more friend names.
Bytes BuildAddMacroFile(const std::vector<std::string>& friends);

}  // namespace datagen
