// A host of the input-method library for tests: loads the six libraries and does one thing in the
// working folder, printing what it saw.
//   ime_probe loaded        prints the width of buffer 1 and whether the glyphs are still blank; no Init
//   ime_probe init          Wenlex_Init, prints its result
//   ime_probe glyph XXXX    Wenlex_Init, prints the 32 glyph bytes of the two-byte code XXXX in hex
//   ime_probe learn CODE N  Wenlex_Init, looks CODE up in the radical-code dictionary and chooses candidate N
// After any of them, `--then-wait FILE` prints "ready" and waits until FILE exists before ending (and
// releasing the libraries), so that tests can end many hosts at once.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ime/dict/dict_exports.h"
#include "ime/wenlex.h"

namespace {

bool Blank(const std::uint8_t* glyph, int size)
{
    for (int i = 0; i < size; ++i)
        if (glyph[i]) return false;
    return true;
}

int Run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string waitFor;
    if (args.size() >= 3 && std::string(args[args.size() - 2]) == "--then-wait") {
        waitFor = args.back();
        args.resize(args.size() - 2);
    }
    const int result = Run(static_cast<int>(args.size()), args.data());
    if (!waitFor.empty()) {
        std::printf("ready\n");
        std::fflush(stdout);
        while (!std::filesystem::exists(waitFor)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

namespace {

int Run(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "loaded") {
        std::printf("width1 %d blank %d\n", Wenlex_Get_Width1(),
                    Blank(Wenlex_Get_Font_32("\xA4\x40"), 32) && Blank(Wenlex_Get_Font_16("A"), 16));
        return 0;
    }
    if (mode == "init") {
        std::printf("init %d\n", Wenlex_Init(1));
        return 0;
    }
    if (mode == "glyph" && argc == 3) {
        std::printf("init %d\n", Wenlex_Init(1));
        const unsigned long code = std::strtoul(argv[2], nullptr, 16);
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const std::uint8_t* glyph = Wenlex_Get_Font_32(bytes);
        for (int i = 0; i < 32; ++i) std::printf("%02x", glyph[i]);
        std::printf("\n");
        return 0;
    }
    if (mode == "learn" && argc == 4) {
        std::printf("init %d\n", Wenlex_Init(1));
        char syllables[100][8] = {};
        std::snprintf(syllables[0], sizeof syllables[0], "%s", argv[2]);
        RuDB_find_na(argv[2], syllables);
        int choices[100] = {std::atoi(argv[3])};
        RuDB_Set_SI_HU(choices);
        std::printf("segments %d\n", RuDB_Get_vi());
        return 0;
    }
    std::fprintf(stderr, "usage: ime_probe loaded | init | glyph XXXX | learn CODE N [--then-wait FILE]\n");
    return 2;
}

}  // namespace
