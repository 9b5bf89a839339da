// Marks the C functions a library of the input method exports; everything else stays hidden.
#pragma once

#define IME_EXPORT extern "C" __attribute__((visibility("default")))
