#include "client/data/game_tables.h"

namespace gametables {

std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteI32(std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

namespace {

// Byte offsets of the character row.
constexpr std::size_t kRowAnimLoops = 44;
constexpr std::size_t kRowArmour = 96;
constexpr std::size_t kRowWeapon1HitBits = 97;
constexpr std::size_t kRowWeapon2HitBits = 98;

}  // namespace

CharacterRecord CharacterRecord::Parse(const std::uint8_t* row)
{
    CharacterRecord r;
    std::int32_t* const fields[] = {&r.angleTop,   &r.angleBottom,   &r.hitPoints,     &r.movePerTurn,
                                    &r.turnDelay,  &r.defence,       &r.powerLimit,    &r.weapon1Damage,
                                    &r.weapon1Radius, &r.weapon2Damage, &r.weapon2Radius};
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = ReadI32(row + 4 * i);
    for (int i = 0; i < kAnimations; ++i) r.animLoops[static_cast<std::size_t>(i)] = ReadI32(row + kRowAnimLoops + 4 * static_cast<std::size_t>(i));
    r.armour = row[kRowArmour];
    r.weapon1HitBits = row[kRowWeapon1HitBits];
    r.weapon2HitBits = row[kRowWeapon2HitBits];
    return r;
}

void CharacterRecord::Store(std::uint8_t* row) const
{
    const std::int32_t fields[] = {angleTop,  angleBottom, hitPoints,     movePerTurn,   turnDelay,    defence,
                                   powerLimit, weapon1Damage, weapon1Radius, weapon2Damage, weapon2Radius};
    for (std::size_t i = 0; i < std::size(fields); ++i) WriteI32(row + 4 * i, fields[i]);
    for (int i = 0; i < kAnimations; ++i) WriteI32(row + kRowAnimLoops + 4 * static_cast<std::size_t>(i), animLoops[static_cast<std::size_t>(i)]);
    row[kRowArmour] = armour;
    row[kRowWeapon1HitBits] = weapon1HitBits;
    row[kRowWeapon2HitBits] = weapon2HitBits;
}

ItemRecord ItemRecord::Parse(const std::uint8_t* record)
{
    ItemRecord r;
    r.price = ReadI32(record);
    r.value = ReadI32(record + 4);
    r.endsTurn = record[8];
    r.shellItem = record[9];
    return r;
}

void ItemRecord::Store(std::uint8_t* record) const
{
    WriteI32(record, price);
    WriteI32(record + 4, value);
    record[8] = endsTurn;
    record[9] = shellItem;
}

}  // namespace gametables
