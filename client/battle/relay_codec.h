// The relay messages through which one client's actions reach every client of the room. The body of
// C_PLAY_RELAY is a sub-code byte and its data; positions, angles and powers travel as signed 16-bit
// big-endian numbers XOR the room number, item bytes XOR its low byte. The message builder scrambles the
// whole body afterwards with the shared relay table; the server echoes it to every client behind the
// sender's slot byte, and the receiver unscrambles and decodes it here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    // 106, the body of C_PLAY_ITEMRELAY.
    CRelayBody ItemUse(int item) const;
    // 76: the item byte as it was received (still XOR the room's low byte), plus one, XOR the low byte.
    CRelayBody Steal(std::uint8_t receivedItemByte) const;
    // 31 when the shooter is out, else 46.
    CRelayBody SecondShot(bool shooterOut) const;

    // A number as it travels: signed 16-bit XOR the room number.
    std::uint16_t Number(int value) const;
    // An item byte as it travels: XOR the room number's low byte.
    std::uint8_t Item(int item) const;

private:
    std::uint16_t m_wRoom;
};

// One relay body as received, its numbers decoded (fields its sub-code does not carry stay 0).
struct CRelayMessage {
    static constexpr int kItems = 36;   // item indexes 0..35

    int iCode = 0;
    int iX = 0, iY = 0;
    int bFacingRight = 0;
    int iItem = 0;               // 91, 106: the item index
    std::uint8_t byItemWire = 0; // 91, 106: the item byte as it travelled
    int bFirstWeapon = 0;        // 121
    int iAngle = 0, iPower = 0;  // 91, 121
    int bRage = 0;               // 121
};

// Reads the relay bodies of one room.
class CRelayDecoder {
public:
    explicit CRelayDecoder(std::uint16_t room) : m_wRoom(room) {}

    // A body as sent (sub-code and data, unscrambled). Nullopt for an unknown sub-code, a body shorter
    // than its sub-code's data, or an item index beyond the item table; bytes past the data are ignored.
    std::optional<CRelayMessage> Decode(std::span<const std::uint8_t> body) const;

private:
    std::uint16_t m_wRoom;
};

// A received S_PLAY_RELAY / S_PLAY_ITEMRELAY body: the sender's slot, then the body as sent, still
// scrambled with the relay table (index 0 at the sub-code).
struct CReceivedRelay {
    int iSlot = 0;
    CRelayBody body;   // unscrambled, at most CRelayBody::kCapacity bytes (the longest relay fits)
};
// Nullopt for a body without a slot and a sub-code.
std::optional<CReceivedRelay> UnscrambleRelay(std::span<const std::uint8_t> body,
                                              const std::array<std::uint8_t, 6>& table);
