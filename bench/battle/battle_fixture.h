// What the battle benchmarks share: game data from the generator's default set in a folder of its own, and
// a hilly stage 1280 px wide made in memory, each made once.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "client/battle/battle.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/render/picture_frame.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"

namespace battlebench {

using Clock = std::chrono::steady_clock;
inline constexpr int kWidth = 1280;
inline constexpr double kBattleStepSeconds = 0.040;

// The stage's surface row at column x.
int Surface(int x);

// The objects of a type id (world_types.h) in the battle's world.
std::size_t Count(const CBattle& battle, int type);

struct Fixture {
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // The stage into a battle's terrain and eight tanks of types 1-8 on it, 60 px apart from x 700.
    void Stage(CBattle& battle) const;
    void EightTanks(CBattle& battle) const;

    std::filesystem::path dir;
    CLzhCodec codec;
    CGameData gameData;
    CServerData serverData;
    CBattleSettings settings;
    std::unique_ptr<CPictureFrame> frontFrame;
    std::unique_ptr<CPictureFrame> maskFrame;
};

// The one fixture of the program.
Fixture& TheFixture();

}  // namespace battlebench
