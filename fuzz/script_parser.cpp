// The driver's script parser on arbitrary text: it parses or names a line, never reads out of bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/script_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::ScriptDriver driver;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!driver.Parse(text, "fuzz", &error) && (error.empty() || driver.CommandCount() != 0)) __builtin_trap();
    return 0;
}
