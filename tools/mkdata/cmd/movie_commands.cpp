// The intro movie test.avi, as a command and as a part of the demo set.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/movie_file.h"

namespace {

// mkdata movie OUT [--frames N] [--fps N] [--size WxH] [--silent] [--sound-chunk SAMPLES]
int RunMovie(const std::vector<std::string>& args)
{
    // The spec starts with its own defaults and options overwrite them one by one. They may stand
    // before or after OUT in any order, and a repeated option keeps its last value.
    datagen::MovieSpec spec;
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value matches only when another argument follows. A closing
        // "--fps" therefore passes its own branch, is refused as OUT because of the dashes, and
        // ends in the usage message.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--frames" && hasValue) {
            spec.frames = std::atoi(args[++i].c_str());
        } else if (arg == "--fps" && hasValue) {
            spec.framesPerSecond = std::atoi(args[++i].c_str());
        } else if (arg == "--size" && hasValue) {
            // Both numbers must be read: "160x120" gives 2, while "160" gives 1 and sets the width
            // to 0 instead of keeping a half-read size.
            if (std::sscanf(args[++i].c_str(), "%dx%d", &spec.width, &spec.height) != 2) spec.width = 0;
        } else if (arg == "--sound-chunk" && hasValue) {
            spec.soundChunkSamples = std::atoi(args[++i].c_str());
        } else if (arg == "--silent") {
            spec.sound = false;
        } else if (out.empty() && arg.rfind("--", 0) != 0) {
            out = arg;
        } else {
            // An empty out is the sign of bad arguments, so the check after the loop covers an
            // unknown option, a second file name and a missing OUT.
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fputs("usage: mkdata movie OUT [--frames N] [--fps N] [--size WxH] [--silent] [--sound-chunk SAMPLES]\n",
                   stderr);
        return 2;
    }
    std::string error;
    if (!datagen::WriteMovie(out, spec, &error)) {
        std::fprintf(stderr, "mkdata movie: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool WriteDemoMovie(const std::filesystem::path& dir, std::string* error)
{
    // The untouched default spec gives the same movie as the command without options.
    return datagen::WriteMovie(dir / "test.avi", datagen::MovieSpec{}, error);
}

const MkdataCommandRegistrar kMovie({"movie", "OUT [--frames N] [--fps N] [--size WxH] [--silent] [--sound-chunk SAMPLES]",
                                     "an intro movie (AVI: MPEG-4 pictures of two coloured halves, a PCM tone); "
                                     "default 10 frames of 160 x 120 at 10 per second, the tone in one chunk per "
                                     "picture (--sound-chunk: in chunks of that many samples)",
                                     RunMovie});
const MkdataDemoRegistrar kDemoMovie({"intro movie", WriteDemoMovie});

}  // namespace
