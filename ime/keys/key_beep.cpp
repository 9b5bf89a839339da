/*
 * Keeps the host's callback in one static pointer per library; the build's definition picks the
 * exported hook name, and KeyBeep tests the pointer before calling it.
 */
#include "ime/keys/key_beep.h"

#include "ime/base/ime_export.h"

namespace {

void (*g_pfnBeep)() = nullptr;

}  // namespace

void SetKeyBeep(void (*beep)()) { g_pfnBeep = beep; }

void KeyBeep()
{
    if (g_pfnBeep) g_pfnBeep();
}

#if defined(IME_KEYS_TAV)
IME_EXPORT void TavKEY_Set_Beep_Hook(void (*beep)()) { SetKeyBeep(beep); }
#elif defined(IME_KEYS_RU)
IME_EXPORT void RuKEY_Set_Beep_Hook(void (*beep)()) { SetKeyBeep(beep); }
#elif defined(IME_WENLEX)
IME_EXPORT void Wenlex_Set_Beep_Hook(void (*beep)()) { SetKeyBeep(beep); }
#endif
