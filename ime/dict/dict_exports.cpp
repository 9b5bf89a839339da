// The exports of one dictionary library. The module is built three times; the build's definition picks
// the dictionary's shape and the prefix of its nine exports.
#include "ime/dict/dict_exports.h"

#include "ime/base/ime_export.h"
#include "ime/dict/dictionary.h"

#if defined(IME_DICT_TAV)
#define DB_EXPORT(name) TavDB_##name
#define DB_SHAPE kPhoneticDictionary
#elif defined(IME_DICT_RU)
#define DB_EXPORT(name) RuDB_##name
#define DB_SHAPE kRadicalDictionary
#elif defined(IME_DICT_RUSK)
#define DB_EXPORT(name) RuskDB_##name
#define DB_SHAPE kPhraseDictionary
#else
#error "build the dictionary module with IME_DICT_TAV, IME_DICT_RU or IME_DICT_RUSK"
#endif

namespace {

// The library's one dictionary. Unloading the library releases it once more, which writes the table
// file again when it was loaded.
struct LibraryDictionary {
    CDictionary dictionary{DB_SHAPE};
    ~LibraryDictionary() { dictionary.Release(); }
};

LibraryDictionary g_library;
CDictionary& Db() { return g_library.dictionary; }

}  // namespace

IME_EXPORT int DB_EXPORT(init)() { return Db().Init(); }

#if defined(IME_DICT_RUSK)
IME_EXPORT int DB_EXPORT(find_na)(const char* key) { return Db().FindPhrases(key); }
#else
IME_EXPORT int DB_EXPORT(find_na)(const char* input, const char (*syllables)[8])
{
    return Db().FindSegments(input, syllables);
}
#endif

IME_EXPORT int DB_EXPORT(Get_vi)() { return Db().Segments(); }
IME_EXPORT const char* DB_EXPORT(Get_DATA_HU)() { return Db().Candidates(); }
IME_EXPORT const char* DB_EXPORT(Get_DATA_V)() { return Db().SegmentKeys(); }
IME_EXPORT int DB_EXPORT(Release)() { return Db().Release(); }
IME_EXPORT const char* DB_EXPORT(Get_HU1)(const char* key) { return Db().FirstCandidate(key); }
IME_EXPORT const char* DB_EXPORT(Get_HU1_key)(const char* key) { return Db().FirstCandidateOf(key); }
IME_EXPORT int DB_EXPORT(Set_SI_HU)(const int* choices) { return Db().Learn(choices); }
