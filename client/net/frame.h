// The frame every message travels in, in both directions (numbers big-endian):
//   [u16 N: bytes that follow][u16 message id][body][u16 check]
// The check is present when the program uses frame checks and the id is not one of the broker's
// (the two requests when sent, the two replies when received). It is the 16-bit sum of the body bytes
// as they go on the wire, XOR the id, XOR the one-byte frame mask of the settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kMessageBufferSize = 10240;   // a message being built; one receive-ring slot
inline constexpr std::size_t kFrameBufferSize = 8192;      // what a receive thread reads one frame into
inline constexpr std::size_t kFrameLengthSize = 2;
inline constexpr std::size_t kFrameIdSize = 2;
inline constexpr std::size_t kFrameCheckSize = 2;
inline constexpr std::size_t kFrameHeaderSize = kFrameLengthSize + kFrameIdSize;
inline constexpr std::size_t kRelayTableSize = 6;

std::uint16_t FrameCheck(std::uint16_t id, const std::uint8_t* body, std::size_t size, std::uint8_t mask);
// The broker requests carry no check when sent, the broker replies none when received.
bool IsCheckExemptOnSend(std::uint16_t id);
bool IsCheckExemptOnReceipt(std::uint16_t id);

// Relay bodies (C_PLAY_RELAY, C_PLAY_ITEMRELAY) are scrambled before anything else: byte i XOR
// table[i mod 6]. Scrambling twice restores the body.
bool IsRelayMessage(std::uint16_t id);
void ScrambleRelayBody(std::uint8_t* body, std::size_t size, const std::array<std::uint8_t, kRelayTableSize>& table);

// A received frame as the window thread hands it to the screens.
struct ReceivedFrame {
    std::uint16_t id = 0;
    const std::uint8_t* body = nullptr;
    std::size_t size = 0;
};

enum class FrameCheckResult {
    Accepted,
    BadCheck,    // the check does not match: the connection is treated as broken (error code 7)
    Malformed,   // too short to hold its id (and its check): treated like a wrong check
};

// `frame` holds the N bytes after the length: the id, the body and, where the frame carries one, the
// check. The body handed on never includes the check.
FrameCheckResult CheckReceivedFrame(const std::uint8_t* frame, std::size_t n, bool frameChecks, std::uint8_t mask,
                                    ReceivedFrame& out);

// Frame tracing (--trace-frames): a hook called with every frame sent and every frame the window
// thread receives. Null (the default) traces nothing. Set it before any connection is made.
enum class FrameDirection { Sent, Received };
using FrameTraceHook = void (*)(FrameDirection direction, std::uint16_t id);
void SetFrameTraceHook(FrameTraceHook hook);
void TraceFrame(FrameDirection direction, std::uint16_t id);
