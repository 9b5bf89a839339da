// Key-handler library exports; one module built twice (phonetic and radical-code).
#include "ime/keys/key_exports.h"

#include "ime/dict/dict_exports.h"
#include "ime/keys/key_beep.h"
#include "ime/keys/key_handler.h"

#define IME_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if defined(IME_KEYS_TAV)
const void* DictionaryKnows(const char* keys) { return TavDB_Get_HU1_key(keys); }
#else
const void* DictionaryKnows(const char* keys) { return RuDB_Get_HU1_key(keys); }
#endif

CKeyHandler g_KeyHandler(DictionaryKnows);

}  // namespace

#define IME_DEFINE_KEY_EXPORTS(P)                                                                          \
    IME_EXPORT int P##_init4(std::intptr_t hwnd) { return g_KeyHandler.Init(hwnd); }                       \
    IME_EXPORT int P##_Set_Color4(int c0, int c1, int c2, int c3, int c4)                                  \
    {                                                                                                      \
        return g_KeyHandler.SetColor(c0, c1, c2, c3, c4);                                                  \
    }                                                                                                      \
    IME_EXPORT int P##_Get_WndProc4(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam,        \
                                    platform::LPARAM lParam)                                               \
    {                                                                                                      \
        return g_KeyHandler.OnMessage(hwnd, msg, wParam, lParam);                                          \
    }                                                                                                      \
    IME_EXPORT int P##_Set_Pos4(int x, int y) { return g_KeyHandler.SetPos(x, y); }                        \
    IME_EXPORT int P##_Get_State4() { return g_KeyHandler.GetState(); }                                   \
    IME_EXPORT int P##_Set_State4(int state) { return g_KeyHandler.SetState(state); }                      \
    IME_EXPORT const std::uint8_t* P##_Get_Buffer_ime4() { return g_KeyHandler.GetBuffer(); }             \
    IME_EXPORT std::int64_t P##_Get_Pos_ime4() { return g_KeyHandler.GetPos(); }                         \
    IME_EXPORT int P##_Get_Width_ime4() { return g_KeyHandler.GetWidth(); }                               \
    IME_EXPORT int P##_Get_Henght_ime4() { return g_KeyHandler.GetHeight(); }                             \
    IME_EXPORT const char* P##_Get_key4() { return g_KeyHandler.GetConfirmed(); }                         \
    IME_EXPORT int P##_Clear4() { return g_KeyHandler.Clear(); }                                          \
    IME_EXPORT const char* P##_Get_key4_1() { return g_KeyHandler.GetTyped(); }                           \
    IME_EXPORT void P##_Set_Beep_Hook(void (*beep)()) { g_KeyHandler.SetBeep(beep); }

#if defined(IME_KEYS_TAV)
IME_DEFINE_KEY_EXPORTS(TavKEY)
#else
IME_DEFINE_KEY_EXPORTS(RuKEY)
#endif
