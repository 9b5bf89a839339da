// Input-method library exports.

#define IME_EXPORT extern "C" __attribute__((visibility("default")))

IME_EXPORT int Wenlex_Init(void* /*window*/) { return 0; }
