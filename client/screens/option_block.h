// The player's options as the server keeps them: the body of S_OPTION_LOAD (read by the lobby and the
// options screen alike) and of C_OPTION_SAVE. Both carry the macro block (19 rows of 61 bytes) and the
// add-macro block (10 rows) packed with the LZH codec, then the four switches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/data/game_tables.h"

class CBodyReader;
class CBodyWriter;
class CLzhCodec;
class CGameData;

struct COptionValues {
    char aOptionText[gametables::kOptionTextRows][gametables::kMacroRowSize] = {};
    char aAddMacro[gametables::kAddMacroRows][gametables::kMacroRowSize] = {};
    int iVibration = 1;
    int iTeamColour = 0;
    int iMusic = 1;
    int iEffects = 1;
};

enum class OptionLoadForm {
    Defaults,    // flag -1: empty blocks, switches 1, 0, 1, 1
    Stored,      // the server's blocks and switches (every switch other than 0 and 1 read as 1)
    Malformed,   // a packed size past the body, or the body ends early: nothing is taken
};

inline constexpr std::int16_t kOptionsNotStored = -1;

OptionLoadForm ReadOptionLoad(const std::uint8_t* body, std::size_t size, CLzhCodec& codec, COptionValues& out);

// The two packed blocks and the four switches as both messages carry them (switches as they stand);
// false when a packed size runs past the body or the body ends early.
bool ReadOptionBlocks(CBodyReader& reader, CLzhCodec& codec, COptionValues& out);
bool WriteOptionBlocks(CBodyWriter& body, CLzhCodec& codec, const COptionValues& values);

// C_OPTION_SAVE's body from the game data's blocks and switches; false when it does not fit.
bool WriteOptionSave(CBodyWriter& body, const CGameData& data, CLzhCodec& codec);

// What the lobby and the options screen do with S_OPTION_LOAD: the values go into the game data (and
// the player's files, when the server had some), the music switch follows a changed music option
// (starting "gm02.mid" or stopping the music), the effects switch follows the effects option. A
// malformed body changes nothing. Returns the body's form.
OptionLoadForm ApplyOptionLoad(const std::uint8_t* body, std::size_t size);
