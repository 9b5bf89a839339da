// Which keys are down and which went down since a reader last looked, by virtual-key code; the battle's
// continuous controls read it. Auto-repeat never sets a key as pressed again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class CKeyState {
public:
    // isHeld answers whether a key is physically held right now (the space-bar rule below); without it
    // no key counts as held.
    explicit CKeyState(std::function<bool(int)> isHeld = {}) : m_IsHeld(std::move(isHeld)) {}

    // Key-down sets the key down and pressed unless it was already down; key-up clears both. After
    // either, a space bar that is physically held but not recorded as down is set down and pressed.
    void OnKeyMessage(std::uint32_t message, int key);
    void Clear();

    static constexpr int kKeys = 256;
    std::array<int, kKeys> m_aDown{};
    std::array<int, kKeys> m_aPressed{};

private:
    std::function<bool(int)> m_IsHeld;
};
