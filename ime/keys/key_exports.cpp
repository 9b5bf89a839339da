// The exports of one key-handler library. The module is built twice; the build's definition picks the
// method, the prefix of its 13 exports and the dictionary it asks.
#include "ime/keys/key_exports.h"

#include "ime/base/ime_export.h"
#include "ime/dict/dict_exports.h"
#include "ime/keys/key_handler.h"

#if defined(IME_KEYS_TAV)
// Pastes the library's prefix onto a name, so KEY_EXPORT(init4) defines TavKEY_init4 here and
// RuKEY_init4 in the other build.
#define KEY_EXPORT(name) TavKEY_##name
#define KEY_KIND CKeyHandler::Kind::Phonetic
#define KEY_LOOKUP TavDB_Get_HU1_key
#elif defined(IME_KEYS_RU)
#define KEY_EXPORT(name) RuKEY_##name
#define KEY_KIND CKeyHandler::Kind::Radical
#define KEY_LOOKUP RuDB_Get_HU1_key
#else
#error "build the key-handler module with IME_KEYS_TAV or IME_KEYS_RU"
#endif

namespace {

// The library's single handler: every export works on it, so all callers in the process share one
// key state and one window. Constructing it only stores the kind, the lookup function and the
// width; fonts and picture are loaded by init4.
CKeyHandler g_handler(KEY_KIND, &KEY_LOOKUP);

}  // namespace

IME_EXPORT int KEY_EXPORT(init4)(std::intptr_t hwnd) { return g_handler.Init(hwnd); }
IME_EXPORT int KEY_EXPORT(Set_Color4)(int c0, int c1, int c2, int c3, int c4)
{
    return g_handler.SetColor(c0, c1, c2, c3, c4);
}
// Returns 0 for every message, handled or not; the effect shows only in the state, the key strings
// and the window buffer.
IME_EXPORT int KEY_EXPORT(Get_WndProc4)(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam,
                                        platform::LPARAM lParam)
{
    return g_handler.OnMessage(hwnd, msg, wParam, lParam);
}
IME_EXPORT int KEY_EXPORT(Set_Pos4)(int x, int y) { return g_handler.SetPos(x, y); }
IME_EXPORT int KEY_EXPORT(Get_State4)() { return g_handler.State(); }
IME_EXPORT int KEY_EXPORT(Set_State4)(int state) { return g_handler.SetState(state); }
// Points into g_handler, as the two key strings below do: the caller must not free it, and later
// calls change what it shows.
IME_EXPORT const std::uint8_t* KEY_EXPORT(Get_Buffer_ime4)() { return g_handler.Window(); }
IME_EXPORT std::int64_t KEY_EXPORT(Get_Pos_ime4)() { return g_handler.Pos(); }
IME_EXPORT int KEY_EXPORT(Get_Width_ime4)() { return g_handler.Width(); }
IME_EXPORT int KEY_EXPORT(Get_Henght_ime4)() { return g_handler.Height(); }
IME_EXPORT const char* KEY_EXPORT(Get_key4)() { return g_handler.Confirmed(); }
IME_EXPORT int KEY_EXPORT(Clear4)() { return g_handler.Clear(); }
IME_EXPORT const char* KEY_EXPORT(Get_key4_1)() { return g_handler.Typed(); }
