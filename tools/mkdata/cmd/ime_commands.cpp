// mkdata commands for the input-method files: packages, pictures, fonts, dictionaries, the demo folder.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/ime_dictionary.h"
#include "tools/mkdata/lib/ime_font.h"
#include "tools/mkdata/lib/ime_package.h"
#include "tools/mkdata/lib/ime_picture.h"

namespace {

// Builds the input-method files: most commands read or collect entries, pack them in memory and
// write the result to the path given. Each step reports through one error string, and the first
// step to return false ends the command in Fail. Wrong usage goes through Fail as well, so these
// commands return 1 for bad arguments and for failed work alike. The demo command leaves the whole
// job to WriteImeDemo.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "mkdata: %s\n", message.c_str());
    return 1;
}

// Binary mode keeps line ends and other bytes as they are in the file, so the parsers must cope
// with both kinds of line end. An empty file gives an empty text and true, which leaves the
// verdict to the parser.
bool ReadText(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int PackageCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2) return Fail("usage: mkdata ime-package OUT PATTERN");
    std::vector<ImePackageEntry> entries;
    std::string error;
    // The collector takes the pattern first and the output path second, the reverse of the command
    // line.
    if (!CollectImePackageFolder(args[1], args[0], entries, error)) return Fail(error);
    if (!WriteImeFile(args[0], BuildImePackage(entries), error)) return Fail(error);
    return 0;
}

int PicturesCommand(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) return Fail("usage: mkdata ime-img OUT [DESCRIPTION]");
    // The defaults are the base list, so the command works with OUT alone.
    std::vector<ImePackageEntry> entries = DefaultImePictures();
    std::string error;
    if (args.size() == 2) {
        std::string text;
        std::vector<ImePackageEntry> described;
        // The parser runs only after a successful read, and it fills a list of its own. The
        // defaults are therefore touched only once the whole description has parsed.
        if (!ReadText(args[1], text, error) || !ParseImePictures(text, described, error)) return Fail(error);
        MergeImeEntries(entries, described);
    }
    if (!WriteImeFile(args[0], BuildImePackage(entries), error)) return Fail(error);
    return 0;
}

int FontCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2) return Fail("usage: mkdata ime-fnt OUT DESCRIPTION");
    ImeFont font;
    std::string text, error;
    if (!ReadText(args[1], text, error) || !ParseImeFont(text, font, error)) return Fail(error);
    // The font is turned into package entries first, so ime.fnt is built by the same
    // BuildImePackage as the pictures.
    if (!WriteImeFile(args[0], BuildImePackage(ImeFontEntries(font)), error)) return Fail(error);
    return 0;
}

int DictionaryCommand(const std::vector<std::string>& args)
{
    // The flag counts only as the fourth argument. With "DIR ru LIST other" the size is 4 and
    // fromUtf8 stays false, so the next line prints the usage.
    const bool fromUtf8 = args.size() == 4 && args[3] == "--from-utf8";
    if (args.size() != 3 && !fromUtf8) return Fail("usage: mkdata ime-dict DIR tav|ru|rusk LIST [--from-utf8]");
    std::string text, error;
    std::vector<ImeDictEntry> entries;
    // Read, parse and write run in this order and stop at the first failure, so no dictionary is
    // written from a list that did not parse. The kind in args[1] reaches WriteImeDictionary as
    // typed.
    if (!ReadText(args[2], text, error) || !ParseImeDictList(text, fromUtf8, entries, error) ||
        !WriteImeDictionary(args[0], args[1], entries, error))
        return Fail(error);
    return 0;
}

int DemoCommand(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) return Fail("usage: mkdata ime-demo DIR [UNIFONT-HEX]");
    std::string error;
    // Without a second argument the glyphs come from the default path kUnifontHexPath.
    if (!WriteImeDemo(args[0], args.size() == 2 ? args[1] : kUnifontHexPath, error)) return Fail(error);
    return 0;
}

const MkdataCommandRegistrar kPackage{{"ime-package", "OUT PATTERN",
                                       "input-method package of the files matching PATTERN (e.g. 'wenlex/*.img')",
                                       PackageCommand}};
const MkdataCommandRegistrar kPictures{
    {"ime-img", "OUT [DESCRIPTION]",
     "wenlex/ime.img: the ten default pictures, replaced or joined by those of the description", PicturesCommand}};
const MkdataCommandRegistrar kFont{{"ime-fnt", "OUT DESCRIPTION", "wenlex/ime.fnt from a glyph description", FontCommand}};
const MkdataCommandRegistrar kDictionary{{"ime-dict", "DIR tav|ru|rusk LIST [--from-utf8]",
                                          "DIR/data-KIND.dat and .tab from a list of \"KEY CANDIDATE...\" lines",
                                          DictionaryCommand}};
const MkdataCommandRegistrar kDemo{{"ime-demo", "DIR [UNIFONT-HEX]",
                                    "DIR/wenlex of a demo data set (glyphs of the clients' code page from Unifont)",
                                    DemoCommand}};

}  // namespace
