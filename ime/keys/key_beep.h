// Where the refusals of the key handlers and of the input-method library sound. The libraries cannot
// reach the host's platform layer, so the host hands each library its beep (the system beep); without
// one the refusals are silent. Compiled into each of the three libraries.
#pragma once

extern "C" {
void TavKEY_Set_Beep_Hook(void (*beep)());
void RuKEY_Set_Beep_Hook(void (*beep)());
void Wenlex_Set_Beep_Hook(void (*beep)());
}

// The beep of this library (null: silent), and the sound of a refusal.
void SetKeyBeep(void (*beep)());
void KeyBeep();
