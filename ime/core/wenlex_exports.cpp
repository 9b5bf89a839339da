// The exports of the input-method library over its one object.
#include "ime/wenlex.h"

#include "ime/base/ime_export.h"
#include "ime/core/clipboard.h"
#include "ime/core/input_method.h"

namespace {

// Built when the library is loaded; destroyed when it is unloaded, which releases the radical-code and
// phonetic dictionaries.
CInputMethod g_ime;

}  // namespace

// Until the object's init and on flags are both set, OnMessage only notes the window and returns
// 0, so a host has to initialise and switch on before it forwards keys.
IME_EXPORT int Wenlex_Init(std::intptr_t hwnd) { return g_ime.Init(hwnd); }
IME_EXPORT int Wenlex_Set_Pos(int x0, int y0, int editX, int editY) { return g_ime.SetPos(x0, y0, editX, editY); }
IME_EXPORT int Wenlex_Set_Color(int c0, int c1, int c2, int c3, int c4) { return g_ime.SetColor(c0, c1, c2, c3, c4); }
IME_EXPORT int Wenlex_Set_Len_Text(int n) { return g_ime.SetLenText(n); }
IME_EXPORT int Wenlex_Set_On_Off(int on) { return g_ime.SetOnOff(on); }
IME_EXPORT int Wenlex_Get_on_off() { return g_ime.OnOff(); }
IME_EXPORT int Wenlex_Set_State_ime2(int mode) { return g_ime.SetMode(mode); }
// The hooks go to SetImeClipboardHooks rather than through g_ime; its answer becomes 1 or 0.
IME_EXPORT int Wenlex_Set_Clipboard_Hook(WenlexClipboardRead read, WenlexClipboardWrite write)
{
    return SetImeClipboardHooks(read, write) ? 1 : 0;
}

// Key-ups must be forwarded as well as key-downs, and in order: the Latin modes type on release,
// and a handled message ends by saving the key table as the previous one. Handled key and
// left-button messages return 1; while switched on, other messages return the on flag.
IME_EXPORT int Wenlex_Get_WndProc(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam,
                                  platform::LPARAM lParam)
{
    return g_ime.OnMessage(hwnd, msg, wParam, lParam);
}

IME_EXPORT int Wenlex_Set_Text(const char* text) { return g_ime.SetText(text); }
IME_EXPORT const char* Wenlex_Get_Text() { return g_ime.GetText(); }
IME_EXPORT int Wenlex_Clear_Text() { return g_ime.ClearText(); }
IME_EXPORT int Wenlex_Get_Pos_Caret() { return g_ime.GetPosCaret(); }
IME_EXPORT int Wenlex_Set_Pos_Caret(int pos) { return g_ime.SetPosCaret(pos); }
IME_EXPORT int Wenlex_Get_Pos_Copy1() { return g_ime.SelectionStart(); }
IME_EXPORT int Wenlex_Get_Pos_Copy2() { return g_ime.SelectionEnd(); }
IME_EXPORT const char* Wenlex_Get_Text_Copy() { return g_ime.SelectedText(); }
IME_EXPORT int Wenlex_Get_State() { return g_ime.EngineState(); }
IME_EXPORT int Wenlex_Get_State_Enter() { return g_ime.StateEnter(); }
IME_EXPORT const std::int32_t* Wenlex_Get_State_Buffer3() { return g_ime.Underlines(); }

// Needs two readable bytes at p when the first is 0x80 or above; a lower one gives the blank
// glyph. The 32 bytes returned lie inside the font table, so the caller must not free them.
IME_EXPORT const std::uint8_t* Wenlex_Get_Font_32(const char* p) { return g_ime.Font().GetFont32(p); }
// Gives 16 bytes, one for each row of an 8 x 16 glyph; a byte above 0x7E gives the blank glyph.
IME_EXPORT const std::uint8_t* Wenlex_Get_Font_16(const char* p) { return g_ime.Font().GetFont16(p); }

IME_EXPORT const std::uint8_t* Wenlex_Get_Buffer1() { return g_ime.Buffer1(); }
IME_EXPORT const std::uint8_t* Wenlex_Get_Buffer2() { return g_ime.Buffer2(); }
IME_EXPORT const std::uint8_t* Wenlex_Get_Buffer3() { return g_ime.Buffer3(); }
// The sizes of the three buffers are class constants, so they can be asked for before Wenlex_Init.
IME_EXPORT int Wenlex_Get_Width1() { return CInputMethod::kBuffer1Width; }
IME_EXPORT int Wenlex_Get_Height1() { return CInputMethod::kBuffer1Height; }
// SwitchMode uses this width and height as the click area of the mode icon, edges excluded: with
// the icon at x = 100, clicks count from 101 to 99 + width.
IME_EXPORT int Wenlex_Get_Width2() { return CInputMethod::kBuffer2Width; }
IME_EXPORT int Wenlex_Get_Height2() { return CInputMethod::kBuffer2Height; }
IME_EXPORT int Wenlex_Get_Width3() { return CInputMethod::kBuffer3Width; }
IME_EXPORT int Wenlex_Get_Height3() { return CInputMethod::kBuffer3Height; }
IME_EXPORT int Wenlex_Get_Width1_Put() { return g_ime.Width1Put(); }
IME_EXPORT std::int64_t Wenlex_Get_Pos_Edit() { return g_ime.PosEdit(); }
IME_EXPORT std::int64_t Wenlex_Get_Pos1() { return g_ime.Pos1(); }
IME_EXPORT std::int64_t Wenlex_Get_Pos2() { return g_ime.Pos2(); }

IME_EXPORT int Wenlex_Get_State4() { return g_ime.KeyState4(); }
IME_EXPORT const std::uint8_t* Wenlex_Get_Buffer_ime4() { return g_ime.KeyBuffer4(); }
IME_EXPORT std::int64_t Wenlex_Get_Pos_ime4() { return g_ime.KeyPos4(); }
IME_EXPORT int Wenlex_Get_Width_ime4() { return g_ime.KeyWidth4(); }
IME_EXPORT int Wenlex_Get_Henght_ime4() { return g_ime.KeyHeight4(); }
