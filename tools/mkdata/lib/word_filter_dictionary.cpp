/*
 * Checks the words, encodes them with the key and replaces the dictionary file. All words are
 * checked before the file is opened, so a bad word leaves an existing file untouched.
 */
#include "tools/mkdata/lib/word_filter_dictionary.h"

#include <fstream>

#include "platform/abuse/dictionary_format.h"

bool WriteWordFilterDictionary(const std::string& path, const std::vector<std::string>& words, std::uint8_t key,
                               std::string& error)
{
    for (const auto& word : words) {
        // A zero byte inside a word is refused as well, with the same message.
        if (word.empty() || word.find_first_of("\r\n") != std::string::npos || word.find('\0') != std::string::npos) {
            error = "a filtered word must be a non-empty text without line ends";
            return false;
        }
    }
    const std::vector<std::uint8_t> bytes = abuse::EncodeDictionary(words, key);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
