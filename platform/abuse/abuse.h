// The word-filter library's exports as the clients call them. Load the dictionary once (LoadDic, then
// DecodeDic only when that succeeded, then InitDic only when both did); afterwards CheckAbuse answers
// for any zero-terminated multibyte text whether it holds a filtered word.
#pragma once

extern "C" {
// Nonzero when the dictionary file was read.
int ABuse_LoadDic(const char* path);
// Nonzero when the dictionary read last could be decoded.
int ABuse_DecodeDic();
// Prepares the decoded words for matching (callers ignore the result).
int ABuse_InitDic();
// Nonzero when the text contains a filtered word, 0 when it is clean.
int ABuse_CheckAbuse(const char* text);
}
