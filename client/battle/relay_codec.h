// The relay messages through which one client's actions reach every client of the room. The body of
// C_PLAY_RELAY is a sub-code byte and its data; positions, angles and powers travel as signed 16-bit
// big-endian numbers XOR the room number, item bytes XOR its low byte. The message builder scrambles the
// whole body afterwards with the shared relay table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Sub-codes of C_PLAY_RELAY / S_PLAY_RELAY (106 travels in C_PLAY_ITEMRELAY).
enum RelayCode : std::uint8_t {
    kRelaySecondShotOut = 31,   // second shot due, the shooter is out
    kRelaySecondShot = 46,      // second shot due
    kRelayPosition = 61,        // x, y, facing
    kRelaySteal = 76,           // an item was stolen
    kRelayItemShot = 91,        // x, y, item, facing, angle, power
    kRelayItemUse = 106,        // item
    kRelayFire = 121,           // x, y, weapon, facing, angle, power, rage
    kRelayWalk = 136,           // x, y
};

// One relay body.
struct CRelayBody {
    static constexpr std::size_t kCapacity = 16;
    std::span<const std::uint8_t> Bytes() const { return {m_abyBytes.data(), m_nSize}; }

    std::array<std::uint8_t, kCapacity> m_abyBytes{};
    std::size_t m_nSize = 0;
};

// Builds the relay bodies the own tank sends, for one room.
class CRelayEncoder {
public:
    explicit CRelayEncoder(std::uint16_t room) : m_wRoom(room) {}

    CRelayBody Position(int x, int y, int facingRight) const;
    CRelayBody Walk(int x, int y) const;
    CRelayBody Fire(int x, int y, int firstWeapon, int facingRight, int angle, int power, int rage) const;
    CRelayBody ItemShot(int x, int y, int item, int facingRight, int angle, int power) const;

    // A number as it travels: signed 16-bit XOR the room number.
    std::uint16_t Number(int value) const;
    // An item byte as it travels: XOR the room number's low byte.
    std::uint8_t Item(int item) const;

private:
    std::uint16_t m_wRoom;
};
