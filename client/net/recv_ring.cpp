/*
 * Copies received frames into a ring under a lock and, on the reading side, traces and checks the
 * frame in one slot; the slot number returned by Push links the two.
 */
#include "client/net/recv_ring.h"

#include <cstring>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

CRecvRing* g_pRecvRing = nullptr;

int CRecvRing::Push(const std::uint8_t* frame, int n)
{
    if (n < static_cast<int>(kFrameIdSize) || n > static_cast<int>(kMessageBufferSize)) return -1;
    std::lock_guard lock(m_lock);
    const int slot = m_iWriteIndex;
    std::memcpy(m_aSlots[slot], frame, static_cast<std::size_t>(n));
    m_aiLength[slot] = n - static_cast<int>(kFrameIdSize);
    // Slot 49 is followed by slot 0, whose old frame is then overwritten.
    m_iWriteIndex = (m_iWriteIndex + 1) % kSlotCount;
    return slot;
}

int CRecvRing::WriteIndex() const
{
    std::lock_guard lock(m_lock);
    return m_iWriteIndex;
}

FrameCheckResult ReadRingFrame(const CRecvRing& ring, int slot, ReceivedFrame& out)
{
    out = ReceivedFrame{};
    if (slot < 0 || slot >= CRecvRing::kSlotCount) return FrameCheckResult::Malformed;
    const std::uint8_t* frame = ring.Slot(slot);
    // Adds back the 2 id bytes that Push took off: a 10-byte frame is recorded as 8 and checked as
    // 10.
    const std::size_t n = static_cast<std::size_t>(ring.Length(slot)) + kFrameIdSize;
    TraceFrame(FrameDirection::Received, static_cast<std::uint16_t>(frame[0] << 8 | frame[1]));
    return CheckReceivedFrame(frame, n, Profile().frameChecks, CurrentSettings().frameMask, out);
}
