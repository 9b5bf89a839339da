#include "ime/engines/engine_profile.h"

#include "ime/base/scan_codes.h"
#include "ime/dict/dict_exports.h"
#include "ime/keys/key_exports.h"

namespace {

// The radical-code engine takes the whole punctuation row and the digits as symbols while composing;
// in the windows the digits choose instead.
constexpr EngineKey kRadicalComposeSymbols[] = {
    {41, '`'}, {2, '1'},  {3, '2'},   {4, '3'},  {5, '4'},  {6, '5'},  {7, '6'},   {8, '7'},  {9, '8'},
    {10, '9'}, {11, '0'}, {12, '-'},  {13, '='}, {43, '\\'}, {26, '['}, {27, ']'}, {39, ';'}, {40, '\''},
    {51, ','}, {52, '.'}, {53, '/'}};
constexpr EngineKey kRadicalWindowSymbols[] = {
    {41, '`'}, {12, '-'}, {13, '='}, {43, '\\'}, {26, '['}, {27, ']'},
    {39, ';'}, {40, '\''}, {51, ','}, {52, '.'}, {53, '/'}};
// The phonetic layout types syllables on the digits and most punctuation keys.
constexpr EngineKey kPhoneticSymbols[] = {{41, '`'}, {13, '='}, {43, '\\'}, {26, '['}, {27, ']'}, {40, '\''}};

// Radical letters without z and x.
constexpr int kRadicalTypingKeys[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                      33, 34, 35, 36, 37, 38, 46, 47, 48, 49, 50};
// Phonetic keys that start a syllable: the digits 1..9 and 0, minus, the letter rows with semicolon,
// c..m, comma and full stop.
constexpr int kPhoneticChoiceTypingKeys[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 16, 17, 18, 19,
                                             20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                             39, 46, 47, 48, 49, 50, 51, 52};
// The same without 1..9, which choose in the windows.
constexpr int kPhoneticWindowTypingKeys[] = {11, 12, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31,
                                             32, 33, 34, 35, 36, 37, 38, 39, 46, 47, 48, 49, 50, 51, 52};

constexpr int kRadicalTableCandidates = 10;
constexpr int kPhoneticTableCandidates = 140;

}  // namespace

const EngineProfile kRadicalEngine{
    RuKEY_Get_State4, RuKEY_Set_State4, RuKEY_Get_key4,  RuKEY_Get_key4_1,
    RuDB_Get_HU1,     RuDB_find_na,     RuDB_Get_vi,     RuDB_Get_DATA_HU,
    RuDB_Set_SI_HU,   kRadicalTableCandidates,
    kRadicalComposeSymbols, kRadicalWindowSymbols, kRadicalTypingKeys, kRadicalTypingKeys,
    true, imescan::kDown, imescan::kDown, false};

const EngineProfile kPhoneticEngine{
    TavKEY_Get_State4, TavKEY_Set_State4, TavKEY_Get_key4, TavKEY_Get_key4_1,
    TavDB_Get_HU1,     TavDB_find_na,     TavDB_Get_vi,    TavDB_Get_DATA_HU,
    TavDB_Set_SI_HU,   kPhoneticTableCandidates,
    kPhoneticSymbols, kPhoneticSymbols, kPhoneticChoiceTypingKeys, kPhoneticWindowTypingKeys,
    false, imescan::kSpace, imescan::kUp, true};
