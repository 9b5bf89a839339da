// The chat messages' bodies as the screen tests spell them: a 12-byte name field, then the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chatbodies {

using Bytes = std::vector<std::uint8_t>;

// The name in a 12-byte field padded with `pad` (zeros or blanks).
inline Bytes Field12(const std::string& name, char pad)
{
    Bytes field(name.begin(), name.end());
    field.resize(12, static_cast<std::uint8_t>(pad));
    return field;
}

inline Bytes Concat(Bytes a, const std::string& text)
{
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

}  // namespace chatbodies
