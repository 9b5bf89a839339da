/*
 * Lays out two server replies field by field in buffers sized beforehand, so the order of the Put
 * calls is the wire layout.
 */
#include "tools/testpeer/lib/front_door_bodies.h"

#include "client/net/body_writer.h"

namespace {

// The fields of one entry in writing order: 1 + 40 + 4 + 2 + 1 + 2 + 2 = 52 bytes.
constexpr std::size_t kRecordSize = 52;
constexpr std::size_t kNameField = 40;
constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRank = 3;

}  // namespace

std::vector<std::uint8_t> BuildServerList(const std::vector<ServerListEntry>& entries, int announced)
{
    std::vector<std::uint8_t> body(1 + kRecordSize * entries.size());
    CBodyWriter w(body.data(), body.size());
    // The announced count may differ from the number of records that follow; its low byte is sent.
    w.PutU8(static_cast<std::uint8_t>(announced >= 0 ? announced : static_cast<int>(entries.size())));
    for (const ServerListEntry& e : entries) {
        w.PutU8(e.open);
        w.PutText(e.name, kNameField);
        w.PutBytes(e.address.data(), e.address.size());
        w.PutU16(e.port);
        w.PutU8(e.ports);
        w.PutU16(e.load);
        w.PutU16(e.delay);
    }
    return body;
}

std::vector<std::uint8_t> BuildAcceptedLogin(const std::string& id, std::size_t size,
                                             const std::array<std::uint8_t, 4>& address,
                                             const std::array<std::uint8_t, 4>& items)
{
    // The fields below take 1 + 12 + 4 + 1 + 1 + 12 + 4 = 35 bytes; the rest stays zero, 37 bytes
    // for a size of 72.
    std::vector<std::uint8_t> body(size, 0);
    CBodyWriter w(body.data(), body.size());
    w.PutU8(kAccepted);
    w.PutText(id, 12);
    w.PutBytes(items.data(), items.size());
    w.PutU8(kRank);
    w.PutU8(0);
    w.PutText(id, 12);                 // the nickname
    w.PutBytes(address.data(), address.size());
    return body;
}
