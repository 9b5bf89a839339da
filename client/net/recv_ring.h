// The one receive ring: 50 slots of 10240 bytes that the receive threads fill with received frames
// (message id, body, and the check where the frame carries one) and hand to the window thread one at
// a time. A pushing thread waits for the hand-over of its slot before it pushes again, so with at
// most three receive threads the ring never overtakes a slot still being read.
#pragma once

#include <cstdint>
#include <mutex>

#include "client/net/frame.h"

class CRecvRing {
public:
    static constexpr int kSlotCount = 50;

    CRecvRing() = default;
    CRecvRing(const CRecvRing&) = delete;
    CRecvRing& operator=(const CRecvRing&) = delete;

    // Copies the n bytes after a frame's length (2 <= n <= a slot) into the slot at the write index,
    // records n - 2, advances the index; returns the slot, or -1 (nothing stored) for any other n.
    int Push(const std::uint8_t* frame, int n);
    // Window thread, during the hand-over of `slot`.
    const std::uint8_t* Slot(int slot) const { return m_aSlots[slot]; }
    // The frame's length less the 2 bytes of the message id.
    int Length(int slot) const { return m_aiLength[slot]; }
    int WriteIndex() const;

private:
    int m_aiLength[kSlotCount] = {};
    std::uint8_t m_aSlots[kSlotCount][kMessageBufferSize] = {};
    int m_iWriteIndex = 0;
    mutable std::mutex m_lock;   // held for the copy and the index advance
};

// Created by start-up after the application object, deleted at the very end.
extern CRecvRing* g_pRecvRing;

// The window thread's side of a WM_COMSIK hand-over (wParam = slot): traces the frame as received and
// checks it as this program does (frame checks and mask of the run). A slot number outside the ring
// gives Malformed.
FrameCheckResult ReadRingFrame(const CRecvRing& ring, int slot, ReceivedFrame& out);
