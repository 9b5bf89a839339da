/*
 * Writes a small, complete input-method folder: fonts first, then pictures, then three
 * dictionaries made from the lists below. Each step runs only if the one before it succeeded, and
 * files already written stay when a later step fails.
 */
#include "tools/mkdata/lib/ime_demo.h"

#include "tools/mkdata/lib/ime_dictionary.h"
#include "tools/mkdata/lib/ime_font.h"
#include "tools/mkdata/lib/ime_picture.h"

namespace {

// Phonetic readings by key letters (initial, medial or final, tone) and their characters.
constexpr const char* kPhoneticList = R"(
su3 你 妳 擬
ji3 我
cl3 好 郝
5j/ 中 鐘 終 忠
eji6 國
bp6 人 仁
284 大
jp6 文 聞
y4 字 自
)";

// Radical codes and their characters.
constexpr const char* kRadicalList = R"(
a 日 曰
ab 明
d 木
dd 林
ddd 森
o 人
k 大
l 中
m 一
mm 二
mmm 三
wirm 國
hqi 我
onf 你
vnd 好
)";

// Characters and the phrases that may follow them.
constexpr const char* kPhraseList = R"(
中 國 文 間 心
我 們 的
你 們 好
大 家 學
人 們 民
)";

}  // namespace

bool WriteImeDemo(const std::filesystem::path& dir, const std::string& unifontHex, std::string& error)
{
    const std::filesystem::path wenlex = dir / "wenlex";
    ImeFont font;
    // Runs before the first write, so a missing Unifont file or code page leaves no files behind.
    if (!BuildImeDemoFont(unifontHex, kClientCodePage, font, error)) return false;
    if (!WriteImeFile(wenlex / "ime.fnt", BuildImePackage(ImeFontEntries(font)), error)) return false;
    if (!WriteImeFile(wenlex / "ime.img", BuildImePackage(DefaultImePictures()), error)) return false;
    const struct {
        const char* kind;
        const char* list;
    } dictionaries[] = {{"tav", kPhoneticList}, {"ru", kRadicalList}, {"rusk", kPhraseList}};
    for (const auto& d : dictionaries) {
        std::vector<ImeDictEntry> entries;
        // The lists are UTF-8 and are converted to Big5 while parsed; a character without a Big5
        // form stops the run. The line break that opens each raw string is just a blank line to
        // the parser.
        if (!ParseImeDictList(d.list, true, entries, error) || !WriteImeDictionary(wenlex, d.kind, entries, error))
            return false;
    }
    return true;
}
