// The exported functions of the two key-handler libraries (libtavkey: TavKEY_, librukey: RuKEY_).
#pragma once

#include <cstdint>

#define IME_KEY_EXPORTS(P)                                                                  \
    int P##_init4(int hwnd);                                                                \
    int P##_Set_Color4(int c0, int c1, int c2, int c3, int c4);                             \
    int P##_Get_WndProc4(int hwnd, unsigned msg, unsigned wParam, unsigned lParam);         \
    int P##_Set_Pos4(int x, int y);                                                         \
    int P##_Get_State4();                                                                   \
    int P##_Set_State4(int state);                                                          \
    const std::uint8_t* P##_Get_Buffer_ime4();                                              \
    std::int64_t P##_Get_Pos_ime4();                                                        \
    int P##_Get_Width_ime4();                                                               \
    int P##_Get_Henght_ime4();                                                              \
    const char* P##_Get_key4();                                                             \
    int P##_Clear4();                                                                       \
    const char* P##_Get_key4_1();                                                           \
    /* where the handler's refusals sound (the host's beep); null keeps them silent */      \
    void P##_Set_Beep_Hook(void (*beep)());

extern "C" {
IME_KEY_EXPORTS(TavKEY)
IME_KEY_EXPORTS(RuKEY)
}
