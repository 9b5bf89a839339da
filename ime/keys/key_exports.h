// The exports of the two key-handler libraries (libtavkey.so: phonetic, librukey.so: radical-code).
// One module built twice; the input-method library calls both.
#pragma once

#include <cstdint>

#include "platform/window_messages.h"

extern "C" {

// Call this first and check for 1: it resets colours and position, so Set_Color4 and Set_Pos4
// given earlier are lost.
int TavKEY_init4(std::intptr_t hwnd);
int TavKEY_Set_Color4(int c0, int c1, int c2, int c3, int c4);
int TavKEY_Get_WndProc4(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
int TavKEY_Set_Pos4(int x, int y);
int TavKEY_Get_State4();
int TavKEY_Set_State4(int state);
const std::uint8_t* TavKEY_Get_Buffer_ime4();
// One integer carries both coordinates: the upper 32 bits are y, the lower 32 bits x, each to be
// read back as signed.
std::int64_t TavKEY_Get_Pos_ime4();
int TavKEY_Get_Width_ime4();
int TavKEY_Get_Henght_ime4();
const char* TavKEY_Get_key4();
int TavKEY_Clear4();
// The keys still being typed, while Get_key4 gives those that the last Clear4 moved aside.
const char* TavKEY_Get_key4_1();

// Same contracts as the TavKEY set, but a separate handler: state, colours and position set in one
// library do not reach the other.
int RuKEY_init4(std::intptr_t hwnd);
int RuKEY_Set_Color4(int c0, int c1, int c2, int c3, int c4);
int RuKEY_Get_WndProc4(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
int RuKEY_Set_Pos4(int x, int y);
int RuKEY_Get_State4();
int RuKEY_Set_State4(int state);
const std::uint8_t* RuKEY_Get_Buffer_ime4();
std::int64_t RuKEY_Get_Pos_ime4();
int RuKEY_Get_Width_ime4();
int RuKEY_Get_Henght_ime4();
const char* RuKEY_Get_key4();
int RuKEY_Clear4();
const char* RuKEY_Get_key4_1();

}  // extern "C"
