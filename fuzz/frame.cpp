// The frame check of received frames and the body reader on arbitrary bytes. Input: one byte that
// chooses the frame checks (bit 0) and serves as the mask, then the bytes after a frame's length. An
// accepted body is read through a reader whose steps come from the body itself.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "client/net/body_reader.h"
#include "client/net/frame.h"
#include "client/net/recv_ring.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

void ReadBody(const ReceivedFrame& frame)
{
    CBodyReader steps(frame.body, frame.size);
    CBodyReader reader(frame.body, frame.size);
    char text[21];
    std::uint8_t bytes[64];
    for (int step = 0; step < 64 && !steps.Failed(); ++step) {
        const std::uint8_t op = steps.ReadU8();
        const std::size_t before = reader.Offset();
        const bool wasFailed = reader.Failed();
        switch (op % 9) {
        case 0: reader.ReadU8(); break;
        case 1: reader.ReadU16(); break;
        case 2: reader.ReadU32(); break;
        case 3: reader.ReadI32(); break;
        case 4: reader.ReadText(text, 12); break;
        case 5: reader.ReadText(text, 20, TextCut::SplitCharacter); break;
        case 6: reader.ReadBytes(bytes, op % sizeof bytes); break;
        case 7: reader.Skip(op); break;
        case 8: Require(reader.ReadTextString(op % 40).size() <= op % 40); break;
        }
        Require(reader.Offset() <= reader.Size());
        Require(reader.Offset() + reader.Remaining() == reader.Size());
        if (wasFailed) Require(reader.Offset() == before && reader.Failed());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const bool frameChecks = (data[0] & 1) != 0;
    const std::uint8_t* frame = data + 1;
    const std::size_t n = size - 1;

    ReceivedFrame out;
    if (CheckReceivedFrame(frame, n, frameChecks, data[0], out) == FrameCheckResult::Accepted) {
        Require(out.body == frame + kFrameIdSize && out.size <= n - kFrameIdSize);
        ReadBody(out);
    }

    // The same bytes through a ring slot, as a receive thread would store them.
    static const auto ring = std::make_unique<CRecvRing>();
    const int slot = ring->Push(frame, static_cast<int>(n));
    if (slot >= 0 && ReadRingFrame(*ring, slot, out) == FrameCheckResult::Accepted) ReadBody(out);
    return 0;
}
