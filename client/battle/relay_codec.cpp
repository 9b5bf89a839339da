/*
 * Turns battle actions into the short bodies that clients relay to each other, and turns received
 * bodies back into numbers. Each encoder method starts a writer with a sub-code, appends its
 * fields and takes the sized body. On the way in, UnscrambleRelay splits off the sender's slot and
 * restores the bytes, then Decode reads them. Both sides need the same room number and the same
 * field order, as nothing in a body marks where a field begins.
 */
#include "client/battle/relay_codec.h"

#include <algorithm>

#include "client/net/body_reader.h"
#include "client/net/body_writer.h"
#include "client/net/frame.h"

namespace {

// A body writer over the relay body's bytes; the size is taken back when the writer is done.
class CRelayWriter {
public:
    // The writer points into m_Body, so m_Body must stay declared before m_Writer, and a copied
    // CRelayWriter would still write into the first one's bytes.
    explicit CRelayWriter(std::uint8_t code) : m_Writer(m_Body.m_abyBytes.data(), CRelayBody::kCapacity)
    {
        m_Writer.PutU8(code);
    }
    CBodyWriter* operator->() { return &m_Writer; }
    CRelayBody Done()
    {
        m_Body.m_nSize = m_Writer.Size();
        return m_Body;
    }

private:
    CRelayBody m_Body;
    CBodyWriter m_Writer;
};

}  // namespace

std::uint16_t CRelayEncoder::Number(int value) const
{
    // The cast keeps the low 16 bits, so a value outside -32768..32767 wraps. With room 0x0102, -5
    // is 0xFFFB and travels as 0xFEF9; the same XOR in Decode gives -5 back.
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)) ^ m_wRoom);
}

std::uint8_t CRelayEncoder::Item(int item) const
{
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(item) ^ static_cast<std::uint8_t>(m_wRoom));
}

CRelayBody CRelayEncoder::Position(int x, int y, int facingRight) const
{
    CRelayWriter w(kRelayPosition);
    w->PutU16(Number(x));
    w->PutU16(Number(y));
    w->PutU8(static_cast<std::uint8_t>(facingRight));
    return w.Done();
}

CRelayBody CRelayEncoder::Walk(int x, int y) const
{
    CRelayWriter w(kRelayWalk);
    w->PutU16(Number(x));
    w->PutU16(Number(y));
    return w.Done();
}

CRelayBody CRelayEncoder::Fire(int x, int y, int firstWeapon, int facingRight, int angle, int power, int rage) const
{
    CRelayWriter w(kRelayFire);
    w->PutU16(Number(x));
    w->PutU16(Number(y));
    w->PutU8(static_cast<std::uint8_t>(firstWeapon));
    w->PutU8(static_cast<std::uint8_t>(facingRight));
    w->PutU16(Number(angle));
    w->PutU16(Number(power));
    w->PutU8(static_cast<std::uint8_t>(rage));
    return w.Done();
}

CRelayBody CRelayEncoder::ItemShot(int x, int y, int item, int facingRight, int angle, int power) const
{
    CRelayWriter w(kRelayItemShot);
    w->PutU16(Number(x));
    w->PutU16(Number(y));
    w->PutU8(Item(item));
    w->PutU8(static_cast<std::uint8_t>(facingRight));
    w->PutU16(Number(angle));
    w->PutU16(Number(power));
    return w.Done();
}

CRelayBody CRelayEncoder::ItemUse(int item) const
{
    CRelayWriter w(kRelayItemUse);
    w->PutU8(Item(item));
    return w.Done();
}

CRelayBody CRelayEncoder::Steal(std::uint8_t receivedItemByte) const
{
    CRelayWriter w(kRelaySteal);
    // The sum is an int and the outer cast cuts it to a byte, so 255 plus one counts as 0. With a
    // low room byte of 2, a received 5 becomes 6 and is sent as 4.
    w->PutU8(static_cast<std::uint8_t>((receivedItemByte + 1) ^ static_cast<std::uint8_t>(m_wRoom)));
    return w.Done();
}

CRelayBody CRelayEncoder::SecondShot(bool shooterOut) const
{
    CRelayWriter w(shooterOut ? kRelaySecondShotOut : kRelaySecondShot);
    return w.Done();
}

std::optional<CRelayMessage> CRelayDecoder::Decode(std::span<const std::uint8_t> body) const
{
    CBodyReader r(body.data(), body.size());
    CRelayMessage m;
    m.iCode = r.ReadU8();
    if (r.Failed()) return std::nullopt;
    // The XOR gives an int from 0 to 65535; the cast to 16 signed bits brings negative positions
    // and angles back.
    const auto number = [&] { return static_cast<int>(static_cast<std::int16_t>(r.ReadU16() ^ m_wRoom)); };
    const auto item = [&] {
        // The undecoded byte is kept as well, since that is the form Steal takes.
        m.byItemWire = r.ReadU8();
        m.iItem = m.byItemWire ^ static_cast<std::uint8_t>(m_wRoom);
    };
    switch (m.iCode) {
    case kRelaySecondShotOut:
    case kRelaySecondShot: break;
    case kRelayPosition:
        m.iX = number();
        m.iY = number();
        m.bFacingRight = r.ReadU8();
        break;
    // Read so that a body without its item byte fails the check below; the value itself is
    // dropped.
    case kRelaySteal: r.ReadU8(); break;
    case kRelayItemShot:
        m.iX = number();
        m.iY = number();
        item();
        m.bFacingRight = r.ReadU8();
        m.iAngle = number();
        m.iPower = number();
        break;
    case kRelayItemUse: item(); break;
    case kRelayFire:
        m.iX = number();
        m.iY = number();
        m.bFirstWeapon = r.ReadU8();
        m.bFacingRight = r.ReadU8();
        m.iAngle = number();
        m.iPower = number();
        m.bRage = r.ReadU8();
        break;
    case kRelayWalk:
        m.iX = number();
        m.iY = number();
        break;
    default: return std::nullopt;
    }
    // One check stands for all the reads in the switch, so a message half filled from a short body
    // is not returned.
    if (r.Failed()) return std::nullopt;
    // The XOR of two bytes cannot be negative, so the upper bound is enough. With a low room byte
    // of 2, wire byte 38 decodes to 36 and is refused.
    if ((m.iCode == kRelayItemShot || m.iCode == kRelayItemUse) && m.iItem >= CRelayMessage::kItems) return std::nullopt;
    return m;
}

std::optional<CReceivedRelay> UnscrambleRelay(std::span<const std::uint8_t> body,
                                              const std::array<std::uint8_t, 6>& table)
{
    if (body.size() < 2) return std::nullopt;
    CReceivedRelay relay;
    relay.iSlot = body[0];
    // The slot byte is not counted. The longest layout, that of Fire, takes 12 bytes, so the cut
    // at 16 loses no field.
    const std::size_t n = std::min(body.size() - 1, CRelayBody::kCapacity);
    std::copy_n(body.begin() + 1, n, relay.body.m_abyBytes.begin());
    relay.body.m_nSize = n;
    static_assert(kRelayTableSize == 6);
    ScrambleRelayBody(relay.body.m_abyBytes.data(), n, table);
    return relay;
}
