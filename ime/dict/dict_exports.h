// The exports of the three dictionary libraries (libtavdb.so: phonetic readings, librudb.so: radical
// codes, libruskdb.so: associated phrases). One module built three times.
#pragma once

extern "C" {

int TavDB_init();
int TavDB_find_na(const char* input, const char (*syllables)[8]);
int TavDB_Get_vi();
const char* TavDB_Get_DATA_HU();
const char* TavDB_Get_DATA_V();
int TavDB_Release();
const char* TavDB_Get_HU1(const char* key);
const char* TavDB_Get_HU1_key(const char* key);
int TavDB_Set_SI_HU(const int* choices);

int RuDB_init();
int RuDB_find_na(const char* input, const char (*syllables)[8]);
int RuDB_Get_vi();
const char* RuDB_Get_DATA_HU();
const char* RuDB_Get_DATA_V();
int RuDB_Release();
const char* RuDB_Get_HU1(const char* key);
const char* RuDB_Get_HU1_key(const char* key);
int RuDB_Set_SI_HU(const int* choices);

int RuskDB_init();
int RuskDB_find_na(const char* key);
int RuskDB_Get_vi();
const char* RuskDB_Get_DATA_HU();
const char* RuskDB_Get_DATA_V();
int RuskDB_Release();
const char* RuskDB_Get_HU1(const char* key);
const char* RuskDB_Get_HU1_key(const char* key);
int RuskDB_Set_SI_HU(const int* choices);

}  // extern "C"
