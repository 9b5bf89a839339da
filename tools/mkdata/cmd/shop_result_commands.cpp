// The shop's and the result screen's picture sheets, as a command and as a part of the demo set.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/shop_result_pictures.h"

namespace {

int RunShopResult(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata shop-result DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!datagen::WriteShopResultPictures(args[0], &error)) {
        std::fprintf(stderr, "mkdata shop-result: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kShopResult({"shop-result", "DIR",
                                          "writes the shop's and the result screen's picture sheets into DIR",
                                          RunShopResult});
const MkdataDemoRegistrar kDemoShopResult({"shop and result pictures", datagen::WriteShopResultPictures});

}  // namespace
