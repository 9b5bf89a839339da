// Keys by name for scripts and tests: the scan code (keyboard scan code set 1), the virtual-key code and
// the character the key types, if any. Keys without a character (arrows, Shift, Ctrl, ...) get no
// character message when pressed, as on the system the library was made for.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_messages.h"

namespace wenlexdrive {

struct Key {
    int scan = 0;
    int vk = 0;
    char ch = 0;   // 0: the key types no character
};

inline std::optional<Key> KeyByName(std::string_view name)
{
    using namespace platform;
    struct Row {
        int firstScan;
        const char* chars;
    };
    static constexpr Row kRows[] = {{2, "1234567890-="}, {16, "qwertyuiop[]"}, {30, "asdfghjkl;'`"}, {44, "zxcvbnm,./"}};
    static constexpr struct {
        const char* name;
        Key key;
    } kNamed[] = {
        {"esc", {1, VK_ESCAPE, 0x1B}},   {"backspace", {14, VK_BACK, 0x08}}, {"tab", {15, VK_TAB, 0x09}},
        {"enter", {28, VK_RETURN, 0x0D}}, {"ctrl", {29, VK_CONTROL, 0}},      {"shift", {42, VK_SHIFT, 0}},
        {"lshift", {42, VK_SHIFT, 0}},    {"rshift", {54, VK_SHIFT, 0}},      {"alt", {56, VK_MENU, 0}},
        {"space", {57, VK_SPACE, ' '}},   {"capslock", {58, VK_CAPITAL, 0}},  {"home", {71, VK_HOME, 0}},
        {"up", {72, VK_UP, 0}},           {"pageup", {73, VK_PRIOR, 0}},      {"left", {75, VK_LEFT, 0}},
        {"right", {77, VK_RIGHT, 0}},     {"end", {79, VK_END, 0}},           {"down", {80, VK_DOWN, 0}},
        {"pagedown", {81, VK_NEXT, 0}},   {"insert", {82, VK_INSERT, 0}},     {"delete", {83, VK_DELETE, 0}},
        {"backslash", {43, VK_OEM_5, '\\'}}};
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& named : kNamed) {
        if (lower == named.name) return named.key;
    }
    if (lower.size() != 1) return std::nullopt;
    const char c = lower[0];
    for (const Row& row : kRows) {
        for (int i = 0; row.chars[i] != '\0'; ++i) {
            if (row.chars[i] != c) continue;
            int vk = 0;
            if (std::isalnum(static_cast<unsigned char>(c))) vk = std::toupper(static_cast<unsigned char>(c));
            else if (c == '-') vk = VK_OEM_MINUS;
            else if (c == '=') vk = VK_OEM_PLUS;
            else if (c == '[') vk = VK_OEM_4;
            else if (c == ']') vk = VK_OEM_6;
            else if (c == ';') vk = VK_OEM_1;
            else if (c == '\'') vk = VK_OEM_7;
            else if (c == '`') vk = VK_OEM_3;
            else if (c == ',') vk = VK_OEM_COMMA;
            else if (c == '.') vk = VK_OEM_PERIOD;
            else if (c == '/') vk = VK_OEM_2;
            return Key{row.firstScan + i, vk, c};
        }
    }
    return std::nullopt;
}

// The key of a scan code, for tests that name keys by scan code.
inline Key KeyByScan(int scan)
{
    static constexpr const char* kNames[] = {
        "esc", "backspace", "tab", "enter", "ctrl", "lshift", "rshift", "alt", "space", "capslock", "home", "up",
        "pageup", "left", "right", "end", "down", "pagedown", "insert", "delete", "backslash",
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p",
        "[", "]", "a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "`", "z", "x", "c", "v", "b", "n", "m", ",",
        ".", "/"};
    for (const char* name : kNames) {
        const std::optional<Key> key = KeyByName(name);
        if (key && key->scan == scan) return *key;
    }
    return Key{scan, 0, 0};
}

}  // namespace wenlexdrive
