// mkdata demo DIR: a demo data set for trying the client, made of every registered part.
#include <algorithm>
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"

std::vector<MkdataDemoPart>& MkdataDemoParts()
{
    static std::vector<MkdataDemoPart> parts;
    return parts;
}

namespace {

int RunDemo(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata demo DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = args[0];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "mkdata demo: cannot make %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    auto parts = MkdataDemoParts();
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& part : parts) {
        std::string error;
        if (!part.write(dir, &error)) {
            std::fprintf(stderr, "mkdata demo: %s: %s\n", part.name.c_str(), error.c_str());
            return 1;
        }
    }
    std::printf("demo data written to %s (%zu parts)\n", dir.string().c_str(), parts.size());
    return 0;
}

const MkdataCommandRegistrar kDemo({"demo", "DIR", "writes the demo data set (every format made so far) into DIR", RunDemo});

}  // namespace
