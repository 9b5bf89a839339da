/*
 * Writes generated game data to a temporary folder, loads it, and builds the stage pictures in
 * memory. Benchmarks reach all this through one shared object, then put the terrain and the tanks
 * into each battle they create. The program's entry point is here too, so the benchmark files
 * linked with it need none.
 */
#include "bench/battle/battle_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace battlebench {

// The two waves add at most 80, so rows stay within 480 to 640; x = 0 gives 560.
int Surface(int x) { return 560 + static_cast<int>(60 * std::sin(x / 97.0) + 20 * std::sin(x / 13.0)); }

std::size_t Count(const CBattle& battle, int type)
{
    std::size_t n = 0;
    for (CDrawObject* o = battle.m_pWorld->First(); o; o = battle.m_pWorld->Next(o))
        if (o->m_nType == type) ++n;
    return n;
}

Fixture::Fixture()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/qv_bench_battle_XXXXXX";
    const char* made = mkdtemp(pattern);
    dir = made ? made : ".";
    datagen::WriteGameDataFiles(dir, datagen::DefaultGameDataSet());
    // Load gets no path, so the files and this setting must come first.
    platform::SetDataFolder(dir.string());
    gameData.Load(&codec);
    std::vector<std::uint16_t> front(static_cast<std::size_t>(kWidth) * CTerrain::kRows, CTerrain::kAir);
    const std::vector<std::uint16_t> mask(front.size(), CTerrain::kAir);
    for (int x = 0; x < kWidth; ++x)
        for (int y = Surface(x); y < CTerrain::kRows; ++y)
            front[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(0x2000 + (x * 7 + y * 3) % 997);
    frontFrame = CPictureFrame::MakeRaw(CTerrain::kFrontPicture, kWidth, CTerrain::kRows, front);
    maskFrame = CPictureFrame::MakeRaw(CTerrain::kMaskPicture, kWidth, CTerrain::kRows, mask);
}

Fixture::~Fixture()
{
    platform::SetDataFolder("");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void Fixture::Stage(CBattle& battle) const { battle.m_pTerrain->BuildRows(*frontFrame, *maskFrame); }

void Fixture::EightTanks(CBattle& battle) const
{
    for (int slot = 0; slot < CBattle::kSlots; ++slot) {
        // Slot 0 stands at 700 and slot 7 at 1120, inside the 1280 px stage.
        const int x = 700 + 60 * slot;
        battle.CreatePlayerTank(1 + slot, x, slot, 0, 0, "tank", slot, "", 0, 0, 0, 0);
    }
}

Fixture& TheFixture()
{
    // Built on the first call and destroyed at program exit.
    static Fixture fixture;
    return fixture;
}

}  // namespace battlebench

BENCHMARK_MAIN();
