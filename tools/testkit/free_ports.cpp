#include "tools/testkit/free_ports.h"

#include "platform/tcp_socket.h"

namespace testkit {

int FreeBrokerBase()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        platform::TcpListener first, second, third;
        if (!first.Listen(0)) return 0;
        const int base = first.Port();
        if (base + 2 <= 0xFFFF && second.Listen(static_cast<std::uint16_t>(base + 1)) &&
            third.Listen(static_cast<std::uint16_t>(base + 2)))
            return base;
    }
    return 0;
}

}  // namespace testkit
