// The exports of the input-method library libwenlex.so: set-up, message entry, edit-line text and
// caret, the glyph service and the buffers and places of its on-screen parts. The clients call the
// set-up functions once and the glyph functions whenever they draw text.
#pragma once

#include <cstdint>

#include "platform/window_messages.h"

extern "C" {

// Set-up.
int Wenlex_Init(std::intptr_t hwnd);
int Wenlex_Set_Pos(int x0, int y0, int editX, int editY);
int Wenlex_Set_Color(int c0, int c1, int c2, int c3, int c4);
int Wenlex_Set_Len_Text(int n);
int Wenlex_Set_On_Off(int on);
int Wenlex_Get_on_off();
int Wenlex_Set_State_ime2(int mode);

// The host's desktop clipboard, texts in the library's code page: `read` copies the clipboard's text,
// zero-terminated, into the library's buffer of `size` bytes and returns its length, or -1 when the
// clipboard holds no text or cannot be opened; `write` puts a zero-terminated text on the clipboard and
// returns 0 when it cannot. Until a host hands both (and after it hands a null), the edit line copies
// to and pastes from a clipboard of the library's own, in memory. Returns 1 when the host's is in use.
typedef int (*WenlexClipboardRead)(char* buffer, int size);
typedef int (*WenlexClipboardWrite)(const char* text);
int Wenlex_Set_Clipboard_Hook(WenlexClipboardRead read, WenlexClipboardWrite write);

// The host's beep, sounded when the edit line refuses what was typed (null: silent).
void Wenlex_Set_Beep_Hook(void (*beep)());

// Messages forwarded by a host's window procedure.
int Wenlex_Get_WndProc(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);

// Text and caret.
int Wenlex_Set_Text(const char* text);
const char* Wenlex_Get_Text();
int Wenlex_Clear_Text();
int Wenlex_Get_Pos_Caret();
int Wenlex_Set_Pos_Caret(int pos);
int Wenlex_Get_Pos_Copy1();
int Wenlex_Get_Pos_Copy2();
const char* Wenlex_Get_Text_Copy();
int Wenlex_Get_State();
int Wenlex_Get_State_Enter();
const std::int32_t* Wenlex_Get_State_Buffer3();   // 100 underline entries {kind, x, y, width}

// Glyphs: the 32-byte glyph of the two-byte character p[0], p[1] and the 16-byte glyph of the byte p[0].
// Owned by the library; valid until it is unloaded.
const std::uint8_t* Wenlex_Get_Font_32(const char* p);
const std::uint8_t* Wenlex_Get_Font_16(const char* p);

// Buffers and geometry. Positions come back as x in the low and y in the high 32 bits.
const std::uint8_t* Wenlex_Get_Buffer1();
const std::uint8_t* Wenlex_Get_Buffer2();
const std::uint8_t* Wenlex_Get_Buffer3();
int Wenlex_Get_Width1();
int Wenlex_Get_Height1();
int Wenlex_Get_Width2();
int Wenlex_Get_Height2();
int Wenlex_Get_Width3();
int Wenlex_Get_Height3();
int Wenlex_Get_Width1_Put();
std::int64_t Wenlex_Get_Pos_Edit();
std::int64_t Wenlex_Get_Pos1();
std::int64_t Wenlex_Get_Pos2();

// The reading window of the active key handler.
int Wenlex_Get_State4();
const std::uint8_t* Wenlex_Get_Buffer_ime4();
std::int64_t Wenlex_Get_Pos_ime4();
int Wenlex_Get_Width_ime4();
int Wenlex_Get_Henght_ime4();

}  // extern "C"

// Halves of a position returned by the exports.
constexpr int WenlexPosX(std::int64_t pos) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu); }
constexpr int WenlexPosY(std::int64_t pos) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(pos) >> 32); }
constexpr std::int64_t WenlexPos(int x, int y)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32 |
                                     static_cast<std::uint32_t>(x));
}
