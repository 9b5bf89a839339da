// The word-filter library's four exports over one static filter.
#include <cstring>

#include "platform/abuse/abuse.h"
#include "platform/abuse/word_filter.h"

#define ABUSE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The filter is built on the first call, and the four exports share it, so what one loads or
// decodes is there for the next.
abuse::WordFilter& Filter()
{
    static abuse::WordFilter filter;
    return filter;
}

}  // namespace

ABUSE_EXPORT int ABuse_LoadDic(const char* path) { return Filter().Load(path) ? 1 : 0; }

ABUSE_EXPORT int ABuse_DecodeDic() { return Filter().Decode() ? 1 : 0; }

ABUSE_EXPORT int ABuse_InitDic() { return Filter().Init() ? 1 : 0; }

ABUSE_EXPORT int ABuse_CheckAbuse(const char* text)
{
    // A null text gives 0 before strlen can read it.
    return text && Filter().Check(std::string_view(text, std::strlen(text))) ? 1 : 0;
}
