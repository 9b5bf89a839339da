// The shop's and the result screen's picture sheets, as a command and as a part of the demo set.
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/shop_result_pictures.h"

namespace {

int RunShopResult(const std::vector<std::string>& args)
{
    return RunFolderWriter("shop-result", args, datagen::WriteShopResultPictures);
}

const MkdataCommandRegistrar kShopResult({"shop-result", "DIR",
                                          "writes the shop's and the result screen's picture sheets into DIR",
                                          RunShopResult});
const MkdataDemoRegistrar kDemoShopResult({"shop and result pictures", datagen::WriteShopResultPictures});

}  // namespace
