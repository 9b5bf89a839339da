// Where the key handlers' refusals sound. The libraries cannot reach the host's platform layer, so the
// host hands them its beep; without one the refusals are silent.
#pragma once

extern "C" {
void TavKEY_Set_Beep_Hook(void (*beep)());
void RuKEY_Set_Beep_Hook(void (*beep)());
}
