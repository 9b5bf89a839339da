// mkdata wordfilter OUT [--words FILE] [WORD...]: the word-filter dictionary.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace {

constexpr std::uint8_t kDictionaryKey = 0x5D;

// Words keep the order of the command line, with a file's words put in where its --words stands.
// The option may be repeated, and duplicates are passed on to the writer.
int Run(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "mkdata wordfilter: an output file is needed\n");
        return 2;
    }
    std::vector<std::string> words;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--words") {
            words.push_back(args[i]);
            continue;
        }
        // Moves on to the file name, which would otherwise be taken for a word in the next round.
        if (++i >= args.size()) {
            std::fprintf(stderr, "mkdata wordfilter: --words needs a file\n");
            return 2;
        }
        // Binary mode hands over the bytes as they are on every platform, so a Windows line end
        // leaves its carriage return for the loop below to cut.
        std::ifstream file(args[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "mkdata wordfilter: cannot read %s\n", args[i].c_str());
            return 1;
        }
        for (std::string line; std::getline(file, line);) {
            // The carriage return goes first, so a blank line of a Windows file, read as "\r",
            // becomes empty and is dropped.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) words.push_back(line);
        }
    }
    std::string error;
    if (!WriteWordFilterDictionary(args[0], words, kDictionaryKey, error)) {
        std::fprintf(stderr, "mkdata wordfilter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kRegistrar({"wordfilter", "OUT [--words FILE] [WORD...]",
                                         "word-filter dictionary (oxbelyp.dat): the words given and those of FILE "
                                         "(one a line, in the client's code page)",
                                         Run});

}  // namespace
