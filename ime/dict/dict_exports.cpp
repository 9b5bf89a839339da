// Dictionary library exports; one module built three times (phonetic, radical-code, associated phrases).

#define IME_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(IME_DICT_TAV)
IME_EXPORT int TavDB_init() { return 0; }
#elif defined(IME_DICT_RU)
IME_EXPORT int RuDB_init() { return 0; }
#elif defined(IME_DICT_RUSK)
IME_EXPORT int RuskDB_init() { return 0; }
#endif
