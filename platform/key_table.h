// The keyboard as the game sees it: for every physical key its keyboard usage id (the code SDL
// reports as the scancode), its virtual-key code, its PC scan code (set 1, as lParam bits 16-23 carry
// it), the extended-key flag, and the name scripts use for it. The characters are those of a US
// layout, used when a script presses a key (real keyboards deliver their text through text input).
#pragma once

#include <span>
#include <string_view>

namespace platform {

struct KeyInfo {
    std::string_view name;   // script name, matched without regard to case
    int usbUsage;            // keyboard usage id
    int vk;                  // virtual-key code of the key messages
    int sideVk;              // VK_LSHIFT and the like for keys that have sides, else 0
    int scan;                // PC scan code
    bool extended;
    char text;               // character typed without Shift (0: none)
    char shiftText;          // character typed with Shift (0: none)
};

std::span<const KeyInfo> AllKeys();
// By script name; a few other names are accepted too ("Return", "Escape", "LShift", ...). Null when
// there is no such key.
const KeyInfo* FindKeyByName(std::string_view name);
const KeyInfo* FindKeyByUsbUsage(int usage);

}  // namespace platform
