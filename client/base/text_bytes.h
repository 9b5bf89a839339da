// Bounded copies of zero-terminated texts into the widgets' fixed buffers, cut on a whole character
// (the shared field helpers do the cutting).
#pragma once

#include <cstddef>
#include <string_view>

#include "client/base/text_field.h"

// Copies src (null: empty) into a field of `size` bytes, zero-terminated, dropping a character that does
// not fit. Returns the bytes copied.
inline std::size_t CopyCText(char* field, std::size_t size, const char* src)
{
    if (field == nullptr || size == 0) return 0;
    CopyTextField(field, size, src ? std::string_view(src, FieldLength(src, size)) : std::string_view());
    return FieldLength(field, size);
}
