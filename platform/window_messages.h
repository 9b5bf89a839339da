// The window-message model shared by the clients and the input-method library: message numbers,
// parameters, virtual-key codes. Header only, so the input-method libraries can use it without linking
// the platform layer. The numbers are ours; only WM_COMSIK (0x500) is fixed by the game.
//
// Key messages: wParam is the virtual-key code; lParam bits 0-15 the repeat count, bits 16-23 the scan
// code, bit 24 the extended-key flag, bit 29 set while Alt is held, bit 30 the previous key state, bit
// 31 set on key-up. F10, Alt and keys pressed while Alt is held arrive as WM_SYSKEYDOWN / WM_SYSKEYUP.
// Mouse messages: lParam holds x in its low 16 bits and y in its high 16 bits (signed, 640 x 480
// frame coordinates). WM_CHAR: wParam is one byte of text in the client's code page (a two-byte
// character arrives as two WM_CHAR messages, lead byte first).
#pragma once

#include <cstdint>

namespace platform {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct Message {
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0;   // millisecond clock when it was queued
};

inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;   // wParam: key state, the wheel's delta in the high word
inline constexpr std::uint32_t WM_MUSIC_DONE = 0x03B9;   // a music or movie device finished playing
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_COMSIK = 0x0500;       // a receive thread hands over a ring slot

// WM_ACTIVATE's wParam.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

// Mouse-button state bits in wParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;   // Alt
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;  // Page Up
inline constexpr int VK_NEXT = 0x22;   // Page Down
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_SNAPSHOT = 0x2C;  // Print Screen
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;    // VK_NUMPAD0 + 0..9
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;     // F1..F12 are VK_F1 + 0..11
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr int VK_OEM_1 = 0xBA;      // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;   // =+
inline constexpr int VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;  // -_
inline constexpr int VK_OEM_PERIOD = 0xBE; // .>
inline constexpr int VK_OEM_2 = 0xBF;      // /?
inline constexpr int VK_OEM_3 = 0xC0;      // `~
inline constexpr int VK_OEM_4 = 0xDB;      // [{
inline constexpr int VK_OEM_5 = 0xDC;      // \|
inline constexpr int VK_OEM_6 = 0xDD;      // ]}
inline constexpr int VK_OEM_7 = 0xDE;      // '"
inline constexpr int VK_OEM_102 = 0xE2;    // the extra key beside left Shift on some keyboards

// Parameter helpers.
constexpr LPARAM MakeMouseLParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}
constexpr int MouseX(LPARAM l) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(l & 0xFFFF)); }
constexpr int MouseY(LPARAM l) { return static_cast<std::int16_t>(static_cast<std::uint16_t>((l >> 16) & 0xFFFF)); }
// The wheel turned by `delta` (120 per notch, positive away from the user) with the mouse keys in `state`.
inline constexpr int kWheelNotch = 120;
constexpr WPARAM MakeWheelWParam(int delta, WPARAM state)
{
    return static_cast<WPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16 | (state & 0xFFFF));
}
constexpr int WheelDelta(WPARAM w) { return static_cast<std::int16_t>(static_cast<std::uint16_t>((w >> 16) & 0xFFFF)); }
constexpr LPARAM MakeKeyLParam(int scanCode, bool keyUp, bool extended = false, bool wasDown = false,
                               int repeat = 1)
{
    std::uint32_t v = static_cast<std::uint16_t>(repeat);
    v |= static_cast<std::uint32_t>(scanCode & 0xFF) << 16;
    if (extended) v |= 1u << 24;
    if (wasDown || keyUp) v |= 1u << 30;
    if (keyUp) v |= 1u << 31;
    return static_cast<LPARAM>(v);
}
inline constexpr LPARAM kKeyAltContext = LPARAM{1} << 29;
constexpr int KeyScanCode(LPARAM l) { return static_cast<int>((static_cast<std::uint32_t>(l) >> 16) & 0xFF); }
constexpr bool KeyIsUp(LPARAM l) { return (static_cast<std::uint32_t>(l) >> 31) & 1u; }

}  // namespace platform
