/*
 * Converts a turn's set-up between its packed bytes and plain ints. Parse and Encode go through
 * the fields in the same order and widths, so a change to one needs the same change in the other;
 * the slot is read but not written back.
 */
#include "client/battle/turn_data.h"

#include "client/net/body_reader.h"
#include "client/net/body_writer.h"

std::optional<CTurnData> CTurnData::Parse(std::span<const std::uint8_t> body)
{
    if (body.size() < kTurnBytes) return std::nullopt;
    CBodyReader r(body.data(), kTurnBytes);
    CTurnData d;
    d.iWind = r.ReadI8();
    d.iRainTurns = r.ReadU8();
    d.iDarkTurns = r.ReadU8();
    d.iTornadoX = r.ReadU16();
    d.iTornadoTurns = r.ReadU8();
    d.iFireWallX = r.ReadU16();
    d.iFireWallTurns = r.ReadU8();
    d.iDropX = r.ReadU16();
    d.iEventValue = r.ReadU16();
    d.iBonusKind = r.ReadU8();
    d.iBonusX = r.ReadU16();
    d.iSlot = r.ReadU8();
    if (r.Failed()) return std::nullopt;
    return d;
}

std::array<std::uint8_t, CTurnData::kSetupBytes> CTurnData::Encode() const
{
    std::array<std::uint8_t, kSetupBytes> bytes{};
    CBodyWriter w(bytes.data(), bytes.size());
    // The casts keep the low bits only: a value of 300 in a one-byte field goes out as 44.
    w.PutI8(static_cast<std::int8_t>(iWind));
    w.PutU8(static_cast<std::uint8_t>(iRainTurns));
    w.PutU8(static_cast<std::uint8_t>(iDarkTurns));
    w.PutU16(static_cast<std::uint16_t>(iTornadoX));
    w.PutU8(static_cast<std::uint8_t>(iTornadoTurns));
    w.PutU16(static_cast<std::uint16_t>(iFireWallX));
    w.PutU8(static_cast<std::uint8_t>(iFireWallTurns));
    w.PutU16(static_cast<std::uint16_t>(iDropX));
    w.PutU16(static_cast<std::uint16_t>(iEventValue));
    w.PutU8(static_cast<std::uint8_t>(iBonusKind));
    w.PutU16(static_cast<std::uint16_t>(iBonusX));
    return bytes;
}

bool CTurnData::PlacesSomething() const
{
    // Tests the encoded bytes, not the ints, so a field whose low bits are zero counts as nothing
    // placed. The slot is not encoded and does not count either.
    const std::array<std::uint8_t, kSetupBytes> bytes = Encode();
    for (std::size_t i = 3; i < kSetupBytes; ++i)
        if (bytes[i] != 0) return true;
    return false;
}
