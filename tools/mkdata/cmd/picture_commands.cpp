// Commands for pictures, palettes and sounds, and the sounds of the demo set.
#include <charconv>
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/wave_file.h"

namespace {

using namespace datagen;

// Turns command-line words into picture and palette files, and generates the tones of the demo
// set. Each picture argument after the file name becomes one frame, in the order given, and the
// file is built only when all of them have parsed. The palette command needs just a kind, which it
// checks before making the demo palette. The sounds have no command here and are written only as a
// demo part. Bad arguments return 2, failed writes 1.
constexpr std::uint32_t kDemoSampleRate = 11025;
// At 11025 samples per second, 120 ms come to 1323 samples.
constexpr int kDemoToneMs = 120;
constexpr int kTankTypes = 13;

// Succeeds only when the number takes up the whole text: "64" passes, while "64px", " 64", "+64"
// and an empty text fail, as does a number too large for T. With trailing text out has already
// been changed, so use it only after true.
template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// KIND:WxH:RRGGBB[:LABEL] -> a frame: raw frames are labelled boxes, span frames labelled discs on
// the transparent key colour.
bool ParseFrame(const std::string& text, PictureFrame& frame)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Only the first three colons split the text, and the rest is the label, which may hold colons
    // itself: "raw:64x48:ff8000:A:B" gives "raw", "64x48", "ff8000" and "A:B". Without a third
    // colon there are three parts and no label.
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
        if (i == 2) parts.push_back(text.substr(start));
    }
    if (parts.size() < 3 || (parts[0] != "raw" && parts[0] != "span")) return false;
    const std::size_t x = parts[1].find('x');
    int width = 0;
    int height = 0;
    unsigned rgb = 0;
    constexpr int kMaxSide = 4096;
    // The first x divides the sides, so "64x48x2" fails on "48x2". Each side must lie in 1 to
    // 4096. Six hex digits exactly keep rgb within 24 bits, so the red part taken by the shift
    // below cannot exceed 255.
    if (x == std::string::npos || !ParseNumber(std::string_view(parts[1]).substr(0, x), width) ||
        !ParseNumber(std::string_view(parts[1]).substr(x + 1), height) || width <= 0 || height <= 0 ||
        width > kMaxSide || height > kMaxSide || parts[2].size() != 6 || !ParseNumber(parts[2], rgb, 16))
        return false;
    const std::string label = parts.size() > 3 ? parts[3] : "";
    // For ff8000 the shifts and masks give 255, 128 and 0.
    const std::uint16_t colour = MakeColor565(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    frame.raw = parts[0] == "raw";
    if (frame.raw) {
        frame.image = PlaceholderImage(width, height, colour, label);
    } else {
        frame.image = Image::Filled(width, height, kKeyColour);
        // The radius is half the shorter side less one, which keeps the disc off the frame's edge:
        // 64x48 gives 48 / 2 - 1 = 23. What the disc and label leave uncovered keeps the key
        // colour.
        FillDisc(frame.image, width / 2, height / 2, std::min(width, height) / 2 - 1, colour);
        // The label is drawn last, or the disc would cover it.
        DrawLabelCentred(frame.image, label, MakeColor565(0, 0, 0));
    }
    return true;
}

int Fail(const char* command, const std::string& error)
{
    std::fprintf(stderr, "mkdata %s: %s\n", command, error.c_str());
    return 1;
}

int RunPicture(const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        std::fputs("usage: mkdata picture FILE KIND:WxH:RRGGBB[:LABEL]...\n", stderr);
        return 2;
    }
    std::vector<PictureFrame> frames;
    for (std::size_t i = 1; i < args.size(); ++i) {
        PictureFrame frame;
        if (!ParseFrame(args[i], frame)) {
            std::fprintf(stderr, "mkdata picture: bad frame \"%s\" (KIND raw or span, e.g. raw:64x48:ff8000:OK)\n", args[i].c_str());
            return 2;
        }
        frames.push_back(std::move(frame));
    }
    std::string error;
    return WriteDataFile(args[0], BuildPictureFile(frames), &error) ? 0 : Fail("picture", error);
}

int RunPalette(const std::vector<std::string>& args)
{
    unsigned kind = 0;
    // The kind must fit in a byte, since the cast below would turn 256 into 0. Parsing as unsigned
    // also refuses a minus sign.
    if (args.size() != 2 || !ParseNumber(args[1], kind) || kind > 255) {
        std::fputs("usage: mkdata palette FILE KIND   (KIND 1 or 2 adds blend tables)\n", stderr);
        return 2;
    }
    std::string error;
    return WriteDataFile(args[0], BuildPaletteFile(DemoPalette(static_cast<std::uint8_t>(kind))), &error) ? 0 : Fail("palette", error);
}

bool WriteDemoSounds(const std::filesystem::path& dir, std::string* error)
{
    std::vector<std::string> names = {"Select1", "Push1",   "Select2",  "Push2",    "Select3", "Push3",
                                      "Turn",    "logo",    "Chat",     "Friend",   "Enemy",   "Warring",
                                      "Heli",    "Wind",    "Firewall", "Homming",  "quake",   "meteorite",
                                      "meteor",  "BoxLanding"};
    // Six names for each of the 13 types add 78 to the 20 fixed ones, so 98 files are written.
    for (int n = 1; n <= kTankTypes; ++n) {
        const std::string t = std::to_string(n);
        for (const std::string& name : {"Move" + t, "Unmove" + t, "Fire" + t + "-1", "Bomb" + t + "-1", "Fire" + t + "-2", "Bomb" + t + "-2"})
            names.push_back(name);
    }
    double frequency = 330.0;
    for (const std::string& name : names) {
        if (!WriteDataFile(dir / (name + ".wav"), BuildWaveFile(ToneWave(frequency, kDemoToneMs, kDemoSampleRate)), error)) return false;
        // Each tone is 6 percent higher than the one before. From 330 Hz the 24th reaches about
        // 1260 Hz, and the next starts at 330 again. The pitch follows from the place in the list,
        // so inserting a name shifts the tones of those after it.
        frequency = frequency >= 1200.0 ? 330.0 : frequency * 1.06;
    }
    return true;
}

const MkdataCommandRegistrar kPicture({"picture", "FILE KIND:WxH:RRGGBB[:LABEL]...",
                                       "writes an .i16 picture file, one frame per argument (KIND raw or span)", RunPicture});
const MkdataCommandRegistrar kPalette({"palette", "FILE KIND", "writes a .pal palette file (kinds 1 and 2 carry blend tables)", RunPalette});
const MkdataDemoRegistrar kDemoSounds({"sounds", WriteDemoSounds});

}  // namespace
