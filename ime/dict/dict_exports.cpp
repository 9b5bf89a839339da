// Dictionary library exports; one module built three times (phonetic, radical-code, associated phrases).
#include "ime/dict/dict_exports.h"

#define IME_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(IME_DICT_TAV)
IME_EXPORT int TavDB_init() { return 0; }
IME_EXPORT const char* TavDB_Get_HU1_key(const char* /*keys*/) { return nullptr; }
#elif defined(IME_DICT_RU)
IME_EXPORT int RuDB_init() { return 0; }
IME_EXPORT const char* RuDB_Get_HU1_key(const char* /*keys*/) { return nullptr; }
#elif defined(IME_DICT_RUSK)
IME_EXPORT int RuskDB_init() { return 0; }
#endif
