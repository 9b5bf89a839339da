/*
 * Computes and verifies frame checks, scrambles relay bodies and reports frames to an optional
 * trace hook. On receipt, CheckReceivedFrame reads the id, decides from it whether a check is due
 * and hands out a view of the body inside the caller's buffer. The trace hook is the only state
 * kept between calls.
 */
#include "client/net/frame.h"

#include <atomic>

#include "client/net/message_ids.h"

namespace {

std::atomic<FrameTraceHook> g_traceHook{nullptr};

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

std::uint16_t FrameCheck(std::uint16_t id, const std::uint8_t* body, std::size_t size, std::uint8_t mask)
{
    // Wraps at 16 bits. Body FF 02 sums to 0x0101; with id 0x1006 and mask 0 the check is 0x1107.
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint16_t>(sum + body[i]);
    return static_cast<std::uint16_t>(sum ^ id ^ mask);
}

bool IsCheckExemptOnSend(std::uint16_t id) { return id == C_BROKER_TIME || id == C_BROKER_NOTICE; }

bool IsCheckExemptOnReceipt(std::uint16_t id) { return id == S_BROKER_TIME || id == S_BROKER_NOTICE; }

bool IsRelayMessage(std::uint16_t id) { return id == C_PLAY_RELAY || id == C_PLAY_ITEMRELAY; }

void ScrambleRelayBody(std::uint8_t* body, std::size_t size, const std::array<std::uint8_t, kRelayTableSize>& table)
{
    for (std::size_t i = 0; i < size; ++i) body[i] ^= table[i % kRelayTableSize];
}

FrameCheckResult CheckReceivedFrame(const std::uint8_t* frame, std::size_t n, bool frameChecks, std::uint8_t mask,
                                    ReceivedFrame& out)
{
    // Cleared first, so a rejected frame leaves id 0 and a null body.
    out = ReceivedFrame{};
    if (n < kFrameIdSize) return FrameCheckResult::Malformed;
    const std::uint16_t id = ReadU16(frame);
    std::size_t size = n - kFrameIdSize;
    if (frameChecks && !IsCheckExemptOnReceipt(id)) {
        if (size < kFrameCheckSize) return FrameCheckResult::Malformed;
        // With n = 14 the body is 10 bytes and the check sits at offset 12.
        size -= kFrameCheckSize;
        const std::uint16_t received = ReadU16(frame + kFrameIdSize + size);
        if (FrameCheck(id, frame + kFrameIdSize, size, mask) != received) return FrameCheckResult::BadCheck;
    }
    out.id = id;
    // Points into `frame`, so that buffer must stay unchanged while `out` is in use.
    out.body = frame + kFrameIdSize;
    out.size = size;
    return FrameCheckResult::Accepted;
}

void SetFrameTraceHook(FrameTraceHook hook) { g_traceHook.store(hook, std::memory_order_release); }

void TraceFrame(FrameDirection direction, std::uint16_t id)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // hook.
    if (const FrameTraceHook hook = g_traceHook.load(std::memory_order_acquire)) hook(direction, id);
}
