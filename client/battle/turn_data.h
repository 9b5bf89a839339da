// The turn data: what the room master draws for a turn and every client applies. C_PLAY_SETUP carries
// 16 bytes and S_PLAY_TURN adds the turn's slot; numbers of two bytes are big-endian and 0 means none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct CTurnData {
    static constexpr std::size_t kSetupBytes = 16;   // C_PLAY_SETUP
    static constexpr std::size_t kTurnBytes = 17;    // S_PLAY_TURN: the set-up and the turn's slot

    int iWind = 0;              // signed byte
    int iRainTurns = 0;
    int iDarkTurns = 0;
    int iTornadoX = 0;
    int iTornadoTurns = 0;
    int iFireWallX = 0;
    int iFireWallTurns = 0;
    int iDropX = 0;             // supply drop
    int iEventValue = 0;        // the earthquake's seed, or the meteor shower's centre x (also its seed)
    int iBonusKind = 0;
    int iBonusX = 0;
    int iSlot = 0;              // S_PLAY_TURN only

    // The 17 bytes of S_PLAY_TURN; nullopt for a shorter body (longer ones are read to byte 16).
    static std::optional<CTurnData> Parse(std::span<const std::uint8_t> body);
    // The 16 bytes of C_PLAY_SETUP (every field cut to its width).
    std::array<std::uint8_t, kSetupBytes> Encode() const;
    // Whether any of the bytes after the weather (3-15) is non-zero: the set-up placed or started something.
    bool PlacesSomething() const;

    bool operator==(const CTurnData&) const = default;
};
