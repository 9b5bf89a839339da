// The front door's readers on arbitrary bodies: the broker's server list, the notice as shown and the
// login reply in both forms for both programs. The first byte picks the reader; the rest is the body.
// Whatever they read must stay within the record's rows and buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "client/screens/login_reply.h"
#include "client/screens/server_list.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const std::uint8_t* body = data + 1;
    const std::size_t bodySize = size - 1;
    switch (selector % 4) {
    case 0: {
        static CServerRow rows[CServerData::kServerRows];
        static int delays[CServerData::kServerRows];
        const int count = server_list::ReadServerList(body, bodySize, rows, delays, CServerData::kServerRows);
        Check(count >= -1 && count <= CServerData::kServerRows);
        for (int i = 0; i < count; ++i) {
            Check(Terminated(rows[i].szName, CServerRow::kNameSize));
            Check(delays[i] >= 0 && delays[i] <= 0xFFFF);
            (void)server_list::ViewRow(rows[i], i % 2 == 0, true);
        }
        break;
    }
    case 1: {
        char notice[4096];
        const std::size_t length = server_list::FormatNotice(body, bodySize, notice, sizeof notice);
        Check(length < sizeof notice && std::strlen(notice) == length);
        break;
    }
    default: {
        SelectProfile(selector & 4 ? kHalcyraProfile : kQuorvane2Profile);
        const LoginReplyForm form = selector % 4 == 2 ? LoginReplyForm::Short : LoginReplyForm::Full;
        CLoginReply reply;
        if (ParseLoginReply(body, bodySize, form, reply) && reply.byResult == kLoginAccepted) {
            static auto record = std::make_unique<CServerData>();
            StoreLoginReply(reply, form, *record);
            for (const int item : record->m_aiItemSlot) Check(item >= 0 && item <= kLastItemId);
            Check(Terminated(record->m_szMyName, kNameBufferSize));
            Check(Terminated(record->m_szMyGuild, sizeof record->m_szMyGuild));
        }
        break;
    }
    }
    return 0;
}
