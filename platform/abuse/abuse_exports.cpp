// Word-filter library exports. The dictionary and the matcher arrive with the word-filter service.

#define ABUSE_EXPORT extern "C" __attribute__((visibility("default")))

ABUSE_EXPORT int ABuse_LoadDic(const char* /*path*/) { return 0; }
ABUSE_EXPORT int ABuse_DecodeDic() { return 0; }
ABUSE_EXPORT int ABuse_InitDic() { return 0; }
ABUSE_EXPORT int ABuse_CheckAbuse(const char* /*text*/) { return 0; }
