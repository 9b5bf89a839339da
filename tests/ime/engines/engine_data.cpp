/*
 * Composes three dictionary lists as text and has mkdata turn each into files in the wenlex
 * folder, once that folder has its font and pictures. A list line is a key and its candidates
 * separated by spaces. Line order gives the record number, so a line added at the front would take
 * over record 0, which never learns.
 */
#include "tests/ime/engines/engine_data.h"

#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace enginetest {

std::string RadicalList()
{
    std::string c;
    // Ten candidates, A440 to A449, one more than a page of nine shows.
    for (int k = 0; k < 10; ++k) c += std::string(" \xA4") + static_cast<char>(0x40 + k);
    return "zz \xA4\x40\n"
           "a \xA4\xE9 \xA4\xEA \xA9\xFA\n"
           "b \xA4\xEB\n"
           "c" + c + "\n"
           "ab \xA9\xFA\n"
           "abcde \xB0\xEA\n"
           "dd \xA4\xAA\xA4\xAB \xA4\xAC\n";
}

std::string PhoneticList()
{
    std::string list = "xx \xA4\x40\nsu3";
    for (int k = 0; k < kPhoneticCandidates; ++k) {
        // The last code is A440 + 139 = A4CB, so the high byte stays A4.
        const int code = 0xA440 + k;
        list += ' ';
        list += static_cast<char>(code >> 8);
        list += static_cast<char>(code & 0xFF);
    }
    return list + "\n";
}

std::string PhraseList() { return "\xA4\x40 \xA4\x41\n\xA4\xE9 \xB0\xEA \xA4\xE5 \xB6\xA1\n\xA4\x41 \xA4\x42\n"; }

bool WriteEngineData(const std::filesystem::path& dir, std::string& error)
{
    imetest::WriteWenlex(dir, {.dictionaries = false, .readable = true});
    const struct {
        const char* kind;
        std::string list;
    } dictionaries[] = {{"ru", RadicalList()}, {"tav", PhoneticList()}, {"rusk", PhraseList()}};
    for (const auto& d : dictionaries) {
        const std::filesystem::path list = dir / (std::string(d.kind) + ".txt");
        testsupport::WriteFile(list, d.list);
        const auto result = testsupport::RunProgram(
            {testsupport::BinPath("mkdata").string(), "ime-dict", (dir / "wenlex").string(), d.kind, list.string()});
        // The first failure ends the work; dictionaries written before it stay.
        if (result.exitCode != 0) {
            error = "mkdata ime-dict " + std::string(d.kind) + " failed";
            return false;
        }
    }
    return true;
}

std::string Hex(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, A4 would be negative and index before the digits.
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace enginetest
