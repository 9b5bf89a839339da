#include "client/battle/relay_codec.h"

#include "client/net/body_writer.h"

namespace {

// A body writer over the relay body's bytes; the size is taken back when the writer is done.
class CRelayWriter {
public:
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
