#include "ime/core/input_method.h"

// Messages forwarded by a host. The window handle is kept even before Init; nothing else happens while
// the library is not initialised or is switched off.
int CInputMethod::OnMessage(std::intptr_t hwnd, std::uint32_t, platform::WPARAM, platform::LPARAM)
{
    m_hWnd = hwnd;
    if (!m_bInit || !m_bOn) return 0;
    return m_bOn;
}
