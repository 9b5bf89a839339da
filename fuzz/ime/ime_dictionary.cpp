// The dictionary loader and its lookups on arbitrary files. Input: one byte choosing the dictionary
// (phonetic, radical-code, associated phrases), two bytes giving the string file's length, the string
// file, then the table file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ime/dict/dictionary.h"

namespace {

CDictionary& Dictionary(int which)
{
    static const std::unique_ptr<CDictionary> dictionaries[] = {std::make_unique<CDictionary>(kPhoneticDictionary),
                                                                std::make_unique<CDictionary>(kRadicalDictionary),
                                                                std::make_unique<CDictionary>(kPhraseDictionary)};
    return *dictionaries[which % 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    CDictionary& d = Dictionary(data[0]);
    const std::size_t stringLength = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    const std::span<const std::uint8_t> strings(data + 3, stringLength);
    const std::span<const std::uint8_t> table(data + 3 + stringLength, size - 3 - stringLength);
    d.Clear();
    d.LoadStrings(strings);
    d.LoadTable(table);

    // Keys from the pool's first strings: lookups, segmentation of their concatenation, learning.
    char syllables[CDictionary::kSegments][CDictionary::kSyllableSize] = {};
    std::string input;
    const std::span<const char> pool = d.Pool();
    std::size_t at = 0;
    for (int n = 0; n < 8 && at < pool.size(); ++n) {
        const std::size_t len = strnlen(pool.data() + at, pool.size() - at);
        const std::string key(pool.data() + at, std::min<std::size_t>(len, CDictionary::kSyllableSize - 1));
        (void)d.FirstCandidate(key.c_str());
        std::memcpy(syllables[n], key.c_str(), key.size());
        input += key;
        at += len + 1;
    }
    if (d.Shape().associated) d.FindPhrases(input.c_str());
    else d.FindSegments(input.c_str(), syllables);
    int choices[CDictionary::kSegments];
    for (int i = 0; i < CDictionary::kSegments; ++i) choices[i] = (i * 7 + data[0]) % 12 - 1;
    d.Learn(choices);
    return 0;
}
