// mkdata wav FILE [options]: a wave file holding a tone, or a deliberately broken one for tests.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/wav_writer.h"

namespace {

// Takes decimal digits only and must use up the whole text: "44100" passes, while "", "-1", "0x10"
// and "44k" fail. A value above 4294967295 fails as well, through ec.
bool Number(const std::string& text, std::uint32_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns 2 for a wrong command line and 1 when the file can't be written, so nothing is written
// until every option has been read and checked.
int Run(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fputs("mkdata wav: the file name is missing\n", stderr);
        return 2;
    }
    WavSpec spec;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--no-data") {
            spec.dataChunk = false;
            continue;
        }
        std::uint32_t value = 0;
        // The number is checked before the option's name, so an unknown option with no number
        // after it is reported as needing one.
        if (i + 1 >= args.size() || !Number(args[i + 1], value)) {
            std::fprintf(stderr, "mkdata wav: %s needs a number\n", option.c_str());
            return 2;
        }
        // Steps over the number so that the loop doesn't read it as the next option.
        ++i;
        if (option == "--hz") spec.toneHz = value;
        else if (option == "--ms") spec.milliseconds = value;
        else if (option == "--rate") spec.rate = value;
        else if (option == "--bits") spec.bits = static_cast<std::uint16_t>(value);
        else if (option == "--channels") spec.channels = static_cast<std::uint16_t>(value);
        else if (option == "--format-tag") spec.formatTag = static_cast<std::uint16_t>(value);
        else if (option == "--data-size") spec.declaredDataSize = value;
        else {
            std::fprintf(stderr, "mkdata wav: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // Checked once after the loop, so the order of the options doesn't matter. The format tag and
    // the declared data size are left unchecked because tests set them wrong on purpose.
    if ((spec.bits != 8 && spec.bits != 16) || spec.channels == 0 || spec.rate == 0) {
        std::fputs("mkdata wav: --bits must be 8 or 16, --channels and --rate above 0\n", stderr);
        return 2;
    }
    std::string error;
    if (!WriteWav(args[0], spec, &error)) {
        std::fprintf(stderr, "mkdata wav: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kRegistrar({
    "wav",
    "FILE [--hz N] [--ms N] [--rate N] [--bits 8|16] [--channels N] [--format-tag N] [--data-size N] [--no-data]",
    "a wave file with a sine tone (440 Hz, 100 ms, 22050 Hz, 16-bit mono by default); --format-tag, "
    "--data-size and --no-data write broken headers for tests",
    Run,
});

}  // namespace
