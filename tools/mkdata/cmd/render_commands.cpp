// The renderer's files: Eng.fnt, chFont.dat, tfdata.dat and prtest.dat (with bullet01.i16 when the
// folder has none), as a command and as a part of the demo set.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "client/data/lzh_codec.h"
#include "client/render/picture_file.h"
#include "client/render/picture_rotation.h"
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/ime_font.h"
#include "tools/mkdata/lib/render_files.h"

namespace {

using namespace datagen;

constexpr const char* kCodePage = "GBK";

// A small raw shell pointing right, anchored at its centre, for the rotation self-test.
PictureFrame DemoBullet()
{
    PictureFrame frame;
    frame.image = Image::Filled(12, 6, datagen::kKeyColour);
    FillRect(frame.image, 0, 1, 8, 4, MakeColor565(200, 200, 200));
    FillRect(frame.image, 8, 2, 4, 2, MakeColor565(255, 80, 0));
    frame.offsetX = -6;
    frame.offsetY = -3;
    return frame;
}

// prtest.dat for the bullet01.i16 of dir (written first when missing).
bool WriteRotationTest(const std::filesystem::path& dir, const Bytes& tables, std::string* error)
{
    const std::filesystem::path bullet = dir / "bullet01.i16";
    if (!std::filesystem::exists(bullet) && !WriteDataFile(bullet, BuildPictureFile({DemoBullet()}), error)) return false;
    std::ifstream in(bullet, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CLzhCodec codec;
    const auto frames = ReadPictureFrames(file, 0, codec, 1);
    const auto parsed = ParseRotationTables(tables);
    if (!frames || frames->empty() || !(*frames)[0]->m_bRaw || !parsed) {
        if (error) *error = bullet.string() + " has no raw frame 0 for the rotation self-test";
        return false;
    }
    return WriteDataFile(dir / "prtest.dat", RotationTestBytes(RenderRotationTest(*(*frames)[0], *parsed)), error);
}

// Glyphs of chFont.dat: the client's code page drawn from Unifont when it is installed, else a few boxes.
std::vector<ChFontGlyph> DemoChGlyphs(const std::string& unifontHex)
{
    ImeFont font;
    std::string ignored;
    if (BuildImeDemoFont(unifontHex, kCodePage, font, ignored)) return ChFontFromWide(font.wide);
    std::vector<ChFontGlyph> boxes;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) boxes.push_back(BoxGlyph(0xB0, static_cast<std::uint8_t>(trail)));
    return boxes;
}

bool WriteRendererFiles(const std::filesystem::path& dir, const std::string& unifontHex, std::string* error)
{
    const Bytes tables = BuildRotationTables();
    return WriteDataFile(dir / "Eng.fnt", BuildLatinFont(LabelLatinFont()), error) &&
           WriteDataFile(dir / "chFont.dat", BuildChFont(DemoChGlyphs(unifontHex)), error) &&
           WriteDataFile(dir / "tfdata.dat", tables, error) && WriteRotationTest(dir, tables, error);
}

int RunRenderer(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) {
        std::fputs("usage: mkdata renderer DIR [UNIFONT-HEX]\n", stderr);
        return 2;
    }
    std::string error;
    if (!WriteRendererFiles(args[0], args.size() == 2 ? args[1] : kUnifontHexPath, &error)) {
        std::fprintf(stderr, "mkdata renderer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool WriteDemoRendererFiles(const std::filesystem::path& dir, std::string* error)
{
    return WriteRendererFiles(dir, kUnifontHexPath, error);
}

const MkdataCommandRegistrar kRenderer({"renderer", "DIR [UNIFONT-HEX]",
                                        "writes Eng.fnt, chFont.dat, tfdata.dat and prtest.dat (for DIR's bullet01.i16, "
                                        "made when missing) into DIR",
                                        RunRenderer});
const MkdataDemoRegistrar kDemoRenderer({"renderer files", WriteDemoRendererFiles});

}  // namespace
