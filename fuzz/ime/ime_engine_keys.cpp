// Key sequences through the input-method library in its two composition modes, over small
// dictionaries: every step of the engines (composing, conversion, candidate and follow-up windows,
// paging, clicks) under the sanitizers. Input: byte 0 picks the mode (radical-code or phonetic), byte 1
// the line's length limit; then one byte a key: the low six bits pick the key, the top two say press,
// key down, key up, or press with Shift held.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ime/wenlex.h"
#include "platform/window_messages.h"
#include "tools/mkdata/lib/ime_dictionary.h"
#include "tools/mkdata/lib/ime_font.h"
#include "tools/mkdata/lib/ime_package.h"
#include "tools/mkdata/lib/ime_picture.h"

namespace {

constexpr std::intptr_t kWindow = 1;
constexpr int kShift = 42;
// Every key the engines and the edit line look at.
constexpr int kKeys[64] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22,
                           23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44,
                           45, 46, 47, 48, 49, 50, 51, 52, 53, 57, 71, 72, 73, 75, 77, 79, 80, 81, 83, 57, 80, 28};

std::filesystem::path g_folder;

void RemoveFolder()
{
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

std::vector<ImeDictEntry> Candidates(const char* key, int count)
{
    ImeDictEntry entry{key, {}};
    for (int k = 0; k < count; ++k) {
        const int code = 0xA440 + k;
        entry.candidates.push_back({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    }
    return {entry};
}

void Key(std::uint32_t msg, int scan)
{
    Wenlex_Get_WndProc(kWindow, msg, 0, platform::MakeKeyLParam(scan, msg == platform::WM_KEYUP));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = std::filesystem::temp_directory_path() / ("qv_fuzz_ime_engine_keys_" + std::to_string(getpid()));
    const std::filesystem::path wenlex = g_folder / "wenlex";
    std::string error;
    std::vector<ImeDictEntry> radical = {{"zz", {"\xA4\x40"}}, {"a", {"\xA4\xE9", "\xA4\xEA", "\xA9\xFA"}},
                                         {"b", {"\xA4\xEB"}},  {"ab", {"\xA9\xFA"}}};
    const std::vector<ImeDictEntry> many = Candidates("c", 10);
    radical.insert(radical.end(), many.begin(), many.end());
    std::vector<ImeDictEntry> phonetic = {{"xx", {"\xA4\x40"}}};
    const std::vector<ImeDictEntry> readings = Candidates("su3", 140);
    phonetic.insert(phonetic.end(), readings.begin(), readings.end());
    const std::vector<ImeDictEntry> phrases = {{"\xA4\x40", {"\xA4\x41"}},
                                               {"\xA4\xE9", {"\xB0\xEA", "\xA4\xE5", "\xB6\xA1"}},
                                               {"\xA4\x41", {"\xA4\x42", "\xA4\x43"}}};
    const bool ok = WriteImeFile(wenlex / "ime.fnt", BuildImePackage(ImeFontEntries(ImeFont{})), error) &&
                    WriteImeFile(wenlex / "ime.img", BuildImePackage(DefaultImePictures()), error) &&
                    WriteImeDictionary(wenlex, "ru", radical, error) &&
                    WriteImeDictionary(wenlex, "tav", phonetic, error) &&
                    WriteImeDictionary(wenlex, "rusk", phrases, error);
    std::atexit(RemoveFolder);
    if (!ok) std::abort();
    // The libraries read their files relative to the working folder; the fuzzer's own paths are
    // relative to the one it was started in.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(g_folder);
    const int initialised = Wenlex_Init(kWindow);
    std::filesystem::current_path(started);
    if (initialised != 1) std::abort();
    Wenlex_Set_Pos(0, 0, 20, 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    Wenlex_Set_On_Off(1);   // clears the line
    Wenlex_Set_State_ime2(data[0] & 1 ? 4 : 3);
    Wenlex_Set_Len_Text(2 + data[1] % 127);
    for (std::size_t i = 2; i < size; ++i) {
        const int scan = kKeys[data[i] & 0x3F];
        switch (data[i] >> 6) {
        case 0:
            Key(platform::WM_KEYDOWN, scan);
            Key(platform::WM_KEYUP, scan);
            break;
        case 1: Key(platform::WM_KEYDOWN, scan); break;
        case 2: Key(platform::WM_KEYUP, scan); break;
        default:
            Key(platform::WM_KEYDOWN, kShift);
            Key(platform::WM_KEYDOWN, scan);
            Key(platform::WM_KEYUP, scan);
            Key(platform::WM_KEYUP, kShift);
            break;
        }
        // Now and then a click into the candidate window.
        if ((data[i] & 0x3F) == 0x3F) {
            const std::int64_t place = Wenlex_Get_Pos1();
            Wenlex_Get_WndProc(kWindow, platform::WM_LBUTTONDOWN, 0,
                               platform::MakeMouseLParam(WenlexPosX(place) + 20, WenlexPosY(place) + 30));
        }
    }
    Wenlex_Get_Text();
    return 0;
}
