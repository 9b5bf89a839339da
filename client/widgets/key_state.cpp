/*
 * Turns key-down and key-up messages into two flag tables; a code out of range changes no entry,
 * but the space bar check still runs.
 */
#include "client/widgets/key_state.h"

#include "platform/window_messages.h"

void CKeyState::OnKeyMessage(std::uint32_t message, int key)
{
    if (message != platform::WM_KEYDOWN && message != platform::WM_KEYUP) return;
    if (key >= 0 && key < kKeys) {
        const auto k = static_cast<std::size_t>(key);
        if (message == platform::WM_KEYDOWN) {
            if (m_aDown[k] == 0) m_aDown[k] = m_aPressed[k] = 1;
        } else {
            m_aDown[k] = m_aPressed[k] = 0;
        }
    }
    constexpr auto space = static_cast<std::size_t>(platform::VK_SPACE);
    // A message for another key can thus recover a space bar whose own key-down was not recorded.
    if (m_IsHeld && m_IsHeld(platform::VK_SPACE) && m_aDown[space] == 0) m_aDown[space] = m_aPressed[space] = 1;
}

void CKeyState::Clear()
{
    m_aDown.fill(0);
    m_aPressed.fill(0);
}
