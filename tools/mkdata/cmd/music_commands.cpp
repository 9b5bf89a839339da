// mkdata music DIR: the music of every screen ("GM%02d.mid" by screen id, and the lower-case names the
// lobby's and the options' music switch start) and of every battle ("stage%05d.mid" by battle music
// number), as short generated tunes; the demo set gets them too.
#include "client/app/game_app.h"
#include "client/app/game_mode.h"
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/midi_file.h"

namespace {

using namespace datagen;

// The stages' music lists name the battle music numbers 0..21.
constexpr int kBattleMusicCount = 22;
constexpr std::uint32_t kBattleSeedBase = 100;
// The music switch of the lobby and of the options names its files in lower case.
constexpr struct {
    const char* name;
    int mode;
} kSwitchMusic[] = {{"gm02.mid", kModeLobby}, {"gm10.mid", kModeOption}};

bool WriteMusic(const std::filesystem::path& dir, std::string* error)
{
    for (int mode = 1; mode < kModeCount; ++mode) {
        const std::string name = mode == kModePlay ? std::string() : MusicFileName(mode, 0);
        if (!name.empty() && !WriteDataFile(dir / name, BuildMidiFile(DemoTune(static_cast<std::uint32_t>(mode))), error))
            return false;
    }
    for (const auto& music : kSwitchMusic)
        if (!WriteDataFile(dir / music.name, BuildMidiFile(DemoTune(static_cast<std::uint32_t>(music.mode))), error))
            return false;
    for (int bgm = 0; bgm < kBattleMusicCount; ++bgm) {
        const Bytes tune = BuildMidiFile(DemoTune(kBattleSeedBase + static_cast<std::uint32_t>(bgm)));
        if (!WriteDataFile(dir / MusicFileName(kModePlay, bgm), tune, error)) return false;
    }
    return true;
}

int Run(const std::vector<std::string>& args) { return RunFolderWriter("music", args, WriteMusic); }

const MkdataCommandRegistrar kMusic({"music", "DIR",
                                     "writes the screens' music GM01-GM14.mid (and gm02.mid, gm10.mid) and the battle "
                                     "music stage00000-stage00021.mid as short generated MIDI tunes",
                                     Run});
const MkdataDemoRegistrar kDemoMusic({"music", WriteMusic});

}  // namespace
