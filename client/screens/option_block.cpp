/*
 * Converts the player's options to and from their message bodies and puts loaded ones into effect.
 * ReadOptionLoad settles the form of a body and lets ReadOptionBlocks unpack the blocks and take
 * the switches; ApplyOptionLoad then copies the result into the game data and brings the sound
 * system into line. Both saving functions end in WriteOptions. Readers and writers must agree on
 * one order: option texts, add-macros, vibration, team colour, music, effects.
 */
#include "client/screens/option_block.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "client/app/game_app.h"
#include "client/data/lzh_codec.h"
#include "client/net/body_reader.h"
#include "client/net/body_writer.h"
#include "client/sound/sound_system.h"

namespace {

constexpr char kLobbyMusic[] = "gm02.mid";

// A switch is 0 or 1; anything else counts as on.
int Switch(std::int32_t value) { return value == 0 ? 0 : 1; }

// The packed length becomes the codec's input size, so it is checked against the bytes left first:
// with 100 left, a length of 101 answers false and nothing is unpacked.
bool ReadPacked(CBodyReader& reader, CLzhCodec& codec, void* out, std::size_t outSize)
{
    const std::uint32_t packed = reader.ReadU32();
    if (reader.Failed() || packed > reader.Remaining()) return false;
    codec.Decompress(static_cast<std::uint8_t*>(out), reader.Rest(), packed, outSize);
    // The codec was handed only a pointer, so the reader must be moved over the packed bytes here;
    // otherwise the next field would be read from inside them.
    return reader.Skip(packed);
}

bool WritePacked(CBodyWriter& body, CLzhCodec& codec, const void* block, std::size_t size)
{
    const std::vector<std::uint8_t> packed = codec.Compress({static_cast<const std::uint8_t*>(block), size});
    return body.PutU32(static_cast<std::uint32_t>(packed.size())) && body.PutBytes(packed.data(), packed.size());
}

using OptionText = char[gametables::kOptionTextRows][gametables::kMacroRowSize];
using AddMacro = char[gametables::kAddMacroRows][gametables::kMacroRowSize];

// Array references keep the dimensions, so sizeof gives the whole block (19 * 61 = 1159 bytes for
// the texts). After false the body may hold part of the options.
bool WriteOptions(CBodyWriter& body, CLzhCodec& codec, const OptionText& text, const AddMacro& addMacro,
                  std::initializer_list<int> switches)
{
    if (!WritePacked(body, codec, text, sizeof text) || !WritePacked(body, codec, addMacro, sizeof addMacro)) return false;
    for (const int value : switches)
        if (!body.PutI32(value)) return false;
    return true;
}

}  // namespace

OptionLoadForm ReadOptionLoad(const std::uint8_t* body, std::size_t size, CLzhCodec& codec, COptionValues& out)
{
    CBodyReader reader(body, size);
    const std::int16_t flag = reader.ReadI16();
    if (reader.Failed()) return OptionLoadForm::Malformed;
    // Filled apart from `out`, so a body that breaks off halfway leaves the caller's values
    // untouched.
    COptionValues values;
    if (flag == kOptionsNotStored) {
        out = values;
        return OptionLoadForm::Defaults;
    }
    if (!ReadOptionBlocks(reader, codec, values)) return OptionLoadForm::Malformed;
    for (int* value : {&values.iVibration, &values.iTeamColour, &values.iMusic, &values.iEffects}) *value = Switch(*value);
    out = values;
    return OptionLoadForm::Stored;
}

// Unpacks straight into `out`, which may be partly overwritten when the answer is false.
bool ReadOptionBlocks(CBodyReader& reader, CLzhCodec& codec, COptionValues& out)
{
    if (!ReadPacked(reader, codec, out.aOptionText, sizeof out.aOptionText) ||
        !ReadPacked(reader, codec, out.aAddMacro, sizeof out.aAddMacro))
        return false;
    out.iVibration = reader.ReadI32();
    out.iTeamColour = reader.ReadI32();
    out.iMusic = reader.ReadI32();
    out.iEffects = reader.ReadI32();
    return !reader.Failed();
}

bool WriteOptionBlocks(CBodyWriter& body, CLzhCodec& codec, const COptionValues& values)
{
    return WriteOptions(body, codec, values.aOptionText, values.aAddMacro,
                        {values.iVibration, values.iTeamColour, values.iMusic, values.iEffects});
}

bool WriteOptionSave(CBodyWriter& body, const CGameData& data, CLzhCodec& codec)
{
    return WriteOptions(body, codec, data.m_aOptionText, data.m_aAddMacro,
                        {data.m_iOptVibration, data.m_iOptTeamColour, data.m_iOptMusic, data.m_iOptEffects});
}

OptionLoadForm ApplyOptionLoad(const std::uint8_t* body, std::size_t size)
{
    CGameApp& app = *g_pApp;
    CGameData& data = *app.m_pGameData;
    COptionValues values;
    const OptionLoadForm form = ReadOptionLoad(body, size, *app.m_pCodec, values);
    if (form == OptionLoadForm::Malformed) return form;

    // Kept before the copy below overwrites it, so that music is started or stopped only on a real
    // change.
    const int oldMusic = data.m_iOptMusic;
    std::memcpy(data.m_aOptionText, values.aOptionText, sizeof data.m_aOptionText);
    std::memcpy(data.m_aAddMacro, values.aAddMacro, sizeof data.m_aAddMacro);
    data.m_iOptVibration = values.iVibration;
    data.m_iOptTeamColour = values.iTeamColour;
    data.m_iOptMusic = values.iMusic;
    data.m_iOptEffects = values.iEffects;
    // SaveMacros is given only the player's id, so the new values must already be in the game
    // data.
    if (form == OptionLoadForm::Stored) data.SaveMacros(app.m_pServerData->m_szMyId);

    CSoundSystem& sound = *app.m_pSound;
    if (data.m_iOptMusic != oldMusic) {
        sound.m_bMusicOn = data.m_iOptMusic;
        if (data.m_iOptMusic)
            sound.PlayMusic(kLobbyMusic, 1);
        else
            sound.StopMusic();
    }
    sound.m_bEffectsOn = data.m_iOptEffects;
    return form;
}
