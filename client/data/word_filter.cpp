/*
 * Wraps the filter library so that a failed load and a failed decode give different results and a
 * null text never reaches its check.
 */
#include "client/data/word_filter.h"

#include "platform/abuse/abuse.h"

WordFilterLoad LoadWordFilter(const std::string& path)
{
    if (!ABuse_LoadDic(path.c_str())) return WordFilterLoad::NotLoaded;
    if (!ABuse_DecodeDic()) return WordFilterLoad::NotDecoded;
    ABuse_InitDic();
    return WordFilterLoad::Ready;
}

int CheckAbuse(const char* text) { return text ? ABuse_CheckAbuse(text) : 0; }
