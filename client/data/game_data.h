// The local game tables read from the files beside the program at start-up (tank types, items,
// stages, game constants, statistics, options, chat macros, friend names, ignore list), and the
// player's files written back. One object, owned by the application object.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "client/data/game_tables.h"

class CLzhCodec;

class CGameData {
public:
    static constexpr int kClientVersion = 600;
    // ToggleExcludedId's answers.
    static constexpr int kExcludedRemoved = 0;
    static constexpr int kExcludedAdded = 1;
    static constexpr int kExcludedListFull = -1;   // absent and the list is full: nothing added
    // The stage list always has room for the room screen's map list, written over its first 20 names.
    static constexpr int kStageTableMinRecords = 21;
    static constexpr int kMaxStageCount = 1000;
    static constexpr std::uint8_t kWipeByte = 0xCD;

    using StageRecord = std::array<char, gametables::kStageRecordSize>;
    static_assert(sizeof(StageRecord) == gametables::kStageRecordSize, "stage records are unpacked in place");

    CGameData();

    // Reads every file (see game_data.cpp); sets and returns m_bLoaded (0 when a required file is
    // missing). The codec is kept for the later unpacking and saving.
    int Load(CLzhCodec* codec);

    void UnpackCharacterTable();
    void WipeCharacterTable();
    void UnpackItemTable();
    void WipeItemTable();

    // Row of tank type 1..13 (unpacked, read and wiped again); a zero record for other types.
    gametables::CharacterRecord ReadCharacterRecord(int tankType);
    // Item record 0..99 (unpacked, read and wiped again); a zero record for other indexes.
    gametables::ItemRecord ReadItemRecord(int index);

    // The tank's values from its type's row (Tank: the battle's CTank, or any type with its fields).
    template <class Tank>
    void ApplyTankStats(Tank& tank);
    // A shell's damage, radius and hit bits from the weapon of its tank type, and its team.
    template <class Shell>
    void ApplyShotStats(Shell& shell, int tankType, int firstWeapon, int team);

    int GetItemPrice(int index);

    // Stage table: a map list (index 0 a random map) written over the first names, whole (the table grows
    // when it has fewer records); the map count becomes the list's size.
    void SetMapList(std::span<const std::string_view> names);
    // The map count bounded by the records the table holds (every index below it has a record); writers
    // of m_iMapCount never make a reader go past the table.
    int MapCountInTable() const;
    // The name of stage record `index` and its length within the record (a record may use all its
    // bytes); empty when the table has no such record.
    std::string_view StageName(int index) const;

    void LoadMacros();
    // Writes macro.dat, addmacro.dat and random.dat (options and ownId, the own user id).
    void SaveMacros(std::string_view ownId);

    int IsFriendName(std::string_view text) const;
    int FindExcludedId(std::string_view name) const;
    int ToggleExcludedId(std::string_view name);

    void SaveHitRates();
    // Statistics counters (a record is u16 count, u32 ticks; both wrap like the stored fields).
    void AddHitCount(int index, int count);
    void AddHitTicks(int index, std::uint32_t ticks);
    std::uint16_t HitCount(int index) const;
    std::uint32_t HitTicks(int index) const;
    void ClearHitRates();

    // Sum of the first `length` bytes of the file (fewer when it is shorter), 0 when it is missing.
    static std::int32_t FileByteSum(std::string_view gamePath, std::int32_t length);

    std::uint8_t m_aHitRate[gametables::kHitRateRecords][gametables::kHitRateRecordSize];
    int m_iClientVersion = 0;
    int m_bLoaded = 0;
    int m_iLanguage = 0;
    CLzhCodec* m_pCodec = nullptr;
    int m_iOptVibration = 1;
    int m_iOptTeamColour = 0;
    int m_iOptMusic = 1;
    int m_iOptEffects = 1;
    char m_szOptionOwner[gametables::kOptionOwnerSize];
    std::uint8_t m_byChatFilter = 0;
    std::uint8_t m_aItems[gametables::kItemRecords][gametables::kItemRecordSize];
    std::vector<std::uint8_t> m_aPackedItems;
    std::uint8_t m_aCharInfo[gametables::kCharInfoSize];
    std::vector<std::uint8_t> m_aPackedCharacters;
    std::uint8_t m_aCharacters[gametables::kCharacterRows][gametables::kCharacterRowSize];
    int m_iExcludedCount = 0;
    char m_aExcluded[gametables::kExcludedEntries][gametables::kExcludedEntrySize];
    std::vector<StageRecord> m_aStages;
    int m_iMapCount = 0;
    char m_aOptionText[gametables::kOptionTextRows][gametables::kMacroRowSize];
    char m_aAddMacro[gametables::kAddMacroRows][gametables::kMacroRowSize];
    std::int32_t m_aiGameDat[gametables::kGameConstants];

private:
    bool LoadContainer(std::vector<std::uint8_t>& container);
    void LoadRandomDat();
    void LoadHitRates();
    void LoadExcluded();
    void WriteExcluded();
    std::vector<std::uint8_t> Pack(const void* bytes, std::size_t size);
    void Unpack(std::span<const std::uint8_t> packed, void* out, std::size_t size);
    void UnpackTable(const std::vector<std::uint8_t>& packed, void* out, std::size_t size);
};

template <class Tank>
void CGameData::ApplyTankStats(Tank& tank)
{
    const gametables::CharacterRecord r = ReadCharacterRecord(tank.m_iType);
    // Typed in 64 bits so that absurd table values wrap instead of overflowing.
    const std::int64_t hp = r.hitPoints;
    constexpr int kHalfWarningType = 12;   // this type is warned at half its hit points
    tank.m_iMaxHp = r.hitPoints;
    tank.m_iHp = static_cast<std::int32_t>(-hp);            // hit points are stored negated
    tank.m_iHpWarn = static_cast<std::int32_t>(tank.m_iType == kHalfWarningType ? hp / 2 : hp * 3 / 10);
    tank.m_iDefence = r.defence;
    tank.m_iTypeDelay = r.turnDelay;
    tank.m_iAngleTop = r.angleTop;
    tank.m_iAngleBottom = r.angleBottom;
    tank.m_iPowerLimit = r.powerLimit;
    tank.m_iMovePerTurn = r.movePerTurn;
    tank.m_iAngle = static_cast<std::int32_t>((std::int64_t{r.angleTop} + r.angleBottom) / 2);
    tank.m_iShotPower = r.powerLimit;
    tank.m_iMovePoints = r.movePerTurn;
    tank.m_byArmour = r.armour;
    std::copy(r.animLoops.begin(), r.animLoops.end(), std::begin(tank.m_aiAnimLoops));
}

template <class Shell>
void CGameData::ApplyShotStats(Shell& shell, int tankType, int firstWeapon, int team)
{
    const gametables::CharacterRecord r = ReadCharacterRecord(tankType);
    constexpr int kHalfSecondWeaponType = 9;   // this type's second weapon does half its damage
    shell.m_byTeam = static_cast<std::uint8_t>(team);
    if (firstWeapon) {
        shell.m_iDamage = r.weapon1Damage;
        shell.m_iRadius = r.weapon1Radius;
        shell.m_byHitBits = r.weapon1HitBits;
    } else {
        shell.m_iDamage = tankType == kHalfSecondWeaponType ? r.weapon2Damage / 2 : r.weapon2Damage;
        shell.m_iRadius = r.weapon2Radius;
        shell.m_byHitBits = r.weapon2HitBits;
    }
}
