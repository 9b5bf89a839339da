// The exported functions of the dictionary libraries that the key handlers call.
#pragma once

extern "C" {
// The dictionary's first entry for the typed keys; null when it does not know them.
const char* TavDB_Get_HU1_key(const char* keys);
const char* RuDB_Get_HU1_key(const char* keys);
}
