// Writer of the word-filter dictionary (oxbelyp.dat) that libabuse loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The words (bytes in the client's code page, no line ends inside) encoded with `key`; false with
// `error` set when a word is empty or holds a line end, or the file cannot be written.
bool WriteWordFilterDictionary(const std::string& path, const std::vector<std::string>& words, std::uint8_t key,
                               std::string& error);
