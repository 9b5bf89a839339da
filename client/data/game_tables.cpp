/*
 * Converts character and item records between structs and their packed little-endian bytes. Parse
 * reads the fields in sequence through a LeReader, and Store writes them back at the same offsets,
 * so the two must change together. Store checks no bounds: the caller provides a whole record's
 * space.
 */
#include "client/data/game_tables.h"

#include "platform/le_reader.h"

namespace gametables {

// Shifting an unsigned copy puts the low byte first on any host: 1000 (0x3E8) becomes E8 03 00 00.
// Byte writes need no alignment, which 99-byte rows cannot give.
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
    // List order is file order: eleven ints fill bytes 0 to 43, then 13 loop counts run from 44 up
    // to armour at 96.
    std::int32_t* const fields[] = {&r.angleTop,   &r.angleBottom,   &r.hitPoints,     &r.movePerTurn,
                                    &r.turnDelay,  &r.defence,       &r.powerLimit,    &r.weapon1Damage,
                                    &r.weapon1Radius, &r.weapon2Damage, &r.weapon2Radius};
    platform::LeReader in(row, kCharacterRowSize);
    for (std::int32_t* field : fields) *field = in.I32();
    in.Seek(kRowAnimLoops);
    for (std::int32_t& loops : r.animLoops) loops = in.I32();
    in.Seek(kRowArmour);
    r.armour = in.U8();
    r.weapon1HitBits = in.U8();
    r.weapon2HitBits = in.U8();
    return r;
}

void CharacterRecord::Store(std::uint8_t* row) const
{
    // Must keep Parse's order, or values come back in the wrong fields.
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
    platform::LeReader in(record, kItemRecordSize);
    r.price = in.I32();
    r.value = in.I32();
    r.endsTurn = in.U8();
    r.shellItem = in.U8();
    return r;
}

void ItemRecord::Store(std::uint8_t* record) const
{
    // Two ints and two flag bytes fill the 10-byte record exactly.
    WriteI32(record, price);
    WriteI32(record + 4, value);
    record[8] = endsTurn;
    record[9] = shellItem;
}

}  // namespace gametables
