// Key-handler library exports; one module built twice (phonetic and radical-code).

#define IME_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(IME_KEYS_TAV)
IME_EXPORT int TavKEY_init4() { return 0; }
#elif defined(IME_KEYS_RU)
IME_EXPORT int RuKEY_init4() { return 0; }
#endif
