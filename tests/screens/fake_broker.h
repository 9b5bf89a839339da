// A broker for screen tests: three consecutive loopback ports (the first program adds 0-2 to its port
// base), named by the data folder's ip.dat and ip_china.dat and by the settings' port base.
#pragma once

#include <memory>

#include "client/base/game_settings.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/startup_files.h"
#include "tools/testpeer/lib/peer_connection.h"

class FakeBroker {
public:
    // Listens and writes the broker files into `dataDir`; the settings' port base follows. The settings
    // in force before are put back when the broker goes.
    bool Start(const std::filesystem::path& dataDir)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            for (auto& l : m_listeners) l = std::make_unique<platform::TcpListener>();
            if (!m_listeners[0]->Listen(0)) return false;
            const int base = m_listeners[0]->Port();
            if (base + 2 > 0xFFFF || !m_listeners[1]->Listen(static_cast<std::uint16_t>(base + 1)) ||
                !m_listeners[2]->Listen(static_cast<std::uint16_t>(base + 2)))
                continue;
            GameSettings settings = m_saved;
            settings.brokerPortBase = base;
            SetCurrentSettings(settings);
            datagen::BrokerRecord record;
            record.port = static_cast<std::uint16_t>(base);
            testsupport::WriteFile(dataDir / "ip.dat", datagen::BuildIpDat({record}, settings.ipDatBitPositions));
            testsupport::WriteFile(dataDir / "ip_china.dat", datagen::BuildTextLines({"127.0.0.1"}));
            return true;
        }
        return false;
    }

    ~FakeBroker() { SetCurrentSettings(m_saved); }

    // The client's next connection to the broker, within 5 s.
    bool Accept(PeerConnection& connection)
    {
        for (int i = 0; i < 250; ++i)
            for (auto& l : m_listeners)
                if (l && l->Accept(connection.Socket(), 20)) return true;
        return false;
    }

private:
    const GameSettings m_saved = CurrentSettings();
    std::unique_ptr<platform::TcpListener> m_listeners[3];
};
