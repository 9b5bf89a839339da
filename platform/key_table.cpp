/*
 * Turns a script's key name or a keyboard usage id into one row of a constant table that holds the
 * key's codes, its extended flag and its US characters. A name first passes through the alias
 * list, which may swap it for a table name, and then through a search of the table that ignores
 * case; a usage id goes straight to the table. Both lookups give a pointer into that table, or
 * null when no row fits. Nothing has to be set up before a call, and the caller has nothing to
 * release.
 */
#include "platform/key_table.h"

#include <cctype>

#include "platform/window_messages.h"

namespace platform {
namespace {

// Keyboard usage ids, virtual keys and scan codes as a PC keyboard gives them.
constexpr KeyInfo kKeys[] = {
    {"A", 4, 'A', 0, 0x1E, false, 'a', 'A'},
    {"B", 5, 'B', 0, 0x30, false, 'b', 'B'},
    {"C", 6, 'C', 0, 0x2E, false, 'c', 'C'},
    {"D", 7, 'D', 0, 0x20, false, 'd', 'D'},
    {"E", 8, 'E', 0, 0x12, false, 'e', 'E'},
    {"F", 9, 'F', 0, 0x21, false, 'f', 'F'},
    {"G", 10, 'G', 0, 0x22, false, 'g', 'G'},
    {"H", 11, 'H', 0, 0x23, false, 'h', 'H'},
    {"I", 12, 'I', 0, 0x17, false, 'i', 'I'},
    {"J", 13, 'J', 0, 0x24, false, 'j', 'J'},
    {"K", 14, 'K', 0, 0x25, false, 'k', 'K'},
    {"L", 15, 'L', 0, 0x26, false, 'l', 'L'},
    {"M", 16, 'M', 0, 0x32, false, 'm', 'M'},
    {"N", 17, 'N', 0, 0x31, false, 'n', 'N'},
    {"O", 18, 'O', 0, 0x18, false, 'o', 'O'},
    {"P", 19, 'P', 0, 0x19, false, 'p', 'P'},
    {"Q", 20, 'Q', 0, 0x10, false, 'q', 'Q'},
    {"R", 21, 'R', 0, 0x13, false, 'r', 'R'},
    {"S", 22, 'S', 0, 0x1F, false, 's', 'S'},
    {"T", 23, 'T', 0, 0x14, false, 't', 'T'},
    {"U", 24, 'U', 0, 0x16, false, 'u', 'U'},
    {"V", 25, 'V', 0, 0x2F, false, 'v', 'V'},
    {"W", 26, 'W', 0, 0x11, false, 'w', 'W'},
    {"X", 27, 'X', 0, 0x2D, false, 'x', 'X'},
    {"Y", 28, 'Y', 0, 0x15, false, 'y', 'Y'},
    {"Z", 29, 'Z', 0, 0x2C, false, 'z', 'Z'},
    {"1", 30, '1', 0, 0x02, false, '1', '!'},
    {"2", 31, '2', 0, 0x03, false, '2', '@'},
    {"3", 32, '3', 0, 0x04, false, '3', '#'},
    {"4", 33, '4', 0, 0x05, false, '4', '$'},
    {"5", 34, '5', 0, 0x06, false, '5', '%'},
    {"6", 35, '6', 0, 0x07, false, '6', '^'},
    {"7", 36, '7', 0, 0x08, false, '7', '&'},
    {"8", 37, '8', 0, 0x09, false, '8', '*'},
    {"9", 38, '9', 0, 0x0A, false, '9', '('},
    {"0", 39, '0', 0, 0x0B, false, '0', ')'},
    {"Enter", 40, VK_RETURN, 0, 0x1C, false, 0, 0},
    {"Esc", 41, VK_ESCAPE, 0, 0x01, false, 0, 0},
    {"Backspace", 42, VK_BACK, 0, 0x0E, false, 0, 0},
    {"Tab", 43, VK_TAB, 0, 0x0F, false, 0, 0},
    {"Space", 44, VK_SPACE, 0, 0x39, false, ' ', ' '},
    {"Minus", 45, VK_OEM_MINUS, 0, 0x0C, false, '-', '_'},
    {"Equals", 46, VK_OEM_PLUS, 0, 0x0D, false, '=', '+'},
    {"LeftBracket", 47, VK_OEM_4, 0, 0x1A, false, '[', '{'},
    {"RightBracket", 48, VK_OEM_6, 0, 0x1B, false, ']', '}'},
    {"Backslash", 49, VK_OEM_5, 0, 0x2B, false, '\\', '|'},
    {"Semicolon", 51, VK_OEM_1, 0, 0x27, false, ';', ':'},
    {"Apostrophe", 52, VK_OEM_7, 0, 0x28, false, '\'', '"'},
    {"Grave", 53, VK_OEM_3, 0, 0x29, false, '`', '~'},
    {"Comma", 54, VK_OEM_COMMA, 0, 0x33, false, ',', '<'},
    {"Period", 55, VK_OEM_PERIOD, 0, 0x34, false, '.', '>'},
    {"Slash", 56, VK_OEM_2, 0, 0x35, false, '/', '?'},
    {"CapsLock", 57, VK_CAPITAL, 0, 0x3A, false, 0, 0},
    {"F1", 58, VK_F1 + 0, 0, 0x3B, false, 0, 0},
    {"F2", 59, VK_F1 + 1, 0, 0x3C, false, 0, 0},
    {"F3", 60, VK_F1 + 2, 0, 0x3D, false, 0, 0},
    {"F4", 61, VK_F1 + 3, 0, 0x3E, false, 0, 0},
    {"F5", 62, VK_F1 + 4, 0, 0x3F, false, 0, 0},
    {"F6", 63, VK_F1 + 5, 0, 0x40, false, 0, 0},
    {"F7", 64, VK_F1 + 6, 0, 0x41, false, 0, 0},
    {"F8", 65, VK_F1 + 7, 0, 0x42, false, 0, 0},
    {"F9", 66, VK_F1 + 8, 0, 0x43, false, 0, 0},
    {"F10", 67, VK_F10, 0, 0x44, false, 0, 0},
    {"F11", 68, VK_F1 + 10, 0, 0x57, false, 0, 0},
    {"F12", 69, VK_F1 + 11, 0, 0x58, false, 0, 0},
    {"PrintScreen", 70, VK_SNAPSHOT, 0, 0x37, true, 0, 0},
    {"ScrollLock", 71, VK_SCROLL, 0, 0x46, false, 0, 0},
    {"Pause", 72, VK_PAUSE, 0, 0x45, false, 0, 0},
    {"Insert", 73, VK_INSERT, 0, 0x52, true, 0, 0},
    {"Home", 74, VK_HOME, 0, 0x47, true, 0, 0},
    {"PageUp", 75, VK_PRIOR, 0, 0x49, true, 0, 0},
    {"Delete", 76, VK_DELETE, 0, 0x53, true, 0, 0},
    {"End", 77, VK_END, 0, 0x4F, true, 0, 0},
    {"PageDown", 78, VK_NEXT, 0, 0x51, true, 0, 0},
    {"Right", 79, VK_RIGHT, 0, 0x4D, true, 0, 0},
    {"Left", 80, VK_LEFT, 0, 0x4B, true, 0, 0},
    {"Down", 81, VK_DOWN, 0, 0x50, true, 0, 0},
    {"Up", 82, VK_UP, 0, 0x48, true, 0, 0},
    {"NumLock", 83, VK_NUMLOCK, 0, 0x45, true, 0, 0},
    {"KpDivide", 84, VK_DIVIDE, 0, 0x35, true, '/', '/'},
    {"KpMultiply", 85, VK_MULTIPLY, 0, 0x37, false, '*', '*'},
    {"KpMinus", 86, VK_SUBTRACT, 0, 0x4A, false, '-', '-'},
    {"KpPlus", 87, VK_ADD, 0, 0x4E, false, '+', '+'},
    {"KpEnter", 88, VK_RETURN, 0, 0x1C, true, 0, 0},
    {"Kp1", 89, VK_NUMPAD0 + 1, 0, 0x4F, false, '1', '1'},
    {"Kp2", 90, VK_NUMPAD0 + 2, 0, 0x50, false, '2', '2'},
    {"Kp3", 91, VK_NUMPAD0 + 3, 0, 0x51, false, '3', '3'},
    {"Kp4", 92, VK_NUMPAD0 + 4, 0, 0x4B, false, '4', '4'},
    {"Kp5", 93, VK_NUMPAD0 + 5, 0, 0x4C, false, '5', '5'},
    {"Kp6", 94, VK_NUMPAD0 + 6, 0, 0x4D, false, '6', '6'},
    {"Kp7", 95, VK_NUMPAD0 + 7, 0, 0x47, false, '7', '7'},
    {"Kp8", 96, VK_NUMPAD0 + 8, 0, 0x48, false, '8', '8'},
    {"Kp9", 97, VK_NUMPAD0 + 9, 0, 0x49, false, '9', '9'},
    {"Kp0", 98, VK_NUMPAD0 + 0, 0, 0x52, false, '0', '0'},
    {"KpPeriod", 99, VK_DECIMAL, 0, 0x53, false, '.', '.'},
    {"Oem102", 100, VK_OEM_102, 0, 0x56, false, '\\', '|'},
    {"Apps", 101, VK_APPS, 0, 0x5D, true, 0, 0},
    {"Ctrl", 224, VK_CONTROL, VK_LCONTROL, 0x1D, false, 0, 0},
    {"Shift", 225, VK_SHIFT, VK_LSHIFT, 0x2A, false, 0, 0},
    {"Alt", 226, VK_MENU, VK_LMENU, 0x38, false, 0, 0},
    {"LWin", 227, VK_LWIN, 0, 0x5B, true, 0, 0},
    {"RCtrl", 228, VK_CONTROL, VK_RCONTROL, 0x1D, true, 0, 0},
    {"RShift", 229, VK_SHIFT, VK_RSHIFT, 0x36, false, 0, 0},
    {"RAlt", 230, VK_MENU, VK_RMENU, 0x38, true, 0, 0},
    {"RWin", 231, VK_RWIN, 0, 0x5C, true, 0, 0},
};

// One further spelling and the table name it stands for. `name` has to match a row of kKeys, or a
// script using the alias gets null.
struct Alias {
    std::string_view alias;
    std::string_view name;
};
// No name on the right also stands on the left, so a single pass settles an alias. The left-hand
// modifiers map to names without a side because those rows are the left keys: "Shift" carries
// VK_LSHIFT, while "RShift" has a row of its own.
constexpr Alias kAliases[] = {
    {"Return", "Enter"}, {"Escape", "Esc"},     {"LShift", "Shift"},   {"LCtrl", "Ctrl"},
    {"LAlt", "Alt"},     {"Control", "Ctrl"},   {"PgUp", "PageUp"},    {"PgDn", "PageDown"},
    {"Ins", "Insert"},   {"Del", "Delete"},
};

// Compares whole names, not prefixes: "f1" matches "F1" but not "F10".
bool SameName(std::string_view a, std::string_view b)
{
    // Besides ruling out prefixes, equal sizes keep b[i] in range below, where the loop counts by
    // the size of `a` alone.
    if (a.size() != b.size()) return false;
    // std::tolower accepts only EOF or values that fit an unsigned char; where char is signed, a
    // byte of 0x80 or above would reach it as a negative number without the casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The view covers static storage, so it stays valid for the whole run. Rows come in rising order
// of usage id, with gaps.
std::span<const KeyInfo> AllKeys() { return kKeys; }

// For example "del" becomes "Delete" in the alias pass and then finds the row with usage 76, scan
// code 0x53 and the extended flag set. An empty name matches neither list and gives null.
const KeyInfo* FindKeyByName(std::string_view name)
{
    // The loop goes on after a hit, comparing the replaced name with the remaining aliases. An
    // alias whose target is itself an alias would therefore resolve only if that second entry came
    // later in the list.
    for (const auto& alias : kAliases)
        if (SameName(alias.alias, name)) name = alias.name;
    // `key` must stay a reference: the address of a copy would dangle once the function returns.
    for (const auto& key : kKeys)
        if (SameName(key.name, name)) return &key;
    return nullptr;
}

// Each usage id stands in one row at most, so the first match is the only one: 88 gives "KpEnter",
// although that row shares its virtual key and scan code with "Enter".
const KeyInfo* FindKeyByUsbUsage(int usage)
{
    // The id cannot serve as an index: rows start at 4, skip 50 and jump from 101 to 224. Ids in
    // those gaps, and negative ones, end in null.
    for (const auto& key : kKeys)
        if (key.usbUsage == usage) return &key;
    return nullptr;
}

}  // namespace platform
